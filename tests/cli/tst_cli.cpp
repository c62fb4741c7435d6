// The command line as a library: what the options read into a request, the reports of every
// format compared with the model to the last bit, the sizing answers, and the option table
// that the parser, the errors and the help are made from. What only the process shows (exit
// codes, streams, files) is tests/sim's.

#include "default_inputs.h"
#include "endurance.h"
#include "options.h"
#include "parsedcommandline.h"
#include "report.h"
#include "values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

namespace {

// The index counts from the first month of the trajectory, not from the start date: in the default
// scenario index 0 is 2016-01, and the start, 2016-05, is index 4.
QString month(const SimulationInputs &in, int index)
{
    return Summary::trajectoryMonth(in.startDate, index).toString(QStringLiteral("yyyy-MM"));
}

// Checks a sizing answer by the forward model alone, without the search that found it. The inputs
// are taken by value, so the sized field can be overwritten here while the caller's scenario stays
// as it was.
bool holds(SimulationInputs in, Sizing::Quantity quantity, double value,
           Sizing::Criterion criterion = Sizing::Criterion::Lasts36Months)
{
    // The member access binds tighter than .*, so the pointer to member is fetched from the
    // quantity's input first and then applied to the copy. One line thus serves cell area and
    // capacity alike.
    in.*Sizing::input(quantity).field = value;
    const SimulationResult result = EnergyBalance::compute(in);
    return criterion == Sizing::Criterion::RunsForever ? Endurance::assess(in, result).runsForever
                                                       : Sizing::neverRunsEmpty(in, result);
}

// The month of a verdict's index, for ever on: "2019-01".
QString verdictMonth(const SimulationInputs &in, std::int64_t index)
{
    // Unlike month(), this index may lie beyond the 36 months of the trajectory, hence the 64-bit
    // type. With a trajectory from 2016-01, index 36 is 2019-01, the first month that only the
    // verdict for ever can name.
    return Endurance::monthOf(in.startDate, index).toString(QStringLiteral("yyyy-MM"));
}

} // namespace

// Qt Test keeps the cells of its data tables as QVariants, so each type used in addColumn and
// QFETCH that Qt does not know itself must be declared as a metatype, outside any namespace and
// before its first use.
Q_DECLARE_METATYPE(SimulationInputs)
Q_DECLARE_METATYPE(Sizing::Quantity)
Q_DECLARE_METATYPE(Sizing::Criterion)

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the private slots as tests, and a slot whose name ends in _data fills the
    // table of rows for the slot of the same name without the ending. A renamed test therefore
    // needs its _data slot renamed with it, or it runs without rows.
    void parse_data();
    void parse();
    void json_data();
    void json();
    void csv_data();
    void csv();
    void table();
    void solve_data();
    void solve();
    void solveFormats();
    void answerOnTheSizingGrid_data();
    void answerOnTheSizingGrid();
    void map_data();
    void map();
    void everyOptionSaysWhatItAllows_data();
    void everyOptionSaysWhatItAllows();
    void reportIsAPdfFile();
    void numbersAsTheFormTakesThem_data();
    void numbersAsTheFormTakesThem();

private:
    // Kept out of the slots, or Qt Test would run it as a test of its own. It fills the table for
    // parse(), json() and csv(), so a row added there is checked in all three.
    void scenarios();
};

// Each row: the options and the inputs they stand for, written out by hand.
void TestCli::scenarios()
{
    // QFETCH finds a column by the name of the variable it declares, so these two strings must
    // stay equal to the variable names in the tests that share the rows.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<SimulationInputs>("inputs");

    QTest::newRow("no options: the window's default scenario") << QStringList() << defaultInputs();

    // Starts from an empty record rather than from the defaults, so that an option the parser
    // drops shows up as a difference. The capacity and the cell area are the upper ends of their
    // ranges, and 29 February exists only because 2020 is a leap year.
    SimulationInputs every;
    every.consumption = 999999.99;
    every.batteryVoltage = 99.99;
    every.batteryCapacity = 10000;
    every.initialCharge = 0.01;
    every.startDate = QDate(2020, 2, 29);
    every.profileId = ReferenceData::kOutdoorId;
    every.technologyId = ReferenceData::kGalliumArsenideId;
    every.cellArea = 100000;
    // The values stand as separate words here; the December row below joins them to their options
    // with an equals sign, so both spellings go through the parser.
    QTest::newRow("every input given") << QStringList{"--consumption",    "999999.99",
                                                      "--voltage",        "99.99",
                                                      "--capacity",       "10000",
                                                      "--initial-charge", "0.01",
                                                      "--start",          "2020-02-29",
                                                      "--profile",        "outdoor",
                                                      "--technology",     "gallium-arsenide",
                                                      "--area",           "100000"}
                                       << every;

    SimulationInputs december = defaultInputs();
    december.startDate = QDate(2016, 12, 1);
    december.profileId = ReferenceData::kIndoorHomeId;
    december.technologyId = ReferenceData::kAmorphousSiliconId;
    // More than the default capacity of 220 mAh, so that only min(300, 220) = 220 mAh of it count.
    // This is one of the rows on which csv() expects the extra summary line for the initial charge
    // counted.
    december.initialCharge = 300;
    QTest::newRow("December start, overfull, indoor home")
        << QStringList{"--start=2016-12-01", "--profile=indoor-home",
                       "--technology=amorphous-silicon", "--initial-charge=300"}
        << december;

    // With this profile and technology the default design runs empty, first in 2016-07, which
    // takes json() and csv() through their branches for a first empty month and for a verdict
    // other than for ever.
    SimulationInputs drained = defaultInputs();
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("drained in an office")
        << QStringList{"--profile", "indoor-office", "--technology", "amorphous-silicon"}
        << drained;

    // The initial charge stays at its default of 120 mAh while the capacity is 0, so this row too
    // has its initial charge cut, here down to nothing. The texts spell zero in four ways, and
    // each must give a plain zero.
    SimulationInputs zeros = defaultInputs();
    zeros.consumption = 0;
    zeros.batteryVoltage = 0;
    zeros.cellArea = 0;
    zeros.batteryCapacity = 0;
    QTest::newRow("zeros, trailing zeros and a plus sign")
        << QStringList{"--consumption", "0",    "--voltage",  "0.00",
                       "--area",        "+0.0", "--capacity", "000"}
        << zeros;

    SimulationInputs twice = defaultInputs();
    twice.cellArea = 6;
    QTest::newRow("an option given twice: the last one counts")
        << QStringList{"--area", "5", "--area", "6"} << twice;
}

void TestCli::parse_data()
{
    scenarios();
}

// The request holds exactly the inputs that the options stand for, and nothing else is set.
void TestCli::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    // The leading colons are needed: inside the class the bare name parse means this test slot,
    // which hides the free function that takes the arguments.
    const Parsed parsed = ::parse(arguments);
    // The outcome comes first because the macro leaves the test when it fails, so the fields below
    // are only compared for a request that was accepted.
    QCOMPARE(parsed.outcome, SimOptions::Outcome::Run);
    QVERIFY(parsed.error.isEmpty());
    const SimulationInputs &in = parsed.request.inputs;
    // Compared with == inside QVERIFY because QCOMPARE treats two doubles as equal when they
    // differ by a tiny relative amount, and here the parsed value must be the very double that the
    // literal gives.
    QVERIFY(in.consumption == inputs.consumption);
    QVERIFY(in.batteryVoltage == inputs.batteryVoltage);
    QVERIFY(in.batteryCapacity == inputs.batteryCapacity);
    QVERIFY(in.initialCharge == inputs.initialCharge);
    QVERIFY(in.cellArea == inputs.cellArea);
    // Minus zero compares equal to zero, so the comparisons above would let it pass; only the sign
    // bit tells the two apart, and it could surface later as a printed minus sign.
    for (double value : {in.consumption, in.batteryVoltage, in.batteryCapacity, in.cellArea})
        QVERIFY(!std::signbit(value));
    QCOMPARE(in.startDate, inputs.startDate);
    QCOMPARE(in.profileId, inputs.profileId);
    QCOMPARE(in.technologyId, inputs.technologyId);
    // No row of scenarios() names a format, a solve, a horizon or an output file, so these are the
    // values that the parser must leave when such options are absent.
    QVERIFY(parsed.request.format == OutputFormat::Table);
    QVERIFY(!parsed.request.solve);
    QVERIFY(parsed.request.criterion == Sizing::Criterion::RunsForever);
    QVERIFY(parsed.request.pngPath.isEmpty());
    QVERIFY(parsed.request.mapPath.isEmpty());
}

void TestCli::json_data()
{
    scenarios();
}

// Every number in the JSON is the model's double, to the last bit.
void TestCli::json()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    QJsonParseError parseError;
    // The fetched list is this test's own copy, so appending the format to it leaves the row's
    // data alone. A text that fails to parse gives an empty object, which is why the parse error
    // is checked before anything is read from it.
    const QJsonObject root = QJsonDocument::fromJson(reportFor(arguments << "--format"
                                                                         << "json"),
                                                     &parseError)
                                 .object();
    QCOMPARE(parseError.error, QJsonParseError::NoError);

    // The model runs on the inputs written out by hand and not on the parsed request, so a mistake
    // in reading the options shows here as well as one in writing the report.
    const SimulationResult r = EnergyBalance::compute(inputs);
    const QJsonObject design = root.value("design").toObject();
    const QJsonObject in = design.value("inputs").toObject();
    QVERIFY(in.value("consumption").toDouble() == inputs.consumption);
    QVERIFY(in.value("batteryVoltage").toDouble() == inputs.batteryVoltage);
    QVERIFY(in.value("batteryCapacity").toDouble() == inputs.batteryCapacity);
    QVERIFY(in.value("initialCharge").toDouble() == inputs.initialCharge);
    QVERIFY(in.value("cellArea").toDouble() == inputs.cellArea);
    QCOMPARE(in.value("startDate").toString(), inputs.startDate.toString(Qt::ISODate));

    QVERIFY(root.value("monthlyConsumption").toDouble() == r.monthlyConsumption);
    const QJsonArray harvest = root.value("monthlyHarvest").toArray();
    const QJsonArray net = root.value("monthlyNet").toArray();
    QCOMPARE(harvest.size(), 12);
    QCOMPARE(net.size(), 12);
    for (int m = 0; m < 12; ++m) {
        QVERIFY2(harvest.at(m).toDouble() == r.monthlyHarvest[std::size_t(m)],
                 qPrintable(QString::number(m)));
        QVERIFY2(net.at(m).toDouble() == r.monthlyNet[std::size_t(m)],
                 qPrintable(QString::number(m)));
    }
    const QJsonArray trajectory = root.value("chargeTrajectory").toArray();
    QCOMPARE(trajectory.size(), 36);
    for (int i = 0; i < 36; ++i) {
        const QJsonObject point = trajectory.at(i).toObject();
        // The labels are compared row by row, so a trajectory shifted by a month fails even where
        // the charges on both sides are the same, as they are in a run of full or empty months.
        QCOMPARE(point.value("month").toString(), month(inputs, i));
        QVERIFY2(point.value("charge").toDouble() == r.chargeTrajectory[std::size_t(i)],
                 qPrintable(QString::number(i)));
    }

    const SimulationSummary s = Summary::summarize(inputs, r);
    const QJsonObject summary = root.value("summary").toObject();
    // The eleven fields of every summary, the charge lost to self-discharge and the initial
    // charge counted, which JSON always has, and the margins; beside the inputs, the device's
    // own at their defaults.
    QCOMPARE(summary.size(), 14);
    // Present in JSON even when nothing is cut: the December row gives min(300, 220) = 220, the
    // default scenario its whole 120. CSV leaves the line out in the second case.
    QVERIFY(summary.value("initialChargeCounted").toDouble() ==
            std::min(inputs.initialCharge, inputs.batteryCapacity));
    const Sizing::Margins margins = Sizing::margins(inputs, Sizing::Resolution::Month);
    const QJsonObject marginsJson = summary.value("margins").toObject();
    // Both pairs must have the same type, or the braced list could not be deduced for the loop.
    // Each margin is an optional, and one without a value must be written as null rather than as a
    // number.
    for (const auto &[key, margin] :
         {std::pair{"light", margins.light}, std::pair{"load", margins.load}}) {
        if (margin)
            QVERIFY(marginsJson.value(key).toDouble() == *margin);
        else
            QVERIFY(marginsJson.value(key).isNull());
    }
    QVERIFY(summary.value("chargeLostToSelfDischarge").toDouble() == s.chargeLostToSelfDischarge);
    // The design is a scenario file's, with what the months take from it beside it.
    QCOMPARE(design.value("format").toString(), QString("pellix-scenario"));
    // The whole object is compared, so a further key in it fails the test as much as a wrong
    // value. These are the values for a device that loses nothing: no self-discharge, no standby
    // current and 100 percent efficiency.
    QCOMPARE(design.value("storage").toObject(),
             (QJsonObject{{"selfDischarge", 0}, {"standbyCurrent", 0}, {"chargeEfficiency", 100}}));
    // QJsonObject returns its keys sorted, whatever order they were inserted in, so the expected
    // list has to be kept in alphabetical order when a key is added.
    QCOMPARE(design.keys(), (QStringList{"format", "inputs", "storage", "version"}));
    const QJsonObject monthly = root.value("monthlyEquivalent").toObject();
    QVERIFY(monthly.value("applicationCurrent").toDouble() == inputs.consumption);
    // No row asks for another kind of storage, so there is no replacement battery to report. The
    // key must still be there: isNull() is false for a key that is missing, which reads as
    // undefined.
    QVERIFY(monthly.value("battery").isNull());
    QCOMPARE(monthly.value("profileHours").toArray().size(), 12);
    QVERIFY(summary.value("yearlyHarvest").toDouble() == s.yearlyHarvest);
    QVERIFY(summary.value("yearlyNet").toDouble() == s.yearlyNet);
    QVERIFY(summary.value("lowestCharge").toDouble() == s.lowestCharge);
    QCOMPARE(summary.value("lowestChargeMonth").toString(), month(inputs, s.lowestChargeIndex));
    // JSON marks a battery that does not run empty with null, where CSV and the table write the
    // word never.
    if (s.runsEmpty())
        QCOMPARE(summary.value("firstEmptyMonth").toString(), month(inputs, s.firstEmptyIndex));
    else
        QVERIFY(summary.value("firstEmptyMonth").isNull());
    QCOMPARE(summary.value("monthsAtFullCapacity").toInt(), s.monthsAtFullCapacity);
    QVERIFY(summary.value("chargeLostToFullBattery").toDouble() == s.chargeLostToFullBattery);

    const Endurance::Verdict v = Endurance::assess(inputs, r);
    // The type is checked first because toBool() gives false for a missing key or a value of
    // another type, which would pass unnoticed on the rows whose verdict is false.
    QVERIFY(summary.value("runsForever").isBool());
    QCOMPARE(summary.value("runsForever").toBool(), v.runsForever);
    if (v.runsForever)
        QVERIFY(summary.value("runsEmptyIn").isNull());
    else
        QCOMPARE(summary.value("runsEmptyIn").toString(), verdictMonth(inputs, v.firstEmptyIndex));
    // Within the 36 months the two agree.
    if (s.runsEmpty())
        QCOMPARE(summary.value("runsEmptyIn"), summary.value("firstEmptyMonth"));
    for (const auto &[key, area] :
         {std::pair{"energyNeutralArea", Endurance::energyNeutralArea(inputs)},
          std::pair{"noDeficitArea", Endurance::noDeficitArea(inputs)}}) {
        const QJsonValue value = summary.value(QLatin1String(key));
        QVERIFY2(area ? value.isDouble() && value.toDouble() == *area : value.isNull(), key);
    }
}

void TestCli::csv_data()
{
    scenarios();
}

void TestCli::csv()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    // The blocks are separated by an empty line, so splitting at two line ends gives them whole;
    // it also takes the last line end off every block but the final one, which the row count of
    // the first block relies on.
    const QStringList blocks =
        QString::fromUtf8(reportFor(arguments << "--format=csv")).split("\n\n");
    // The months, the summary, the design and what the months take from it.
    QCOMPARE(blocks.size(), 4);
    QVERIFY(blocks[2].startsWith("design,value\nformat,pellix-scenario\n"));
    QVERIFY(blocks[3].startsWith("monthlyEquivalent,value\napplicationCurrent,"));

    const SimulationResult r = EnergyBalance::compute(inputs);
    const QStringList rows = blocks[0].split('\n');
    // One heading and 36 months. Because of the heading, month i stands in row i + 1 below.
    QCOMPARE(rows.size(), 37);
    QCOMPARE(rows[0], QString("month,harvest_mAh,net_mAh,charge_mAh"));
    for (int i = 0; i < 36; ++i) {
        const QStringList cells = rows[i + 1].split(',');
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells[0], month(inputs, i));
        // Harvest and net repeat from year to year, so the 36 rows draw on 12 values: rows 0, 12
        // and 24 show the same January. Only the charge has a value of its own for each month.
        QVERIFY(cells[1].toDouble() == r.monthlyHarvest[std::size_t(i % 12)]);
        QVERIFY(cells[2].toDouble() == r.monthlyNet[std::size_t(i % 12)]);
        QVERIFY(cells[3].toDouble() == r.chargeTrajectory[std::size_t(i)]);
    }

    const SimulationSummary s = Summary::summarize(inputs, r);
    // The names are kept in a list beside the map because QMap sorts by key and would lose the
    // order of the rows, which is compared further down.
    QStringList names;
    QMap<QString, QString> summary;
    const QStringList summaryRows = blocks[1].trimmed().split('\n');
    QCOMPARE(summaryRows.value(0), QString("summary,value"));
    for (const QString &row : summaryRows.mid(1)) {
        // The first section is the key, and the second call takes everything after the first
        // comma, so that a value with a comma in it would stay in one piece.
        names << row.section(',', 0, 0);
        summary.insert(names.last(), row.section(',', 1));
    }
    // The order of the summary's rows, which the JSON and the table share; in CSV and the
    // table those of the device's own inputs show only where they are given.
    const DesignAssessment facts = assess(inputs);
    const DesignReport report = designReport(facts);
    // Collects the CSV keys of the rows that the report marks as shown, in the report's own order.
    // Comparing them with the printed names catches a row that is missing, added or moved, without
    // a list of names to maintain here.
    QStringList fieldKeys;
    for (const ReportSection *section : report.group("summary"))
        for (const ReportRow &row : section->rows)
            if (row.shown)
                fieldKeys << row.csvKey;
    // The margins close the summary.
    QCOMPARE(fieldKeys.mid(fieldKeys.size() - 2), QStringList({"marginLight", "marginLoad"}));
    QCOMPARE(names, fieldKeys);
    // The initial charge counted only where the capacity cuts it; the two margins last.
    const bool cut = inputs.initialCharge > inputs.batteryCapacity;
    // Eleven fields and two margins make 13, and the initial charge counted makes 14 where it is
    // shown. JSON comes to 14 in another way: it has the margins as one object and shows both
    // charges without condition.
    QCOMPARE(summary.size(), cut ? 14 : 13);
    QCOMPARE(summary.contains("initialChargeCounted"), cut);
    // Where the initial charge is the larger of the two, the smaller is the capacity, so the
    // expected value is written directly: 220 for the December row and 0 for the row of zeros.
    if (cut)
        QVERIFY(summary["initialChargeCounted"].toDouble() == inputs.batteryCapacity);
    QVERIFY(summary["yearlyHarvest"].toDouble() == s.yearlyHarvest);
    QVERIFY(summary["yearlyNet"].toDouble() == s.yearlyNet);
    QVERIFY(summary["lowestCharge"].toDouble() == s.lowestCharge);
    QCOMPARE(summary["lowestChargeMonth"], month(inputs, s.lowestChargeIndex));
    QCOMPARE(summary["firstEmptyMonth"],
             s.runsEmpty() ? month(inputs, s.firstEmptyIndex) : QString("never"));
    QCOMPARE(summary["monthsAtFullCapacity"].toInt(), s.monthsAtFullCapacity);
    QVERIFY(summary["chargeLostToFullBattery"].toDouble() == s.chargeLostToFullBattery);

    const Endurance::Verdict v = Endurance::assess(inputs, r);
    QCOMPARE(summary["runsForever"], QString(v.runsForever ? "true" : "false"));
    QCOMPARE(summary["runsEmptyIn"],
             v.runsForever ? QString("never") : verdictMonth(inputs, v.firstEmptyIndex));
    for (const auto &[key, area] :
         {std::pair{"energyNeutralArea", Endurance::energyNeutralArea(inputs)},
          std::pair{"noDeficitArea", Endurance::noDeficitArea(inputs)}}) {
        const QString cell = summary[key];
        QVERIFY2(area ? cell.toDouble() == *area : cell == "none", key);
    }
}

// The table is for people: two decimals, nets with their sign, columns that line up, and
// the summary in words. The figures are the worked example's.
void TestCli::table()
{
    const QString text = QString::fromUtf8(reportFor({}));
    const QStringList lines = text.split('\n');

    QStringList months;
    // Picks the rows of months by a year and month at the very start of the line followed by two
    // spaces. The summary names months too, but after its own words, so its lines are not counted.
    for (const QString &line : lines)
        if (QRegularExpression("^\\d{4}-\\d{2}  ").match(line).hasMatch())
            months << line;
    QCOMPARE(months.size(), 36);
    // Right-aligned columns: every decimal point of a column at the same position.
    for (const QString &line : months) {
        // The first, second and last decimal point belong to harvest, net and charge. Comparing
        // each with its place in the first row checks the alignment without fixing the widths of
        // the columns.
        QCOMPARE(line.indexOf('.'), months[0].indexOf('.'));
        QCOMPARE(line.indexOf('.', line.indexOf('.') + 1),
                 months[0].indexOf('.', months[0].indexOf('.') + 1));
        QCOMPARE(line.lastIndexOf('.'), months[0].lastIndexOf('.'));
    }
    // Folds each run of spaces into one, so that the figures below are checked apart from the
    // column widths, which the loop above has dealt with.
    auto simplified = [](const QString &line) { return line.simplified(); };
    // A month takes 93.60 mAh, so 122.10 harvested leaves +28.50. The charge is still 0.00 because
    // April lies before the start in May.
    QCOMPARE(simplified(months[3]), QString("2016-04 122.10 +28.50 0.00"));
    // The start month shows the initial charge itself: its net of 135.18 - 93.60 = +41.58 is not
    // added to the 120.00.
    QCOMPARE(simplified(months[4]), QString("2016-05 135.18 +41.58 120.00 start"));
    // The charge stops at the capacity of 220.00, and what the month yields beyond that goes into
    // the charge lost to the full battery.
    QCOMPARE(simplified(months[7]), QString("2016-08 126.17 +32.57 220.00 full"));
    QCOMPARE(simplified(months[12]), QString("2017-01 75.58 -18.02 171.67"));

    QVERIFY(text.contains(QRegularExpression("Yearly harvest +1286\\.59 mAh\n")));
    // In this pattern the first plus repeats the space before it and the escaped one is the sign
    // that nets are printed with. The figure is the year's harvest less twelve months' use:
    // 1286.59 - 12 * 93.60 = 163.39.
    QVERIFY(text.contains(QRegularExpression("Yearly net +\\+163\\.39 mAh\n")));
    QVERIFY(text.contains(
        QRegularExpression("Lowest charge after the start +153\\.95 mAh in 2017-02\n")));
    QVERIFY(text.contains(QRegularExpression("Runs empty in the 36 months +never\n")));
    // The months are counted from the start: of the 36, January to April 2016 come before it,
    // which leaves 32.
    QVERIFY(text.contains(QRegularExpression("Months at full capacity +15 of 32\n")));
    QVERIFY(text.contains(QRegularExpression("Charge lost to the full battery +370\\.41 mAh\n")));
    QVERIFY(text.contains(QRegularExpression("Cell area +1\\.60 cm²\n")));
    // Worked out in tst_endurance: 1.6 * 1123.2 / 1286.586 = 1.397 and 1.6 * 93.6 / 75.582 =
    // 1.981, to the grid above.
    QVERIFY(text.contains(QRegularExpression("Runs for ever +yes\n")));
    QVERIFY(text.contains(QRegularExpression("Energy-neutral area +1\\.40 cm²\n")));
    QVERIFY(text.contains(QRegularExpression("No-deficit area +1\\.99 cm²\n")));

    const QString drained = QString::fromUtf8(
        reportFor({"--profile", "indoor-office", "--technology", "amorphous-silicon"}));
    QVERIFY(
        drained.contains(QRegularExpression("Runs empty in the 36 months +first in 2016-07\n")));
    // The row of the month in which the charge runs out carries the mark empty, in the place where
    // other rows have start or full.
    QVERIFY(drained.contains(QRegularExpression("\n2016-07 .* 0\\.00  empty\n")));
    QVERIFY(drained.contains(QRegularExpression("Runs for ever +no, empty in 2016-07\n")));

    // Lasts the 36 months, runs empty in the month after them; no cell of amorphous
    // silicon in an office runs for ever at 1 A.
    const QString lasting = QString::fromUtf8(reportFor({"--area", "1.34"}));
    QVERIFY(lasting.contains(QRegularExpression("Runs empty in the 36 months +never\n")));
    QVERIFY(lasting.contains(QRegularExpression("Runs for ever +no, empty in 2019-01\n")));
    const QString hopeless =
        QString::fromUtf8(reportFor({"--profile", "indoor-office", "--technology",
                                     "amorphous-silicon", "--consumption", "1000000"}));
    // An area that cannot be found is reported with the upper end of the range that was searched,
    // so the reader sees that larger cells were not considered.
    QVERIFY(
        hopeless.contains(QRegularExpression("Energy-neutral area +none up to 100000\\.00 cm²\n")));
    QVERIFY(hopeless.contains(QRegularExpression("No-deficit area +none up to 100000\\.00 cm²\n")));
}

void TestCli::solve_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<Sizing::Quantity>("quantity");
    QTest::addColumn<Sizing::Criterion>("criterion");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("expected"); // -1: not worked out by hand

    using Sizing::Quantity;
    const Sizing::Criterion months = Sizing::Criterion::Lasts36Months;
    const Sizing::Criterion ever = Sizing::Criterion::RunsForever;
    // Has to be given for each row judged on the 36 months, since without it the criterion is
    // running for ever, as the later rows without it show.
    const QStringList horizon36{"--horizon", "36-months"};

    // Lasting the 36 months, as the first sizing search had it.
    QTest::newRow("area, default scenario")
        << (QStringList{"--solve", "area"} + horizon36) << defaultInputs() << Quantity::CellArea
        << months << true << 1.34;
    // The figure agrees with the table of the default scenario: the battery falls from 220.00 mAh
    // when full to 153.95 in 2017-02, so the winter takes 220.00 - 153.95 = 66.05 mAh.
    QTest::newRow("capacity, default scenario")
        << (QStringList{"--solve", "capacity"} + horizon36) << defaultInputs() << Quantity::Capacity
        << months << true << 66.05;

    SimulationInputs drained = defaultInputs();
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    const QStringList office{"--profile", "indoor-office", "--technology", "amorphous-silicon"};
    // No expected figure, so solve() relies on its two checks by the model: the answer holds and
    // the value a hundredth below it does not.
    QTest::newRow("area, office") << (QStringList{"--solve", "area"} + horizon36 + office)
                                  << drained << Quantity::CellArea << months << true << -1.0;
    QTest::newRow("capacity, office: none")
        << (QStringList{"--solve", "capacity"} + horizon36 + office) << drained
        << Quantity::Capacity << months << false << -1.0;

    // With nothing drawn even no cell at all will do, so the answer is 0, the one case in which
    // solve() has no smaller neighbour to try.
    SimulationInputs idle = defaultInputs();
    idle.consumption = 0;
    QTest::newRow("area, nothing drawn: the minimum")
        << (QStringList{"--solve", "area", "--consumption", "0"} + horizon36) << idle
        << Quantity::CellArea << months << true << 0.0;

    SimulationInputs heavy = drained;
    heavy.consumption = 1000000;
    QTest::newRow("area, 1 A in an office: none")
        << (QStringList{"--solve", "area", "--consumption", "1000000"} + horizon36 + office)
        << heavy << Quantity::CellArea << months << false << -1.0;

    SimulationInputs december = defaultInputs();
    december.startDate = QDate(2017, 12, 24);
    december.technologyId = ReferenceData::kGalliumArsenideId;
    december.cellArea = 1;
    QTest::newRow("capacity, December start, gallium arsenide")
        << (QStringList{"--solve", "capacity", "--start", "2017-12-24", "--technology",
                        "gallium-arsenide", "--area", "1"} +
            horizon36)
        << december << Quantity::Capacity << months << true << -1.0;

    // A surplus in every month: the smallest battery above 0 will do.
    SimulationInputs surplus = defaultInputs();
    surplus.technologyId = ReferenceData::kGalliumArsenideId;
    QTest::newRow("capacity, surplus every month: 0.01")
        << (QStringList{"--solve", "capacity", "--technology", "gallium-arsenide"} + horizon36)
        << surplus << Quantity::Capacity << months << true << 0.01;

    // The start matters to the 36 months, which need 1.31 cm² from December against 1.34 from May,
    // but not to running for ever, where both starts need 1.40.
    SimulationInputs decemberFirst = defaultInputs();
    decemberFirst.startDate = QDate(2016, 12, 1);
    QTest::newRow("area, December start")
        << (QStringList{"--solve", "area", "--start", "2016-12-01"} + horizon36) << decemberFirst
        << Quantity::CellArea << months << true << 1.31;

    // Running for ever, the default.
    QTest::newRow("area, default scenario, for ever")
        << QStringList{"--solve", "area"} << defaultInputs() << Quantity::CellArea << ever << true
        << 1.40;
    QTest::newRow("area, default scenario, for ever, said")
        << QStringList{"--solve", "area", "--horizon", "forever"} << defaultInputs()
        << Quantity::CellArea << ever << true << 1.40;
    QTest::newRow("area, December start, for ever")
        << QStringList{"--solve", "area", "--start", "2016-12-01"} << decemberFirst
        << Quantity::CellArea << ever << true << 1.40;
    // The same capacity as for the 36 months: the year has a surplus of 163.39 mAh, so the battery
    // fills again after each winter and no later winter asks for more than the first.
    QTest::newRow("capacity, default scenario, for ever")
        << QStringList{"--solve", "capacity"} << defaultInputs() << Quantity::Capacity << ever
        << true << 66.05;
    QTest::newRow("area, office, for ever") << (QStringList{"--solve", "area"} + office) << drained
                                            << Quantity::CellArea << ever << true << -1.0;
    QTest::newRow("area, 1 A in an office, for ever: none")
        << (QStringList{"--solve", "area", "--consumption", "1000000"} + office) << heavy
        << Quantity::CellArea << ever << false << -1.0;
    // The year loses 5.5 mAh at 1.39 cm²: no battery runs for ever, though one lasts.
    SimulationInputs deficit = defaultInputs();
    // One step of the grid below the energy-neutral 1.40 cm²: the harvest is 1286.59 * 1.39 / 1.6
    // = 1117.72 mAh a year against 1123.20 used. A large battery can put off the end past the 36
    // months, but not for ever.
    deficit.cellArea = 1.39;
    QTest::newRow("capacity, year in deficit, for ever: none")
        << QStringList{"--solve", "capacity", "--area", "1.39"} << deficit << Quantity::Capacity
        << ever << false << -1.0;
    QTest::newRow("capacity, year in deficit")
        << (QStringList{"--solve", "capacity", "--area", "1.39"} + horizon36) << deficit
        << Quantity::Capacity << months << true << -1.0;
}

// The answer x meets the criterion and x - 0.01 does not (or x is 0); without an answer
// even the range's maximum fails, and the scenario shown holds it.
void TestCli::solve()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    QFETCH(Sizing::Quantity, quantity);
    QFETCH(Sizing::Criterion, criterion);
    QFETCH(bool, found);
    QFETCH(double, expected);
    const Parsed parsed = ::parse(arguments << "--format"
                                            << "json");
    QCOMPARE(parsed.outcome, SimOptions::Outcome::Run);
    // Compares an optional with a plain value, which is false when the optional is empty, so a
    // request that solves for nothing fails here rather than later.
    QVERIFY(parsed.request.solve == quantity);
    QVERIFY(parsed.request.criterion == criterion);
    const SimReport::Report report = SimReport::forRequest(parsed.request);
    QCOMPARE(report.answered(), found);

    const QJsonObject root = QJsonDocument::fromJson(report.text).object();
    const bool area = quantity == Sizing::Quantity::CellArea;
    // The answer's key depends on the quantity, and only the key asked for is read. The same
    // choice picks the input that must hold the answer in the design shown.
    const QJsonValue answer = root.value(area ? "smallestCellArea" : "smallestCapacity");
    const double maximum = Sizing::input(quantity).range.maximum;
    const QJsonObject in = root.value("design").toObject().value("inputs").toObject();
    const QJsonObject summary = root.value("summary").toObject();
    const char *sized = area ? "cellArea" : "batteryCapacity";
    const bool forEver = criterion == Sizing::Criterion::RunsForever;
    if (!found) {
        // The key must be present with null in it: a key left out reads as undefined, for which
        // isNull() is false.
        QVERIFY(answer.isNull());
        // Trying the maximum alone is enough only as long as a larger cell or battery does not
        // make a design worse, so that nothing smaller could have met the criterion either.
        QVERIFY(!holds(inputs, quantity, maximum, criterion));
        QVERIFY(in.value(sized).toDouble() == maximum);
        if (forEver)
            QCOMPARE(summary.value("runsForever"), QJsonValue(false));
        else
            QVERIFY(!summary.value("firstEmptyMonth").isNull());
        return;
    }
    QVERIFY(answer.isDouble());
    const double x = answer.toDouble();
    // The answer has to lie on the grid of hundredths that both quantities are entered in, since a
    // value between two steps could not be typed back in as an option.
    QCOMPARE(x, std::round(x * 100) / 100);
    QVERIFY(x >= 0 && x <= maximum);
    QVERIFY(holds(inputs, quantity, x, criterion));
    if (expected >= 0)
        QVERIFY2(x == expected, qPrintable(QString::number(x)));
    // Rounds to whole hundredths before dividing, so 1.34 gives 133 / 100, the same double as 1.33
    // typed in. Subtracting 0.01 could land a rounding beside the grid and test another design.
    if (x > 0)
        QVERIFY2(!holds(inputs, quantity, std::round(x * 100 - 1) / 100, criterion),
                 qPrintable(QString::number(x)));
    // The scenario shown is the solved one.
    QVERIFY(in.value(sized).toDouble() == x);
    // Holds under both criteria, since a design that runs for ever also lasts the 36 months.
    QVERIFY(summary.value("firstEmptyMonth").isNull());
    if (forEver)
        QCOMPARE(summary.value("runsForever"), QJsonValue(true));
}

void TestCli::solveFormats()
{
    const QByteArray table = reportFor({"--solve", "capacity", "--horizon", "36-months"});
    QVERIFY(table.startsWith("Smallest battery capacity that lasts the 36 months: 66.05 "
                             "mAh\n"));
    QVERIFY(
        QString::fromUtf8(table).contains(QRegularExpression("Battery capacity +66\\.05 mAh\n")));

    const QByteArray csv =
        reportFor({"--solve", "capacity", "--format", "csv", "--horizon", "36-months"});
    // When solving, the CSV opens with the summary instead of the months, and the answer is its
    // first row, so a script can read it without looking for it.
    QVERIFY(csv.startsWith("summary,value\nsmallestCapacity,66.05\nyearlyHarvest,"));

    const QStringList none{"--solve",      "capacity",          "--profile", "indoor-office",
                           "--technology", "amorphous-silicon", "--horizon", "36-months"};
    const QByteArray noTable = reportFor(none);
    QVERIFY(noTable.startsWith("No battery capacity up to 10000.00 mAh lasts the 36 months.\n"));
    // Without an answer the report still follows, for the design at the largest capacity; even
    // with 10000 mAh it runs empty in 2016-07, as the drained design does in table().
    QVERIFY(QString::fromUtf8(noTable).contains(
        QRegularExpression("Runs empty in the 36 months +first in 2016-07\n")));
    // Appends to a copy, as the list itself is constant and stays usable as the arguments for the
    // table.
    const QByteArray noCsv = reportFor(QStringList(none) << "--format"
                                                         << "csv");
    QVERIFY(noCsv.startsWith("summary,value\nsmallestCapacity,none\n"));

    // For ever, the default: the first line names the criterion, the rest is as for 36
    // months.
    const QByteArray area = reportFor({"--solve", "area"});
    QVERIFY(area.startsWith("Smallest cell area that runs for ever: 1.40 cm²\n\nInputs\n"));
    QVERIFY(QString::fromUtf8(area).contains(QRegularExpression("Cell area +1\\.40 cm²\n")));
    QVERIFY(QString::fromUtf8(area).contains(QRegularExpression("Runs for ever +yes\n")));
    const QByteArray months = reportFor({"--solve", "area", "--horizon", "36-months"});
    QVERIFY(months.startsWith("Smallest cell area that lasts the 36 months: 1.34 cm²\n"));
    // The two criteria side by side: the area just found lasts the 36 months, and the same report
    // says that it runs empty in the month after them.
    QVERIFY(QString::fromUtf8(months).contains(
        QRegularExpression("Runs for ever +no, empty in 2019-01\n")));
    QVERIFY(reportFor({"--solve", "capacity"})
                .startsWith("Smallest battery capacity that runs for ever: 66.05 mAh\n"));
    QVERIFY(reportFor({"--solve", "capacity", "--area", "1.39"})
                .startsWith("No battery capacity up to 10000.00 mAh runs for ever.\n"));
    QVERIFY(reportFor({"--solve", "capacity", "--area", "1.39", "--format", "csv"})
                .startsWith("summary,value\nsmallestCapacity,none\n"));
    // CSV writes the shortest form of the number, 1.4, where the table pads it to the two decimals
    // of its grid, 1.40.
    QVERIFY(reportFor({"--solve", "area", "--format", "csv"})
                .startsWith("summary,value\nsmallestCellArea,1.4\nyearlyHarvest,"));
}

void TestCli::answerOnTheSizingGrid_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line"); // the table's first

    // Shared by the rows on capacitance, whose grid is finer than that of area and capacity: three
    // decimals, from 0.001 F up to 1000.000 F.
    const QStringList supercapacitor{"--storage", "supercapacitor", "--solve", "capacitance"};
    QTest::newRow("cell area, two decimals")
        << QStringList{"--solve", "area"} << "Smallest cell area that runs for ever: 1.40 cm²";
    QTest::newRow("battery capacity, two decimals")
        << QStringList{"--solve", "capacity"}
        << "Smallest battery capacity that runs for ever: 66.05 mAh";
    QTest::newRow("capacitance, its least") << (supercapacitor + QStringList{"--area", "2.5"})
                                            << "Smallest capacitance that runs for ever: 0.001 F";
    // A third decimal other than zero, so a table that printed two would show 1.25 and fail, both
    // against this line and when read back against JSON.
    QTest::newRow("capacitance, a third decimal")
        << (supercapacitor + QStringList{"--area", "2.3"})
        << "Smallest capacitance that runs for ever: 1.254 F";
    QTest::newRow("capacitance for 36 months")
        << (supercapacitor + QStringList{"--area", "2.3", "--horizon", "36-months"})
        << "Smallest capacitance that lasts the 36 months: 1.254 F";
    QTest::newRow("capacitance, none up to the maximum")
        << (supercapacitor + QStringList{"--area", "1"})
        << "No capacitance up to 1000.000 F runs for ever.";
}

// The table gives the answer on the grid it was sized on, so that it reads back as the
// answer that JSON gives to the last bit.
void TestCli::answerOnTheSizingGrid()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    const SimRequest request = acceptedRequest(arguments);
    const QString table = QString::fromUtf8(SimReport::forRequest(request).text);
    QCOMPARE(table.section(QLatin1Char('\n'), 0, 0), line);

    // Takes the number between the colon and the unit out of the expected line, which has just
    // been found equal to the printed one. A line that starts with No has no number, and its row
    // ends after that comparison.
    const QRegularExpressionMatch printed =
        QRegularExpression(QStringLiteral("^Smallest .*: ([0-9.]+) ")).match(line);
    if (!printed.hasMatch())
        return;
    // Only the format is changed in the copy, so both reports answer the same question and can
    // differ only in how they write the answer.
    SimRequest json = request;
    json.format = OutputFormat::Json;
    const QJsonObject root = QJsonDocument::fromJson(SimReport::forRequest(json).text).object();
    const QJsonValue answer =
        root.value(QLatin1String(SimOptions::solveChoice(*request.solve).answerKey));
    QVERIFY(answer.isDouble());
    // Equality without a tolerance: the answer must be the double nearest to its printed decimals,
    // so 1.254 from the table gives the same design as the JSON. The message prints 17 digits,
    // enough to tell any two doubles apart.
    QVERIFY2(printed.captured(1).toDouble() == answer.toDouble(),
             qPrintable(QString::number(answer.toDouble(), 'g', 17)));
}

void TestCli::map_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<SimulationInputs>("inputs"); // the design the map is drawn around
    QTest::addColumn<QSize>("points");
    QTest::addColumn<bool>("picture");

    QTest::newRow("default scenario, default size")
        << QStringList{"--map", "map.csv"} << defaultInputs() << QSize(60, 40) << false;
    SimulationInputs outdoor = defaultInputs();
    outdoor.profileId = ReferenceData::kOutdoorId;
    outdoor.batteryCapacity = 40;
    // The suffix in capitals must still count as CSV, so no picture is expected. In the size the
    // first number is the points along the cell area and the second those along the capacity.
    QTest::newRow("outdoor, small battery, 7x5, upper-case suffix")
        << QStringList{"--profile", "outdoor", "--capacity", "40",
                       "--map",     "MAP.CSV", "--map-size", "7x5"}
        << outdoor << QSize(7, 5) << false;
    // The expected design holds the solved area of 1.40 and not the default 1.60, because the map
    // is drawn around the answer when both are asked for.
    SimulationInputs solved = defaultInputs();
    solved.cellArea = 1.40;
    QTest::newRow("around the solved design")
        << QStringList{"--solve", "area", "--map-size=3x2", "--map=m.csv"} << solved << QSize(3, 2)
        << false;
    QTest::newRow("the smallest and the largest sizes")
        << QStringList{"--map", "m.csv", "--map-size", "2x1000"} << defaultInputs()
        << QSize(2, 1000) << false;
    // A picture has two sizes: --size sets its pixels, while the number of points stays at the
    // default 60 by 40 because --map-size is not given.
    QTest::newRow("a picture, sized by --size")
        << QStringList{"--map", "map.Png", "--size", "640x480"} << defaultInputs() << QSize(60, 40)
        << true;
}

// The map is the model's map for the scenario shown, at the points asked for (its CSV is
// tst_endurance's, its files tst_sim's). Without --map there is none.
void TestCli::map()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    QFETCH(QSize, points);
    QFETCH(bool, picture);
    const Parsed parsed = ::parse(arguments);
    QCOMPARE(parsed.outcome, SimOptions::Outcome::Run);
    QCOMPARE(parsed.request.mapPoints, points);
    QCOMPARE(parsed.request.mapIsPicture, picture);
    if (picture)
        QCOMPARE(parsed.request.pngSize, QSize(640, 480));
    const SimReport::Report report = SimReport::forRequest(parsed.request);
    QVERIFY(report.assessment.inputs.cellArea == inputs.cellArea);

    // The expected map is computed from the inputs written by hand and the expected points, so an
    // error in the parsed design or size makes the axes or the outcomes differ.
    const Endurance::FeasibilityMap map = Endurance::feasibilityMap(
        inputs, Endurance::mapRangesAround(inputs, points.width(), points.height()));
    // The map is an optional in the assessment, and this check has to come before the lines that
    // reach into it.
    QVERIFY(report.assessment.map);
    QCOMPARE(report.assessment.map->cellAreas, map.cellAreas);
    QCOMPARE(report.assessment.map->capacities, map.capacities);
    QVERIFY(report.assessment.map->outcomes == map.outcomes);
    QCOMPARE(int(map.cellAreas.size()), points.width());
    QCOMPARE(int(map.capacities.size()), points.height());

    QVERIFY(!SimReport::forRequest(::parse({}).request).assessment.map);
    // No answer, no map: pellix-sim writes none then.
    const SimReport::Report none = SimReport::forRequest(
        ::parse({"--solve", "capacity", "--area", "1.39", "--map", "m.csv"}).request);
    QVERIFY(!none.answered());
    QVERIFY(!none.assessment.map);
}

void TestCli::everyOptionSaysWhatItAllows_data()
{
    QTest::addColumn<int>("index");
    // One row for each entry of the option table, named after the option, so a new option is
    // covered as soon as it is in the table. Only the index is passed on, and the test looks the
    // entry up again.
    const std::vector<SimOptions::Option> &options = SimOptions::options();
    for (std::size_t i = 0; i < options.size(); ++i)
        QTest::newRow(qPrintable(options[i].name)) << int(i);
}

// The errors of every option come from its row of the table: an empty value is refused
// with the option's "allowed", a missing one names it too, --help shows the option with its
// value name, and the unknown-option error lists it.
void TestCli::everyOptionSaysWhatItAllows()
{
    QFETCH(int, index);
    const SimOptions::Option &option = SimOptions::options()[std::size_t(index)];
    const QString dashed = QStringLiteral("--") + option.name;
    // Checked before the messages, since an empty text would let the comparisons below succeed
    // with errors that end in nothing after the colon.
    QVERIFY(!option.allowed.isEmpty());
    QVERIFY(!option.help.isEmpty());

    // An equals sign with nothing behind it gives the option an empty value, while the option
    // alone, as further down, has no value at all. The two cases have different messages, and both
    // end with what the option allows.
    const Parsed empty = ::parse({dashed + QLatin1Char('=')});
    QCOMPARE(empty.outcome, SimOptions::Outcome::Error);
    QCOMPARE(empty.error, dashed + QStringLiteral(": '' is not allowed: ") + option.allowed);

    const Parsed missing = ::parse({dashed});
    QCOMPARE(missing.outcome, SimOptions::Outcome::Error);
    QCOMPARE(missing.error, dashed + QStringLiteral(": no value given: ") + option.allowed);

    QCommandLineParser parser;
    SimOptions::define(parser);
    QVERIFY(parser.helpText().contains(dashed + QStringLiteral(" <") + option.valueName + '>'));

    const Parsed unknown = ::parse({"--no-such-option"});
    // The name must be followed by a comma or the end of the text. Without that, --map would be
    // found inside --map-size and its absence from the list would go unnoticed.
    QVERIFY(unknown.error.contains(QRegularExpression(
        QStringLiteral("the options are .*") + QRegularExpression::escape(dashed) + "(,|$)")));
}

// --report takes a .pdf file, whatever the case of its suffix, and refuses another name.
void TestCli::reportIsAPdfFile()
{
    const Parsed upper = ::parse({"--report", "Design.PDF"});
    QCOMPARE(upper.outcome, SimOptions::Outcome::Run);
    // Only the check of the suffix ignores case; the path itself is kept as it was typed, which
    // matters on file systems that tell capitals from small letters.
    QCOMPARE(upper.request.reportPath, QStringLiteral("Design.PDF"));
    QVERIFY(::parse({}).request.reportPath.isEmpty());
    const Parsed picture = ::parse({"--report", "design.png"});
    QCOMPARE(picture.outcome, SimOptions::Outcome::Error);
    QCOMPARE(picture.error, QStringLiteral("--report: 'design.png' is not allowed: give the name "
                                           "of a .pdf file to write the report to"));
}

void TestCli::numbersAsTheFormTakesThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");
    QTest::newRow("minus zero is zero") << "-0" << true << 0.0;
    QTest::newRow("minus zero with decimals") << "-0.00" << true << 0.0;
    QTest::newRow("decimals only") << ".5" << true << 0.5;
    QTest::newRow("a point without decimals") << "5." << true << 5.0;
    // Zeros at the end do not count as decimals, so this has one, while 1.605 below has three and
    // is refused rather than rounded.
    QTest::newRow("trailing zeros beyond two decimals") << "1.6000" << true << 1.6;
    QTest::newRow("leading zeros") << "0001.25" << true << 1.25;
    QTest::newRow("the maximum") << "100000" << true << 100000.0;
    QTest::newRow("the maximum, written long") << "100000.000" << true << 100000.0;
    // The same length as the accepted row above, so it is the digit and not the number of
    // characters that makes the difference.
    QTest::newRow("just above the maximum") << "100000.001" << false << 0.0;
    QTest::newRow("three decimals") << "1.605" << false << 0.0;
    QTest::newRow("a point alone") << "." << false << 0.0;
    QTest::newRow("a sign alone") << "-" << false << 0.0;
    QTest::newRow("below zero by a hundredth") << "-0.01" << false << 0.0;
    QTest::newRow("leading space") << " 1" << false << 0.0;
    QTest::newRow("trailing space") << "1 " << false << 0.0;
}

// The cell area's field: from 0 to 100000, two decimals. A refused text leaves the value.
void TestCli::numbersAsTheFormTakesThem()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    // A value outside the field's range of 0 to 100000, so that a refused text which wrote to it
    // anyway would be noticed.
    double read = -1;
    QCOMPARE(SimValues::parseNumber(text, Scenario::kCellArea, read), accepted);
    if (!accepted) {
        QVERIFY(read == -1);
        return;
    }
    QVERIFY(read == value);
    // The row for minus zero passes the equality before this with either sign; here the minus must
    // be gone.
    QVERIFY(!std::signbit(read));
}

// Runs the slots with a QCoreApplication, so no display is needed. The include after it brings in
// the code that moc generates for a class with Q_OBJECT declared in a source file, and has to
// follow the class.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
