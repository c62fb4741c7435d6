// The real pellix-sim with scenario files and light logs: a scenario it saves reads back to
// the same output byte for byte; the file is replaced only once complete, and a write that
// fails is exit code 1; a bad file or option is one line, exit code 2, and nothing written.

#include "../cli/parsedcommandline.h"
#include "designfigures.h"
#include "options.h"
#include "report.h"
#include "scenario_file.h"
#include "simrunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries, QDir::Name);
}

const QByteArray kLog = "timestamp,lux\n"
                        "2026-06-01T08:00:00+02:00,800\n"
                        "2026-06-01T08:30:00+02:00,12000\n"
                        "2026-06-01T09:00:00+02:00,3\n";

const QByteArray kOlder = "an older scenario";

// Every number input of the vocabulary.
std::vector<const Scenario::NumberInput *> allNumberInputs()
{
    std::vector<const Scenario::NumberInput *> all;
    auto add = [&all](const auto &group) { all.insert(all.end(), group.begin(), group.end()); };
    add(Scenario::kNumberInputs);
    add(Scenario::kStorageInputs);
    add(Scenario::kThresholdInputs);
    add(Scenario::kSupercapacitorInputs);
    return all;
}

// Every leaf of a JSON value by its way from the top, "storage.kind", "load.0.current".
void leaves(QMap<QString, QJsonValue> &into, const QString &key, const QJsonValue &value)
{
    const QString prefix = key.isEmpty() ? key : key + '.';
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            leaves(into, prefix + it.key(), it.value());
    } else if (value.isArray()) {
        for (int i = 0; i < value.toArray().size(); ++i)
            leaves(into, prefix + QString::number(i), value.toArray().at(i));
    } else {
        into.insert(key, value);
    }
}

// The rows "key,value" of a CSV block after its header, a quoted cell unquoted and a
// formula's apostrophe taken off.
QMap<QString, QString> csvBlock(const QString &csv, const QString &header)
{
    QMap<QString, QString> rows;
    const int start = csv.indexOf("\n\n" + header + "\n");
    if (start < 0)
        return rows;
    const int end = csv.indexOf("\n\n", start + 2);
    static const QRegularExpression row("^([^,]*),(\"(?:[^\"]|\"\")*\"|.*)$");
    for (const QString &line :
         csv.mid(start + 2, end < 0 ? -1 : end - start - 2).split('\n').mid(1)) {
        const QRegularExpressionMatch m = row.match(line);
        QString value = m.captured(2);
        if (value.startsWith('"'))
            value = value.mid(1, value.size() - 2).replace("\"\"", "\"");
        if (value.startsWith('\''))
            value.remove(0, 1);
        rows.insert(m.captured(1), value);
    }
    return rows;
}

// The rows of the table's inputs as label and value; a row without a label continues the one
// above it.
QList<QPair<QString, QString>> tableInputs(const QString &table)
{
    QList<QPair<QString, QString>> rows;
    static const QRegularExpression row("^  (\\S.*?) {2,}(\\S.*)$|^ {3,}(\\S.*)$");
    for (const QString &line : table.section("\n\n", 0, 0).split('\n').mid(1)) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.captured(1).isEmpty())
            rows.append({m.captured(1), m.captured(2)});
        else if (!rows.isEmpty())
            rows.append({rows.last().first, m.captured(3)});
    }
    return rows;
}

} // namespace

class TestSimScenario : public QObject
{
    Q_OBJECT

private:
    static void designs();

private slots:
    void saveAndReadBack_data();
    void saveAndReadBack();
    void savedEvenWhenNothingSuffices();
    void designReadsBack_data() { designs(); }
    void designReadsBack();
    void givenInEveryFormat_data() { designs(); }
    void givenInEveryFormat();
    void failedSaves_data();
    void failedSaves();
    void badInput_data();
    void badInput();
};

void TestSimScenario::saveAndReadBack_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QStringList>("others");
    for (const char *format : {"table", "csv", "json"}) {
        const QStringList f{"--format", format};
        QTest::addRow("%s, defaults", format) << QStringList() << f;
        QTest::addRow("%s, the device's own", format)
            << QStringList{"--self-discharge", "2",           "--standby-current",   "0.5",
                           "--load",           "2:59,5000:1", "--charge-efficiency", "95"}
            << f;
        QTest::addRow("%s, a light log", format)
            << QStringList{"--light-log", "june.csv", "--capacity", "40"} << f;
        QTest::addRow("%s, solved", format)
            << QStringList{"--self-discharge", "1.5", "--profile", "outdoor"}
            << (f + QStringList{"--solve", "area"});
    }
}

// A run saves its scenario and prints what it would print without saving; the scenario
// read back with the same other options prints the same, byte for byte.
void TestSimScenario::saveAndReadBack()
{
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, others);
    QTemporaryDir dir;
    write(dir.filePath("june.csv"), kLog);

    const QStringList arguments = inputs + others;
    const SimRequest request = acceptedRequest(
        QStringList(arguments).replaceInStrings("june.csv", dir.filePath("june.csv")));
    const QByteArray expected = SimReport::forRequest(request).text;
    const Run saved = sim(arguments + QStringList{"--save-scenario", "run.json"}, dir.path());
    QCOMPARE(saved.exitCode, 0);
    // A light log of a few hours warns of what its profile rests on, and only that.
    QByteArray warnings;
    if (request.lightLog)
        for (const QString &line : LightLog::coverageWarnings(*request.lightLog))
            warnings += "pellix-sim: warning: --light-log: " + line.toUtf8() + '\n';
    QCOMPARE(saved.err, warnings);
    QCOMPARE(saved.out, expected);
    QCOMPARE(entries(dir), (QStringList{"june.csv", "run.json"}));
    // A light log beside the scenario is named by its path from there.
    QCOMPARE(contents(dir.filePath("run.json")), ScenarioFile::write(request.inputs, dir.path()));

    // Read back, it prints the same, what a light log rested on too (the scenario reads
    // the log again), without the warnings the import gave.
    const Run read = sim(QStringList{"--scenario", "run.json"} + others, dir.path());
    QCOMPARE(read.exitCode, 0);
    QVERIFY2(read.err.isEmpty(), read.err.constData());
    QCOMPARE(read.out, saved.out);
}

// Exit code 3 answers the sizing question; the scenario it was asked of is still saved.
void TestSimScenario::savedEvenWhenNothingSuffices()
{
    QTemporaryDir dir;
    const QStringList office{"--profile", "indoor-office", "--technology", "amorphous-silicon"};
    const Run run =
        sim(office + QStringList{"--solve", "capacity", "--save-scenario", "s.json"}, dir.path());
    QCOMPARE(run.exitCode, 3);
    const Run again = sim({"--scenario", "s.json", "--solve", "capacity"}, dir.path());
    QCOMPARE(again.exitCode, 3);
    QCOMPARE(again.out, run.out);
}

// The five kinds of design whose inputs an output has to echo as given.
void TestSimScenario::designs()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("a battery") << QStringList{
        "--capacity", "40", "--self-discharge", "3", "--standby-current",   "2",
        "--reserve",  "5",  "--restart-charge", "8", "--charge-efficiency", "95"};
    QTest::newRow("a supercapacitor") << QStringList{"--storage",
                                                     "supercapacitor",
                                                     "--capacitance",
                                                     "0.47",
                                                     "--max-voltage",
                                                     "5",
                                                     "--min-voltage",
                                                     "2.2",
                                                     "--leakage-current",
                                                     "1",
                                                     "--initial-voltage",
                                                     "4",
                                                     "--consumption",
                                                     "15",
                                                     "--area",
                                                     "10"};
    QTest::newRow("a schedule") << QStringList{
        "--schedule", "days=mon-fri,from=08:00,to=18:00,lux=400;days=sat,from=10:00,to=12:30,"
                      "lux=150"};
    QTest::newRow("a light log") << QStringList{"--light-log", "june.csv", "--capacity", "40"};
    QTest::newRow("a load") << QStringList{"--load", "2:59,5000:1", "--area", "3"};
}

// The JSON's design, saved alone in another folder and read back, gives the same output to
// the byte, the hour-by-hour answers with it.
void TestSimScenario::designReadsBack()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    write(dir.filePath("june.csv"), kLog);
    QVERIFY(QDir(dir.path()).mkdir("elsewhere"));
    const QStringList json{"--format", "json", "--resolution", "hour"};
    const Run given = sim(arguments + json, dir.path());
    QCOMPARE(given.exitCode, 0);
    const QJsonObject design =
        QJsonDocument::fromJson(given.out).object().value("design").toObject();
    QCOMPARE(design.value("format").toString(), QString("pellix-scenario"));
    write(dir.filePath("elsewhere/design.json"), QJsonDocument(design).toJson());

    const Run read = sim(QStringList{"--scenario", "elsewhere/design.json"} + json, dir.path());
    QCOMPARE(read.exitCode, 0);
    QVERIFY2(read.err.isEmpty(), read.err.constData());
    QCOMPARE(read.out, given.out);
}

// The table and CSV show the values of the JSON's design, CSV under the same names; nothing
// the months derive stands in the table under an input's name.
void TestSimScenario::givenInEveryFormat()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    write(dir.filePath("june.csv"), kLog);
    auto output = [&](const char *format) {
        const Run run = sim(arguments + QStringList{"--format", format}, dir.path());
        return run.exitCode == 0 ? QString::fromUtf8(run.out) : QString();
    };
    const QJsonObject design =
        QJsonDocument::fromJson(output("json").toUtf8()).object().value("design").toObject();
    QVERIFY(!design.isEmpty());
    QMap<QString, QJsonValue> given;
    leaves(given, QString(), design);

    const QMap<QString, QString> csv = csvBlock(output("csv"), "design,value");
    QCOMPARE(csv.keys(), given.keys());
    for (auto it = given.begin(); it != given.end(); ++it) {
        const QString cell = csv.value(it.key());
        QVERIFY2(it->isDouble() ? cell.toDouble() == it->toDouble() : cell == it->toString(),
                 qPrintable(it.key() + ": " + cell));
    }

    // Each input's row in the table holds its given value; the device's own show where given.
    const QList<QPair<QString, QString>> rows = tableInputs(output("table"));
    QVERIFY(!rows.isEmpty());
    const SimulationInputs inputs = *ScenarioFile::read(QJsonDocument(design).toJson()).inputs;
    int numbers = 0;
    for (const auto &[label, value] : rows) {
        for (const Scenario::NumberInput *input : allNumberInputs())
            if (label == QString::fromUtf8(input->label)) {
                QCOMPARE(value, DesignFigures::valueText(*input, inputs.*input->field));
                ++numbers;
            }
    }
    QVERIFY(numbers >= 2);
    for (const Scenario::NumberInput *input : allNumberInputs()) {
        const bool battery =
            std::find(Scenario::kBatteryOnlyInputs.begin(), Scenario::kBatteryOnlyInputs.end(),
                      input) != Scenario::kBatteryOnlyInputs.end();
        if (Scenario::isDefault(*input, inputs) ||
            (battery && inputs.storageKind == kSupercapacitorStorage))
            continue;
        const QPair<QString, QString> row{QString::fromUtf8(input->label),
                                          DesignFigures::valueText(*input, inputs.*input->field)};
        QVERIFY2(rows.contains(row), input->label);
    }
    // A schedule's rules as --schedule takes them, a load's states, a profile's name.
    QStringList rules;
    for (const QJsonValue &rule : design.value("schedule").toArray()) {
        const QJsonObject r = rule.toObject();
        rules << QString("days=%1,from=%2,to=%3,lux=%4")
                     .arg(r.value("days").toString(), r.value("from").toString(),
                          r.value("to").toString(), QString::number(r.value("lux").toDouble()));
    }
    QStringList tableRules;
    for (const auto &[label, value] : rows)
        if (label == QString::fromUtf8(Scenario::kSchedule.label))
            tableRules << value;
    QCOMPARE(tableRules, rules);
    for (const QJsonValue &state : design.value("load").toArray())
        QVERIFY(rows.contains({"Load", DesignFigures::loadStateText(
                                           {state.toObject().value("name").toString(),
                                            state.toObject().value("current").toDouble(),
                                            state.toObject().value("seconds").toDouble()})}));
    if (design.contains("customProfile"))
        QVERIFY(rows.contains(
            {"Profile",
             design.value("customProfile").toObject().value("name").toString() + " (custom)"}));
}

void TestSimScenario::failedSaves_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("prelude");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error");
    QTest::newRow("a file size limit")
        << QStringList{"--save-scenario", "s.json"} << "trap '' XFSZ; ulimit -f 0" << 1
        << "pellix-sim: cannot write 's.json': File too large\n";
    QTest::newRow("a full device") << QStringList{"--save-scenario", "/dev/full"} << QString() << 1
                                   << "pellix-sim: cannot write '/dev/full': No space left on "
                                      "device\n";
    QTest::newRow("a folder that is not there")
        << QStringList{"--save-scenario", "no/such/s.json"} << QString() << 2
        << "pellix-sim: --save-scenario: 'no/such/s.json': there is no folder '";
    QString states = QStringLiteral("1:1");
    for (int i = 1; i < 15000; ++i)
        states += QStringLiteral(",1:1");
    QTest::newRow("larger than a scenario file may be")
        << QStringList{"--save-scenario", "s.json", "--load", states} << QString() << 2
        << "pellix-sim: --save-scenario: 's.json': it would take 1080466 bytes, more than the 1 "
           "MiB that a scenario file may hold, with a load of 15000 states\n";
    QTest::newRow("a bad option beside it")
        << QStringList{"--save-scenario", "s.json", "--self-discharge", "200"} << QString() << 2
        << "pellix-sim: --self-discharge: '200' is not allowed: give a number from 0 to 100";
}

// Nothing on the standard output, one line on stderr, and an older scenario of the same
// name left as it was, with nothing beside it.
void TestSimScenario::failedSaves()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, prelude);
    QFETCH(int, exitCode);
    QFETCH(QString, error);
    QTemporaryDir dir;
    write(dir.filePath("s.json"), kOlder);
    RunSetting setting;
    setting.workingDirectory = dir.path();
    setting.shellPrelude = prelude;
    const Run run = sim(arguments, setting);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    QVERIFY2(QString::fromUtf8(run.err).startsWith(error), run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
    QCOMPARE(contents(dir.filePath("s.json")), kOlder);
    QCOMPARE(entries(dir), QStringList{"s.json"});
}

void TestSimScenario::badInput_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QByteArray good = ScenarioFile::write(Scenario::defaultInputs());
    const QStringList withScenario{"--scenario", "in.json"};
    const QStringList withLog{"--light-log", "in.csv"};
    auto row = [](const char *name, const QByteArray &scenario, const QByteArray &log,
                  const QStringList &arguments, const QString &error) {
        QTest::newRow(name) << scenario << log << arguments << error;
    };
    row("not JSON", "{", kLog, withScenario,
        "--scenario: 'in.json': the file is not JSON: unterminated object at line 1, column 2");
    row("a typo", R"({"format": "pellix-scenario", "version": 1, "input": {}})", kLog, withScenario,
        "--scenario: 'in.json': input: unknown member;");
    row("a later version", R"({"format": "pellix-scenario", "version": 7})", kLog, withScenario,
        "--scenario: 'in.json': version: 7 is a later version than this program reads (it "
        "reads versions 1 to 2)");
    row("a month of 721 hours",
        R"({"format": "pellix-scenario", "version": 1, "customProfile": {"name": "W", "hours":
            [[721, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0],
             [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0],
             [0, 0, 0, 0], [0, 0, 0, 0]]}})",
        kLog, withScenario,
        "--scenario: 'in.json': customProfile.hours[0][0]: give a number from 0 to 720");
    row("binary noise", QByteArray("\x00\xff\x1b[2J", 6), kLog, withScenario,
        "--scenario: 'in.json': the file is not JSON:");
    row("a timestamp that goes backwards", good,
        "2026-06-01T08:00:00,800\n2026-06-01T07:00:00,800\n", withLog,
        "--light-log: 'in.csv': line 2: '2026-06-01T07:00:00' is earlier than "
        "'2026-06-01T08:00:00' on line 1");
    row("a log without a reading", good, "timestamp,lux\n", withLog,
        "--light-log: 'in.csv': line 1: no reading after the header");
}

// One line naming the option, the file and the member; exit code 2; neither the scenario
// to save nor the picture is written.
void TestSimScenario::badInput()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QByteArray, log);
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QTemporaryDir dir;
    write(dir.filePath("in.json"), scenario);
    write(dir.filePath("in.csv"), log);
    const Run run =
        sim(arguments + QStringList{"--save-scenario", "out.json", "--png", "out.png"}, dir.path());
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith("pellix-sim: " + error), qPrintable(err));
    QCOMPARE(err.count('\n'), 1);
    QVERIFY(!err.contains(QChar(0x1b)));
    QCOMPARE(entries(dir), (QStringList{"in.csv", "in.json"}));
}

QTEST_GUILESS_MAIN(TestSimScenario)
#include "tst_sim_scenario.moc"
