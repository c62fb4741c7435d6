// The device's own inputs on the command line: what their options and a scenario file read
// into a request, that at their defaults nothing printed changes, how every format shows
// them, that a saved scenario gives the same report byte for byte, and the one line that
// each bad option or file gets.

#include "default_inputs.h"
#include "options.h"
#include "parsedcommandline.h"
#include "report.h"
#include "scenario_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A copy of the arguments gets "--format json" at its end, so callers leave the format out of
// theirs. Text that does not parse gives an empty object, and the lookups made on it then come
// back undefined instead of stopping the test.
QJsonObject jsonFor(const QStringList &arguments)
{
    return QJsonDocument::fromJson(reportFor(QStringList(arguments) << "--format"
                                                                    << "json"))
        .object();
}

// Without a name the state keeps a null string, which is how states given through --load are
// expected. Only the states of a scenario file carry names here.
LoadState state(double current, double seconds, const QString &name = QString())
{
    LoadState s;
    s.name = name;
    s.current = current;
    s.seconds = seconds;
    return s;
}

// A fixture that cannot be written ends the whole program through qFatal, since any later failure
// would only be a consequence of it. The byte count is compared as well, so a short write does not
// pass. WriteOnly truncates, so a path can be written again, and the file is closed when the
// function returns.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// March holds one hour of Normal light, April one of Sunny light and one dark; every other
// month takes the distribution of the three logged hours.
const QByteArray kLog = "timestamp,lux\n"
                        "2026-03-31T23:00:00,500\n"
                        "2026-04-01T00:00:00,20000\n"
                        "2026-04-01T01:00:00,5\n";

// The hours that kLog must give, worked out by hand for a month of 720 hours. All three logged
// hours together hold one Normal, one Sunny and one dark, so each lit category gets 720 / 3 = 240.
// March has its single hour in Normal, hence 720. April has one Sunny hour of two, hence 360, and
// its dark half is counted nowhere. Months are indexed from 0, so March is 2.
IlluminationProfile loggedHours()
{
    IlluminationProfile hours;
    hours.fill({0, 240, 0, 240});
    hours[2] = {0, 720, 0, 0};
    hours[3] = {0, 0, 0, 360};
    return hours;
}

// The record behind device.json, and also the expected value in several tests. Changing a number
// or name here means changing the rows and texts that csv(), json() and table() spell out. The
// profile's name holds both a comma and quotes on purpose: it forces CSV quoting and JSON
// escaping. The load averages (2 × 59 + 5000 × 1) / 60 = 85.3 µA.
SimulationInputs fileScenario()
{
    SimulationInputs in = defaultInputs();
    in.cellArea = 2.5;
    in.selfDischarge = 2;
    in.load = {state(2, 59, QStringLiteral("sleep")), state(5000, 1, QStringLiteral("send"))};
    CustomProfile warehouse;
    warehouse.name = QStringLiteral("Warehouse, hall \"B\"");
    warehouse.hours.fill({0, 240, 0, 0});
    in.customProfile = warehouse;
    in.customTechnology = CustomTechnology{QStringLiteral("My cell"), {{3.1, 35, 420, 5900}}};
    return in;
}

} // namespace

// QTest columns hold their values by meta type, so a column of SimulationInputs in parse_data()
// needs this declaration. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(SimulationInputs)

class TestCliDevice : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots as tests, with two exceptions: initTestCase() runs once before
    // the others, and a slot ending in _data only fills the rows for the test it is named after. A
    // helper placed among the slots would be run as a test, which is why file() stands in the
    // plain private section.
    void initTestCase();
    void parse_data();
    void parse();
    void defaultsChangeNoOutput_data();
    void defaultsChangeNoOutput();
    void table();
    void csv();
    void json();
    void lightLog();
    void answersForTheDevice_data();
    void answersForTheDevice();
    void reserveWording_data();
    void reserveWording();
    void roundTrip_data();
    void roundTrip();
    void badInput_data();
    void badInput();

private:
    // Gives a path inside the temporary directory and creates nothing. The name is read as
    // Latin-1, so keep to plain ASCII names.
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Lives as long as the test object and removes its files when destroyed, so the fixtures serve
    // every test but leave nothing behind.
    QTemporaryDir dir;
};

// Writes the files that the tests share. QtTest runs no other test if this one fails, so the rest
// may take the files for granted.
void TestCliDevice::initTestCase()
{
    QVERIFY(dir.isValid());
    write(file("device.json"), ScenarioFile::write(fileScenario()));
    write(file("defaults.json"), ScenarioFile::write(defaultInputs()));
    write(file("hall.csv"), kLog);
    write(file("negative.csv"), "2026-03-01T08:00:00,20\n2026-03-01T08:01:00,-3\n");
    // Version 3 is one above the highest version the expected message names. If the program learns
    // to read version 3, raise this number and the one in badInput_data().
    write(file("later.json"), R"({"format": "pellix-scenario", "version": 3})");
    write(file("typo.json"),
          R"({"format": "pellix-scenario", "version": 1, "storage": {"selfDischarge": 101}})");
}

// Each row pairs a command line with the full record it must produce. The expected record starts
// from the defaults or from the scenario and changes just the members that the options touch, so
// an option that disturbs another member also fails.
void TestCliDevice::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<SimulationInputs>("inputs");

    // The spellings differ on purpose: a value as its own argument, a value joined by an equals
    // sign, a number without a leading zero and one with trailing zeros. All must reach the same
    // plain numbers.
    SimulationInputs storage = defaultInputs();
    storage.selfDischarge = 2;
    storage.standbyCurrent = 0.5;
    storage.chargeEfficiency = 95;
    QTest::newRow("storage") << QStringList{"--self-discharge", "2", "--standby-current", ".5",
                                            "--charge-efficiency=95.00"}
                             << storage;

    // Covers a number ending in its decimal point, one starting with it, and a current of 0, which
    // is allowed although a duration of 0 is not. The states keep the order in which they were
    // given.
    SimulationInputs load = defaultInputs();
    load.load = {state(2, 59), state(5000, 1), state(0, 0.25)};
    QTest::newRow("a load of three states") << QStringList{"--load", "2:59,5000.:1,0:.25"} << load;

    const SimulationInputs device = fileScenario();
    QTest::newRow("a scenario file") << QStringList{"--scenario", file("device.json")} << device;

    // One option stands before --scenario and one after it. If the file were simply applied at its
    // place in the list, the area of 3 would be overwritten by the file's 2.5.
    SimulationInputs overridden = device;
    overridden.cellArea = 3;
    overridden.selfDischarge = 1;
    QTest::newRow("options beside a scenario replace its values, wherever they stand")
        << QStringList{"--area", "3", "--scenario", file("device.json"), "--self-discharge", "1"}
        << overridden;

    // The load has to be emptied as well as the consumption set, because a load's average takes
    // the place of the consumption and would otherwise still win.
    SimulationInputs consumption = device;
    consumption.consumption = 50;
    consumption.load.clear();
    QTest::newRow("a consumption replaces the scenario's load")
        << QStringList{"--scenario", file("device.json"), "--consumption", "50"} << consumption;

    // Choosing a built-in id also drops the custom record. Resetting both optionals in the
    // expected value checks that the scenario's own profile and cell do not linger beside the
    // chosen ids.
    SimulationInputs builtIn = device;
    builtIn.profileId = ReferenceData::kOutdoorId;
    builtIn.customProfile.reset();
    builtIn.technologyId = ReferenceData::kAmorphousSiliconId;
    builtIn.customTechnology.reset();
    QTest::newRow("a profile and a technology replace the scenario's own")
        << QStringList{"--scenario", file("device.json"), "--profile",
                       "outdoor",    "--technology",      "amorphous-silicon"}
        << builtIn;

    // This reads hall.csv while the rows are being built, which works because initTestCase() has
    // already written it. The profile is dereferenced without a check, so the log must stay
    // readable. The expected value comes from the library's own reader; the hours themselves are
    // checked against hand-made numbers in lightLog().
    SimulationInputs logged = device;
    logged.customProfile = LightLog::customProfile(*LightLog::readFile(file("hall.csv")).profile);
    QTest::newRow("a light log replaces the scenario's profile")
        << QStringList{"--scenario", file("device.json"), "--light-log", file("hall.csv")}
        << logged;
}

void TestCliDevice::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(SimulationInputs, inputs);
    // The leading colons are needed: inside the class the plain name finds this slot and not the
    // free function.
    const Parsed parsed = ::parse(arguments);
    // The error is compared before the outcome so that a failing row shows the program's message
    // and not just two differing outcomes.
    QCOMPARE(parsed.error, QString());
    QCOMPARE(parsed.outcome, SimOptions::Outcome::Run);
    // The scenario file writes every member it has, so equal texts are equal records.
    QCOMPARE(QString::fromUtf8(ScenarioFile::write(parsed.request.inputs)),
             QString::fromUtf8(ScenarioFile::write(inputs)));
}

// Three formats with four scenarios each make twelve rows: a plain run, a solve for the area, a
// solve for the capacity with another profile and cell, and a run with its own start and capacity.
void TestCliDevice::defaultsChangeNoOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    for (const char *format : {"table", "csv", "json"}) {
        const QStringList f{"--format", format};
        QTest::addRow("%s", format) << f;
        QTest::addRow("%s, solve area", format) << (f + QStringList{"--solve", "area"});
        QTest::addRow("%s, solve capacity in an office", format)
            << (f + QStringList{"--solve", "capacity", "--profile", "indoor-office", "--technology",
                                "amorphous-silicon"});
        QTest::addRow("%s, December start", format)
            << (f + QStringList{"--start", "2016-12-01", "--capacity", "150"});
    }
}

// The device's options at their defaults, or a scenario file of the defaults, print what
// the run without them prints, byte for byte.
void TestCliDevice::defaultsChangeNoOutput()
{
    QFETCH(QStringList, arguments);
    // The reference is made in the same run and not stored as text, so a deliberate change of a
    // report's layout does not break this test. What it pins is that explicit defaults and absent
    // options are indistinguishable.
    const QByteArray plain = reportFor(arguments);
    QCOMPARE(reportFor(arguments + QStringList{"--self-discharge", "0", "--standby-current", "0",
                                               "--charge-efficiency", "100"}),
             plain);
    QCOMPARE(reportFor(arguments + QStringList{"--scenario", file("defaults.json")}), plain);
}

// Rows for the device's inputs that are given, each where it belongs; the load replaces the
// consumption; the summary gains the charge lost to self-discharge.
void TestCliDevice::table()
{
    const QString text = QString::fromUtf8(
        reportFor({"--load", "2:59,5000:1", "--standby-current", "0.5", "--self-discharge", "3"}));
    // The part before the first blank line is the block of inputs. Cutting it out keeps the checks
    // below for absent rows from being met by words elsewhere in the report.
    const QString inputs = text.section(QStringLiteral("\n\n"), 0, 0);
    // Whole lines are compared, padding included, so the order of the rows and the alignment of
    // the numbers are fixed too. The second state has no label of its own and continues the Load
    // row.
    QCOMPARE(inputs.split('\n').mid(0, 7),
             (QStringList{"Inputs", "  Load                           2 µA for 59 s",
                          "                              5000 µA for 1 s",
                          "  Load's average current     85.30 µA",
                          "  Standby current             0.50 µA",
                          "  Battery voltage             3.00 V",
                          "  Battery capacity          220.00 mAh"}));
    QVERIFY(inputs.contains("\n  Self-discharge per month    3.00 %\n"));
    // The capital letter and the trailing space matter: the row "Monthly consumption" is still
    // there and must not match.
    QVERIFY(!inputs.contains("Consumption "));
    // The efficiency was left at its default, and the table shows only the device inputs that were
    // given.
    QVERIFY(!inputs.contains("Charge efficiency"));
    // (85.3 + 0.5) × 0.72 = 61.776 mAh.
    QVERIFY(inputs.contains("\n  Monthly consumption        61.78 mAh"));
    // After the charge lost to the full battery.
    QVERIFY(
        text.contains(QRegularExpression("\n  Charge lost to the full battery +\\d+\\.\\d\\d mAh\n"
                                         "  Charge lost to self-discharge +\\d+\\.\\d\\d mAh\n")));

    // The scenario's own profile and cell appear by name with a mark that they are custom, and a
    // state's name follows in brackets. The table prints the quotes as they are; only CSV doubles
    // them.
    const QString own = QString::fromUtf8(reportFor({"--scenario", file("device.json")}));
    QVERIFY(own.contains("\n  Profile                   Warehouse, hall \"B\" (custom)\n"));
    QVERIFY(own.contains(
        "\n  Technology                My cell (custom: 3.1, 35, 420, 5900 µW/cm²)\n"));
    QVERIFY(own.contains("\n                              5000 µA for 1 s (send)\n"));
}

void TestCliDevice::csv()
{
    // Blank lines separate the blocks of the CSV report. Trimming first keeps the end of the text
    // from adding to the last block or making an empty one.
    const QStringList blocks =
        QString::fromUtf8(reportFor({"--scenario", file("device.json"), "--charge-efficiency",
                                     "99.5", "--format", "csv"}))
            .trimmed()
            .split("\n\n");
    // The months, the summary, the design as given and what the months take from it.
    QCOMPARE(blocks.size(), 4);
    // The option beside the file changes one value, so the expected record needs the same change
    // before the model is run for comparison.
    SimulationInputs in = fileScenario();
    in.chargeEfficiency = 99.5;
    const QStringList summaryRows = blocks[1].split('\n');
    // The row for self-discharge must directly follow the one for the full battery. Asking for an
    // index above 0 rejects both a missing row, which gives -1, and a block that starts without a
    // header.
    const int full = summaryRows.indexOf(QRegularExpression("^chargeLostToFullBattery,.*"));
    QVERIFY(full > 0);
    // Reading past the end with value() gives an empty string, so a missing row fails the next
    // check with a message and does not stop the program.
    const QString lost = summaryRows.value(full + 1);
    QVERIFY2(lost.startsWith("chargeLostToSelfDischarge,"), qPrintable(lost));
    QVERIFY(lost.section(',', 1).toDouble() ==
            Summary::summarize(in, EnergyBalance::compute(in)).chargeLostToSelfDischarge);
    // Under the JSON's names, a text quoted where it holds a comma or a quote.
    const QStringList design = blocks[2].split('\n');
    // The name in the first column is the path of the member in the JSON design, with list
    // positions counted from 0: the second state's current is load.1.current and the fourth yield
    // customTechnology.yields.3.
    QCOMPARE(design.value(0), QString("design,value"));
    for (const char *row :
         {"storage.selfDischarge,2", "storage.chargeEfficiency,99.5", "load.0.current,2",
          "load.0.seconds,59", "load.1.current,5000", "load.1.name,send", "load.1.seconds,1",
          "customProfile.name,\"Warehouse, hall \"\"B\"\"\"", "customTechnology.name,My cell",
          "customTechnology.yields.3,5900"})
        QVERIFY2(design.contains(QString::fromUtf8(row)), row);
    QVERIFY(blocks[3].split('\n').contains("applicationCurrent,85.3"));

    // A solved scenario shows its design after its summary too.
    const QStringList solved = QString::fromUtf8(reportFor({"--solve", "area", "--standby-current",
                                                            "2", "--format", "csv"}))
                                   .trimmed()
                                   .split("\n\n");
    // One block fewer than in a plain run, so the design is found at index 1 here and at 2 above.
    QCOMPARE(solved.size(), 3);
    QVERIFY(solved[1].split('\n').contains("storage.standbyCurrent,2"));
}

// JSON shows every device input once one is given, the numbers the model's to the bit.
void TestCliDevice::json()
{
    // Just one device input is given, yet the storage object must list its three members, the
    // other two at their defaults of 0 and 100. Optional parts that were not given stay out
    // altogether, so that a reader can tell "absent" from "empty".
    const QJsonObject root = jsonFor({"--self-discharge", "3"});
    const QJsonObject design = root.value("design").toObject();
    QCOMPARE(design.value("storage").toObject(),
             (QJsonObject{{"selfDischarge", 3}, {"standbyCurrent", 0}, {"chargeEfficiency", 100}}));
    for (const char *absent : {"load", "customProfile", "customTechnology", "schedule"})
        QVERIFY2(!design.contains(absent), absent);
    SimulationInputs in = defaultInputs();
    in.selfDischarge = 3;
    const SimulationResult r = EnergyBalance::compute(in);
    const QJsonObject summary = root.value("summary").toObject();
    QVERIFY(summary.value("chargeLostToSelfDischarge").toDouble() ==
            Summary::summarize(in, r).chargeLostToSelfDischarge);
    // The charges are compared with == and no tolerance. That holds only while the report prints
    // enough digits for the very same double to be read back, so rounding in the JSON would fail
    // here.
    const QJsonArray trajectory = root.value("chargeTrajectory").toArray();
    for (int i = 0; i < 36; ++i)
        QVERIFY(trajectory.at(i).toObject().value("charge").toDouble() ==
                r.chargeTrajectory[std::size_t(i)]);

    // The load's average through the options: (2 × 59 + 5000 × 1) / 60 = 85.3 µA.
    const QJsonObject load = jsonFor({"--load", "2:59,5000:1"});
    // 2 × 59 + 5000 × 1 = 5118 µA·s over 60 s. The expected value is written as that quotient and
    // not as 85.3, so that it rounds as the model's own division does.
    QVERIFY(load.value("monthlyEquivalent").toObject().value("applicationCurrent").toDouble() ==
            5118.0 / 60);
    // 85.3 µA over 720 hours is 61.416 mAh. There is no standby current in this run, which is why
    // table() expects a larger figure for the same load.
    QVERIFY(load.value("monthlyConsumption").toDouble() == 5118.0 / 60 * 720 / 1000);
    QCOMPARE(load.value("design").toObject().value("load").toArray(),
             (QJsonArray{QJsonObject{{"current", 2}, {"seconds", 59}},
                         QJsonObject{{"current", 5000}, {"seconds", 1}}}));
    // Giving a load is enough to bring up the device's figures, but without self-discharge the
    // loss is exactly 0.
    QVERIFY(load.value("summary").toObject().value("chargeLostToSelfDischarge").toDouble() == 0);

    // Quotes in the name must survive being written to the scenario file, read from it, written
    // into the report and parsed again here.
    const QJsonObject own = jsonFor({"--scenario", file("device.json")});
    const QJsonObject ownDesign = own.value("design").toObject();
    QCOMPARE(ownDesign.value("customTechnology").toObject(),
             (QJsonObject{{"name", "My cell"}, {"yields", QJsonArray{3.1, 35, 420, 5900}}}));
    QCOMPARE(ownDesign.value("customProfile").toObject().value("name").toString(),
             QString("Warehouse, hall \"B\""));
}

// --light-log: the log binned by hand, shown whole in JSON and named after the file.
void TestCliDevice::lightLog()
{
    // The profile takes its name from the file without the extension, hence "hall" for hall.csv.
    const QJsonObject root = jsonFor({"--light-log", file("hall.csv")});
    const QJsonObject profile = root.value("design").toObject().value("customProfile").toObject();
    QCOMPARE(profile.value("name").toString(), QString("hall"));
    const QJsonArray hours = profile.value("hours").toArray();
    QCOMPARE(hours.size(), 12);
    const IlluminationProfile expected = loggedHours();
    // Comparing exactly is possible because the expected shares, 240, 360 and 720, are whole
    // numbers.
    for (int m = 0; m < 12; ++m) {
        const QJsonArray month = hours.at(m).toArray();
        QCOMPARE(month.size(), 4);
        for (int c = 0; c < 4; ++c)
            QVERIFY2(month.at(c).toDouble() == expected[std::size_t(m)][std::size_t(c)],
                     qPrintable(QStringLiteral("month %1, category %2").arg(m).arg(c)));
    }
    // A profile built by hand from the expected hours, its third member left empty, must harvest
    // the same as the one the program binned from the log. This ties the displayed hours to the
    // ones the model used.
    SimulationInputs in = defaultInputs();
    in.customProfile = CustomProfile{QStringLiteral("hall"), expected, {}};
    const SimulationResult r = EnergyBalance::compute(in);
    const QJsonArray harvest = root.value("monthlyHarvest").toArray();
    for (int m = 0; m < 12; ++m)
        QVERIFY(harvest.at(m).toDouble() == r.monthlyHarvest[std::size_t(m)]);

    QVERIFY(QString::fromUtf8(reportFor({"--light-log", file("hall.csv")}))
                .contains("\n  Profile              hall (custom)\n"));
    // The design, with the log by its absolute path, then what the profile rests on.
    const QByteArray csv = reportFor({"--light-log", file("hall.csv"), "--format", "csv"});
    // The path is searched for as it stands, without quotes, so this relies on the temporary
    // directory's path holding no comma or quote.
    QVERIFY(csv.contains("\ncustomProfile.lightLog.path," + file("hall.csv").toUtf8() + "\n"));
    QVERIFY(csv.contains("\ncustomProfile.name,hall\n"));
    QVERIFY(csv.contains("\n\nlight_log,value\nreadings,"));
}

// The rows combine losses, loads and reserves that lead to different verdicts: some run for ever,
// some fall to the reserve within the 36 months and one only years later. Each row must give at
// least one device input, which the test itself checks.
void TestCliDevice::answersForTheDevice_data()
{
    QTest::addColumn<QStringList>("device");
    QTest::newRow("3 % self-discharge") << QStringList{"--self-discharge", "3"};
    QTest::newRow("standby, efficiency and a load") << QStringList{
        "--standby-current", "1.5", "--charge-efficiency", "92", "--load", "2:59,5000:1"};
    QTest::newRow("a file's custom profile and cell, 2 %")
        << QStringList{"--scenario", "FILE:device.json"};
    QTest::newRow("every loss at once, from 60 mAh")
        << QStringList{"--self-discharge",    "1",  "--standby-current", "4",
                       "--charge-efficiency", "95", "--initial-charge",  "60"};
    QTest::newRow("a reserve it falls to") << QStringList{"--reserve", "154"};
    QTest::newRow("a reserve it keeps, 2 %")
        << QStringList{"--reserve", "40", "--self-discharge", "2"};
    QTest::newRow("a reserve it falls to years on")
        << QStringList{"--reserve", "10", "--consumption", "149.5"};
}

// The summary's verdict and areas, --solve for either horizon and --map answer for the
// device's inputs, each the model's own answer for them to the bit.
void TestCliDevice::answersForTheDevice()
{
    QFETCH(QStringList, device);
    // The fetched list is a local copy, so rewriting it leaves the row's data alone. Cutting five
    // characters removes the marker "FILE:" and leaves the bare file name, which then becomes a
    // path in the temporary directory.
    for (QString &argument : device)
        if (argument.startsWith("FILE:"))
            argument = dir.filePath(argument.mid(5));
    const Parsed parsed = ::parse(device);
    QCOMPARE(int(parsed.outcome), int(SimOptions::Outcome::Run));
    const SimulationInputs in = parsed.request.inputs;
    // Guards the rows: one that gave no device input would pass without testing what this function
    // is about.
    QVERIFY(Scenario::hasDeviceInputs(in));
    const SimulationResult r = EnergyBalance::compute(in);

    const QJsonObject summary = jsonFor(device).value("summary").toObject();
    // The expected answers come from calling the model directly with the parsed inputs. The test
    // therefore shows that the report passes the device's inputs on everywhere, not that the
    // model's numbers are right.
    const Endurance::Verdict v = Endurance::assess(in, r);
    QCOMPARE(summary.value("runsForever").toBool(), v.runsForever);
    // The month is null exactly when the design runs for ever, so a reader needs no special text
    // for "never" in JSON.
    QCOMPARE(summary.value("runsEmptyIn").isNull(), v.runsForever);
    // The model counts months from the start date, the report names them; this turns an index into
    // the same text, such as 2017-02.
    const auto monthOf = [&](std::int64_t index) {
        return DesignFigures::isoMonthText(Endurance::monthOf(in.startDate, index));
    };
    if (!v.runsForever)
        QCOMPARE(summary.value("runsEmptyIn").toString(), monthOf(v.firstEmptyIndex));
    // The summary covers just the 36 months, the verdict any time after them too. A design that
    // first fails in 2030 therefore has a runsEmptyIn but a null firstEmptyMonth, so the two are
    // checked separately.
    const SimulationSummary s = Summary::summarize(in, r);
    if (s.runsEmpty())
        QCOMPARE(summary.value("firstEmptyMonth").toString(), monthOf(s.firstEmptyIndex));
    else
        QVERIFY(summary.value("firstEmptyMonth").isNull());
    // An area that does not exist is an empty optional in the model and must be null in the
    // report, not 0. The key serves as the message when a check fails.
    for (const auto &[key, area] :
         {std::pair{"energyNeutralArea", Endurance::energyNeutralArea(in)},
          std::pair{"noDeficitArea", Endurance::noDeficitArea(in)}})
        QVERIFY2(area ? summary.value(key).toDouble() == *area : summary.value(key).isNull(), key);
    QVERIFY(summary.contains("chargeLostToSelfDischarge"));
    QVERIFY(summary.value("chargeLostToSelfDischarge").toDouble() ==
            Summary::summarize(in, r).chargeLostToSelfDischarge);

    // Goes through the program's own tables of choices, so a quantity or horizon added there is
    // tested here without a change.
    for (const SimOptions::SolveChoice &solve : SimOptions::kSolveChoices) {
        // A supercapacitor's capacitance is no battery's (its refusal: tst_cli_hourly).
        if (solve.quantity == Sizing::Quantity::Capacitance)
            continue;
        for (const SimOptions::HorizonChoice &horizon : SimOptions::kHorizonChoices) {
            const QJsonObject root =
                jsonFor(device + QStringList{"--solve", solve.key, "--horizon", horizon.key});
            const Sizing::Solution expected = Sizing::solve(in, solve.quantity, horizon.criterion);
            const QJsonValue answer = root.value(solve.answerKey);
            // No solution must show as null. Where there is one, the number has to be the same
            // double that the solver returned.
            QVERIFY2(expected.value ? answer.toDouble() == *expected.value : answer.isNull(),
                     solve.key);
            // Runs the model again on the inputs the solver hands back: they must meet the
            // criterion when a value was found and miss it when none was. An answer that the
            // report and the solver share, but that does not work, fails here.
            QCOMPARE(Sizing::meets(expected.inputs, EnergyBalance::compute(expected.inputs),
                                   horizon.criterion),
                     bool(expected.value));
        }
    }

    // The map is asked for on a copy of the request, so the parsed one stays as the command line
    // gave it. Setting a path is what makes the report include a map.
    SimRequest mapped = parsed.request;
    mapped.mapPath = QStringLiteral("map.csv");
    const SimReport::Report report = SimReport::forRequest(mapped);
    QVERIFY(report.assessment.map);
    const Endurance::FeasibilityMap expected =
        Endurance::feasibilityMap(in, Endurance::mapRangesAround(in));
    // Equal CSV text covers the axes and the layout of the map, the second comparison the outcome
    // of each cell.
    QCOMPARE(Endurance::mapCsv(*report.assessment.map), Endurance::mapCsv(expected));
    QVERIFY(report.assessment.map->outcomes == expected.outcomes);
}

// The patterns are regular expressions for single lines, so points and other special characters in
// them need escaping. The CSV column holds two answers joined by a comma, the one for the 36
// months first.
void TestCliDevice::reserveWording_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines"); // patterns of whole lines of the table
    QTest::addColumn<QString>("csvEmpty");  // firstEmptyMonth and runsEmptyIn in CSV

    // The default design's lowest charge is 153.95 mAh, in February 2017 and 2018.
    QTest::newRow("falls to the reserve in the 36 months")
        << QStringList{"--reserve", "154"}
        << QStringList{"  Reserve +154\\.00 mAh", "2017-02 .* 153\\.95  reserve",
                       "2018-02 .* 153\\.95  reserve",
                       "  Runs empty in the 36 months +falls to the reserve of 154\\.00 mAh in "
                       "2017-02",
                       "  Runs for ever +no, falls to the reserve of 154\\.00 mAh in 2017-02"}
        << "2017-02,2017-02";
    // A reserve equal to the lowest charge as printed still counts as kept. The pattern ends after
    // 153.95, and as the test requires the line to end there, it also shows that the month carries
    // no "reserve" mark.
    QTest::newRow("keeps the reserve")
        << QStringList{"--reserve", "153.95"}
        << QStringList{"2017-02 .* 153\\.95", "  Runs empty in the 36 months +never",
                       "  Runs for ever +yes"}
        << "never,never";
    // At 1.39 cm² the year loses 5.48 mAh: February falls below 10 mAh in 2030.
    QTest::newRow("falls to the reserve after the 36 months")
        << QStringList{"--reserve", "10", "--area", "1.39"}
        << QStringList{"  Runs empty in the 36 months +never",
                       "  Runs for ever +no, falls to the reserve of 10\\.00 mAh in 2030-02"}
        << "never,2030-02";
    // Without a reserve the words are the same as ever.
    QTest::newRow("reserve 0") << QStringList{"--reserve",    "0",
                                              "--profile",    "indoor-office",
                                              "--technology", "amorphous-silicon"}
                               << QStringList{"2016-07 .* 0\\.00  empty",
                                              "  Runs empty in the 36 months +first in 2016-07",
                                              "  Runs for ever +no, empty in 2016-07"}
                               << "2016-07,2016-07";
}

// A design with a reserve says where it falls to it, in the months and in the summary.
void TestCliDevice::reserveWording()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    QFETCH(QString, csvEmpty);
    // The table has to be made first: the CSV call below appends its format to the same list,
    // which would change this report.
    const QString table = QString::fromUtf8(reportFor(arguments));
    // Each pattern is anchored by a line break on both sides, and a point does not match a line
    // break, so a pattern cannot match part of a line or run across two.
    for (const QString &line : lines)
        QVERIFY2(table.contains(
                     QRegularExpression(QStringLiteral("(^|\\n)") + line + QStringLiteral("\\n"))),
                 qPrintable(line + QStringLiteral(" not in:\n") + table));
    const QString csv = QString::fromUtf8(reportFor(arguments << "--format"
                                                              << "csv"));
    // The line break before the key keeps it from matching inside a longer name, and the one after
    // the value rejects anything that follows it.
    const QStringList empty = csvEmpty.split(',');
    QVERIFY2(csv.contains(QStringLiteral("\nfirstEmptyMonth,") + empty[0] + '\n'), qPrintable(csv));
    QVERIFY2(csv.contains(QStringLiteral("\nrunsEmptyIn,") + empty[1] + '\n'), qPrintable(csv));
}

// The second column repeats what a scenario file does not store, the format and the question asked
// with --solve. Inputs must not be repeated there, or they would hide a value lost in saving.
void TestCliDevice::roundTrip_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("others"); // what is not an input
    // The numbers are chosen to be awkward: the load averages (1.5 × 3599 + 25000 × 1) / 3600 =
    // 8.44402… µA, which has no short decimal form. Saving a rounded average in place of the
    // states would show in the report.
    const QStringList device{
        "--self-discharge", "2.5",  "--standby-current",   "0.75", "--load",  "1.5:3599,25000:1",
        "--area",           "0.75", "--charge-efficiency", "92",   "--start", "2016-12-24"};
    for (const char *format : {"table", "csv", "json"}) {
        const QStringList f{"--format", format};
        QTest::addRow("%s, every storage input and a load", format) << (device + f) << f;
        QTest::addRow("%s, a light log", format)
            << (QStringList{"--light-log", file("hall.csv")} + f) << f;
        // The capacity of 80 is left out of the second column, so it can come only from the saved
        // file.
        QTest::addRow("%s, a scenario with options beside it", format)
            << (QStringList{"--scenario", file("device.json"), "--capacity", "80"} + f) << f;
        QTest::addRow("%s, solved for the capacity", format)
            << (device + f + QStringList{"--solve", "capacity"})
            << (f + QStringList{"--solve", "capacity"});
    }
}

// The scenario that a run saves, read with the same other options, prints the same report.
void TestCliDevice::roundTrip()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, others);
    const Parsed parsed = ::parse(arguments);
    QCOMPARE(parsed.outcome, SimOptions::Outcome::Run);
    // Each row overwrites the same file, which works because it is read again before the next row
    // starts.
    const QString saved = file("saved.json");
    write(saved, ScenarioFile::write(parsed.request.inputs));
    const QByteArray again = reportFor(QStringList{"--scenario", saved} + others);
    // A scenario keeps the light log too, and reads what its readings were again.
    QCOMPARE(again, SimReport::forRequest(parsed.request).text);
}

// The whole message is compared, so these rows fix its wording, and a reworded message has to be
// changed here as well. Texts that several rows share are held in variables.
void TestCliDevice::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString percent = QStringLiteral("give a number from 0 to 100 with at most two decimals");
    const QString states = QStringLiteral(
        "give CURRENT:SECONDS[,CURRENT:SECONDS...], each current in µA from 0 to 1000000 and "
        "each duration in s above 0, such as 2:59,5000:1");
    // Gives the rows the short form of a call with a braced list.
    auto row = [](const char *name, const QStringList &arguments, const QString &error) {
        QTest::newRow(name) << arguments << error;
    };

    row("self-discharge above 100", {"--self-discharge", "100.01"},
        "--self-discharge: '100.01' is not allowed: " + percent);
    row("negative charge efficiency", {"--charge-efficiency", "-5"},
        "--charge-efficiency: '-5' is not allowed: " + percent);
    row("standby current of three decimals", {"--standby-current", "0.125"},
        "--standby-current: '0.125' is not allowed: give a number from 0 to 1000000 with at "
        "most two decimals");

    row("a load without a duration", {"--load", "2"}, "--load: '2' is not allowed: " + states);
    row("a load with a trailing comma", {"--load", "2:59,"},
        "--load: '2:59,' is not allowed: " + states);
    row("a load with a negative duration", {"--load", "2:-1"},
        "--load: '2:-1' is not allowed: " + states);
    row("a load with an exponent", {"--load", "1e3:1"},
        "--load: '1e3:1' is not allowed: " + states);
    row("a load with spaces", {"--load", "2:59, 5000:1"},
        "--load: '2:59, 5000:1' is not allowed: " + states);
    // Four hundred nines are well formed but exceed the largest double, about 1.8e308. The value
    // must be refused like a malformed one and not be carried on as infinity.
    row("a current beyond a double", {"--load", QString(400, QLatin1Char('9')) + ":1"},
        "--load: '" + QString(400, QLatin1Char('9')) + ":1' is not allowed: " + states);
    // Here the text has the right form and the value itself is refused, so the message names the
    // state at fault, counted from 1, and not the general form.
    row("a duration of 0", {"--load", "2:59,5000:0"},
        "--load: '2:59,5000:0' is not allowed: state 2: the duration must be a number above 0 "
        "s, not 0");
    // The message prints the number in its short form, so 2000000 comes out as 2e+06.
    row("a current above the consumption's range", {"--load", "2000000:1"},
        "--load: '2000000:1' is not allowed: state 1: the current must be a number from 0 to "
        "1000000 µA, not 2e+06");
    // The option that would lose its effect is the one named in the message, whichever order the
    // two stand in here. The light log beside a profile below follows the same pattern.
    row("a load beside a consumption", {"--consumption", "100", "--load", "2:59"},
        "--consumption: '100' is not allowed: the option cannot be given with --load, whose "
        "average current takes the place of the consumption");

    row("a light log that is not there", {"--light-log", "no-such.csv"},
        "--light-log: 'no-such.csv': cannot read: No such file or directory");
    row("a light log with a negative reading", {"--light-log", file("negative.csv")},
        "--light-log: '" + file("negative.csv") + "': line 2: the lux value '-3' is negative");
    row("a light column without a light log", {"--light-column", "lux"},
        "--light-column: 'lux' is not allowed: give it with --light-log");
    row("a light column the header does not name",
        {"--light-log", file("hall.csv"), "--light-column", "Sensor 2"},
        "--light-log: '" + file("hall.csv") +
            "': line 1: the header 'timestamp,lux' names no column 'Sensor 2'");
    row("a light log beside a profile", {"--light-log", file("hall.csv"), "--profile", "outdoor"},
        "--profile: 'outdoor' is not allowed: the option cannot be given with --light-log, "
        "which takes the place of the profile");

    row("a scenario that is not there", {"--scenario", "no-such.json"},
        "--scenario: 'no-such.json': cannot read: No such file or directory");
    row("a scenario of a later version", {"--scenario", file("later.json")},
        "--scenario: '" + file("later.json") +
            "': version: 3 is a later version than this program reads (it reads versions 1 to 2)");
    // The value 101 is refused with the same wording as the option's, led by the member's path in
    // the file in place of an option's name.
    row("a scenario with a bad value", {"--scenario", file("typo.json")},
        "--scenario: '" + file("typo.json") + "': storage.selfDischarge: " + percent);
    // The line break is shown as a backslash and an n, which keeps the error to a single line. The
    // name is refused for its control character, not for a missing file.
    row("a scenario's name with a line break", {"--scenario", "a\nb.json"},
        "--scenario: 'a\\nb.json': the name holds a control character");
}

// The outcome is checked as well as the text, so a run that reports a problem but would go on
// regardless also fails.
void TestCliDevice::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const Parsed parsed = ::parse(arguments);
    QCOMPARE(parsed.outcome, SimOptions::Outcome::Error);
    QCOMPARE(parsed.error, error);
}

// Runs the tests with a core application, so no display is needed. The moc file included after it
// belongs here because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCliDevice)
#include "tst_cli_device.moc"
