#include "default_inputs.h"
#include "simrunner.h"
#include "sizing.h"
#include "summary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

QString month(const SimulationInputs &in, int index)
{
    return Summary::trajectoryMonth(in.startDate, index).toString(QStringLiteral("yyyy-MM"));
}

bool holds(SimulationInputs in, bool area, double value)
{
    (area ? in.cellArea : in.batteryCapacity) = value;
    return Sizing::neverRunsEmpty(in, EnergyBalance::compute(in));
}

} // namespace

Q_DECLARE_METATYPE(SimulationInputs)

class TestSim : public QObject
{
    Q_OBJECT

private slots:
    void json_data();
    void json();
    void csv_data();
    void csv();
    void table();
    void badInput_data();
    void badInput();
    void solve_data();
    void solve();
    void solveFormats();
    void png_data();
    void png();
    void pngReplacedOnlyWhenComplete();
    void helpAndVersion();

private:
    void scenarios();
};

// Each row: the options and the inputs they stand for, written out by hand.
void TestSim::scenarios()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<SimulationInputs>("inputs");

    QTest::newRow("no options: the window's default scenario") << QStringList() << defaultInputs();

    SimulationInputs every;
    every.consumption = 999999.99;
    every.batteryVoltage = 99.99;
    every.batteryCapacity = 10000;
    every.initialCharge = 0.01;
    every.startDate = QDate(2020, 2, 29);
    every.profileId = ReferenceData::kOutdoorId;
    every.technologyId = ReferenceData::kGalliumArsenideId;
    every.cellArea = 100000;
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
    december.initialCharge = 300;
    QTest::newRow("December start, overfull, indoor home")
        << QStringList{"--start=2016-12-01", "--profile=indoor-home",
                       "--technology=amorphous-silicon", "--initial-charge=300"}
        << december;

    SimulationInputs drained = defaultInputs();
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("drained in an office")
        << QStringList{"--profile", "indoor-office", "--technology", "amorphous-silicon"}
        << drained;

    SimulationInputs zeros = defaultInputs();
    zeros.consumption = 0;
    zeros.batteryVoltage = 0;
    zeros.cellArea = 0;
    zeros.batteryCapacity = 0;
    QTest::newRow("zeros, trailing zeros and a plus sign")
        << QStringList{"--consumption", "0",    "--voltage",  "0.00",
                       "--area",        "+0.0", "--capacity", "000"}
        << zeros;
}

void TestSim::json_data()
{
    scenarios();
}

// Every number in the JSON is the model's double, to the last bit.
void TestSim::json()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    const Run run = sim(arguments << "--format"
                                  << "json");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.isEmpty());
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(run.out, &parseError).object();
    QCOMPARE(parseError.error, QJsonParseError::NoError);

    const SimulationResult r = EnergyBalance::compute(inputs);
    const QJsonObject in = root.value("inputs").toObject();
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
        QCOMPARE(point.value("month").toString(), month(inputs, i));
        QVERIFY2(point.value("charge").toDouble() == r.chargeTrajectory[std::size_t(i)],
                 qPrintable(QString::number(i)));
    }

    const SimulationSummary s = Summary::summarize(inputs, r);
    const QJsonObject summary = root.value("summary").toObject();
    QVERIFY(summary.value("yearlyHarvest").toDouble() == s.yearlyHarvest);
    QVERIFY(summary.value("yearlyNet").toDouble() == s.yearlyNet);
    QVERIFY(summary.value("lowestCharge").toDouble() == s.lowestCharge);
    QCOMPARE(summary.value("lowestChargeMonth").toString(), month(inputs, s.lowestChargeIndex));
    if (s.runsEmpty())
        QCOMPARE(summary.value("firstEmptyMonth").toString(), month(inputs, s.firstEmptyIndex));
    else
        QVERIFY(summary.value("firstEmptyMonth").isNull());
    QCOMPARE(summary.value("monthsAtFullCapacity").toInt(), s.monthsAtFullCapacity);
    QVERIFY(summary.value("chargeLostToFullBattery").toDouble() == s.chargeLostToFullBattery);
}

void TestSim::csv_data()
{
    scenarios();
}

void TestSim::csv()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    const Run run = sim(arguments << "--format=csv");
    QCOMPARE(run.exitCode, 0);
    const QStringList blocks = QString::fromUtf8(run.out).split("\n\n");
    QCOMPARE(blocks.size(), 2);

    const SimulationResult r = EnergyBalance::compute(inputs);
    const QStringList rows = blocks[0].split('\n');
    QCOMPARE(rows.size(), 37);
    QCOMPARE(rows[0], QString("month,harvest_mAh,net_mAh,charge_mAh"));
    for (int i = 0; i < 36; ++i) {
        const QStringList cells = rows[i + 1].split(',');
        QCOMPARE(cells.size(), 4);
        QCOMPARE(cells[0], month(inputs, i));
        QVERIFY(cells[1].toDouble() == r.monthlyHarvest[std::size_t(i % 12)]);
        QVERIFY(cells[2].toDouble() == r.monthlyNet[std::size_t(i % 12)]);
        QVERIFY(cells[3].toDouble() == r.chargeTrajectory[std::size_t(i)]);
    }

    const SimulationSummary s = Summary::summarize(inputs, r);
    QMap<QString, QString> summary;
    const QStringList summaryRows = blocks[1].trimmed().split('\n');
    QCOMPARE(summaryRows.value(0), QString("summary,value"));
    for (const QString &row : summaryRows.mid(1))
        summary.insert(row.section(',', 0, 0), row.section(',', 1));
    QCOMPARE(summary.size(), 7);
    QVERIFY(summary["yearlyHarvest"].toDouble() == s.yearlyHarvest);
    QVERIFY(summary["yearlyNet"].toDouble() == s.yearlyNet);
    QVERIFY(summary["lowestCharge"].toDouble() == s.lowestCharge);
    QCOMPARE(summary["lowestChargeMonth"], month(inputs, s.lowestChargeIndex));
    QCOMPARE(summary["firstEmptyMonth"],
             s.runsEmpty() ? month(inputs, s.firstEmptyIndex) : QString("never"));
    QCOMPARE(summary["monthsAtFullCapacity"].toInt(), s.monthsAtFullCapacity);
    QVERIFY(summary["chargeLostToFullBattery"].toDouble() == s.chargeLostToFullBattery);
}

// The table is for people: two decimals, nets with their sign, columns that line up, and
// the summary in words. The figures are the worked example's.
void TestSim::table()
{
    const Run run = sim({});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = QString::fromUtf8(run.out).split('\n');

    QStringList months;
    for (const QString &line : lines)
        if (QRegularExpression("^\\d{4}-\\d{2}  ").match(line).hasMatch())
            months << line;
    QCOMPARE(months.size(), 36);
    // Right-aligned columns: every decimal point of a column at the same position.
    for (const QString &line : months) {
        QCOMPARE(line.indexOf('.'), months[0].indexOf('.'));
        QCOMPARE(line.indexOf('.', line.indexOf('.') + 1),
                 months[0].indexOf('.', months[0].indexOf('.') + 1));
        QCOMPARE(line.lastIndexOf('.'), months[0].lastIndexOf('.'));
    }
    auto simplified = [](const QString &line) { return line.simplified(); };
    QCOMPARE(simplified(months[3]), QString("2016-04 122.10 +28.50 0.00"));
    QCOMPARE(simplified(months[4]), QString("2016-05 135.18 +41.58 120.00 start"));
    QCOMPARE(simplified(months[7]), QString("2016-08 126.17 +32.57 220.00 full"));
    QCOMPARE(simplified(months[12]), QString("2017-01 75.58 -18.02 171.67"));

    const QString text = QString::fromUtf8(run.out);
    QVERIFY(text.contains(QRegularExpression("Yearly harvest +1286\\.59 mAh\n")));
    QVERIFY(text.contains(QRegularExpression("Yearly net +\\+163\\.39 mAh\n")));
    QVERIFY(text.contains(
        QRegularExpression("Lowest charge after the start +153\\.95 mAh in 2017-02\n")));
    QVERIFY(text.contains(QRegularExpression("Runs empty +never\n")));
    QVERIFY(text.contains(QRegularExpression("Months at full capacity +15 of 32\n")));
    QVERIFY(text.contains(QRegularExpression("Charge lost to the full battery +370\\.41 mAh\n")));
    QVERIFY(text.contains(QRegularExpression("Cell area +1\\.60 cm²\n")));

    const Run drained = sim({"--profile", "indoor-office", "--technology", "amorphous-silicon"});
    QVERIFY(QString::fromUtf8(drained.out)
                .contains(QRegularExpression("Runs empty +first in 2016-07\n")));
    QVERIFY(QString::fromUtf8(drained.out)
                .contains(QRegularExpression("\n2016-07 .* 0\\.00  empty\n")));
}

void TestSim::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    const QString area = "give a number from 0 to 100000 with at most two decimals";
    QTest::newRow("unknown option") << QStringList{"--colour", "red"}
                                    << "unknown option '--colour': the options are --consumption";
    QTest::newRow("unknown short option") << QStringList{"-q"} << "unknown option '-q'";
    QTest::newRow("missing value") << QStringList{"--area"} << "--area: no value given: " + area;
    QTest::newRow("not a number") << QStringList{"--area", "big"}
                                  << "--area: 'big' is not allowed: " + area;
    QTest::newRow("exponent") << QStringList{"--area", "1e3"}
                              << "--area: '1e3' is not allowed: " + area;
    QTest::newRow("comma decimal")
        << QStringList{"--area", "1,5"} << "--area: '1,5' is not allowed: " + area;
    QTest::newRow("empty value") << QStringList{"--area="} << "--area: '' is not allowed: " + area;
    QTest::newRow("three decimals")
        << QStringList{"--area", "1.605"} << "--area: '1.605' is not allowed: " + area;
    QTest::newRow("above the maximum")
        << QStringList{"--area", "100000.01"} << "--area: '100000.01' is not allowed: " + area;
    QTest::newRow("voltage above 99.99")
        << QStringList{"--voltage", "100"}
        << "--voltage: '100' is not allowed: give a number from 0 to 99.99 with at most two "
           "decimals";
    QTest::newRow("negative consumption")
        << QStringList{"--consumption", "-1"}
        << "--consumption: '-1' is not allowed: give a number from 0 to 1000000 with at most "
           "two decimals";
    QTest::newRow("capacity above 10000") << QStringList{"--capacity", "10001"}
                                          << "--capacity: '10001' is not allowed: give a "
                                             "number from 0 to 10000";
    QTest::newRow("initial charge not a number")
        << QStringList{"--initial-charge", "nan"}
        << "--initial-charge: 'nan' is not allowed: give a number from 0 to 100000";
    const QString dates = "give a date as YYYY-MM-DD from 1752-09-14 to 9999-12-31";
    QTest::newRow("no such day") << QStringList{"--start", "2017-02-29"}
                                 << "--start: '2017-02-29' is not allowed: " + dates;
    QTest::newRow("not ISO") << QStringList{"--start", "01.04.2016"}
                             << "--start: '01.04.2016' is not allowed: " + dates;
    QTest::newRow("before the date field's range")
        << QStringList{"--start", "1752-09-13"} << "--start: '1752-09-13' is not allowed: " + dates;
    QTest::newRow("unknown profile")
        << QStringList{"--profile", "Indoor"}
        << "--profile: 'Indoor' is not allowed: give one of outdoor, indoor, indoor-office, "
           "indoor-home";
    QTest::newRow("unknown technology")
        << QStringList{"--technology", "perovskite"}
        << "--technology: 'perovskite' is not allowed: give one of gallium-arsenide, "
           "amorphous-silicon, monocrystalline-silicon";
    QTest::newRow("unknown format") << QStringList{"--format", "xml"}
                                    << "--format: 'xml' is not allowed: give one of table, csv, "
                                       "json";
    QTest::newRow("unknown solve") << QStringList{"--solve", "voltage"}
                                   << "--solve: 'voltage' is not allowed: give one of area, "
                                      "capacity";
    QTest::newRow("solving for a fixed area")
        << QStringList{"--solve", "area", "--area", "2"}
        << "--area: '2' is not allowed: the option cannot be given with --solve area";
    QTest::newRow("solving for a fixed capacity")
        << QStringList{"--capacity", "50", "--solve", "capacity"}
        << "--capacity: '50' is not allowed: the option cannot be given with --solve capacity";
    QTest::newRow("an argument that is no option")
        << QStringList{"1.6"} << "'1.6' is not allowed: every input is an option";
    const QString sizes = "give WIDTHxHEIGHT in pixels, each from 100 to 5000";
    QTest::newRow("picture into a missing folder")
        << QStringList{"--png", "missing/charts.png"}
        << "--png: 'missing/charts.png' is not allowed: cannot write it (";
    QTest::newRow("picture onto a folder")
        << QStringList{"--png", "."} << "--png: '.' is not allowed: cannot write it (";
    QTest::newRow("picture without a name")
        << QStringList{"--png="} << "--png: '' is not allowed: give the name of the PNG file";
    QTest::newRow("picture too small") << QStringList{"--png", "charts.png", "--size", "99x700"}
                                       << "--size: '99x700' is not allowed: " + sizes;
    QTest::newRow("picture too large") << QStringList{"--png", "charts.png", "--size", "1000x5001"}
                                       << "--size: '1000x5001' is not allowed: " + sizes;
    QTest::newRow("size not WxH") << QStringList{"--png", "charts.png", "--size", "1000*700"}
                                  << "--size: '1000*700' is not allowed: " + sizes;
    QTest::newRow("size without a picture")
        << QStringList{"--size", "800x600"}
        << "--size: '800x600' is not allowed: the option sizes the --png picture and needs it";
    QTest::newRow("picture with a bad input")
        << QStringList{"--png", "charts.png", "--profile", "cave"}
        << "--profile: 'cave' is not allowed: give one of";
    QTest::newRow("a good option before a bad one")
        << QStringList{"--format", "json", "--voltage", "3.001"}
        << "--voltage: '3.001' is not allowed: give a number from 0 to 99.99";
}

// One line on stderr that names the option, the value and what is allowed; exit code 2;
// nothing on stdout and nothing in the working directory.
void TestSim::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = sim(arguments, dir.path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith("pellix-sim: " + message), qPrintable(err));
    QVERIFY(err.endsWith('\n'));
    QCOMPARE(err.count('\n'), 1);
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestSim::solve_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<bool>("area");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("expected"); // -1: not worked out by hand

    QTest::newRow("area, default scenario")
        << QStringList{"--solve", "area"} << defaultInputs() << true << true << -1.0;
    QTest::newRow("capacity, default scenario")
        << QStringList{"--solve", "capacity"} << defaultInputs() << false << true << 66.05;

    SimulationInputs drained = defaultInputs();
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    const QStringList office{"--profile", "indoor-office", "--technology", "amorphous-silicon"};
    QTest::newRow("area, office") << (QStringList{"--solve", "area"} + office) << drained << true
                                  << true << -1.0;
    QTest::newRow("capacity, office: none")
        << (QStringList{"--solve", "capacity"} + office) << drained << false << false << -1.0;

    SimulationInputs idle = defaultInputs();
    idle.consumption = 0;
    QTest::newRow("area, nothing drawn: the minimum")
        << QStringList{"--solve", "area", "--consumption", "0"} << idle << true << true << 0.0;

    SimulationInputs heavy = drained;
    heavy.consumption = 1000000;
    QTest::newRow("area, 1 A in an office: none")
        << (QStringList{"--solve", "area", "--consumption", "1000000"} + office) << heavy << true
        << false << -1.0;

    SimulationInputs december = defaultInputs();
    december.startDate = QDate(2017, 12, 24);
    december.technologyId = ReferenceData::kGalliumArsenideId;
    december.cellArea = 1;
    QTest::newRow("capacity, December start, gallium arsenide")
        << QStringList{"--solve",      "capacity",         "--start", "2017-12-24",
                       "--technology", "gallium-arsenide", "--area",  "1"}
        << december << false << true << -1.0;

    // A surplus in every month: the smallest battery above 0 will do.
    SimulationInputs surplus = defaultInputs();
    surplus.technologyId = ReferenceData::kGalliumArsenideId;
    QTest::newRow("capacity, surplus every month: 0.01")
        << QStringList{"--solve", "capacity", "--technology", "gallium-arsenide"} << surplus
        << false << true << 0.01;
}

// The answer x keeps the battery from running empty and x - 0.01 does not (or x is 0);
// without an answer even the range's maximum fails, and the exit code is 3.
void TestSim::solve()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    QFETCH(bool, area);
    QFETCH(bool, found);
    QFETCH(double, expected);
    const Run run = sim(arguments << "--format"
                                  << "json");
    QCOMPARE(run.exitCode, found ? 0 : 3);
    QVERIFY(run.err.isEmpty());
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    const QJsonValue answer = root.value(area ? "smallestCellArea" : "smallestCapacity");
    const double maximum = area ? Sizing::kMaxCellArea : Sizing::kMaxCapacity;
    if (!found) {
        QVERIFY(answer.isNull());
        QVERIFY(!holds(inputs, area, maximum));
        QVERIFY(!root.value("summary").toObject().value("firstEmptyMonth").isNull());
        return;
    }
    QVERIFY(answer.isDouble());
    const double x = answer.toDouble();
    QCOMPARE(x, std::round(x * 100) / 100);
    QVERIFY(x >= 0 && x <= maximum);
    QVERIFY(holds(inputs, area, x));
    if (expected >= 0)
        QCOMPARE(x, expected);
    if (x > 0)
        QVERIFY2(!holds(inputs, area, std::round(x * 100 - 1) / 100),
                 qPrintable(QString::number(x)));
    // The scenario shown is the solved one.
    const QJsonObject in = root.value("inputs").toObject();
    QVERIFY(in.value(area ? "cellArea" : "batteryCapacity").toDouble() == x);
    QVERIFY(root.value("summary").toObject().value("firstEmptyMonth").isNull());
}

void TestSim::solveFormats()
{
    const Run table = sim({"--solve", "capacity"});
    QCOMPARE(table.exitCode, 0);
    QVERIFY(table.out.startsWith(
        "Smallest battery capacity that never runs the battery empty: 66.05 mAh\n"));
    QVERIFY(QString::fromUtf8(table.out).contains(
        QRegularExpression("Battery capacity +66\\.05 mAh\n")));

    const Run csv = sim({"--solve", "capacity", "--format", "csv"});
    QCOMPARE(csv.exitCode, 0);
    QVERIFY(csv.out.startsWith("summary,value\nsmallestCapacity,66.05\nyearlyHarvest,"));

    const QStringList none{"--solve",       "capacity",     "--profile",
                           "indoor-office", "--technology", "amorphous-silicon"};
    const Run noTable = sim(none);
    QCOMPARE(noTable.exitCode, 3);
    QVERIFY(noTable.out.startsWith(
        "No battery capacity up to 10000.00 mAh keeps the battery from running empty.\n"));
    QVERIFY(QString::fromUtf8(noTable.out)
                .contains(QRegularExpression("Runs empty +first in 2016-07\n")));
    const Run noCsv = sim(QStringList(none) << "--format"
                                            << "csv");
    QCOMPARE(noCsv.exitCode, 3);
    QVERIFY(noCsv.out.startsWith("summary,value\nsmallestCapacity,none\n"));
}

void TestSim::helpAndVersion()
{
    const Run help = sim({"--help"});
    QCOMPARE(help.exitCode, 0);
    for (const char *option :
         {"--consumption", "--voltage", "--capacity", "--initial-charge", "--start", "--profile",
          "--technology", "--area", "--format", "--solve", "--version"})
        QVERIFY2(help.out.contains(option), option);
    QVERIFY(help.out.contains("1000000"));
    QVERIFY(help.out.contains("99.99"));

    const Run version = sim({"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(QRegularExpression("^pellix-sim \\d+\\.\\d+\\.\\d+\n$")
                .match(QString::fromUtf8(version.out))
                .hasMatch());
}

namespace {

// Pixels of the charts' series colour (the default theme's first, a light blue) in a part
// of the picture: the line or the bars drawn there, not just frame, grid and text.
int seriesPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.blue() - c.red() > 80 && c.green() - c.red() > 40)
                ++count;
        }
    }
    return count;
}

} // namespace

void TestSim::png_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    QTest::newRow("default size") << QStringList{"--png", "charts.png"} << QSize(1000, 700);
    QTest::newRow("640x480") << QStringList{"--png=charts.png", "--size=640x480"}
                             << QSize(640, 480);
    QTest::newRow("tall, with another scenario")
        << QStringList{"--size",  "900x1400",   "--png",     "charts.png",
                       "--start", "2017-12-01", "--profile", "outdoor"}
        << QSize(900, 1400);
    QTest::newRow("solved scenario")
        << QStringList{"--solve", "capacity", "--png", "charts.png"} << QSize(1000, 700);
}

// The trajectory across the top, harvest and net side by side below: each of the three
// areas has its series drawn. The usual output still goes to stdout.
void TestSim::png()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const Run run = sim(arguments << "--format"
                                  << "json",
                        dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QVERIFY(QJsonDocument::fromJson(run.out).isObject());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"charts.png"});

    const QImage image(dir.filePath("charts.png"), "PNG");
    QCOMPARE(image.size(), size);
    const int w = size.width();
    const int h = size.height();
    const QRect top(0, 0, w, h / 2);
    const QRect bottomLeft(0, h / 2, w / 2, h - h / 2);
    const QRect bottomRight(w / 2, h / 2, w - w / 2, h - h / 2);
    QVERIFY2(seriesPixels(image, top) > 300, "no line in the trajectory chart");
    QVERIFY2(seriesPixels(image, bottomLeft) > 2000, "no bars in the harvest chart");
    QVERIFY2(seriesPixels(image, bottomRight) > 1000, "no bars in the net chart");
}

// A picture replaces the file as a whole; a run that fails leaves the old one alone.
void TestSim::pngReplacedOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("charts.png");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older picture");
    }
    const Run bad = sim({"--png", path, "--voltage", "120"}, dir.path());
    QCOMPARE(bad.exitCode, 2);
    const Run unreachable = sim({"--png", path, "--solve", "capacity", "--profile", "indoor-office",
                                 "--technology", "amorphous-silicon"},
                                dir.path());
    QCOMPARE(unreachable.exitCode, 3);
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older picture"));
    old.close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"charts.png"});

    const Run good = sim({"--png", path, "--size", "300x200"}, dir.path());
    QCOMPARE(good.exitCode, 0);
    QCOMPARE(QImage(path, "PNG").size(), QSize(300, 200));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"charts.png"});
}

QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
