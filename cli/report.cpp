#include "report.h"

#include "light_log.h"
#include "scenario_file.h"
#include "schedule.h"
#include "supercapacitor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cstdint>

namespace {

using SimReport::Facts;

using DesignFigures::exactText;
using DesignFigures::signedTwoDecimals;
using DesignFigures::twoDecimals;

QString monthText(const QDate &startDate, int index)
{
    return DesignFigures::isoMonthText(Summary::trajectoryMonth(startDate, index));
}

// A month of the trajectory continued for ever: the same text as monthText within the
// calendar, with as many digits as the year needs beyond it.
QString continuedMonthText(const QDate &startDate, std::int64_t index)
{
    return QStringLiteral("%1-%2")
        .arg(qint64(startDate.year()) + index / 12, 4, 10, QLatin1Char('0'))
        .arg(int(index % 12) + 1, 2, 10, QLatin1Char('0'));
}

QString mAh(const QString &value)
{
    return value + QStringLiteral(" mAh");
}

QString lowestChargeMonth(const Facts &f)
{
    return monthText(f.inputs.startDate, f.summary.lowestChargeIndex);
}

QJsonValue firstEmptyMonth(const Facts &f)
{
    return f.summary.runsEmpty()
               ? QJsonValue(monthText(f.inputs.startDate, f.summary.firstEmptyIndex))
               : QJsonValue(QJsonValue::Null);
}

// A charge of the summary: full precision for machines, two decimals in mAh for people.
SimReport::SummaryField charge(const char *key, const char *label, double SimulationSummary::*value,
                               QString (*decimals)(double) = twoDecimals)
{
    return {key, label, [value](const Facts &f) { return QJsonValue(f.summary.*value); },
            [value, decimals](const Facts &f) { return mAh(decimals(f.summary.*value)); }};
}

QJsonValue runsEmptyIn(const Facts &f)
{
    return f.verdict.runsForever
               ? QJsonValue(QJsonValue::Null)
               : QJsonValue(continuedMonthText(f.inputs.startDate, f.verdict.firstEmptyIndex));
}

// How the table says that the battery runs empty in a month: "empty in 2019-01", or with a
// reserve "falls to the reserve of 5.00 mAh in 2019-01".
QString emptyInText(const Facts &f, const QString &month)
{
    const QString reserve = DesignFigures::reserveText(f.inputs);
    return (reserve.isEmpty() ? QStringLiteral("empty") : QStringLiteral("falls to ") + reserve) +
           QStringLiteral(" in ") + month;
}

QJsonValue orNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// An area at which the balance turns: its value in cm², or none up to the form's maximum.
SimReport::SummaryField area(const char *key, const char *label,
                             std::optional<double> SizingFigures::*value)
{
    return {key, label, [value](const Facts &f) { return orNull(f.sizing.*value); },
            [value](const Facts &f) { return DesignFigures::areaText(f.sizing.*value); }, "none"};
}

const std::vector<SimReport::SummaryField> kSummaryFields = {
    charge("yearlyHarvest", "Yearly harvest", &SimulationSummary::yearlyHarvest),
    charge("yearlyNet", "Yearly net", &SimulationSummary::yearlyNet, signedTwoDecimals),
    {"lowestCharge", "Lowest charge after the start",
     [](const Facts &f) { return QJsonValue(f.summary.lowestCharge); },
     [](const Facts &f) {
         return mAh(twoDecimals(f.summary.lowestCharge)) + QStringLiteral(" in ") +
                lowestChargeMonth(f);
     }},
    {"lowestChargeMonth", nullptr, [](const Facts &f) { return QJsonValue(lowestChargeMonth(f)); },
     nullptr},
    {"firstEmptyMonth", "Runs empty in the 36 months", firstEmptyMonth,
     [](const Facts &f) {
         const QJsonValue month = firstEmptyMonth(f);
         if (month.isNull())
             return QStringLiteral("never");
         return DesignFigures::reserveText(f.inputs).isEmpty()
                    ? QStringLiteral("first in ") + month.toString()
                    : emptyInText(f, month.toString());
     },
     "never"},
    {"monthsAtFullCapacity", "Months at full capacity",
     [](const Facts &f) { return QJsonValue(f.summary.monthsAtFullCapacity); },
     [](const Facts &f) {
         return QStringLiteral("%1 of %2")
             .arg(f.summary.monthsAtFullCapacity)
             .arg(int(kTrajectoryMonths) - Summary::startIndex(f.inputs));
     }},
    charge("chargeLostToFullBattery", "Charge lost to the full battery",
           &SimulationSummary::chargeLostToFullBattery),
    // In the table and CSV only with a self-discharge given, so that the summary of a
    // lossless battery stays what it was before there was one; JSON always has it.
    {"chargeLostToSelfDischarge", "Charge lost to self-discharge",
     [](const Facts &f) { return QJsonValue(f.summary.chargeLostToSelfDischarge); },
     [](const Facts &f) { return mAh(twoDecimals(f.summary.chargeLostToSelfDischarge)); }, "",
     [](const Facts &f) { return !Scenario::isDefault(Scenario::kSelfDischarge, f.inputs); }},
    // In the table and CSV only where the capacity cuts the initial charge; JSON always has
    // the charge that the computation starts from.
    {"initialChargeCounted", "Initial charge counted",
     [](const Facts &f) {
         return QJsonValue(DesignFigures::initialChargeCut(f.inputs) ? f.inputs.batteryCapacity
                                                                     : f.inputs.initialCharge);
     },
     [](const Facts &f) {
         return mAh(twoDecimals(f.inputs.batteryCapacity)) +
                QStringLiteral(", cut to the capacity");
     },
     "", [](const Facts &f) { return DesignFigures::initialChargeCut(f.inputs); }},
    // The twelve months repeated for ever.
    {"runsForever", "Runs for ever",
     [](const Facts &f) { return QJsonValue(f.verdict.runsForever); },
     [](const Facts &f) {
         return f.verdict.runsForever
                    ? QStringLiteral("yes")
                    : QStringLiteral("no, ") + emptyInText(f, runsEmptyIn(f).toString());
     }},
    {"runsEmptyIn", nullptr, runsEmptyIn, nullptr, "never"},
    area("energyNeutralArea", "Energy-neutral area", &SizingFigures::energyNeutralArea),
    area("noDeficitArea", "No-deficit area", &SizingFigures::noDeficitArea),
};

// Every field that the summary of these facts shows, in order.
std::vector<const SimReport::SummaryField *> shownFields(const Facts &facts)
{
    std::vector<const SimReport::SummaryField *> fields;
    for (const SimReport::SummaryField &field : kSummaryFields)
        if (!field.shown || field.shown(facts))
            fields.push_back(&field);
    return fields;
}

// A JSON value as one CSV cell.
QString csvCell(const QJsonValue &value, const char *none)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return exactText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString::fromLatin1(none);
    }
}

// The design as given, as a scenario file holds it: saved alone, --scenario reads it back to
// the same answers. A light log is named by its absolute path, so that the file may be saved
// in any folder.
QJsonObject designJson(const SimulationInputs &given)
{
    return ScenarioFile::toJson(given);
}

// What the month's answers take from the design (`monthly`, as assess() makes it), beside
// the design and never in place of one of its inputs: the current the application draws on
// average, the hours of each month in each light category, and for a supercapacitor the
// battery it counts as (null for a battery).
QJsonObject monthlyEquivalentJson(const SimulationInputs &monthly)
{
    QJsonArray hours;
    for (const CategoryValues &month : EnergyBalance::profileHours(monthly)) {
        QJsonArray row;
        for (double h : month)
            row.append(h);
        hours.append(row);
    }
    QJsonValue battery = QJsonValue::Null;
    if (Supercapacitor::isUsed(monthly)) {
        QJsonObject b;
        for (const Scenario::NumberInput *input : Supercapacitor::kMonthlyBatteryInputs)
            b[QLatin1String(input->name)] = monthly.*input->field;
        battery = b;
    }
    return {{QStringLiteral("applicationCurrent"), EnergyBalance::applicationCurrent(monthly)},
            {QStringLiteral("profileHours"), hours},
            {QStringLiteral("battery"), battery}};
}

void addDesignJson(QJsonObject &root, const SimulationInputs &given,
                   const SimulationInputs &monthly)
{
    root[QStringLiteral("design")] = designJson(given);
    root[QStringLiteral("monthlyEquivalent")] = monthlyEquivalentJson(monthly);
}

// A margin in % for machines, null where the design does not run for ever.
QJsonValue marginValue(const std::optional<double> &margin)
{
    return margin ? QJsonValue(*margin) : QJsonValue(QJsonValue::Null);
}

QJsonObject marginsJson(const Sizing::Margins &margins)
{
    return {{QStringLiteral("light"), marginValue(margins.light)},
            {QStringLiteral("load"), marginValue(margins.load)}};
}

using DesignFigures::marginText;

QString csvMargins(const Sizing::Margins &margins, const QString &prefix)
{
    return prefix + QStringLiteral("marginLight,") + csvCell(marginValue(margins.light), "none") +
           QLatin1Char('\n') + prefix + QStringLiteral("marginLoad,") +
           csvCell(marginValue(margins.load), "none") + QLatin1Char('\n');
}

// Every field, including those that the table and CSV show only when they apply.
QJsonObject summaryJson(const Facts &facts)
{
    QJsonObject o;
    for (const SimReport::SummaryField &field : kSummaryFields)
        o[QLatin1String(field.key)] = field.exact(facts);
    o[QStringLiteral("margins")] = marginsJson(facts.margins);
    return o;
}

QString csvSummary(const Facts &facts)
{
    QString text;
    for (const SimReport::SummaryField *field : shownFields(facts))
        text += QLatin1String(field->key) + QLatin1Char(',') +
                csvCell(field->exact(facts), field->none) + QLatin1Char('\n');
    return text + csvMargins(facts.margins, QString());
}

// A cell of text: one that a spreadsheet would take for a formula (=, +, - or @ first)
// gets a leading apostrophe; one that holds a comma, a quote or a line end is quoted, its
// quotes doubled. The numbers of these rows, all from 0, never start so.
QString csvQuoted(const QString &cell)
{
    static const QRegularExpression formula(QStringLiteral("^[=+\\-@]"));
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    const QString text = cell.contains(formula) ? QLatin1Char('\'') + cell : cell;
    if (!text.contains(special))
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// A JSON value as rows of "key,value", an object's members and an array's elements named by
// their way from `key` ("inputs.consumption", "load.0.current"), so that a CSV holds a
// member under the same name as JSON.
void addCsvRows(QString &text, const QString &key, const QJsonValue &value)
{
    const QString prefix = key.isEmpty() ? key : key + QLatin1Char('.');
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            addCsvRows(text, prefix + it.key(), it.value());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i)
            addCsvRows(text, prefix + QString::number(i), array.at(i));
    } else {
        const QString cell = csvCell(value, "none");
        text += csvQuoted(key) + QLatin1Char(',') + (value.isString() ? csvQuoted(cell) : cell) +
                QLatin1Char('\n');
    }
}

// After an empty line, the design as given, then after another what the months take from it,
// each under the JSON's names.
QString csvDesign(const SimulationInputs &given, const SimulationInputs &monthly)
{
    QString text = QStringLiteral("\ndesign,value\n");
    addCsvRows(text, QString(), designJson(given));
    text += QStringLiteral("\nmonthlyEquivalent,value\n");
    addCsvRows(text, QString(), monthlyEquivalentJson(monthly));
    return text;
}

using Rows = QList<QPair<QString, QString>>;

// Label and value columns. Numbers are right-aligned so that their decimal points line up;
// a unit or a month may follow them. Any other value starts where the numbers start.
QString tableLines(const Rows &rows)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    auto numberOf = [](const QString &value) {
        const QString first = value.section(QLatin1Char(' '), 0, 0);
        return number.match(first).hasMatch() ? first : QString();
    };
    int labelWidth = 0;
    int numberWidth = 0;
    for (const auto &row : rows) {
        labelWidth = qMax(labelWidth, row.first.size());
        numberWidth = qMax(numberWidth, numberOf(row.second).size());
    }
    QString text;
    for (const auto &row : rows) {
        const QString n = numberOf(row.second);
        const QString value =
            n.isEmpty() ? row.second : n.rightJustified(numberWidth) + row.second.mid(n.size());
        text += QStringLiteral("  ") + row.first.leftJustified(labelWidth + 2) + value +
                QLatin1Char('\n');
    }
    return text;
}

QPair<QString, QString> numberRow(const Scenario::NumberInput &input, const SimulationInputs &in)
{
    return {QString::fromUtf8(input.label), DesignFigures::valueText(input, in.*input.field)};
}

QPair<QString, QString> choiceRow(const Scenario::ChoiceInput &input, const SimulationInputs &in)
{
    return {QString::fromUtf8(input.label), Scenario::keyOf(input, in.*input.field)};
}

// One row per state of a load, "2 µA for 59 s (sleep)", and its average current.
Rows loadRows(const SimulationInputs &in)
{
    Rows rows;
    for (const LoadState &state : in.load)
        rows.append({rows.isEmpty() ? QStringLiteral("Load") : QString(),
                     DesignFigures::loadStateText(state)});
    rows.append({QStringLiteral("Load's average current"),
                 twoDecimals(EnergyBalance::applicationCurrent(in)) + QStringLiteral(" µA")});
    return rows;
}

// A row of the device's own inputs, where it is not at its default.
void addIfGiven(Rows &rows, const Scenario::NumberInput &input, const SimulationInputs &in)
{
    if (!Scenario::isDefault(input, in))
        rows.append(numberRow(input, in));
}

// A schedule's rules as --schedule takes them, "days=mon-fri,from=08:00,to=18:00,lux=400",
// one for each run of days as a scenario file has them.
QStringList ruleTexts(const std::vector<ScheduleRule> &schedule)
{
    const auto &names = Scenario::kSchedule.members;
    QStringList texts;
    for (const ScheduleRule &rule : schedule)
        for (const int days : Schedule::dayRuns(rule.days))
            texts << QStringLiteral("%1=%2,%3=%4,%5=%6,%7=%8")
                         .arg(QLatin1String(names[0]), Schedule::daysText(days),
                              QLatin1String(names[1]), Schedule::timeText(rule.from),
                              QLatin1String(names[2]), Schedule::timeText(rule.to),
                              QLatin1String(names[3]), exactText(rule.lux));
    return texts;
}

// The design as given: the load first, then the storage, the date, the light and the cell,
// the device's own inputs where they are given; then what the months take from it (the
// monthly consumption, and the battery a supercapacitor counts as).
QString tableInputs(const SimulationInputs &given, const SimulationInputs &monthly,
                    const SimulationResult &r)
{
    using namespace Scenario;
    const bool supercapacitor = Supercapacitor::isUsed(given);
    Rows rows;
    if (given.load.empty())
        rows.append(numberRow(kConsumption, given));
    else
        rows.append(loadRows(given));
    addIfGiven(rows, kStandbyCurrent, given);
    if (supercapacitor) {
        rows.append(choiceRow(kStorageKind, given));
        for (const NumberInput *input : kSupercapacitorInputs)
            if (input != &kLeakageCurrent && input != &kRestartVoltage)
                rows.append(numberRow(*input, given));
        addIfGiven(rows, kLeakageCurrent, given);
        addIfGiven(rows, kRestartVoltage, given);
    } else {
        rows.append(numberRow(kBatteryVoltage, given));
        rows.append(numberRow(kBatteryCapacity, given));
        rows.append(numberRow(kInitialCharge, given));
        addIfGiven(rows, kSelfDischarge, given);
    }
    addIfGiven(rows, kChargeEfficiency, given);
    rows.append(
        {QString::fromUtf8(kStartDate.label), (given.*kStartDate.field).toString(Qt::ISODate)});
    if (!given.schedule.empty()) {
        const QStringList rules = ruleTexts(given.schedule);
        for (int i = 0; i < rules.size(); ++i)
            rows.append({i ? QString() : QString::fromUtf8(kSchedule.label), rules.at(i)});
    } else if (given.customProfile) {
        rows.append({QString::fromUtf8(kProfile.label),
                     given.customProfile->name + QStringLiteral(" (custom)")});
    } else {
        rows.append(choiceRow(kProfile, given));
    }
    addIfGiven(rows, kMinimumInputPower, given);
    if (!supercapacitor) {
        addIfGiven(rows, kReserve, given);
        addIfGiven(rows, kRestartCharge, given);
    }
    if (given.customTechnology)
        rows.append({QString::fromUtf8(kTechnology.label),
                     given.customTechnology->name + QStringLiteral(" (custom: ") +
                         DesignFigures::yieldsText(given.customTechnology->yields) +
                         QLatin1Char(')')});
    else
        rows.append(choiceRow(kTechnology, given));
    rows.append(numberRow(kCellArea, given));
    rows.append({QStringLiteral("Monthly consumption"), mAh(twoDecimals(r.monthlyConsumption))});
    if (supercapacitor)
        for (const NumberInput *input : Supercapacitor::kMonthlyBatteryInputs)
            rows.append({QStringLiteral("By the month: ") + QString::fromUtf8(input->label),
                         DesignFigures::valueText(*input, monthly.*input->field)});
    return QStringLiteral("Inputs\n") + tableLines(rows);
}

void addMarginRows(Rows &rows, const Sizing::Margins &margins, const QString &suffix)
{
    rows.append({QStringLiteral("Light may fall by") + suffix, marginText(margins.light)});
    rows.append(
        {QStringLiteral("Application current may rise by") + suffix, marginText(margins.load)});
}

QString tableSummary(const Facts &facts)
{
    Rows rows;
    for (const SimReport::SummaryField *field : shownFields(facts))
        if (field->human)
            rows.append({QString::fromUtf8(field->label), field->human(facts)});
    addMarginRows(rows, facts.margins, QString());
    return QStringLiteral("Summary\n") + tableLines(rows);
}

QString tableMonths(const SimulationInputs &in, const SimulationResult &r)
{
    const QStringList header{QStringLiteral("Month"), QStringLiteral("Harvest (mAh)"),
                             QStringLiteral("Net (mAh)"), QStringLiteral("Charge (mAh)")};
    const int w = header[1].size();
    QString text = header[0].leftJustified(7) + QStringLiteral("  ") + header[1] +
                   QStringLiteral("  ") + header[2].rightJustified(w) + QStringLiteral("  ") +
                   header[3].rightJustified(w) + QLatin1Char('\n');
    const int s = Summary::startIndex(in);
    // A month that runs empty is marked so; with a reserve, one at it or below it.
    const double empty = EnergyBalance::emptyLevel(in);
    const QString emptyNote = empty > 0 ? QStringLiteral("reserve") : QStringLiteral("empty");
    for (int i = 0; i < int(kTrajectoryMonths); ++i) {
        const std::size_t m = std::size_t(i) % kMonthCount;
        const double charge = r.chargeTrajectory[std::size_t(i)];
        QString note;
        if (i == s)
            note = QStringLiteral("start");
        else if (i > s && EnergyBalance::runsEmptyAt(charge, empty))
            note = emptyNote;
        if (i >= s && charge == in.batteryCapacity)
            note += note.isEmpty() ? QStringLiteral("full") : QStringLiteral(", full");
        text += monthText(in.startDate, i).leftJustified(7) + QStringLiteral("  ") +
                twoDecimals(r.monthlyHarvest[m]).rightJustified(w) + QStringLiteral("  ") +
                signedTwoDecimals(r.monthlyNet[m]).rightJustified(w) + QStringLiteral("  ") +
                twoDecimals(charge).rightJustified(w) +
                (note.isEmpty() ? QString() : QStringLiteral("  ") + note) + QLatin1Char('\n');
    }
    return text;
}

// What a light log's profile rests on: the readings, the longest gap and the hours logged
// in each calendar month, those from readings more than an hour apart among them.
QString monthKey(std::size_t m)
{
    return QLocale::c().monthName(int(m) + 1, QLocale::ShortFormat);
}

QJsonValue lightLogJson(const LightLogProfile *log)
{
    if (!log)
        return QJsonValue::Null;
    QJsonArray logged;
    QJsonArray sparse;
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        logged.append(log->loggedHours[m]);
        sparse.append(log->sparseHours[m]);
    }
    return QJsonObject{
        {QStringLiteral("readings"), log->readings},
        {QStringLiteral("longestGapHours"), log->longestGapHours},
        {QStringLiteral("loggedHours"), logged},
        {QStringLiteral("sparseHours"), sparse},
        {QStringLiteral("warnings"), QJsonArray::fromStringList(LightLog::coverageWarnings(*log))}};
}

QString csvLightLog(const LightLogProfile *log)
{
    if (!log)
        return {};
    QString text = QStringLiteral("\nlight_log,value\nreadings,%1\nlongestGapHours,%2\n")
                       .arg(log->readings)
                       .arg(exactText(log->longestGapHours));
    for (std::size_t m = 0; m < kMonthCount; ++m)
        text +=
            QStringLiteral("loggedHours%1,%2\n").arg(monthKey(m), exactText(log->loggedHours[m]));
    for (std::size_t m = 0; m < kMonthCount; ++m)
        text +=
            QStringLiteral("sparseHours%1,%2\n").arg(monthKey(m), exactText(log->sparseHours[m]));
    return text;
}

QString tableLightLog(const LightLogProfile *log)
{
    if (!log)
        return {};
    Rows rows{
        {QStringLiteral("Readings"), QString::number(log->readings)},
        {QStringLiteral("Longest gap"), twoDecimals(log->longestGapHours) + QStringLiteral(" h")}};
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        QString value = twoDecimals(log->loggedHours[m]) + QStringLiteral(" h");
        if (log->sparseHours[m] > 0)
            value += QStringLiteral(", %1 h of it from readings over an hour apart")
                         .arg(twoDecimals(log->sparseHours[m]));
        rows.append({QStringLiteral("Logged in ") + monthKey(m), value});
    }
    return QStringLiteral("\nLight log\n") + tableLines(rows);
}

QJsonObject answersJson(const Hourly::Answers &a)
{
    QJsonArray histogram;
    for (double bin : a.histogram)
        histogram.append(bin);
    return {{QStringLiteral("hours"), a.hours},
            {QStringLiteral("availability"), a.availability},
            {QStringLiteral("hoursOff"), a.hoursOff},
            {QStringLiteral("daysWithOutage"), a.daysWithOutage},
            {QStringLiteral("longestOutage"), a.longestOutage},
            {QStringLiteral("chargeMissed"), a.chargeMissed},
            {QStringLiteral("hoursFull"), a.hoursFull},
            {QStringLiteral("chargeLostAtFull"), a.chargeLostAtFull},
            {QStringLiteral("lowest"),
             QJsonObject{{QStringLiteral("value"), a.lowest.value},
                         {QStringLiteral("day"), a.lowest.day},
                         {QStringLiteral("weekday"), DesignFigures::weekdayText(a.lowest.weekday)},
                         {QStringLiteral("hour"), a.lowest.hour}}},
            {QStringLiteral("histogram"), histogram}};
}

QJsonObject lightJson(const SimReport::HourlyFacts &h)
{
    const Hourly::Light &light = h.result.light;
    return {{QStringLiteral("source"), QLatin1String(light.source)},
            {QStringLiteral("periodDays"), light.periodDays},
            {QStringLiteral("alignedBy"), QLatin1String(light.alignedBy)},
            {QStringLiteral("warnings"), QJsonArray::fromStringList(h.lightWarnings)}};
}

QJsonObject hourlyJson(const SimReport::HourlyFacts &h)
{
    QJsonObject period = answersJson(h.result.period.answers);
    period[QStringLiteral("repeats")] = h.result.period.repeats;
    period[QStringLiteral("startCharge")] = h.result.period.startCharge;
    QJsonObject json{{QStringLiteral("light"), lightJson(h)},
                     {QStringLiteral("runsForever"), h.result.runsForever},
                     {QStringLiteral("rideThrough"), marginValue(h.result.rideThrough)},
                     {QStringLiteral("run"), answersJson(h.result.run.answers)},
                     {QStringLiteral("period"), period},
                     {QStringLiteral("margins"), marginsJson(h.margins)}};
    // A supercapacitor's levels (the lowest, the period's start) are voltages.
    if (h.result.supercapacitor)
        json[QStringLiteral("storage")] =
            Scenario::keyOf(Scenario::kStorageKind, kSupercapacitorStorage);
    return json;
}

// The hour-by-hour answers as CSV rows ("hourly.run.availability,100"), in the JSON's order.
QString csvHourly(const SimReport::HourlyFacts &h)
{
    QString text;
    const QJsonObject json = hourlyJson(h);
    auto add = [&](const QString &key, const QJsonValue &value) {
        text += key + QLatin1Char(',') + csvCell(value, "never") + QLatin1Char('\n');
    };
    if (json.contains(QStringLiteral("storage")))
        add(QStringLiteral("hourly.storage"), json.value(QStringLiteral("storage")));
    const QJsonObject light = json.value(QStringLiteral("light")).toObject();
    for (const char *key : {"source", "periodDays", "alignedBy"})
        add(QStringLiteral("hourly.light.") + QLatin1String(key), light.value(QLatin1String(key)));
    for (int i = 0; i < h.lightWarnings.size(); ++i)
        add(QStringLiteral("hourly.light.warnings.%1").arg(i), h.lightWarnings.at(i));
    add(QStringLiteral("hourly.runsForever"), json.value(QStringLiteral("runsForever")));
    add(QStringLiteral("hourly.rideThrough"), json.value(QStringLiteral("rideThrough")));
    for (const QString &part : {QStringLiteral("run"), QStringLiteral("period")}) {
        const QJsonObject answers = json.value(part).toObject();
        for (auto it = answers.begin(); it != answers.end(); ++it) {
            const QString key = QStringLiteral("hourly.") + part + QLatin1Char('.') + it.key();
            if (it.value().isObject()) {
                const QJsonObject inner = it.value().toObject();
                for (auto i = inner.begin(); i != inner.end(); ++i)
                    add(key + QLatin1Char('.') + i.key(), i.value());
            } else if (it.value().isArray()) {
                const QJsonArray bins = it.value().toArray();
                for (int b = 0; b < bins.size(); ++b)
                    add(key + QLatin1Char('.') + QString::number(b), bins.at(b));
            } else {
                add(key, it.value());
            }
        }
    }
    return text + csvMargins(h.margins, QStringLiteral("hourly."));
}

using DesignFigures::hoursText;

void addAnswerRows(Rows &rows, const Hourly::Answers &a, const QString &what, bool voltage)
{
    using DesignFigures::percentText;
    rows.append(
        {what + QStringLiteral(": availability"),
         percentText(a.availability, 2) + QStringLiteral(", off ") + hoursText(a.hoursOff)});
    rows.append({what + QStringLiteral(": days with an outage"), percentText(a.daysWithOutage, 1) +
                                                                     QStringLiteral(", longest ") +
                                                                     hoursText(a.longestOutage)});
    rows.append({what + QStringLiteral(": charge missed"), mAh(twoDecimals(a.chargeMissed))});
    rows.append({what + QStringLiteral(": at full"), hoursText(a.hoursFull) + QStringLiteral(", ") +
                                                         mAh(twoDecimals(a.chargeLostAtFull)) +
                                                         QStringLiteral(" lost")});
    rows.append(
        {what + (voltage ? QStringLiteral(": lowest voltage") : QStringLiteral(": lowest charge")),
         DesignFigures::lowestChargeText(a.lowest, voltage)});
}

QString tableHourly(const SimReport::HourlyFacts &h)
{
    Rows rows;
    const Hourly::Light &light = h.result.light;
    rows.append({QStringLiteral("Light"),
                 QStringLiteral("%1, repeated every %2, aligned by %3")
                     .arg(QLatin1String(light.source),
                          light.periodDays == 1 ? QStringLiteral("day")
                                                : QStringLiteral("%1 days").arg(light.periodDays),
                          QLatin1String(light.alignedBy))});
    rows.append({QStringLiteral("Runs for ever hour by hour"),
                 h.result.runsForever ? QStringLiteral("yes") : QStringLiteral("no")});
    rows.append({QStringLiteral("Ride-through from full"), hoursText(h.result.rideThrough)});
    if (h.result.supercapacitor)
        rows.append({QString::fromUtf8(Scenario::kStorageKind.label),
                     QStringLiteral("supercapacitor (levels in V, histogram over Vmin to Vmax)")});
    addAnswerRows(rows, h.result.run.answers, QStringLiteral("36 months"), h.result.supercapacitor);
    addAnswerRows(rows, h.result.period.answers, DesignFigures::periodText(h.result),
                  h.result.supercapacitor);
    addMarginRows(rows, h.margins, QStringLiteral(" (hour by hour)"));
    QString warnings;
    for (const QString &warning : h.lightWarnings)
        warnings += QStringLiteral("  Warning: ") + warning + QLatin1Char('\n');
    return QStringLiteral("Hour by hour\n") + tableLines(rows) + warnings;
}

} // namespace

namespace SimReport {

const std::vector<SummaryField> &summaryFields()
{
    return kSummaryFields;
}

QByteArray scenario(OutputFormat format, const SimulationInputs &design,
                    const DesignAssessment &facts, const LightLogProfile *lightLog,
                    const HourlyFacts *hourly)
{
    const SimulationInputs &inputs = facts.inputs;
    const SimulationResult &result = facts.result;
    switch (format) {
    case OutputFormat::Json: {
        QJsonArray harvest;
        QJsonArray net;
        for (std::size_t m = 0; m < kMonthCount; ++m) {
            harvest.append(result.monthlyHarvest[m]);
            net.append(result.monthlyNet[m]);
        }
        QJsonArray trajectory;
        for (int i = 0; i < int(kTrajectoryMonths); ++i) {
            QJsonObject point;
            point[QStringLiteral("month")] = monthText(inputs.startDate, i);
            point[QStringLiteral("charge")] = result.chargeTrajectory[std::size_t(i)];
            trajectory.append(point);
        }
        QJsonObject root;
        addDesignJson(root, design, inputs);
        root[QStringLiteral("monthlyConsumption")] = result.monthlyConsumption;
        root[QStringLiteral("monthlyHarvest")] = harvest;
        root[QStringLiteral("monthlyNet")] = net;
        root[QStringLiteral("chargeTrajectory")] = trajectory;
        root[QStringLiteral("summary")] = summaryJson(facts);
        if (lightLog)
            root[QStringLiteral("lightLog")] = lightLogJson(lightLog);
        if (hourly)
            root[QStringLiteral("hourly")] = hourlyJson(*hourly);
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    case OutputFormat::Csv: {
        QString text = QStringLiteral("month,harvest_mAh,net_mAh,charge_mAh\n");
        for (int i = 0; i < int(kTrajectoryMonths); ++i) {
            const std::size_t m = std::size_t(i) % kMonthCount;
            text += monthText(inputs.startDate, i) + QLatin1Char(',') +
                    exactText(result.monthlyHarvest[m]) + QLatin1Char(',') +
                    exactText(result.monthlyNet[m]) + QLatin1Char(',') +
                    exactText(result.chargeTrajectory[std::size_t(i)]) + QLatin1Char('\n');
        }
        text += QStringLiteral("\nsummary,value\n") + csvSummary(facts) +
                csvDesign(design, inputs) + csvLightLog(lightLog);
        if (hourly)
            text += csvHourly(*hourly);
        return text.toUtf8();
    }
    case OutputFormat::Table:
        break;
    }
    return (tableInputs(design, inputs, result) + QLatin1Char('\n') + tableMonths(inputs, result) +
            QLatin1Char('\n') + tableSummary(facts) + tableLightLog(lightLog) +
            (hourly ? QLatin1Char('\n') + tableHourly(*hourly) : QString()))
        .toUtf8();
}

QByteArray solution(OutputFormat format, const SimulationInputs &design, Sizing::Quantity quantity,
                    Sizing::Criterion criterion, const Sizing::Solution &solution,
                    const DesignAssessment &facts, const LightLogProfile *lightLog,
                    const HourlyFacts *hourly)
{
    const SimulationInputs &inputs = facts.inputs;
    const SimulationResult &result = facts.result;
    const SimOptions::SolveChoice &choice = SimOptions::solveChoice(quantity);
    const QJsonValue answer =
        solution.value ? QJsonValue(*solution.value) : QJsonValue(QJsonValue::Null);
    switch (format) {
    case OutputFormat::Json: {
        QJsonObject root;
        addDesignJson(root, design, inputs);
        root[QLatin1String(choice.answerKey)] = answer;
        root[QStringLiteral("summary")] = summaryJson(facts);
        if (lightLog)
            root[QStringLiteral("lightLog")] = lightLogJson(lightLog);
        if (hourly)
            root[QStringLiteral("hourly")] = hourlyJson(*hourly);
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    case OutputFormat::Csv:
        return (QStringLiteral("summary,value\n") + QLatin1String(choice.answerKey) +
                QLatin1Char(',') + csvCell(answer, "none") + QLatin1Char('\n') + csvSummary(facts) +
                csvDesign(design, inputs) + csvLightLog(lightLog) +
                (hourly ? csvHourly(*hourly) : QString()))
            .toUtf8();
    case OutputFormat::Table:
        break;
    }
    // On the grid that the value was sized on: 0.001 F, not "0.00 F".
    const Scenario::NumberInput &sized = Sizing::input(quantity);
    const QString what = QString::fromLatin1(choice.prose);
    const SimOptions::HorizonChoice &horizon = SimOptions::horizonChoice(criterion);
    const QString line =
        (solution.value ? QString::fromUtf8(horizon.found)
                              .arg(what, DesignFigures::valueText(sized, *solution.value))
                        : QString::fromUtf8(horizon.none)
                              .arg(what, DesignFigures::valueText(sized, sized.range.maximum))) +
        QLatin1Char('\n');
    return (line + QLatin1Char('\n') + tableInputs(design, inputs, result) + QLatin1Char('\n') +
            tableSummary(facts) + tableLightLog(lightLog) +
            (hourly ? QLatin1Char('\n') + tableHourly(*hourly) : QString()))
        .toUtf8();
}

Report forRequest(const SimRequest &request)
{
    Report report;
    if (request.solve)
        report.solution =
            Sizing::solve(request.inputs, *request.solve, request.criterion, request.resolution);
    const SimulationInputs &shown = report.solution ? report.solution->inputs : request.inputs;
    const bool hour = request.resolution == Sizing::Resolution::Hour;
    // The PDF report always has the hour-by-hour answers.
    Assessment::Scope scope =
        request.reportPath.isEmpty() ? Assessment::Scope() : Assessment::reportScope();
    scope.margins = true;
    scope.hourly = scope.hourly || hour || !request.hourlyCsvPath.isEmpty();
    scope.hourlyMargins = scope.hourlyMargins || hour;
    if (!request.mapPath.isEmpty() && report.answered())
        scope.map = Endurance::mapRangesAround(shown, request.mapPoints.width(),
                                               request.mapPoints.height());
    report.assessment = assess(shown, scope);
    const std::optional<HourlyAssessment> &assessed = report.assessment.hourly;
    if ((hour || !request.hourlyCsvPath.isEmpty()) && assessed && assessed->result)
        report.hourly =
            HourlyFacts{*assessed->result, hour ? assessed->margins : Sizing::Margins(), {}};
    const LightLogProfile *log = request.lightLog ? &*request.lightLog : nullptr;
    if (report.hourly && shown.schedule.empty() && shown.customProfile && shown.customProfile->log)
        report.hourly->lightWarnings = LightLog::replayWarnings(*shown.customProfile->log, log);
    const HourlyFacts *hourly = hour && report.hourly ? &*report.hourly : nullptr;
    report.text = report.solution
                      ? solution(request.format, shown, *request.solve, request.criterion,
                                 *report.solution, report.assessment, log, hourly)
                      : scenario(request.format, shown, report.assessment, log, hourly);
    return report;
}

} // namespace SimReport
