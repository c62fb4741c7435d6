/*
 * Turns an assessed design into a report of sections and rows, each row holding one answer as an
 * exact JSON value, as text for people and with a CSV name. Each section builder collects its rows
 * through the local Rows helper, then adjusts single rows where the label, CSV name or visibility
 * must differ. designReport calls the builders in a fixed order and adds the light log and
 * hour-by-hour sections only when given their data. Readers then find rows by section key and row
 * key, or take a section together with its dotted subsections as a group. Nothing is kept between
 * calls.
 */
#include "designreport.h"

#include "scenario.h"
#include "supercapacitor.h"

#include <QJsonArray>
#include <QLocale>

#include <cstdint>

namespace {

using DesignFigures::hoursText;
using DesignFigures::signedTwoDecimals;
using DesignFigures::twoDecimals;

// A month of the trajectory continued for ever: the same text as DesignFigures::isoMonthText within
// the calendar, with as many digits as the year needs beyond it.
QString continuedMonthText(const QDate &startDate, std::int64_t index)
{
    // The index counts months from January of the start year, not from the start date. Starting in
    // 2016, index 41 gives 41 / 12 = 3 years and remainder 5, so "2019-06". The year is added in
    // 64 bits because a slowly draining design can run empty far beyond the calendar.
    return QStringLiteral("%1-%2")
        .arg(qint64(startDate.year()) + index / 12, 4, 10, QLatin1Char('0'))
        .arg(int(index % 12) + 1, 2, 10, QLatin1Char('0'));
}

// Takes text that is already formatted, so the caller decides on the decimals and the sign.
QString mAh(const QString &value)
{
    return value + QStringLiteral(" mAh");
}

// A missing answer becomes JSON null and not 0, which would read as a real size or margin.
QJsonValue orNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Works for any container whose elements convert to double, so a fixed array needs no copy first.
template <typename T> QJsonArray arrayOf(const T &values)
{
    QJsonArray array;
    for (double v : values)
        array.append(v);
    return array;
}

// Rows whose CSV names are their keys after a common prefix, and whose CSV word for none is
// the same unless a row gives its own.
struct Rows
{
    // Put before each key to form the CSV name. It stays empty in every section but the
    // hour-by-hour one, which sets this and the next field by position, so their order matters.
    QString csvPrefix;
    QString none;
    std::vector<ReportRow> rows;

    // Appends a row and returns a reference to it, so that the caller can change a field in the
    // same statement. The reference holds only until the next add, since the vector may move its
    // rows when it grows.
    ReportRow &add(const QString &key, const QString &label, const QString &unit,
                   const QJsonValue &exact, const QString &text, const QString &none = {})
    {
        // The short label starts as the full one and the CSV name as prefix plus key; callers
        // overwrite either afterwards. An empty `none` means the section's word, so a row cannot
        // ask for an empty word where the section has one.
        rows.push_back({key, csvPrefix + key, label, label, unit, exact, text,
                        none.isEmpty() ? this->none : none, true, false});
        return rows.back();
    }
    // A charge in mAh, two decimals for people.
    ReportRow &charge(const QString &key, const QString &label, double value,
                      QString (*decimals)(double) = twoDecimals)
    {
        // The exact value stays unrounded; only the text goes through `decimals`, which is how the
        // yearly net gets its sign.
        return add(key, label, QStringLiteral("mAh"), value, mAh(decimals(value)));
    }
};

// How the table says that the battery runs empty in a month: "empty in 2019-01", or with a
// reserve "falls to the reserve of 5.00 mAh in 2019-01".
QString emptyInText(const SimulationInputs &inputs, const QString &month)
{
    const QString reserve = DesignFigures::reserveText(inputs);
    // Without a reserve, `reserve` is empty and appending it changes nothing, so one expression
    // serves both wordings.
    return (reserve.isEmpty() ? QStringLiteral("empty") : QStringLiteral("falls to ") + reserve) +
           QStringLiteral(" in ") + month;
}

// The areas at which the year's net and every month's balance turn, none up to the form's
// maximum; `explained`, each label says what its area is, the short one only its name.
std::vector<ReportRow> balanceRows(const SizingFigures &figures, bool explained)
{
    // Returns bare rows and not a section, because both the summary and the sizing section append
    // them to their own.
    Rows r;
    const QString none = QStringLiteral("none");
    const QString cm2 = QStringLiteral("cm²");
    const auto add = [&](const char *key, const QString &name, const QString &means,
                         const std::optional<double> &area) {
        // The short label is the plain name in both cases. With `explained` the full label reads
        // "No-deficit area (no month in deficit)".
        r.add(QLatin1String(key),
              explained ? name + QStringLiteral(" (") + means + QLatin1Char(')') : name, cm2,
              orNull(area), DesignFigures::areaText(area), none)
            .shortLabel = name;
    };
    add("energyNeutralArea", QStringLiteral("Energy-neutral area"),
        QStringLiteral("the year's net is not negative"), figures.energyNeutralArea);
    add("noDeficitArea", QStringLiteral("No-deficit area"), QStringLiteral("no month in deficit"),
        figures.noDeficitArea);
    return r.rows;
}

ReportSection summarySection(const DesignAssessment &a)
{
    // All charges here are from the 36-month run until the verdict below, which follows the twelve
    // months repeated without end. A design can therefore pass the first and still fail the
    // second.
    const SimulationInputs &in = a.inputs;
    const SimulationSummary &s = a.summary;
    Rows r;
    r.charge(QStringLiteral("yearlyHarvest"), QStringLiteral("Yearly harvest"), s.yearlyHarvest);
    r.charge(QStringLiteral("yearlyNet"), QStringLiteral("Yearly net"), s.yearlyNet,
             signedTwoDecimals);
    const QString lowestMonth = DesignFigures::isoMonthText(in.startDate, s.lowestChargeIndex);
    r.add(QStringLiteral("lowestCharge"), QStringLiteral("Lowest charge after the start"),
          QStringLiteral("mAh"), s.lowestCharge,
          mAh(twoDecimals(s.lowestCharge)) + QStringLiteral(" in ") + lowestMonth);
    // The month again as a value of its own, without a label, since the text of the row above
    // already names it for people.
    r.add(QStringLiteral("lowestChargeMonth"), {}, {}, lowestMonth, lowestMonth);
    const QString never = QStringLiteral("never");
    // firstEmptyIndex is read only in this branch, where there is an empty month. The other branch
    // adds the same key with null, so a reader finds the row in either case.
    if (s.runsEmpty()) {
        const QString month = DesignFigures::isoMonthText(in.startDate, s.firstEmptyIndex);
        r.add(QStringLiteral("firstEmptyMonth"), QStringLiteral("Runs empty in the 36 months"), {},
              month,
              DesignFigures::reserveText(in).isEmpty() ? QStringLiteral("first in ") + month
                                                       : emptyInText(in, month),
              never);
    } else {
        r.add(QStringLiteral("firstEmptyMonth"), QStringLiteral("Runs empty in the 36 months"), {},
              QJsonValue::Null, never, never);
    }
    // The total leaves out the months before the start: with a start index of 6 it is 36 - 6 = 30,
    // giving for example "12 of 30".
    r.add(QStringLiteral("monthsAtFullCapacity"), QStringLiteral("Months at full capacity"),
          QStringLiteral("months"), s.monthsAtFullCapacity,
          QStringLiteral("%1 of %2")
              .arg(s.monthsAtFullCapacity)
              .arg(int(kTrajectoryMonths) - Summary::startIndex(in)));
    r.charge(QStringLiteral("chargeLostToFullBattery"),
             QStringLiteral("Charge lost to the full battery"), s.chargeLostToFullBattery);
    // Shown only with a self-discharge given, so that the summary of a lossless battery
    // stays what it was before there was one.
    r.charge(QStringLiteral("chargeLostToSelfDischarge"),
             QStringLiteral("Charge lost to self-discharge"), s.chargeLostToSelfDischarge)
        .shown = !Scenario::isDefault(Scenario::kSelfDischarge, in);
    // Shown only where the capacity cuts the initial charge; the exact value is always the
    // charge that the computation starts from.
    const bool cut = DesignFigures::initialChargeCut(in);
    // With 400 mAh given and a capacity of 50 mAh, the exact value is 50 and the text "50.00 mAh,
    // cut to the capacity". The text is worded for the cut case alone, which is why `shown` must
    // follow `cut`.
    r.add(QStringLiteral("initialChargeCounted"), QStringLiteral("Initial charge counted"),
          QStringLiteral("mAh"), cut ? in.batteryCapacity : in.initialCharge,
          mAh(twoDecimals(in.batteryCapacity)) + QStringLiteral(", cut to the capacity"))
        .shown = cut;
    // The twelve months repeated for ever.
    const Endurance::Verdict &v = a.verdict;
    // firstEmptyIndex is used only for a design that does not run for ever. It may lie past the 36
    // months, hence continuedMonthText here and not isoMonthText.
    const QString emptyIn =
        v.runsForever ? never : continuedMonthText(in.startDate, v.firstEmptyIndex);
    r.add(QStringLiteral("runsForever"), QStringLiteral("Runs for ever"), {}, v.runsForever,
          v.runsForever ? QStringLiteral("yes")
                        : QStringLiteral("no, ") + emptyInText(in, emptyIn));
    // For a design that runs for ever the JSON value is null, while the text and the CSV word are
    // "never".
    r.add(QStringLiteral("runsEmptyIn"), {}, {},
          v.runsForever ? QJsonValue(QJsonValue::Null) : QJsonValue(emptyIn), emptyIn, never);
    for (const ReportRow &area : balanceRows(a.sizing, false))
        r.rows.push_back(area);
    return {QStringLiteral("summary"),
            QStringLiteral("Summary"),
            QStringLiteral("summary"),
            r.rows,
            {}};
}

// The verdict of the twelve months repeated for ever, as one sentence.
ReportSection verdictSection(const DesignAssessment &a)
{
    Rows r;
    // The sentence serves as exact value and text alike, so data files and people read the same
    // words.
    const QString verdict = a.verdictText();
    r.add(QStringLiteral("text"), QStringLiteral("Verdict"), {}, verdict, verdict);
    return {QStringLiteral("verdict"), QStringLiteral("Verdict"), {}, r.rows, {}};
}

// The smallest cell area and store that run for ever, each with the other as designed, and
// the balance areas; the labels say what each is, the short ones only what it is sized at.
ReportSection sizingSection(const DesignAssessment &a)
{
    const SimulationInputs &in = a.inputs;
    const SizingFigures &f = a.sizing;
    const QString none = QStringLiteral("none");
    // The sizes as designed go into the labels, because each answer below holds only with the
    // other size left as it is.
    const QString store = DesignFigures::storeSizeText(in);
    const QString area = DesignFigures::areaText(in.cellArea);
    Rows r;
    r.add(QStringLiteral("smallestCellArea"),
          QStringLiteral("Smallest cell area that runs for ever at %1").arg(store),
          QStringLiteral("cm²"), orNull(f.smallestCellArea),
          DesignFigures::areaText(f.smallestCellArea), none)
        .shortLabel = QStringLiteral("Cell area at %1").arg(store);
    const QString storeText = DesignFigures::smallestStoreText(in, f);
    // Only the key that fits the storage is added, so looking up the other one in this section
    // gives no row. storeText is worded for the same inputs and so matches either branch.
    if (Supercapacitor::isUsed(in)) {
        r.add(QStringLiteral("smallestCapacitance"),
              QStringLiteral("Smallest capacitance that runs for ever at %1").arg(area),
              QStringLiteral("F"), orNull(f.smallestCapacitance), storeText, none)
            .shortLabel = QStringLiteral("Capacitance at %1").arg(area);
    } else {
        r.add(QStringLiteral("smallestCapacity"),
              QStringLiteral("Smallest battery capacity that runs for ever at %1").arg(area),
              QStringLiteral("mAh"), orNull(f.smallestCapacity), storeText, none)
            .shortLabel = QStringLiteral("Battery capacity at %1").arg(area);
    }
    for (const ReportRow &row : balanceRows(f, true))
        r.rows.push_back(row);
    return {QStringLiteral("sizing"), QStringLiteral("Sizing"), {}, r.rows, {}};
}

// How much all light may fall and the application's current rise, in %; none where the
// design does not run for ever.
ReportSection marginsSection(const QString &key, const Sizing::Margins &m, const QString &csvPrefix,
                             const QString &labelSuffix)
{
    // Serves the monthly and the hour-by-hour margins. Both sections use the row keys "light" and
    // "load", so the section key tells them apart in JSON and the CSV prefix does so among the CSV
    // names.
    Rows r;
    const QString percent = QStringLiteral("%");
    const QString none = QStringLiteral("none");
    // The CSV name is replaced whole: "marginLight" for the monthly answer, "hourly.marginLight"
    // for the hour-by-hour one. Left alone, both would be called just "light".
    r.add(QStringLiteral("light"), QStringLiteral("Light may fall by") + labelSuffix, percent,
          orNull(m.light), DesignFigures::marginText(m.light), none)
        .csvKey = csvPrefix + QStringLiteral("marginLight");
    r.add(QStringLiteral("load"), QStringLiteral("Application current may rise by") + labelSuffix,
          percent, orNull(m.load), DesignFigures::marginText(m.load), none)
        .csvKey = csvPrefix + QStringLiteral("marginLoad");
    return {key, {}, {}, r.rows, {}};
}

// Takes a month counted from 0, while QLocale counts from 1, so 0 gives "Jan". The C locale keeps
// the CSV names the same whatever language the user has set.
QString monthKey(std::size_t m)
{
    return QLocale::c().monthName(int(m) + 1, QLocale::ShortFormat);
}

// What a light log's profile rests on: the readings, the longest gap and the hours logged
// in each calendar month, those from readings more than an hour apart among them.
ReportSection lightLogSection(const LightLogProfile &log)
{
    Rows r;
    const QString h = QStringLiteral("h");
    r.add(QStringLiteral("readings"), QStringLiteral("Readings"), {}, log.readings,
          QString::number(log.readings));
    r.add(QStringLiteral("longestGapHours"), QStringLiteral("Longest gap"), h, log.longestGapHours,
          twoDecimals(log.longestGapHours) + QStringLiteral(" h"));
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        QString text = twoDecimals(log.loggedHours[m]) + QStringLiteral(" h");
        // The part from sparse readings is mentioned only where there is some: "300.00 h, 12.00 h
        // of it from readings over an hour apart".
        if (log.sparseHours[m] > 0)
            text += QStringLiteral(", %1 h of it from readings over an hour apart")
                        .arg(twoDecimals(log.sparseHours[m]));
        // The key numbers the month from 0 and the CSV name spells it: January is "loggedHours.0"
        // and "loggedHoursJan".
        r.add(QStringLiteral("loggedHours.%1").arg(m), QStringLiteral("Logged in ") + monthKey(m),
              h, log.loggedHours[m], text)
            .csvKey = QStringLiteral("loggedHours") + monthKey(m);
    }
    // A second loop keeps the twelve sparse values together after the twelve logged ones. They
    // have no label, as the logged rows' texts already give any that are above 0.
    for (std::size_t m = 0; m < kMonthCount; ++m)
        r.add(QStringLiteral("sparseHours.%1").arg(m), {}, h, log.sparseHours[m],
              twoDecimals(log.sparseHours[m]) + QStringLiteral(" h"))
            .csvKey = QStringLiteral("sparseHours") + monthKey(m);
    const QStringList warnings = LightLog::coverageWarnings(log);
    // The JSON value is a list with one entry per warning, and the text puts each on its own line.
    // The row is marked as not shown.
    r.add(QStringLiteral("warnings"), {}, {}, QJsonArray::fromStringList(warnings),
          warnings.join(QLatin1Char('\n')))
        .shown = false;
    return {QStringLiteral("lightLog"),
            QStringLiteral("Light log"),
            QStringLiteral("light_log"),
            r.rows,
            {}};
}

// One stretch's answers under `what` ("run"), in the JSON's order; `lead` the table's
// words for it ("36 months").
void addAnswers(Rows &r, QStringList &tableOrder, const QString &what, const QString &lead,
                const Hourly::Answers &a, bool voltage)
{
    using DesignFigures::percentText;
    // Every key starts with the stretch's name, as in "run.availability", so two stretches can
    // share one section without their keys clashing.
    const QString p = what + QLatin1Char('.');
    const QString percent = QStringLiteral("%");
    const QString h = QStringLiteral("h");
    const QString mAhUnit = QStringLiteral("mAh");
    // Only the lowest level changes its unit with a supercapacitor; charges missed or lost stay in
    // mAh.
    const QString level = voltage ? QStringLiteral("V") : mAhUnit;
    r.add(p + QStringLiteral("availability"), lead + QStringLiteral(": availability"), percent,
          a.availability,
          percentText(a.availability, 2) + QStringLiteral(", off ") + hoursText(a.hoursOff));
    // Without a label, because the "at full" row below gives the lost charge in its text. The same
    // holds for the hours off, the longest outage and the parts of the lowest level, which
    // labelled rows mention.
    r.add(p + QStringLiteral("chargeLostAtFull"), {}, mAhUnit, a.chargeLostAtFull,
          mAh(twoDecimals(a.chargeLostAtFull)));
    r.add(p + QStringLiteral("chargeMissed"), lead + QStringLiteral(": charge missed"), mAhUnit,
          a.chargeMissed, mAh(twoDecimals(a.chargeMissed)));
    r.add(p + QStringLiteral("daysWithOutage"), lead + QStringLiteral(": days with an outage"),
          percent, a.daysWithOutage,
          percentText(a.daysWithOutage, 1) + QStringLiteral(", longest ") +
              hoursText(a.longestOutage));
    QStringList bins;
    for (double bin : a.histogram)
        bins << percentText(bin, 1);
    // The exact value is an array of unrounded shares in %, and the text lists them with one
    // decimal.
    r.add(p + QStringLiteral("histogram"), {}, percent, arrayOf(a.histogram),
          bins.join(QStringLiteral(", ")));
    r.add(p + QStringLiteral("hours"), {}, h, a.hours, hoursText(a.hours));
    r.add(p + QStringLiteral("hoursFull"), lead + QStringLiteral(": at full"), h, a.hoursFull,
          hoursText(a.hoursFull) + QStringLiteral(", ") + mAh(twoDecimals(a.chargeLostAtFull)) +
              QStringLiteral(" lost"));
    r.add(p + QStringLiteral("hoursOff"), {}, h, a.hoursOff, hoursText(a.hoursOff));
    r.add(p + QStringLiteral("longestOutage"), {}, h, a.longestOutage, hoursText(a.longestOutage));
    r.add(p + QStringLiteral("lowest.day"), {}, QStringLiteral("days"), a.lowest.day,
          QString::number(a.lowest.day));
    r.add(p + QStringLiteral("lowest.hour"), {}, h, a.lowest.hour, hoursText(a.lowest.hour));
    r.add(p + QStringLiteral("lowest.value"),
          lead + (voltage ? QStringLiteral(": lowest voltage") : QStringLiteral(": lowest charge")),
          level, a.lowest.value, DesignFigures::lowestChargeText(a.lowest, voltage));
    const QString weekday = DesignFigures::weekdayText(a.lowest.weekday);
    r.add(p + QStringLiteral("lowest.weekday"), {}, {}, weekday, weekday);
    // The rows go in by key in alphabetical order, as the JSON has them, but a table wants them by
    // interest. These are the five rows with a label; a new labelled row needs its key here to get
    // a place in the table order.
    for (const char *key :
         {"availability", "daysWithOutage", "chargeMissed", "hoursFull", "lowest.value"})
        tableOrder << p + QLatin1String(key);
}

ReportSection hourlySection(const HourlyFacts &facts)
{
    const Hourly::Result &result = facts.result;
    const Hourly::Light &light = result.light;
    const QString never = QStringLiteral("never");
    // Every CSV name in this section starts with "hourly.", and a missing value is written "never"
    // unless a row says otherwise.
    Rows r{QStringLiteral("hourly."), never, {}};
    QStringList order{QStringLiteral("light.source"), QStringLiteral("runsForever"),
                      QStringLiteral("rideThrough")};
    // A supercapacitor's levels (the lowest, the period's start) are voltages.
    if (result.supercapacitor) {
        // The exact value is the scenario's own word for this storage kind. A battery adds no such
        // row, and its key is then left out of the order too.
        r.add(QStringLiteral("storage"), QString::fromUtf8(Scenario::kStorageKind.label), {},
              Scenario::keyOf(Scenario::kStorageKind, kSupercapacitorStorage),
              QStringLiteral("supercapacitor (levels in V, histogram over Vmin to Vmax)"));
        order << QStringLiteral("storage");
    }
    // One day drops the number, so the light row reads "repeated every day", and a longer period
    // gives for example "repeated every 365 days".
    const QString period = light.periodDays == 1 ? QStringLiteral("day")
                                                 : QStringLiteral("%1 days").arg(light.periodDays);
    r.add(QStringLiteral("light.source"), QStringLiteral("Light"), {}, QLatin1String(light.source),
          QStringLiteral("%1, repeated every %2, aligned by %3")
              .arg(QLatin1String(light.source), period, QLatin1String(light.alignedBy)));
    r.add(QStringLiteral("light.periodDays"), {}, QStringLiteral("days"), light.periodDays, period);
    r.add(QStringLiteral("light.alignedBy"), {}, {}, QLatin1String(light.alignedBy),
          QLatin1String(light.alignedBy));
    // Added even when there are no warnings, with an empty list and empty text. Marked as a note,
    // and placed last in the table order further down.
    r.add(QStringLiteral("light.warnings"), QStringLiteral("Warning"), {},
          QJsonArray::fromStringList(facts.lightWarnings),
          facts.lightWarnings.join(QLatin1Char('\n')))
        .note = true;
    r.add(QStringLiteral("runsForever"), QStringLiteral("Runs for ever hour by hour"), {},
          result.runsForever, result.runsForever ? QStringLiteral("yes") : QStringLiteral("no"));
    // No value means the device draws nothing and so never runs down: null in JSON, "never" in the
    // text and in CSV.
    r.add(QStringLiteral("rideThrough"), QStringLiteral("Ride-through from full"),
          QStringLiteral("h"), orNull(result.rideThrough), hoursText(result.rideThrough), never);
    const bool voltage = result.supercapacitor;
    addAnswers(r, order, QStringLiteral("run"), QStringLiteral("36 months"), result.run.answers,
               voltage);
    addAnswers(r, order, QStringLiteral("period"), DesignFigures::periodText(result),
               result.period.answers, voltage);
    // The period's own, after the answers as the JSON orders them.
    r.add(QStringLiteral("period.repeats"), {}, {}, result.period.repeats,
          result.period.repeats ? QStringLiteral("yes") : QStringLiteral("no"));
    // A voltage for a supercapacitor, a charge for a battery. The text has full precision, so the
    // period's start can be read back as the same number.
    r.add(QStringLiteral("period.startCharge"), {},
          voltage ? QStringLiteral("V") : QStringLiteral("mAh"), result.period.startCharge,
          DesignFigures::exactText(result.period.startCharge));
    order << QStringLiteral("light.warnings");
    return {QStringLiteral("hourly"), QStringLiteral("Hour by hour"), {}, r.rows, order};
}

// Whether the design runs for ever hour by hour and how long it lasts from full in the dark,
// as the window says it above its answers.
ReportSection hourlyVerdictSection(const Hourly::Result &result)
{
    Rows r;
    // arg() applies to the second literal alone, not to the joined text, so the verdict's own
    // wording cannot be taken for a placeholder.
    const QString verdict = DesignFigures::hourlyVerdictText(result.runsForever) +
                            QStringLiteral(" Ride-through from full without light: %1.")
                                .arg(hoursText(result.rideThrough));
    r.add(QStringLiteral("text"), QStringLiteral("Verdict hour by hour"), {}, verdict, verdict);
    // Not under "hourly": pellix-sim lays that group out.
    return {QStringLiteral("hourlyVerdict"), QStringLiteral("Hour by hour"), {}, r.rows, {}};
}

} // namespace

// Finds the first row whose key matches exactly, or gives nullptr. The pointer goes into this
// section's rows and ends with them, or when they are changed.
const ReportRow *ReportSection::row(const QString &rowKey) const
{
    for (const ReportRow &r : rows)
        if (r.key == rowKey)
            return &r;
    return nullptr;
}

// Matches the whole key, so "summary" does not find "summary.margins"; group() does that. Gives
// nullptr for a section the report was built without, such as the light log.
const ReportSection *DesignReport::section(const QString &key) const
{
    for (const ReportSection &s : sections)
        if (s.key == key)
            return &s;
    return nullptr;
}

// Gives nullptr both for a missing section and for a missing row, so callers need one check only.
const ReportRow *DesignReport::row(const QString &sectionKey, const QString &rowKey) const
{
    const ReportSection *s = section(sectionKey);
    return s ? s->row(rowKey) : nullptr;
}

// Collects a section and its dotted subsections in report order: "hourly" gives "hourly" and
// "hourly.margins". The dot is part of the test, which keeps "hourlyVerdict" out. The pointers
// last only as long as the report's sections stay unchanged.
std::vector<const ReportSection *> DesignReport::group(const QString &key) const
{
    std::vector<const ReportSection *> group;
    for (const ReportSection &s : sections)
        if (s.key == key || s.key.startsWith(key + QLatin1Char('.')))
            group.push_back(&s);
    return group;
}

// Either pointer may be null, which leaves out its sections. Both are read only during the call,
// and the report keeps none of them. The order of the push_back calls is the order in which
// group() returns sections.
DesignReport designReport(const DesignAssessment &assessment, const LightLogProfile *lightLog,
                          const HourlyFacts *hourly)
{
    DesignReport report;
    report.sections.push_back(summarySection(assessment));
    // Comes right after the summary as its subsection, with no CSV prefix and no label suffix, as
    // these are the monthly answers.
    report.sections.push_back(
        marginsSection(QStringLiteral("summary.margins"), assessment.margins, {}, {}));
    report.sections.push_back(verdictSection(assessment));
    report.sections.push_back(sizingSection(assessment));
    if (lightLog)
        report.sections.push_back(lightLogSection(*lightLog));
    if (hourly) {
        report.sections.push_back(hourlySection(*hourly));
        // Prefix and suffix set these margins apart from the monthly ones, whose row keys and
        // labels are otherwise the same.
        report.sections.push_back(marginsSection(QStringLiteral("hourly.margins"), hourly->margins,
                                                 QStringLiteral("hourly."),
                                                 QStringLiteral(" (hour by hour)")));
        report.sections.push_back(hourlyVerdictSection(hourly->result));
    }
    return report;
}
