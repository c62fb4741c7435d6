/*
 * Writes the chapter on inputs taken from a real device: storage losses, standby current, a
 * measured load, a light log and scenario files. The worked examples run through the same modules
 * that the simulator uses, so most printed figures are computed while the note is written. Two
 * helpers derive the lossy variants of the note's example, and the tables, the prose, the sample
 * file and the check all start from them. The check is separate from the writing: it compares the
 * formulas printed here with the model and reports the first difference as text. Sentences that
 * judge or describe a result remain fixed and need rereading when inputs change.
 */
#include "chapters.h"

#include "endurance.h"
#include "light_log.h"
#include "load.h"
#include "options.h"
#include "scenario.h"
#include "scenario_file.h"
#include "sizing.h"
#include "summary.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

using Typeset::charge;
using Typeset::exact;
using Typeset::fixed;
using Typeset::var;
using Typeset::varLabel;

namespace {

// The states of the measured load that the note works through: a sensor that sleeps for
// most of a minute and measures and sends for one second.
const std::vector<LoadState> kMeasuredLoad{{QStringLiteral("sleep"), 2, 59},
                                           {QStringLiteral("measure and send"), 5000, 1}};

// A morning of a lux logger's export: a dark start, a gap of more than an hour and a last
// reading, so that every rule of the binning shows.
const char kLightLog[] = "timestamp,lux\n"
                         "2026-03-02T07:50:00,4\n"
                         "2026-03-02T08:00:00,35\n"
                         "2026-03-02T08:10:00,420\n"
                         "2026-03-02T08:20:00,1250\n"
                         "2026-03-02T08:30:00,380\n"
                         "2026-03-02T11:00:00,520\n";

// The example with the losses of a small lithium battery and its protection, and then
// with a converter whose charge the battery does not all store.
SimulationInputs withLosses(const SimulationInputs &example)
{
    // Works on a copy, so the note's example stays lossless for the comparison and only the two
    // fields below differ from it.
    SimulationInputs in = example;
    in.selfDischarge = 2;
    // In &micro;A, on top of the application's current. Over 720 hours it adds 0.5 * 720 / 1000 =
    // 0.36 mAh to each month's consumption.
    in.standbyCurrent = 0.5;
    return in;
}

// Builds on withLosses, so this variant has all three losses at once. At 95 % a month that
// delivers 40 mAh stores 38 mAh. The check at the end of the file uses this variant because it
// exercises every added term.
SimulationInputs withChargeLoss(const SimulationInputs &example)
{
    SimulationInputs in = withLosses(example);
    in.chargeEfficiency = 95;
    return in;
}

// A word joiner after each hyphen keeps a command-line word on one line: rich text would
// break "--light-log" after a dash.
QString unbroken(const QString &word)
{
    return QString(word).replace(QLatin1Char('-'), QStringLiteral("-\u2060"));
}

// The command line's options that the chapter names, as pellix-sim's table has them.
QString option(const char *name)
{
    // For names written as literals in this chapter. Give each such name an entry in kNamedOptions
    // too, or the check will not look for it.
    return unbroken(QStringLiteral("--") + QString::fromLatin1(name));
}

// For inputs that have an entry in Scenario: the option's name comes from that entry, so a renamed
// option is followed here without an edit.
QString option(const Scenario::NumberInput &input)
{
    return option(input.option);
}

// Only checkDeviceChapter reads this list. It holds bare names without the leading hyphens, as the
// option table is compared with them directly.
const char *const kNamedOptions[] = {"load", "light-log", "scenario", "save-scenario"};

// A paragraph that introduces what follows it and stays on its page.
void lead(NoteWriter &note, const QString &html)
{
    // The state is filled in first and the paragraph last, because a later arg call also scans
    // text inserted earlier: a percent sign followed by a digit in the HTML would otherwise be
    // taken for a placeholder. The user state is a property that Qt's rich text keeps with the
    // block, and the value marks the paragraph to stay with what follows.
    note.raw(QStringLiteral("<p style=\"-qt-user-state: %1;\">%2</p>\n")
                 .arg(NoteWriter::kKeepWithNext)
                 .arg(html));
}

// Text as it is shown, line by line, in a framed box in the body's sans face: the note has
// no monospace type.
void listing(NoteWriter &note, const QString &text)
{
    // Empty lines are dropped, so a trailing newline adds nothing to the box and blank lines in
    // the input do not show.
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Rich text collapses leading spaces, which would flatten the nesting of the JSON sample.
        // They are counted first and replaced by non-breaking spaces; only the rest of the line is
        // escaped, since escaping the whole would turn the inserted entities into visible text. A
        // line indented by four spaces becomes four entities and its text. Runs of spaces inside a
        // line are not treated.
        int indent = 0;
        while (indent < line.size() && line.at(indent) == QLatin1Char(' '))
            ++indent;
        lines << QStringLiteral("&nbsp;").repeated(indent) + line.mid(indent).toHtmlEscaped();
    }
    // All lines go into a single cell, separated by breaks, so that they share one background.
    note.raw(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" "
                            "border=\"0\" style=\"margin-bottom: 8px;\"><tr><td "
                            "style=\"background-color: #f1f4f7; font-family: 'DejaVu Sans'; "
                            "font-size: 8pt;\">%1</td></tr></table>\n")
                 .arg(lines.join(QStringLiteral("<br>"))));
}

QString microamperes(double uA)
{
    return exact(uA) + QStringLiteral(" &micro;A");
}

// Continues the section that ownDevice has already opened, so it must be called right after it.
// The table covers every entry of kStorageInputs, but the list and the formulas name the three
// inputs one by one: a fourth input would get a table row and still need its own text and its own
// place in the equations.
void inputsAndEquations(NoteWriter &note, const NoteContext &context)
{
    QVector<QStringList> rows;
    for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
        rows << QStringList{QString::fromUtf8(input->label),
                            QStringLiteral("storage.") + QString::fromLatin1(input->name),
                            option(*input),
                            QString::fromUtf8(input->unit),
                            exact(input->range.defaultValue),
                            QStringLiteral("%1 to %2")
                                .arg(exact(input->range.minimum), exact(input->range.maximum))};
    note.table(QStringLiteral("device-inputs"),
               QStringLiteral("The battery's and the device's own inputs"),
               {QStringLiteral("Input"), QStringLiteral("Scenario file"),
                QStringLiteral("Command line"), QStringLiteral("Unit"), QStringLiteral("Default"),
                QStringLiteral("Range")},
               rows, false);

    const QString s = varLabel(QStringLiteral("S"), QStringLiteral("self"));
    const QString isb = varLabel(QStringLiteral("I"), QStringLiteral("sb"));
    const QString eta = varLabel(QStringLiteral("&eta;"), QStringLiteral("chg"));
    const QString iapp = varLabel(QStringLiteral("I"), QStringLiteral("app"));
    const QString hm = var(QStringLiteral("H"), QStringLiteral("m"));
    const QString hm2 = QStringLiteral("<i>H&prime;</i><sub><i>m</i></sub>");
    const QString c = var(QStringLiteral("C"));
    note.list(
        {QStringLiteral("<b>%1</b> %2: the share of its stored charge that the battery loses "
                        "in a month by its own chemistry and by the protection circuit across "
                        "it. It is a share, not a current: a full battery loses more than an "
                        "almost empty one.")
             .arg(QString::fromUtf8(Scenario::kSelfDischarge.label), s),
         QStringLiteral("<b>%1</b> %2: what the device draws besides the application, day "
                        "and night, above all the harvesting chip's quiescent current on the "
                        "battery side and the protection circuit's supply current. It adds to "
                        "the application's current.")
             .arg(QString::fromUtf8(Scenario::kStandbyCurrent.label), isb),
         QStringLiteral("<b>%1</b> %2: the share of the charge that the converter delivers "
                        "which the battery stores. The converter's efficiency (table %3) is "
                        "already in the harvest; this is the storage element's own loss on "
                        "charging.")
             .arg(QString::fromUtf8(Scenario::kChargeEfficiency.label), eta,
                  note.tableNumber(QStringLiteral("efficiency")))});
    note.para(QStringLiteral("With %1 the harvest of section %2 and %3 the application's "
                             "current, the month's stored harvest and consumption are")
                  .arg(hm, note.chapterNumber(QStringLiteral("computation-steps")), iapp));
    // The efficiency is a percentage, hence the division by 100, and it acts on the harvest alone.
    // At 100 % the stored harvest equals the harvest.
    note.formula(QStringLiteral("%1 = %2 / 100 &middot; %3").arg(hm2, eta, hm),
                 QStringLiteral("mAh"));
    note.formula(QStringLiteral("%1 = (%2 + %3) &middot; %4 h / 1000")
                     .arg(c, iapp, isb, exact(kHoursPerMonth)),
                 QStringLiteral("mAh"));
    note.para(QStringLiteral("and the battery first loses its share of what it held at the end "
                             "of the previous month, then takes the month's net:"));
    // The share is taken from the previous month's charge before the net is added, so new harvest
    // loses nothing in its first month. With 50 mAh held, 2 % lost, 10 mAh stored and 7 mAh
    // consumed, the result is 50 * 0.98 + 10 - 7 = 52 mAh. checkDeviceChapter repeats this
    // expression; change both together.
    note.formula(
        QStringLiteral("%1 = min(max(%2 &middot; (1 &minus; %3 / 100) + %4 &minus; %5, 0), %6)")
            .arg(var(QStringLiteral("Q"), QStringLiteral("i")),
                 var(QStringLiteral("Q"), QStringLiteral("i&minus;1")), s,
                 QStringLiteral("<i>H&prime;</i><sub><i>i</i> mod 12</sub>"), c,
                 varLabel(QStringLiteral("Q"), QStringLiteral("max"))),
        QStringLiteral("mAh"));
    // What a share of a month means as a current, for the example's full battery.
    const SimulationInputs &in = context.material.example;
    const double percent = withLosses(in).selfDischarge;
    // A percentage of the capacity, so it holds for a full battery only. For a capacity of 100
    // mAh, 2 % is 2 mAh a month, and 2 * 1000 / 720 is about 2.8 &micro;A, the form in which it
    // can be set against the consumption.
    const double lostPerMonth = percent / 100 * in.batteryCapacity;
    // The text has thirteen placeholders, and one arg call takes at most nine strings, so the
    // first call fills %1 to %9 and the second the remaining four. Moving an argument from one
    // call to the other shifts the numbers of all that follow. The claim that the defaults
    // reproduce the earlier formulas holds for 0 %, 0 &micro;A and 100 %.
    note.para(QStringLiteral(
                  "At the defaults %1 = %2 %, %3 = %4 &micro;A and %5 = %6 % the formulas are "
                  "those of section %7. To compare a self-discharge with the currents, turn it "
                  "into the current that would drain the same charge: %8 % a month of a full "
                  "%9 battery is %10 a month, or %11 &micro;A over %12 h, against the "
                  "example's %13 &micro;A. The summary counts the charge lost to self-discharge "
                  "over the months after the start beside the charge lost to a full battery.")
                  .arg(s, exact(Scenario::kSelfDischarge.range.defaultValue), isb,
                       exact(Scenario::kStandbyCurrent.range.defaultValue), eta,
                       exact(Scenario::kChargeEfficiency.range.defaultValue),
                       note.chapterNumber(QStringLiteral("computation-steps")), exact(percent),
                       QStringLiteral("%1 mAh").arg(exact(in.batteryCapacity)))
                  .arg(charge(lostPerMonth), fixed(lostPerMonth * 1000 / kHoursPerMonth, 1),
                       exact(kHoursPerMonth), exact(in.consumption)));
}

// General guidance in fixed text: nothing here feeds the computation, and only the default charge
// efficiency in the last paragraph is read from the program.
void typicalValues(NoteWriter &note)
{
    note.section(QString(), QStringLiteral("Typical values"));
    note.para(QStringLiteral(
        "Data sheets give self-discharge at room temperature; it roughly doubles with every "
        "10 &deg;C above. The values below are typical orders for the kinds of storage and "
        "parts, not the data of a particular product: take the data sheet's figure, or "
        "measure, where it matters."));
    note.table(
        QStringLiteral("typical-storage"),
        QStringLiteral("Typical self-discharge and standby currents"),
        {QStringLiteral("Storage or part"), QStringLiteral("Typical value")},
        {{QStringLiteral("LiPo and Li-ion cell"),
          QStringLiteral("1 to 3 % a month, plus about 3 % with a protection circuit")},
         {QStringLiteral("LiFePO<sub>4</sub> cell"), QStringLiteral("2 to 3 % a month")},
         {QStringLiteral("Rechargeable lithium coin cell"), QStringLiteral("around 1 % a month")},
         {QStringLiteral("Supercapacitor"),
          QStringLiteral("far higher, and falling over the days after a charge")},
         {QStringLiteral("Harvesting chip, quiescent current on the battery side"),
          QStringLiteral("of the order of 0.1 to 1 &micro;A")},
         {QStringLiteral("Battery protection circuit, supply current"),
          QStringLiteral("of the order of 0.1 to 1 &micro;A")}},
        false);
    // Counting the protection circuit twice would overstate the drain. A supply current of 1
    // &micro;A is 0.72 mAh a month, which is already 3 % of a 24 mAh cell, so the same loss can be
    // written in either input.
    note.para(QStringLiteral(
        "A protection circuit counts once: either as its share of a month in the "
        "self-discharge, or as its supply current in the standby current. A supercapacitor "
        "loses charge fastest in the hours and days after it has been charged, while the "
        "charge settles into its electrodes, and then its leakage falls; one share a month "
        "describes that poorly. Enter the leakage measured after a few days at the working "
        "voltage as a standby current and keep the first days' loss as a margin."));
    note.para(
        QStringLiteral(
            "A lithium cell stores nearly all the charge it takes: leave the charge efficiency at "
            "%1 % unless you have measured a loss on charging, as for a storage element charged "
            "through a resistor or a diode.")
            .arg(exact(Scenario::kChargeEfficiency.range.defaultValue)));
}

// Explains the average and then works it through for kMeasuredLoad. The average is weighted by
// time, so a short burst can outweigh a long sleep.
void measuredLoad(NoteWriter &note)
{
    note.section(QStringLiteral("load"), QStringLiteral("Measuring a load's states"));
    note.para(QStringLiteral(
        "A duty-cycled device runs through the same states in every period: it sleeps, "
        "wakes, measures, sends and sleeps again. Measure the current of each state and how "
        "long it lasts over one period, with a current probe, or a shunt resistor and an "
        "oscilloscope, or a source-measure unit in place of the battery. Sleep currents of a "
        "few &micro;A and radio bursts of several mA differ by three orders of magnitude: "
        "measure the two with different ranges or shunts, keep the shunt's voltage drop "
        "small enough that the device does not reset, and watch a few periods so that a rare "
        "state is not missed. A state that comes once an hour or once a day belongs in a "
        "period of that length."));
    note.para(QStringLiteral("With the current %1 of state %2 drawn for %3, the load draws on "
                             "average")
                  .arg(var(QStringLiteral("I"), QStringLiteral("k")), var(QStringLiteral("k")),
                       var(QStringLiteral("t"), QStringLiteral("k"))));
    // %3 stands in both sums, and a single argument fills both places.
    note.formula(QStringLiteral("%1 = &Sigma;<sub><i>k</i></sub> %2 &middot; %3 / "
                                "&Sigma;<sub><i>k</i></sub> %3")
                     .arg(varLabel(QStringLiteral("I"), QStringLiteral("app")),
                          var(QStringLiteral("I"), QStringLiteral("k")),
                          var(QStringLiteral("t"), QStringLiteral("k"))),
                 QStringLiteral("&micro;A"));
    // Computed by the program's own routine: (2 * 59 + 5000 * 1) / (59 + 1) = 5118 / 60 = 85.3
    // &micro;A. The one second of sending makes up nearly all of it. An empty result would be
    // printed as 0.0.
    const std::optional<double> average = Load::averageCurrent(kMeasuredLoad);
    QStringList states;
    QStringList terms;
    QStringList durations;
    QStringList pairs;
    // One pass builds the sentence, both sums and the command-line value, so they cannot disagree
    // about the states. For this load the value reads 2:59,5000:1, the current before the seconds.
    for (const LoadState &state : kMeasuredLoad) {
        states << QStringLiteral("%1 for %2 s (%3)")
                      .arg(microamperes(state.current), exact(state.seconds), state.name);
        terms << QStringLiteral("%1 &times; %2").arg(exact(state.current), exact(state.seconds));
        durations << exact(state.seconds);
        pairs << QStringLiteral("%1:%2").arg(exact(state.current), exact(state.seconds));
    }
    note.para(
        QStringLiteral(
            "A sensor that draws %1 averages (%2) / (%3) = %4 &micro;A. Give the states to "
            "pellix-sim as %5 %6, or as the list \"load\" of a scenario file, each state with "
            "its current and its seconds and, if you like, a name. The average then takes the "
            "place of the consumption.")
            .arg(states.join(QStringLiteral(" and ")), terms.join(QStringLiteral(" + ")),
                 durations.join(QStringLiteral(" + ")), fixed(average.value_or(0), 1),
                 option("load"), pairs.join(QLatin1Char(','))));
}

// States the binning rules, then shows them on kLightLog as LightLog reads it. The limits are
// printed from LightLog's constants, while the rules themselves are prose and have to follow the
// reader's behaviour.
void lightLog(NoteWriter &note)
{
    note.section(QString(), QStringLiteral("A light log in place of a profile"));
    lead(note,
         QStringLiteral("Where the device will hang, a lux logger tells more than any of the four "
                        "profiles. pellix-sim %1 reads its export, a CSV file of timestamp and lux "
                        "with an optional header line, the timestamps in ISO 8601, local or with a "
                        "UTC offset:")
             .arg(option("light-log")));
    listing(note, QString::fromLatin1(kLightLog));

    QVector<QStringList> rows;
    // Dark is not one of the four categories and has no index, so its row is put in by hand ahead
    // of the loop.
    rows << QStringList{QStringLiteral("Dark"),
                        QStringLiteral("below %1 lux").arg(exact(LightLog::kLowerBoundLux[0]))};
    // A category ends where the next begins, so its upper limit is the next entry's lower bound.
    // The condition gives the last category an open end instead of reading a bound beyond it.
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        rows << QStringList{
            QString::fromLatin1(kCategoryTexts[c].name),
            c + 1 < kCategoryCount
                ? QStringLiteral("%1 to %2 lux")
                      .arg(exact(LightLog::kLowerBoundLux[c]),
                           exact(LightLog::kLowerBoundLux[c + 1]))
                : QStringLiteral("%1 lux and above").arg(exact(LightLog::kLowerBoundLux[c]))};
    // The table is referred to before it is added, so that the reader meets the rule first; the
    // key here has to match the one passed to the table below.
    note.para(
        QStringLiteral("Each reading falls into a category by table %1, the lower bound included; "
                       "below the Low category's first %2 lux a reading counts as dark, since a "
                       "cell harvests next to nothing there.")
            .arg(note.tableNumber(QStringLiteral("log-categories")),
                 exact(LightLog::kLowerBoundLux[0])));
    note.table(QStringLiteral("log-categories"),
               QStringLiteral("The categories of a light log's readings"),
               {QStringLiteral("Category"), QStringLiteral("Illuminance")}, rows, false);

    const double longest = LightLog::kLongestHoldSeconds / 60;
    // %2 occurs twice and is filled by one argument. The exit status is an enumerator and goes in
    // through a call of its own, converted to a number.
    note.para(QStringLiteral(
                  "A reading holds until the next one, but at most %1 minutes; the rest of a "
                  "longer gap is missing data. The last reading holds for the median of the "
                  "other readings' times. For each calendar month with logged time %2, the "
                  "hours in a category are %3 &times; (time in it) / %2; a month without "
                  "logged time takes the distribution of the whole log. The profile that "
                  "results is named after the file and takes the place of the chosen one. A "
                  "log with no usable reading, a timestamp that goes back or a negative lux is "
                  "refused with the number of its line, and pellix-sim ends with status %4.")
                  .arg(exact(longest), var(QStringLiteral("T")), exact(kHoursPerMonth))
                  .arg(int(SimOptions::kBadInput)));

    // Reading the sample with the real parser keeps the figures below in line with the rules. If
    // it yields no profile, the worked paragraph is left out and the rules above still stand.
    const LightLogResult read = LightLog::read(QByteArray(kLightLog), QStringLiteral("morning"));
    if (!read.profile)
        return;
    const LightLogProfile &p = *read.profile;
    // Finds the month with the most logged time. The comparison is strict, so the earliest month
    // wins a tie. All readings of the sample are from March, so the index is 2.
    int month = 0;
    for (std::size_t m = 0; m < kMonthCount; ++m)
        if (p.loggedHours[m] > p.loggedHours[std::size_t(month)])
            month = int(m);
    QStringList hours;
    // Categories without time are skipped, so the sentence lists only those that occur in the log.
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        if (p.hours[std::size_t(month)][c] > 0)
            hours << QStringLiteral("%1 h %2").arg(fixed(p.hours[std::size_t(month)][c], 1),
                                                   QString::fromLatin1(kCategoryTexts[c].name));
    // The wording is tied to the sample: the long gap must follow the fifth reading, and the log
    // must stay within one month for the last sentence to hold. The gap runs from 08:30 to 11:00,
    // 150 minutes, and the part beyond the longest hold is missing. The other four holds are 10
    // minutes each, so their median with the long one, and hence the last reading's hold, is 10
    // minutes.
    note.para(
        QStringLiteral("The log above has %1 readings. The gap after the fifth counts %2 minutes "
                       "and leaves %3 h missing, and the last reading holds for %4 minutes: %5 "
                       "minutes are logged, all in %6, which gets %7, the rest of its %8 h dark. "
                       "Every other month takes the same hours.")
            .arg(p.readings)
            .arg(exact(longest), fixed(p.missingHours, 1), exact(p.lastReadingSeconds / 60),
                 fixed(p.loggedHours[std::size_t(month)] * 60, 0), Typeset::monthName(month),
                 hours.join(QStringLiteral(", ")), exact(kHoursPerMonth)));
}

// Shows a complete file and then describes the optional members. The file is what ScenarioFile
// writes for the lossy example, so a new member appears in the listing by itself but needs a
// mention in the text below.
void scenarioFiles(NoteWriter &note, const NoteContext &context)
{
    const SimulationInputs example = withLosses(context.material.example);
    note.section(QStringLiteral("scenario-files"), QStringLiteral("Scenario files"));
    lead(note, QStringLiteral(
                   "A scenario file holds everything that a simulation needs, as JSON, so that "
                   "a design can be saved, sent and computed again. pellix-sim %1 writes the "
                   "scenario of a run, %2 reads one, and options given beside it replace its "
                   "values. The file of the example with %3 % self-discharge and %4 standby "
                   "current:")
                   .arg(option("save-scenario"), option("scenario"), exact(example.selfDischarge),
                        microamperes(example.standbyCurrent)));
    listing(note, QString::fromUtf8(ScenarioFile::write(example)));

    // A second copy carries the load, so that the listing above stays free of it and only this one
    // member is quoted in the text.
    SimulationInputs withLoad = example;
    withLoad.load = kMeasuredLoad;
    const QJsonValue load = ScenarioFile::toJson(withLoad).value(QStringLiteral("load"));
    // The compact form puts the array on one line, as it has to fit inside a sentence. A missing
    // member would show as an empty array.
    const QString loadText =
        QString::fromUtf8(QJsonDocument(load.toArray()).toJson(QJsonDocument::Compact));
    // The JSON goes in with the last call and is escaped, since it is full of quotation marks. The
    // counts of rows and yields are literal and must agree with the months and categories that the
    // file format expects.
    note.para(
        QStringLiteral(
            "Its \"format\" is \"%1\" and its \"version\" %2; a file of a later version is "
            "refused with a message that names the version this program reads. Every other "
            "member may be left out and then takes its default. Three more are optional: "
            "\"load\", the states of section %3, such as \"load\": %4; \"customProfile\", a "
            "name and 12 rows (January first) of the hours in the Low, Normal, Good and Sunny "
            "categories; and \"customTechnology\", a name and the cell's 4 yields in "
            "&micro;W/cm&sup2; from its data sheet. Each replaces the consumption, the "
            "profile or the technology. Reading checks every value against its range and "
            "names the member of a bad one; a member the program does not know is an error, "
            "so that a typing mistake cannot pass unnoticed.")
            .arg(QString::fromLatin1(ScenarioFile::kFormat))
            .arg(ScenarioFile::kVersion)
            .arg(note.chapterNumber(QStringLiteral("load")), loadText.toHtmlEscaped()));
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// An absent size means that the search found none, and the table says so in words instead of
// showing a zero that would read as a result.
QString twoDecimals(const std::optional<double> &value)
{
    return value ? fixed(*value, 2) : QStringLiteral("none");
}

// What one variant of the example contributes to the comparison. sized() fills it by position, and
// the last two members have the same type, so swapping them here without swapping them there would
// compile and exchange the cell area with the capacity.
struct Sized
{
    Endurance::Verdict verdict;
    SimulationSummary summary;
    double monthlyConsumption;
    std::optional<double> area;
    std::optional<double> capacity;
};

// Runs the simulation once and lets the verdict and the summary share its result. The two searches
// start from the inputs, each varying one quantity while the other stays at its given value.
// Either may end without a value.
Sized sized(const SimulationInputs &in)
{
    const SimulationResult r = EnergyBalance::compute(in);
    return {Endurance::assess(in, r), Summary::summarize(in, r), r.monthlyConsumption,
            Sizing::solve(in, Sizing::Quantity::CellArea, Sizing::Criterion::RunsForever).value,
            Sizing::solve(in, Sizing::Quantity::Capacity, Sizing::Criterion::RunsForever).value};
}

// Compares the example without losses, with self-discharge and standby current, and with a charge
// loss added. Each step adds to the one before, so the difference between neighbouring columns is
// the effect of the added inputs.
void exampleWithLosses(NoteWriter &note, const NoteContext &context)
{
    const SimulationInputs &base = context.material.example;
    const SimulationInputs lossy = withLosses(base);
    const SimulationInputs charging = withChargeLoss(base);
    const Sized lossless = sized(base);
    const Sized losses = sized(lossy);
    const Sized both = sized(charging);

    note.section(QStringLiteral("device-example"), QStringLiteral("The example with its losses"));
    note.para(
        QStringLiteral("Give the example of section %1 a small lithium battery's %2 % a month and "
                       "%3 of standby current, then also a charge efficiency of %4 %. Table %5 "
                       "shows what the model makes of it; the smallest sizes are those of section "
                       "%6, searched with the device's inputs.")
            .arg(note.chapterNumber(QStringLiteral("example")), exact(lossy.selfDischarge),
                 microamperes(lossy.standbyCurrent), exact(charging.chargeEfficiency),
                 note.tableNumber(QStringLiteral("device-example")),
                 note.chapterNumber(QStringLiteral("for-ever"))));

    // Produces one variant as a column whose first entry is its heading. The order of the entries
    // has to match labels further down, because they are paired by index only.
    const auto column = [](const QString &title, const Sized &s) {
        return QStringList{title,
                           yesNo(s.verdict.runsForever),
                           fixed(s.monthlyConsumption, 1),
                           fixed(s.summary.lowestCharge, 1),
                           fixed(s.summary.chargeLostToSelfDischarge, 1),
                           twoDecimals(s.area),
                           twoDecimals(s.capacity)};
    };
    const QStringList a = column(QStringLiteral("Lossless"), lossless);
    const QStringList b =
        column(QStringLiteral("%1 %, %2")
                   .arg(exact(lossy.selfDischarge), microamperes(lossy.standbyCurrent)),
               losses);
    const QStringList c =
        column(QStringLiteral("%1 %, %2, %3 %")
                   .arg(exact(charging.selfDischarge), microamperes(charging.standbyCurrent),
                        exact(charging.chargeEfficiency)),
               both);
    const QStringList labels{QString(),
                             QStringLiteral("Runs for ever"),
                             QStringLiteral("Consumption, mAh a month"),
                             QStringLiteral("Lowest charge after the start, mAh"),
                             QStringLiteral("Lost to self-discharge, mAh"),
                             QStringLiteral("Smallest cell area for ever, cm&sup2;"),
                             QStringLiteral("Smallest capacity for ever, mAh")};
    QVector<QStringList> rows;
    // Turns the three columns into table rows. Index 0 is skipped, as it holds the headings that
    // go into the header row. The loop runs over labels, so each column must have at least as many
    // entries.
    for (int i = 1; i < labels.size(); ++i)
        rows << QStringList{labels[i], a[i], b[i], c[i]};
    note.table(QStringLiteral("device-example"),
               QStringLiteral("The example without and with the device's losses, at %1 and %2 "
                              "mAh")
                   .arg(QStringLiteral("%1 cm&sup2;").arg(exact(base.cellArea)),
                        exact(base.batteryCapacity)),
               {labels[0], a[0], b[0], c[0]}, rows);

    // Both phrases compare with the lossless case, so they read correctly only while the example
    // without losses runs for ever.
    const auto forEver = [](const Sized &s) {
        return s.verdict.runsForever ? QStringLiteral("still runs for ever")
                                     : QStringLiteral("no longer runs for ever");
    };
    // The number of months after the start index up to the end of the trajectory. With 36 months
    // and a start index of 3 it is 36 - 1 - 3 = 32. The value can be 0 when the start is the last
    // month, hence the lower limit of 1 where it divides below.
    const int after = int(kTrajectoryMonths) - 1 - Summary::startIndex(lossy);
    QString answer =
        QStringLiteral("With %1 % and %2 the example %3. The battery loses %4 to "
                       "self-discharge over the %5 months after the start, %6 a month, "
                       "against the standby current's %7 a month: a battery that is full for "
                       "much of the year loses its share of a full charge.")
            .arg(exact(lossy.selfDischarge), microamperes(lossy.standbyCurrent), forEver(losses),
                 charge(losses.summary.chargeLostToSelfDischarge), QString::number(after),
                 charge(losses.summary.chargeLostToSelfDischarge / std::max(after, 1)),
                 charge(losses.monthlyConsumption - lossless.monthlyConsumption));
    // Every size used in this sentence is dereferenced, so all four must exist. If one is missing,
    // the sentence is dropped and the table still shows which.
    if (losses.area && losses.capacity && lossless.area && lossless.capacity)
        answer +=
            QStringLiteral(" The smallest cell that runs for ever with the battery of %1 "
                           "mAh grows from %2 to %3, and the smallest battery for the "
                           "cell of %4 from %5 to %6.")
                .arg(exact(base.batteryCapacity), Typeset::area(*lossless.area),
                     Typeset::area(*losses.area),
                     QStringLiteral("%1 cm&sup2;").arg(exact(base.cellArea)),
                     Typeset::capacity(*lossless.capacity), Typeset::capacity(*losses.capacity));
    // Tested separately, because the variant with the charge loss can lack a size when the other
    // two have theirs.
    if (both.area && both.capacity)
        answer += QStringLiteral(" With a charge efficiency of %1 % as well, the smallest cell "
                                 "is %2 and the smallest battery %3.")
                      .arg(exact(charging.chargeEfficiency), Typeset::area(*both.area),
                           Typeset::capacity(*both.capacity));
    note.para(answer);
    // The listing below prints the area that was found, so without one there is no answer to show.
    // Nothing else follows in this function, so returning here leaves out only the command-line
    // example.
    if (!losses.area)
        return;
    lead(note, QStringLiteral("The losses are small beside %1 &micro;A; at a consumption of a "
                              "few &micro;A they decide the design. On the command line, with "
                              "the first line of its answer:")
                   .arg(exact(base.consumption)));
    const Sizing::Quantity quantity = Sizing::Quantity::CellArea;
    const Scenario::NumberInput &sizedInput = Sizing::input(quantity);
    // Two templates are joined, each filled by its own arg call: the command, and the program's
    // answer with its own %1 and %2. The answer's wording, unit and decimals come from the tables
    // of SimOptions and Sizing. The command names only the two losses, so the answer fits it as
    // long as the example's other inputs are pellix-sim's defaults.
    listing(note,
            QStringLiteral("pellix-sim %1 %2 %3 %4 --solve %5\n")
                    .arg(option(Scenario::kSelfDischarge), exact(lossy.selfDischarge),
                         option(Scenario::kStandbyCurrent), exact(lossy.standbyCurrent),
                         QString::fromLatin1(SimOptions::solveChoice(quantity).key)) +
                QString::fromUtf8(SimOptions::horizonChoice(Sizing::Criterion::RunsForever).found)
                    .arg(QString::fromUtf8(SimOptions::solveChoice(quantity).prose),
                         QStringLiteral("%1 %2").arg(
                             Scenario::plainNumber(*losses.area, sizedInput.range.decimals),
                             QString::fromUtf8(sizedInput.unit))));
}

} // namespace

// Returns an empty string when the chapter agrees with the program, otherwise a message about the
// first mismatch. It writes nothing to the note and needs only the context, so it does not depend
// on the chapter having been written.
QString checkDeviceChapter(const NoteContext &context)
{
    // Every option that the chapter names is one that pellix-sim takes.
    for (const char *name : kNamedOptions) {
        // Reset for each name; one match among the program's options is enough.
        bool known = false;
        for (const SimOptions::Option &o : SimOptions::options())
            known = known || o.name == QLatin1String(name);
        if (!known)
            return QStringLiteral("pellix-sim has no option --%1").arg(QLatin1String(name));
    }
    // The chapter's formulas are the model's: the stored harvest, the consumption with the
    // standby current, and one month of the trajectory with self-discharge.
    const SimulationInputs in = withChargeLoss(context.material.example);
    // A fresh run with all three losses, since at neutral values a missing term in the formulas
    // would go unnoticed.
    const SimulationResult r = EnergyBalance::compute(in);
    const double stored = in.chargeEfficiency / 100;
    // The note's own result serves as the harvest before the charge loss, which assumes that it
    // was computed at 100 % charge efficiency. The tolerance is relative with a small absolute
    // part: 1e-7 mAh at a harvest of 99 mAh, and still 1e-9 at a harvest of zero.
    for (std::size_t m = 0; m < kMonthCount; ++m)
        if (std::fabs(r.monthlyHarvest[m] - stored * context.result.monthlyHarvest[m]) >
            1e-9 * (1 + r.monthlyHarvest[m]))
            return QStringLiteral("the stored harvest differs from the model");
    // Takes the application's current from the model and not from the consumption input, because a
    // load given by its states takes that input's place.
    const double drawn =
        (EnergyBalance::applicationCurrent(in) + in.standbyCurrent) * kHoursPerMonth / 1000;
    if (std::fabs(r.monthlyConsumption - drawn) > 1e-9 * (1 + drawn))
        return QStringLiteral("the consumption with the standby current differs from the model");
    // The charge at the start index is taken as the model gives it. The monthly recurrence is
    // checked from the following month on, and that keeps the index of the previous month from
    // going below zero.
    const int s = Summary::startIndex(in);
    for (int i = s + 1; i < int(kTrajectoryMonths); ++i) {
        const double q = std::min(
            std::max(r.chargeTrajectory[i - 1] * (1 - in.selfDischarge / 100) +
                         r.monthlyHarvest[std::size_t(i) % kMonthCount] - r.monthlyConsumption,
                     0.0),
            in.batteryCapacity);
        // Each month is recomputed from the model's own previous value, so rounding differences do
        // not build up over the trajectory and a mismatch belongs to the month where it occurs.
        if (std::fabs(r.chargeTrajectory[i] - q) > 1e-9 * (1 + q))
            return QStringLiteral("the trajectory with self-discharge differs from the model");
    }
    return QString();
}

namespace Chapters {

// Opens the chapter and the first section, then calls the parts in reading order. The inputs and
// their equations come first because the closing example uses their symbols and quantities. The
// example's losses already appear in the scenario file before the last section shows their effect.
void ownDevice(NoteWriter &note, const NoteContext &context)
{
    note.chapter(QStringLiteral("device"), QStringLiteral("The device's own inputs"));
    note.para(QStringLiteral(
        "The four profiles, the three cells and one average current describe a design in "
        "general. A real device has its own battery, which loses charge while it waits, its "
        "own standby currents, a load that sleeps and wakes, and its own place with its own "
        "light. The simulator takes these as inputs of their own. Each defaults to the value "
        "at which it changes nothing, so a design without them computes exactly as the "
        "earlier chapters describe."));

    note.section(QString(), QStringLiteral("What the inputs model"));
    inputsAndEquations(note, context);
    typicalValues(note);
    measuredLoad(note);
    lightLog(note);
    scenarioFiles(note, context);
    exampleWithLosses(note, context);
}

} // namespace Chapters
