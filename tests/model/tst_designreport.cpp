/*
 * Checks how designReport() turns an assessment into sections of rows that several output formats
 * share. Each test takes a set of inputs through assess() and designReport(), then looks rows up
 * by section and key. A row carries an exact value, a formatted text, labels, a unit, a CSV key,
 * and a flag for whether it is shown; the exact values are held against the assessment and the
 * texts against literal strings. The light log and the hour-by-hour sections appear only when
 * their data is passed in, so those tests build it first.
 */
#include "default_inputs.h"
#include "designreport.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// The id whose key is `key` ("indoor-office").
int choiceId(const Scenario::ChoiceInput &input, const char *key)
{
    // The keys are compared by content with qstrcmp, since comparing the pointers would say
    // nothing about the text.
    for (const Scenario::Choice &choice : input.choices)
        if (qstrcmp(choice.key, key) == 0)
            return choice.id;
    // No choice has the key. The scenarios below store this result as an id without checking it,
    // so the keys they name must exist.
    return -1;
}

// Only the light profile and the cell technology change. Battery, load and cell area stay at their
// defaults, which is why the tests expect the default's ride-through and area labels here too.
SimulationInputs runsEmpty()
{
    SimulationInputs in = defaultInputs();
    in.profileId = choiceId(Scenario::kProfile, "indoor-office");
    in.technologyId = choiceId(Scenario::kTechnology, "amorphous-silicon");
    return in;
}

// The initial charge of 500 exceeds the default capacity of 220, so it is cut to 220. The larger
// consumption then brings the charge down to the reserve of 5 in 2016-08, which exercises the
// wording for a reserve.
SimulationInputs withReserve()
{
    SimulationInputs in = defaultInputs();
    in.initialCharge = 500;
    in.reserve = 5;
    in.consumption = 300;
    return in;
}

SimulationInputs withSelfDischarge()
{
    SimulationInputs in = defaultInputs();
    in.selfDischarge = 3;
    return in;
}

// A supercapacitor of 0.470 F between 5 and 2.2 V at 10 cm², which runs for ever.
SimulationInputs smallSupercapacitor()
{
    // The assignments come after the call so that they override what it returns. From 5 down to
    // 2.2 V, 0.47 F holds 0.47 * 2.8 = 1.316 C, or 0.366 mAh, which the monthly verdict shows as
    // 0.37 mAh.
    SimulationInputs in = withSupercapacitor(defaultInputs(), 0.47, 4);
    in.maximumVoltage = 5;
    in.minimumVoltage = 2.2;
    in.leakageCurrent = 1;
    in.consumption = 15;
    in.cellArea = 10;
    return in;
}

// Keeps the rows' order, so comparing the result with a list checks the order as well as which
// rows exist.
QStringList keysOf(const ReportSection &section)
{
    QStringList keys;
    for (const ReportRow &row : section.rows)
        keys << row.key;
    return keys;
}

QStringList sectionKeys(const DesignReport &report)
{
    QStringList keys;
    for (const ReportSection &section : report.sections)
        keys << section.key;
    return keys;
}

// Dereferences the hourly part and its result, so the assessment must be made with hourlyScope()
// and must have a result. The one made-up warning lets hourly() check that warnings reach the
// report unchanged.
HourlyFacts hourlyFacts(const DesignAssessment &a)
{
    return {*a.hourly->result, a.hourly->margins, {QStringLiteral("a warning")}};
}

// Switches on the monthly margins, the hour-by-hour run and the margins of that run. Tests that
// read none of these call assess() without a scope.
Assessment::Scope hourlyScope()
{
    Assessment::Scope scope;
    scope.margins = true;
    scope.hourly = true;
    scope.hourlyMargins = true;
    return scope;
}

} // namespace

// Lets a QVariant carry whole sets of inputs, as the test tables need. The macro has to stand
// outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(SimulationInputs)

class TestDesignReport : public QObject
{
    Q_OBJECT

private slots:
    void sections();
    void summaryExact_data();
    void summaryExact();
    void summaryTexts_data();
    void summaryTexts();
    void hourly_data();
    void hourly();
    void lightLog();
    void verdictAndSizing_data();
    void verdictAndSizing();
    void sizingExact();
    void hourlyVerdict_data();
    void hourlyVerdict();
};

// The summary's rows in the order every format lists them, the margins after them; the
// light log and the hour by hour only where given.
void TestDesignReport::sections()
{
    const DesignAssessment a = assess(defaultInputs(), hourlyScope());
    // The assessment already holds hour-by-hour results, but they are not passed on here. The
    // missing hourly section below thus shows that the argument decides, not the assessment.
    const DesignReport plain = designReport(a);
    QCOMPARE(sectionKeys(plain), QStringList({"summary", "summary.margins", "verdict", "sizing"}));
    QCOMPARE(keysOf(*plain.section("summary")),
             QStringList({"yearlyHarvest", "yearlyNet", "lowestCharge", "lowestChargeMonth",
                          "firstEmptyMonth", "monthsAtFullCapacity", "chargeLostToFullBattery",
                          "chargeLostToSelfDischarge", "initialChargeCounted", "runsForever",
                          "runsEmptyIn", "energyNeutralArea", "noDeficitArea"}));
    QCOMPARE(keysOf(*plain.section("summary.margins")), QStringList({"light", "load"}));
    QCOMPARE(plain.section("summary.margins")->row("light")->csvKey, QString("marginLight"));
    QCOMPARE(plain.section("summary")->title, QString("Summary"));
    QVERIFY(!plain.section("hourly"));
    QVERIFY(!plain.section("lightLog"));
    // A group is a section together with those whose keys extend its own after a dot: here summary
    // and summary.margins.
    QCOMPARE(plain.group("summary").size(), std::size_t(2));

    // A log with nothing but a reading count is enough, since only the presence and place of its
    // section matter here.
    LightLogProfile log;
    log.readings = 3;
    const HourlyFacts hourly = hourlyFacts(a);
    const DesignReport full = designReport(a, &log, &hourly);
    QCOMPARE(sectionKeys(full),
             QStringList({"summary", "summary.margins", "verdict", "sizing", "lightLog", "hourly",
                          "hourly.margins", "hourlyVerdict"}));
    // Laid out apart from the hour-by-hour answers that pellix-sim shows.
    QCOMPARE(full.group("hourly").size(), std::size_t(2));
    // The margin's CSV key carries the prefix hourly. and its label ends in (hour by hour), so
    // neither can be mistaken for the monthly margin of the same row key.
    QCOMPARE(full.section("hourly.margins")->row("load")->csvKey, QString("hourly.marginLoad"));
    QCOMPARE(full.section("hourly.margins")->row("load")->label,
             QString("Application current may rise by (hour by hour)"));
}

void TestDesignReport::summaryExact_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    // The four designs between them cover both branches of the conditions in summaryExact():
    // running for ever or empty, an initial charge cut or not, and a self-discharge or none.
    QTest::newRow("the default design, which runs for ever") << defaultInputs();
    QTest::newRow("one that runs empty") << runsEmpty();
    QTest::newRow("a reserve and a cut initial charge") << withReserve();
    QTest::newRow("a self-discharge") << withSelfDischarge();
}

// Every exact value is the assessment's own, bit for bit; a month or null where there is
// none; the device's own rows shown only where they apply.
void TestDesignReport::summaryExact()
{
    QFETCH(SimulationInputs, inputs);
    const DesignAssessment a = assess(inputs, hourlyScope());
    const DesignReport report = designReport(a);
    const ReportSection &s = *report.section("summary");
    // Counts on the key being in the section; sections() pins down that list.
    auto exact = [&](const char *key) { return s.row(QLatin1String(key))->exact; };
    // Doubles are compared with == inside QVERIFY throughout, because QCOMPARE accepts two doubles
    // that differ slightly and would miss a value that had been rounded on its way into the
    // report.
    QVERIFY(exact("yearlyHarvest").toDouble() == a.summary.yearlyHarvest);
    QVERIFY(exact("yearlyNet").toDouble() == a.summary.yearlyNet);
    QVERIFY(exact("lowestCharge").toDouble() == a.summary.lowestCharge);
    QCOMPARE(exact("monthsAtFullCapacity").toInt(), a.summary.monthsAtFullCapacity);
    QVERIFY(exact("chargeLostToFullBattery").toDouble() == a.summary.chargeLostToFullBattery);
    QVERIFY(exact("chargeLostToSelfDischarge").toDouble() == a.summary.chargeLostToSelfDischarge);
    QCOMPARE(exact("runsForever").toBool(), a.verdict.runsForever);
    // The exact value is null for a design that runs for ever, while the word for that case is
    // kept apart in none. The row has that word even when a month exists, as the two checks of
    // none show.
    QCOMPARE(exact("runsEmptyIn").isNull(), a.verdict.runsForever);
    QCOMPARE(exact("firstEmptyMonth").isNull(), !a.summary.runsEmpty());
    QCOMPARE(s.row("firstEmptyMonth")->none, QString("never"));
    QCOMPARE(s.row("runsEmptyIn")->none, QString("never"));
    QCOMPARE(exact("energyNeutralArea").isNull(), !a.sizing.energyNeutralArea);
    if (a.sizing.energyNeutralArea)
        QVERIFY(exact("energyNeutralArea").toDouble() == *a.sizing.energyNeutralArea);
    if (a.sizing.noDeficitArea)
        QVERIFY(exact("noDeficitArea").toDouble() == *a.sizing.noDeficitArea);
    QCOMPARE(s.row("noDeficitArea")->unit, QString("cm²"));

    // The row exists in every design, and shown tells whether it applies. With the reserve design
    // 500 is above 220, so it is shown with 220; otherwise it holds the initial charge as entered
    // and stays hidden.
    const bool cut = inputs.initialCharge > inputs.batteryCapacity;
    QCOMPARE(s.row("initialChargeCounted")->shown, cut);
    QVERIFY(exact("initialChargeCounted").toDouble() ==
            (cut ? inputs.batteryCapacity : inputs.initialCharge));
    // Hidden without a self-discharge, though its exact value is compared above in either case.
    QCOMPARE(s.row("chargeLostToSelfDischarge")->shown, inputs.selfDischarge > 0);
    // Read by the table with another row's text.
    QVERIFY(s.row("lowestChargeMonth")->label.isEmpty());
    QVERIFY(s.row("runsEmptyIn")->label.isEmpty());

    const ReportSection &m = *report.section("summary.margins");
    // A margin can be absent, and the row then stays with a null exact value instead of dropping
    // out.
    QCOMPARE(m.row("light")->exact.isNull(), !a.margins.light);
    if (a.margins.light)
        QVERIFY(m.row("light")->exact.toDouble() == *a.margins.light);
    if (a.margins.load)
        QVERIFY(m.row("load")->exact.toDouble() == *a.margins.load);
    QCOMPARE(m.row("load")->none, QString("none"));
}

void TestDesignReport::summaryTexts_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    const SimulationInputs d = defaultInputs();
    QTest::newRow("default: yearly harvest") << d << "yearlyHarvest"
                                             << "1286.59 mAh";
    // The net is the harvest less the yearly load: 1286.59 - 163.39 = 1123.20 mAh, which is 0.13
    // mA over 360 days of 24 hours.
    QTest::newRow("default: yearly net, signed") << d << "yearlyNet"
                                                 << "+163.39 mAh";
    // 153.95 is the full 220 mAh less the 66.05 that the winter deficit drains.
    QTest::newRow("default: lowest charge with its month") << d << "lowestCharge"
                                                           << "153.95 mAh in 2017-02";
    QTest::newRow("default: never empty") << d << "firstEmptyMonth"
                                          << "never";
    QTest::newRow("default: months at full") << d << "monthsAtFullCapacity"
                                             << "15 of 32";
    QTest::newRow("default: runs for ever") << d << "runsForever"
                                            << "yes";
    // At 1.60 cm² the harvest is 1286.59 mAh, so a load of 1123.20 needs 1.60 * 1123.20 / 1286.59
    // = 1.397 cm², shown as 1.40.
    QTest::newRow("default: energy-neutral area") << d << "energyNeutralArea"
                                                  << "1.40 cm²";
    QTest::newRow("empty: yearly net") << runsEmpty() << "yearlyNet"
                                       << "-1070.70 mAh";
    QTest::newRow("empty: first empty month") << runsEmpty() << "firstEmptyMonth"
                                              << "first in 2016-07";
    QTest::newRow("empty: not for ever") << runsEmpty() << "runsForever"
                                         << "no, empty in 2016-07";
    // With a reserve the month is worded as falling to it, not as the first empty one, and the
    // same phrase returns in the runsForever row.
    QTest::newRow("reserve: falls to it") << withReserve() << "firstEmptyMonth"
                                          << "falls to the reserve of 5.00 mAh in 2016-08";
    QTest::newRow("reserve: not for ever") << withReserve() << "runsForever"
                                           << "no, falls to the reserve of 5.00 mAh in 2016-08";
    QTest::newRow("reserve: initial charge cut") << withReserve() << "initialChargeCounted"
                                                 << "220.00 mAh, cut to the capacity";
    QTest::newRow("self-discharge: its loss") << withSelfDischarge() << "chargeLostToSelfDischarge"
                                              << "176.94 mAh";
}

void TestDesignReport::summaryTexts()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(QString, key);
    QFETCH(QString, text);
    const DesignReport report = designReport(assess(inputs));
    const ReportRow *row = report.section("summary")->row(key);
    // A failed QVERIFY leaves the test function, so an unknown key is reported here before the row
    // is dereferenced.
    QVERIFY(row);
    QCOMPARE(row->text, text);
}

void TestDesignReport::hourly_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::newRow("battery") << defaultInputs();
    QTest::newRow("supercapacitor") << withSupercapacitor(defaultInputs());
}

// The hour-by-hour rows in the JSON's order, the table's own order beside them, the exact
// values those of the run.
void TestDesignReport::hourly()
{
    QFETCH(SimulationInputs, inputs);
    const DesignAssessment a = assess(inputs, hourlyScope());
    // Has to come before hourlyFacts(), which dereferences both.
    QVERIFY(a.hourly && a.hourly->result);
    const HourlyFacts facts = hourlyFacts(a);
    const DesignReport report = designReport(a, nullptr, &facts);
    const ReportSection &h = *report.section("hourly");
    const bool supercapacitor = facts.result.supercapacitor;
    QCOMPARE(supercapacitor, inputs.storageKind == kSupercapacitorStorage);

    // In alphabetical order. The same answers are listed twice below, once for the simulated run
    // and once for the repeating period, told apart by their prefix.
    const QStringList answers{
        "availability", "chargeLostAtFull", "chargeMissed",  "daysWithOutage", "histogram",
        "hours",        "hoursFull",        "hoursOff",      "longestOutage",  "lowest.day",
        "lowest.hour",  "lowest.value",     "lowest.weekday"};
    QStringList keys;
    // Only a supercapacitor has this row. It leads the row order but comes after rideThrough in
    // the table order.
    if (supercapacitor)
        keys << "storage";
    keys << "light.source"
         << "light.periodDays"
         << "light.alignedBy"
         << "light.warnings"
         << "runsForever"
         << "rideThrough";
    for (const QString &a : answers)
        keys << "run." + a;
    for (const QString &a : answers)
        keys << "period." + a;
    keys << "period.repeats"
         << "period.startCharge";
    QCOMPARE(keysOf(h), keys);
    QCOMPARE(h.row("run.lowest.day")->csvKey, QString("hourly.run.lowest.day"));

    // The table shows a selection of the rows in an order of its own: the general answers, then
    // five answers for each stretch, then the warnings. Rows left out of it are still in the
    // section.
    QStringList table{"light.source", "runsForever", "rideThrough"};
    if (supercapacitor)
        table << "storage";
    for (const char *stretch : {"run.", "period."})
        for (const char *a :
             {"availability", "daysWithOutage", "chargeMissed", "hoursFull", "lowest.value"})
            table << QLatin1String(stretch) + QLatin1String(a);
    table << "light.warnings";
    QCOMPARE(h.tableOrder, table);
    // A row without a label would leave a blank line heading in the table, so each key listed
    // there must have one.
    for (const QString &key : h.tableOrder)
        QVERIFY2(!h.row(key)->label.isEmpty(), qPrintable(key));

    const Hourly::Answers &run = facts.result.run.answers;
    QVERIFY(h.row("run.availability")->exact.toDouble() == run.availability);
    QVERIFY(h.row("run.chargeMissed")->exact.toDouble() == run.chargeMissed);
    QVERIFY(h.row("run.lowest.value")->exact.toDouble() == run.lowest.value);
    QCOMPARE(h.row("run.lowest.day")->exact.toInt(), run.lowest.day);
    // The histogram is one row whose exact value is an array. Its size is compared first, so that
    // the loop below cannot pass by covering too few entries.
    const QJsonArray histogram = h.row("period.histogram")->exact.toArray();
    QCOMPARE(histogram.size(), int(facts.result.period.answers.histogram.size()));
    for (int i = 0; i < histogram.size(); ++i)
        QVERIFY(histogram.at(i).toDouble() ==
                facts.result.period.answers.histogram[std::size_t(i)]);
    QVERIFY(h.row("period.startCharge")->exact.toDouble() == facts.result.period.startCharge);
    QCOMPARE(h.row("runsForever")->exact.toBool(), facts.result.runsForever);
    QCOMPARE(h.row("rideThrough")->exact.isNull(), !facts.result.rideThrough);
    QCOMPARE(h.row("rideThrough")->none, QString("never"));
    QCOMPARE(h.row("light.warnings")->exact.toArray(), QJsonArray({"a warning"}));
    QVERIFY(h.row("light.warnings")->note);
    // The lowest value is a voltage for a supercapacitor and a charge for a battery, so both the
    // label and the unit follow the kind of storage.
    QCOMPARE(h.row("run.lowest.value")->label,
             QString(supercapacitor ? "36 months: lowest voltage" : "36 months: lowest charge"));
    QCOMPARE(h.row("run.lowest.value")->unit, QString(supercapacitor ? "V" : "mAh"));
    // These texts belong to the default battery design and would not hold for the supercapacitor
    // row of the table.
    if (!supercapacitor) {
        // As the table of the default design shows them.
        QCOMPARE(h.row("light.source")->text,
                 QString("profile, repeated every 360 days, aligned by month"));
        QCOMPARE(h.row("run.hoursFull")->text, QString("708.9 h, 371.67 mAh lost"));
        QCOMPARE(h.row("period.lowest.value")->text,
                 QString("151.4572 mAh on day 270 (Wed) at 10.14 h"));
        QCOMPARE(report.section("hourly.margins")->row("light")->text, QString("12.6 %"));
    }
}

// What a light log's profile rests on: a row per calendar month, the sparse hours worded
// with the logged ones; the coverage warnings for JSON only.
void TestDesignReport::lightLog()
{
    // Only April, index 3, gets hours. The other months keep their zeros, which the row for
    // January relies on when it expects 0.00 h.
    LightLogProfile log;
    log.readings = 184;
    log.longestGapHours = 4.5;
    log.loggedHours[3] = 92.5;
    log.sparseHours[3] = 1;
    const DesignReport report = designReport(assess(defaultInputs()), &log);
    const ReportSection &l = *report.section("lightLog");
    QCOMPARE(l.title, QString("Light log"));
    QCOMPARE(l.csvHeading, QString("light_log"));
    QCOMPARE(l.row("readings")->exact.toInt(), 184);
    QCOMPARE(l.row("longestGapHours")->text, QString("4.50 h"));
    // The row key ends in the month's index from 0, while the CSV key and the label use its short
    // name: loggedHours.3 is loggedHoursApr.
    const ReportRow &april = *l.row("loggedHours.3");
    QCOMPARE(april.csvKey, QString("loggedHoursApr"));
    QCOMPARE(april.label, QString("Logged in Apr"));
    QCOMPARE(april.text, QString("92.50 h, 1.00 h of it from readings over an hour apart"));
    QVERIFY(april.exact.toDouble() == 92.5);
    QCOMPARE(l.row("loggedHours.0")->text, QString("0.00 h"));
    const ReportRow &sparse = *l.row("sparseHours.3");
    QCOMPARE(sparse.csvKey, QString("sparseHoursApr"));
    // Without a label of its own, because the sparse hour is already worded into April's text
    // above. The row still supplies the exact number.
    QVERIFY(sparse.label.isEmpty());
    QVERIFY(sparse.exact.toDouble() == 1.0);
    const ReportRow &warnings = *l.row("warnings");
    QVERIFY(!warnings.shown);
    // The expected list is computed from the same log, so this checks that the warnings are passed
    // on, not how they are worded.
    QCOMPARE(warnings.exact.toArray(), QJsonArray::fromStringList(LightLog::coverageWarnings(log)));
}

void TestDesignReport::verdictAndSizing_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("shortLabels");
    QTest::addColumn<QStringList>("texts");
    // The keys, labels, short labels and texts are parallel lists: the entry at one position in
    // each belongs to the same sizing row.
    const QStringList battery{"smallestCellArea", "smallestCapacity", "energyNeutralArea",
                              "noDeficitArea"};
    const QStringList balance{"Energy-neutral area (the year's net is not negative)",
                              "No-deficit area (no month in deficit)"};
    const QStringList balanceShort{"Energy-neutral area", "No-deficit area"};
    // The smallest capacity, 66.05 mAh, is the drain that takes 220 down to 153.95. A battery that
    // just covers this deficit is enough, because the yearly net is positive.
    QTest::newRow("battery, runs for ever")
        << defaultInputs()
        << "Runs for ever. Lowest charge: 153.95 mAh in Feb-2017. Year's net: +163.39 mAh."
        << battery
        << QStringList{"Smallest cell area that runs for ever at 220.00 mAh",
                       "Smallest battery capacity that runs for ever at 1.60 cm²"} +
               balance
        << QStringList{"Cell area at 220.00 mAh", "Battery capacity at 1.60 cm²"} + balanceShort
        << QStringList{"1.40 cm²", "66.05 mAh", "1.40 cm²", "1.99 cm²"};
    // With a negative yearly net a larger battery only delays the end, so the search finds no
    // capacity and the text names its upper limit.
    QTest::newRow("battery, runs empty")
        << runsEmpty()
        << "Runs empty in Jul-2016. Lowest charge: 0.00 mAh in Jul-2016. Year's net: -1070.70 mAh."
        << battery
        << QStringList{"Smallest cell area that runs for ever at 220.00 mAh",
                       "Smallest battery capacity that runs for ever at 1.60 cm²"} +
               balance
        << QStringList{"Cell area at 220.00 mAh", "Battery capacity at 1.60 cm²"} + balanceShort
        << QStringList{"34.24 cm²", "none up to 10000.00 mAh", "34.24 cm²", "53.98 cm²"};
    // The second row has the key smallestCapacitance in place of smallestCapacity, with its label
    // and text in farads. The two balance areas are worded as for a battery.
    QTest::newRow("supercapacitor")
        << smallSupercapacitor()
        << "Runs for ever. Lowest charge: 0.37 mAh in Jun-2016. Year's net: +6562.73 mAh."
        << QStringList{"smallestCellArea", "smallestCapacitance", "energyNeutralArea",
                       "noDeficitArea"}
        << QStringList{"Smallest cell area that runs for ever at 0.470 F",
                       "Smallest capacitance that runs for ever at 10.00 cm²"} +
               balance
        << QStringList{"Cell area at 0.470 F", "Capacitance at 10.00 cm²"} + balanceShort
        << QStringList{"0.29 cm²", "0.001 F", "0.21 cm²", "0.30 cm²"};
}

// The verdict's sentence, and the sizing figures with the long labels of a report and the
// short ones of a panel of figures.
void TestDesignReport::verdictAndSizing()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(QString, verdict);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, shortLabels);
    QFETCH(QStringList, texts);
    const DesignAssessment a = assess(inputs);
    const DesignReport report = designReport(a);
    const ReportSection &v = *report.section("verdict");
    QCOMPARE(keysOf(v), QStringList{"text"});
    QCOMPARE(v.title, QString("Verdict"));
    QCOMPARE(v.rows[0].text, verdict);
    QCOMPARE(v.rows[0].exact.toString(), verdict);
    // Compares addresses: looking a row up through the report must give the very row in the
    // section, not a copy.
    QCOMPARE(report.row("verdict", "text"), &v.rows[0]);

    const ReportSection &s = *report.section("sizing");
    QCOMPARE(s.title, QString("Sizing"));
    QCOMPARE(keysOf(s), keys);
    QStringList gotLabels, gotShort, gotTexts;
    for (const ReportRow &row : s.rows) {
        gotLabels << row.label;
        gotShort << row.shortLabel;
        gotTexts << row.text;
        // Checked even for rows that have a value, so the word does not depend on the result.
        QCOMPARE(row.none, QString("none"));
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotShort, shortLabels);
    QCOMPARE(gotTexts, texts);
    // Neither section is one of the summary's, which pellix-sim lays out.
    QCOMPARE(report.group("summary").size(), std::size_t(2));
    // A lookup stays within the section it names, and gives null for a key that belongs to another
    // one.
    QVERIFY(!report.row("summary", "smallestCellArea"));
}

// The sizing figures' exact values are the assessment's own, null where there is none.
void TestDesignReport::sizingExact()
{
    // The three designs cover a battery with every figure found, one without a sufficient
    // capacity, and a supercapacitor.
    for (const SimulationInputs &inputs : {defaultInputs(), runsEmpty(), smallSupercapacitor()}) {
        const DesignAssessment a = assess(inputs);
        const DesignReport report = designReport(a);
        const bool supercapacitor = inputs.storageKind == kSupercapacitorStorage;
        // A failed check inside the lambda returns from the lambda only. The failure is recorded
        // all the same, and the loop goes on to the remaining figures.
        const auto check = [&](const char *key, const char *unit,
                               const std::optional<double> &value) {
            const ReportRow *row = report.row("sizing", QLatin1String(key));
            QVERIFY2(row, key);
            // fromUtf8 is needed for the superscript in cm², which is not ASCII.
            QCOMPARE(row->unit, QString::fromUtf8(unit));
            if (value)
                QVERIFY2(row->exact.toDouble() == *value, key);
            else
                QVERIFY2(row->exact.isNull(), key);
        };
        check("smallestCellArea", "cm²", a.sizing.smallestCellArea);
        // Only the row for the design's own kind of storage exists, so asking for the other one
        // would fail at the null check.
        if (supercapacitor)
            check("smallestCapacitance", "F", a.sizing.smallestCapacitance);
        else
            check("smallestCapacity", "mAh", a.sizing.smallestCapacity);
        check("energyNeutralArea", "cm²", a.sizing.energyNeutralArea);
        check("noDeficitArea", "cm²", a.sizing.noDeficitArea);
    }
    // Pins down the absent case by name, in case the optional in the loop above ever came to hold
    // a value for this design.
    QVERIFY(!designReport(assess(runsEmpty())).row("sizing", "smallestCapacity")->exact.isDouble());
}

void TestDesignReport::hourlyVerdict_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<QString>("verdict");
    // 220 mAh at 0.13 mA last 1692.3 h. The next row expects the same figure, because a
    // ride-through without light does not depend on the profile or the cell.
    QTest::newRow("battery, runs for ever")
        << defaultInputs()
        << "Runs for ever hour by hour. Ride-through from full without light: 1692.3 h.";
    QTest::newRow("battery, runs empty")
        << runsEmpty()
        << "Does not run for ever hour by hour. Ride-through from full without light: 1692.3 h.";
    // 0.366 mAh at 15 µA of load and 1 µA of leakage last 22.8 h.
    QTest::newRow("supercapacitor")
        << smallSupercapacitor()
        << "Runs for ever hour by hour. Ride-through from full without light: 22.8 h.";
}

// The hour-by-hour verdict with the ride-through from full, as one sentence.
void TestDesignReport::hourlyVerdict()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(QString, verdict);
    const DesignAssessment a = assess(inputs, hourlyScope());
    QVERIFY(a.hourly && a.hourly->result);
    const HourlyFacts facts = hourlyFacts(a);
    const DesignReport report = designReport(a, nullptr, &facts);
    const ReportSection &v = *report.section("hourlyVerdict");
    QCOMPARE(keysOf(v), QStringList{"text"});
    QCOMPARE(v.rows[0].text, verdict);
    QCOMPARE(v.rows[0].exact.toString(), verdict);
    // Its ride-through is the hour-by-hour section's.
    QVERIFY(verdict.endsWith(": " + report.row("hourly", "rideThrough")->text + "."));
    // Without the facts the section is absent, although this assessment contains the hourly
    // results.
    QVERIFY(!designReport(a).section("hourlyVerdict"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDesignReport)
#include "tst_designreport.moc"
