// Scenario files: what is written reads back as the same record, to the last bit; the
// format's example reads as written; left-out members take their defaults; and every kind
// of bad file is refused with one line that names the member at fault.

#include "default_inputs.h"
#include "light_log.h"
#include "scenario_file.h"
#include "schedule.h"
#include "supercapacitor.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

LoadState state(double current, double seconds, const QString &name = QString())
{
    LoadState s;
    s.name = name;
    s.current = current;
    s.seconds = seconds;
    return s;
}

// The four hours are those of Low, Normal, Good and Sunny light: {0, 240, 0, 0} gives each month
// 240 hours of Normal light, well within the 720 hours that a month may have.
CustomProfile everyMonth(const QString &name, const CategoryValues &hours)
{
    CustomProfile profile;
    profile.name = name;
    profile.hours.fill(hours);
    return profile;
}

// Compares the bytes, which is stricter than ==: 0.0 and -0.0 count as different. A NaN equals
// itself here if its bits are the same.
bool same(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Field by field, doubles to the bit.
QString difference(const SimulationInputs &a, const SimulationInputs &b)
{
    // Gives the name of the first difference found, or an empty text if there is none. The number
    // inputs are walked through the tables of the scenario, where each entry holds its name and a
    // pointer to the member, so an input added to one of these tables is compared without a change
    // here. A field that is in none of them needs a line of its own.
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        if (!same(a.*input->field, b.*input->field))
            return QString::fromLatin1(input->name);
    for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
        if (!same(a.*input->field, b.*input->field))
            return QString::fromLatin1(input->name);
    for (const Scenario::NumberInput *input : Scenario::kThresholdInputs)
        if (!same(a.*input->field, b.*input->field))
            return QString::fromLatin1(input->name);
    if (a.startDate != b.startDate || a.profileId != b.profileId ||
        a.technologyId != b.technologyId)
        return QStringLiteral("date, profile or technology");
    // The sizes come first because the loop takes its bound from a and indexes b with it.
    if (a.load.size() != b.load.size())
        return QStringLiteral("load size");
    for (std::size_t i = 0; i < a.load.size(); ++i)
        if (a.load[i].name != b.load[i].name || !same(a.load[i].current, b.load[i].current) ||
            !same(a.load[i].seconds, b.load[i].seconds))
            return QStringLiteral("load state %1").arg(i);
    // After this check the two records agree on whether a profile and a cell are given, so the
    // code below tests a alone and may then dereference both.
    if (bool(a.customProfile) != bool(b.customProfile) ||
        bool(a.customTechnology) != bool(b.customTechnology))
        return QStringLiteral("custom profile or cell given");
    if (a.customProfile) {
        if (a.customProfile->name != b.customProfile->name)
            return QStringLiteral("profile name");
        for (std::size_t m = 0; m < 12; ++m)
            for (std::size_t c = 0; c < 4; ++c)
                if (!same(a.customProfile->hours[m][c], b.customProfile->hours[m][c]))
                    return QStringLiteral("hours[%1][%2]").arg(m).arg(c);
    }
    // A log read from memory has no file to name, and is not kept.
    const auto named = [](const SimulationInputs &in) {
        return in.customProfile && in.customProfile->log && !in.customProfile->log->path.isEmpty();
    };
    if (named(a) != named(b))
        return QStringLiteral("light log given");
    // Both logs are named by now if a's is. Digest, path and column identify the log; what was
    // parsed out of it is not compared here, but in lightLogPath().
    if (named(a) && (a.customProfile->log->sha256 != b.customProfile->log->sha256 ||
                     a.customProfile->log->path != b.customProfile->log->path ||
                     a.customProfile->log->column != b.customProfile->log->column))
        return QStringLiteral("light log");
    if (a.schedule.size() != b.schedule.size())
        return QStringLiteral("schedule size");
    for (std::size_t i = 0; i < a.schedule.size(); ++i)
        if (a.schedule[i].days != b.schedule[i].days ||
            !same(a.schedule[i].from, b.schedule[i].from) ||
            !same(a.schedule[i].to, b.schedule[i].to) ||
            !same(a.schedule[i].lux, b.schedule[i].lux))
            return QStringLiteral("schedule rule %1").arg(i);
    if (a.customTechnology) {
        if (a.customTechnology->name != b.customTechnology->name)
            return QStringLiteral("cell name");
        for (std::size_t c = 0; c < 4; ++c)
            if (!same(a.customTechnology->yields[c], b.customTechnology->yields[c]))
                return QStringLiteral("yields[%1]").arg(c);
    }
    return {};
}

// A light log whose quotients add up to a hair above 720 hours: Low 1 minute, Normal 4,
// Good 1 and Sunny 1 (the last reading holds for the median), 720 × (1, 4, 1, 1) / 7.
LightLogProfile sevenMinutes()
{
    // Each reading holds until the next one, so the gaps are 1, 4 and 1 minutes, and the last
    // reading gets their median, 1 minute: 7 minutes in all. Scaled to a month, that is 720 / 7 =
    // 102.857… hours for three categories and 411.428… for Normal. Rounded to doubles, they can
    // add up to slightly more than the 720 hours that a month may have.
    const LightLogResult log = LightLog::read("2026-03-01T08:00:00,50\n"
                                              "2026-03-01T08:01:00,500\n"
                                              "2026-03-01T08:05:00,5000\n"
                                              "2026-03-01T08:06:00,50000\n",
                                              QStringLiteral("seven minutes"));
    // QVERIFY returns from its function without a value, which a function that returns a profile
    // cannot do, so a failure here ends the whole program with the reason.
    if (!log.profile)
        qFatal("%s", qPrintable(log.error));
    return *log.profile;
}

// A valid file with one member replaced (a dotted path into the document) or added.
QByteArray withMember(const QString &path, const QJsonValue &value)
{
    // The load, the profile and the cell are filled in so that the document is valid as it stands,
    // and the member put in afterwards is the one thing a row can be refused for.
    SimulationInputs in = defaultInputs();
    in.load = {state(2, 59, QStringLiteral("sleep")), state(5000, 1)};
    in.customProfile = everyMonth(QStringLiteral("Warehouse"), {0, 240, 0, 0});
    in.customTechnology = CustomTechnology{QStringLiteral("My cell"), {{3.1, 35, 420, 5900}}};
    QJsonObject root = ScenarioFile::toJson(in);
    // The path has one or two parts: "version" replaces a member of the document,
    // "inputs.cellArea" one inside a group. Further parts would be ignored.
    const QStringList parts = path.split(QLatin1Char('.'));
    if (parts.size() == 1) {
        root[parts[0]] = value;
    } else {
        // toObject() returns a copy, so the changed group has to be put back into the root. A
        // group that is absent starts as an empty object and is thereby created.
        QJsonObject inner = root.value(parts[0]).toObject();
        inner[parts[1]] = value;
        root[parts[0]] = inner;
    }
    return QJsonDocument(root).toJson();
}

QByteArray withoutMember(const QString &key)
{
    QJsonObject root = ScenarioFile::toJson(defaultInputs());
    root.remove(key);
    return QJsonDocument(root).toJson();
}

// Twelve valid months with one cell replaced; month and category count from 0. hoursWith(6, 2,
// 500) makes July 0 + 240 + 500 + 0 = 740 hours, while hoursWith(0, 0, 0) puts a 0 where a 0 was
// and so gives the plain valid table.
QJsonArray hoursWith(int month, int category, const QJsonValue &value)
{
    QJsonArray rows;
    for (int m = 0; m < 12; ++m) {
        QJsonArray row{0, 240, 0, 0};
        if (m == month)
            row[category] = value;
        rows.append(row);
    }
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(SimulationInputs)

class TestScenarioFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void example();
    void leftOutMembersTakeTheirDefaults();
    void badFile_data();
    void badFile();
    void files();
    void thresholdsNeedVersion2();
    void lightLogPath_data();
    void lightLogPath();
    void lightLogRefused_data();
    void lightLogRefused();
    void schedule();
    void unsavable_data();
    void unsavable();
    void supercapacitorSavesNoBatteryValue();
};

void TestScenarioFile::roundTrip_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::newRow("the window's default scenario") << defaultInputs();

    SimulationInputs device = defaultInputs();
    device.selfDischarge = 2;
    device.standbyCurrent = 0.5;
    device.chargeEfficiency = 95;
    device.load = {state(2, 59, QStringLiteral("sleep")),
                   state(5000, 1, QStringLiteral("measure and send"))};
    device.customProfile = everyMonth(QStringLiteral("Warehouse"), {0, 240, 0, 0});
    device.customTechnology = CustomTechnology{QStringLiteral("My cell"), {{3.1, 35, 420, 5900}}};
    QTest::newRow("every input of the device") << device;

    SimulationInputs odd = defaultInputs();
    // The numbers sit near the ends of what the form takes: a consumption one hundredth below
    // 1000000, a voltage one hundredth above 0, and the last date that a file may hold.
    odd.consumption = 999999.99;
    odd.batteryVoltage = 0.01;
    odd.startDate = QDate(9999, 12, 31);
    odd.profileId = ReferenceData::kIndoorHomeId;
    odd.technologyId = ReferenceData::kGalliumArsenideId;
    // The doubles are picked to lose bits in a careless text form: 0.1 + 0.2 is
    // 0.30000000000000004, which 15 digits would turn into 0.3, and 5e-324 is the smallest double
    // above 0. The load is still valid, since 1e-300 × 1e300 is about 1 and the sum of the
    // durations stays finite.
    odd.load = {state(0.1 + 0.2, 1.0 / 3), state(1e-300, 1e300), state(0, 5e-324)};
    odd.customTechnology = CustomTechnology{
        QString::fromUtf8("Zelle \u00fcber \"Lager, S\u00fcd\" \u2600"), {{0, 1e-9, 1.0 / 7, 1e6}}};
    QTest::newRow("awkward doubles, quotes, commas and Unicode in names") << odd;

    SimulationInputs logged = defaultInputs();
    logged.customProfile = LightLog::customProfile(sevenMinutes());
    QTest::newRow("a light log's profile, kept within 720 hours") << logged;

    SimulationInputs chip = defaultInputs();
    // Reserve and restart charge must not exceed the battery capacity, which is 220 mAh by
    // default; larger values here would fail the check at the start of roundTrip().
    chip.minimumInputPower = 12.5;
    chip.reserve = 10;
    chip.restartCharge = 30;
    QTest::newRow("the chip's thresholds") << chip;

    SimulationInputs week = defaultInputs();
    QString error;
    // Times are kept as hours in a double but written as HH:MM, so 10:20, which is 10 1/3 hours,
    // has to come back as the very same double. The day ranges include one that runs over the
    // weekend into the next week, fri-mon, and one that starts on Sunday and spans the week; 24:00
    // is the end of a day, and 00:01 the shortest rule that whole minutes allow.
    week.schedule = Schedule::parse("days=mon-fri,from=08:00,to=18:00,lux=500;"
                                    "days=sat,from=10:20,to=12:40,lux=20000.25;"
                                    "days=fri-mon,from=22:00,to=24:00,lux=0.1;"
                                    "days=sun-sat,from=00:00,to=00:01,lux=1e-300",
                                    error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTest::newRow("a weekly schedule") << week;
}

// Written and read again, the record is the same to the bit, and so is the text written.
void TestScenarioFile::roundTrip()
{
    QFETCH(SimulationInputs, inputs);
    // The row itself must be valid, or a refusal by the reader would say nothing about the file
    // format.
    QVERIFY(Scenario::check(inputs).isNull());
    const QByteArray text = ScenarioFile::write(inputs);
    const ScenarioFile::ReadResult read = ScenarioFile::read(text);
    QVERIFY2(read.inputs, qPrintable(read.error()));
    QVERIFY(read.error().isEmpty());
    const QString differs = difference(*read.inputs, inputs);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // Writing the record again also catches a loss in a member that difference() does not look at,
    // as long as the writer puts it into the text.
    QCOMPARE(ScenarioFile::write(*read.inputs), text);
}

// The format's own example, as the documentation shows it.
void TestScenarioFile::example()
{
    QByteArray hours;
    for (int m = 0; m < 12; ++m)
        hours += m == 0 ? "[0, 240, 0, 0]" : ", [0, 240, 0, 0]";
    // Written out by hand instead of taken from toJson(), so that the reader is held to the
    // documented form and not to whatever the writer produces.
    const QByteArray text =
        R"({ "format": "pellix-scenario", "version": 1,
  "inputs": { "consumption": 130, "batteryVoltage": 3, "batteryCapacity": 220, "initialCharge": 120,
              "startDate": "2016-04-01", "profile": "indoor", "technology": "monocrystalline-silicon", "cellArea": 1.6 },
  "storage": { "selfDischarge": 2, "standbyCurrent": 0.5, "chargeEfficiency": 95 },
  "load": [ { "name": "sleep", "current": 2, "seconds": 59 }, { "name": "measure and send", "current": 5000, "seconds": 1 } ],
  "customProfile": { "name": "Warehouse", "hours": [)" +
        hours + R"(] },
  "customTechnology": { "name": "My cell", "yields": [3.1, 35, 420, 5900] } })";
    const ScenarioFile::ReadResult read = ScenarioFile::read(text);
    QVERIFY2(read.inputs, qPrintable(read.error()));
    // The values of the text's "inputs" group are those of defaultInputs(), so what is set here is
    // the rest: storage, load, profile and cell. A change to one of those defaults makes this test
    // fail until the expected record names the old value.
    SimulationInputs expected = defaultInputs();
    expected.selfDischarge = 2;
    expected.standbyCurrent = 0.5;
    expected.chargeEfficiency = 95;
    expected.load = {state(2, 59, QStringLiteral("sleep")),
                     state(5000, 1, QStringLiteral("measure and send"))};
    expected.customProfile = everyMonth(QStringLiteral("Warehouse"), {0, 240, 0, 0});
    expected.customTechnology = CustomTechnology{QStringLiteral("My cell"), {{3.1, 35, 420, 5900}}};
    const QString differs = difference(*read.inputs, expected);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestScenarioFile::leftOutMembersTakeTheirDefaults()
{
    // The format and the version are what a file cannot do without; badFile_data() has a row for
    // the lack of each.
    const ScenarioFile::ReadResult bare =
        ScenarioFile::read(R"({"format": "pellix-scenario", "version": 1})");
    QVERIFY2(bare.inputs, qPrintable(bare.error()));
    QCOMPARE(difference(*bare.inputs, defaultInputs()), QString());

    // One member of a group, and a custom profile without the profile it replaces.
    const ScenarioFile::ReadResult some = ScenarioFile::read(
        R"({"format": "pellix-scenario", "version": 1, "inputs": {"cellArea": 2.5},
            "storage": {"selfDischarge": 1.5}, "load": [],
            "customProfile": {"name": "Hall", "hours": )" +
        QJsonDocument(hoursWith(0, 0, 0)).toJson(QJsonDocument::Compact) + "}}");
    QVERIFY2(some.inputs, qPrintable(some.error()));
    // What the groups do not mention keeps its default, also inside a group that is given. The
    // empty list under "load" reads as no load at all, although Load::check refuses a list without
    // states.
    SimulationInputs expected = defaultInputs();
    expected.cellArea = 2.5;
    expected.selfDischarge = 1.5;
    expected.customProfile = everyMonth(QStringLiteral("Hall"), {0, 240, 0, 0});
    QCOMPARE(difference(*some.inputs, expected), QString());

    // An editor's byte order mark.
    QVERIFY(ScenarioFile::read("\xEF\xBB\xBF" + ScenarioFile::write(expected)).inputs);
}

void TestScenarioFile::badFile_data()
{
    // Each row pairs a text with the complete message expected for it, mostly the path of the
    // member, a colon and what to give there. Messages that list the known members have to be
    // changed here whenever a group gains one.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    const QString number = QStringLiteral("give a number from 0 to 100 with at most two decimals");
    const QString hours = QStringLiteral("give a number from 0 to 720");
    auto row = [](const char *name, const QByteArray &text, const QString &error) {
        QTest::newRow(name) << text << error;
    };

    // Not a scenario at all.
    row("empty", "", "the file is not JSON: illegal value at line 1, column 1");
    row("not JSON", "format: pellix-scenario",
        "the file is not JSON: illegal value at line 1, column 2");
    // The last line has 14 characters, two spaces and then "version": 1, so column 15 is the place
    // just behind the end of the text.
    row("cut short", "{\n  \"format\": \"pellix-scenario\",\n  \"version\": 1",
        "the file is not JSON: invalid termination by number at line 3, column 15");
    row("an array", "[1, 2]",
        "the file holds no JSON object with the members format, version, inputs, storage, "
        "load, customProfile, customTechnology, schedule");
    row("no format", withoutMember("format"),
        "format: give \"pellix-scenario\"; this is not a scenario of this program");
    row("another format", withMember("format", "pellix-report"),
        "format: give \"pellix-scenario\"; this is not a scenario of this program");

    // Versions.
    row("no version", withoutMember("version"), "version: give 1 or 2");
    // A number given as text is not converted; the same holds for the inputs below.
    row("version as text", withMember("version", "1"), "version: give 1 or 2");
    row("version 0", withMember("version", 0), "version: give 1 or 2");
    row("version 1.5", withMember("version", 1.5), "version: give 1 or 2");
    row("a later version", withMember("version", 3),
        "version: 3 is a later version than this program reads (it reads versions 1 to 2)");
    // The member "sensors" is unknown as well, but the version is judged first. The user of a
    // newer file thus reads that the program is too old for it, and not that a member is misspelt.
    row("a later version with members this one does not know",
        R"({"format": "pellix-scenario", "version": 3, "sensors": []})",
        "version: 3 is a later version than this program reads (it reads versions 1 to 2)");

    // Unknown members: a typo never passes.
    row("unknown member", withMember("colour", "red"),
        "colour: unknown member; the members are format, version, inputs, storage, load, "
        "customProfile, customTechnology, schedule");
    row("typo in inputs", withMember("inputs.cellArae", 1.6),
        "inputs.cellArae: unknown member; the members are consumption, batteryVoltage, "
        "batteryCapacity, initialCharge, startDate, profile, technology, cellArea");
    // Names are matched by case: selfdischarge is not selfDischarge.
    row("typo in storage", withMember("storage.selfdischarge", 2),
        "storage.selfdischarge: unknown member; the members are selfDischarge, "
        "standbyCurrent, chargeEfficiency, minimumInputPower, reserve, restartCharge, kind, "
        "capacitance, maximumVoltage, minimumVoltage, leakageCurrent, initialVoltage, "
        "restartVoltage");
    // Paths count from 0, as load[0], whereas the messages of Load::check count the states from 1.
    row("unknown member of a state",
        withMember("load", QJsonArray{QJsonObject{{"current", 2}, {"seconds", 1}, {"duty", 5}}}),
        "load[0].duty: unknown member; the members are name, current, seconds");
    row("unknown member of the profile",
        withMember("customProfile",
                   QJsonObject{{"name", "W"}, {"hours", hoursWith(0, 0, 0)}, {"lux", 3}}),
        "customProfile.lux: unknown member; the members are name, hours, lightLog");
    row("control character in an unknown member", withMember("inputs.a\x1b[2Jb", 1),
        "inputs.a\\u001b[2Jb: unknown member; the members are consumption, batteryVoltage, "
        "batteryCapacity, initialCharge, startDate, profile, technology, cellArea");

    // The form's inputs: its ranges and decimals, its dates and choices.
    row("area as text", withMember("inputs.cellArea", "1.6"),
        "inputs.cellArea: give a number from 0 to 100000 with at most two decimals");
    // Null is a value of the wrong type, not a way to leave a member out: it does not bring back
    // the default.
    row("area null", withMember("inputs.cellArea", QJsonValue::Null),
        "inputs.cellArea: give a number from 0 to 100000 with at most two decimals");
    row("NaN as text", withMember("inputs.batteryVoltage", "NaN"),
        "inputs.batteryVoltage: give a number from 0 to 99.99 with at most two decimals");
    // 1e999 is beyond the range of a double, so the parser stops before any range of the form is
    // looked at. The number fills columns 68 to 72, and the error is placed right behind it.
    row("1e999", R"({"format": "pellix-scenario", "version": 1, "inputs": {"cellArea": 1e999}})",
        "the file is not JSON: illegal number at line 1, column 73");
    row("largest double", withMember("inputs.consumption", std::numeric_limits<double>::max()),
        "inputs.consumption: give a number from 0 to 1000000 with at most two decimals");
    // 3.005 is well inside the range, so the third decimal alone is at fault; range and decimals
    // share one message.
    row("three decimals", withMember("inputs.batteryVoltage", 3.005),
        "inputs.batteryVoltage: give a number from 0 to 99.99 with at most two decimals");
    row("negative capacity", withMember("inputs.batteryCapacity", -1),
        "inputs.batteryCapacity: give a number from 0 to 10000 with at most two decimals");
    row("inputs not an object", withMember("inputs", QJsonArray{130}),
        "inputs: give an object with the members consumption, batteryVoltage, "
        "batteryCapacity, initialCharge, startDate, profile, technology, cellArea");
    // The rows below share this message. The text must be the date and nothing more, without a
    // time; the day must exist in the calendar, which 30 February does not; and a number with the
    // right digits is not a date.
    const QString dates =
        QStringLiteral("inputs.startDate: give a date as YYYY-MM-DD from 1752-09-14 to 9999-12-31");
    row("no such day", withMember("inputs.startDate", "2016-02-30"), dates);
    row("date with a time", withMember("inputs.startDate", "2016-04-01T00:00"), dates);
    row("date before the calendar", withMember("inputs.startDate", "1700-01-01"), dates);
    row("date as a number", withMember("inputs.startDate", 20160401), dates);
    row("unknown profile", withMember("inputs.profile", "cave"),
        "inputs.profile: give one of outdoor, indoor, indoor-office, indoor-home");
    // -4 is the id of monocrystalline silicon in the reference tables, but a file names its
    // technology by a word, and the id is refused.
    row("technology by id", withMember("inputs.technology", -4),
        "inputs.technology: give one of gallium-arsenide, amorphous-silicon, "
        "monocrystalline-silicon");

    // Storage.
    row("self-discharge above 100", withMember("storage.selfDischarge", 100.5),
        "storage.selfDischarge: " + number);
    row("charge efficiency below 0", withMember("storage.chargeEfficiency", -1),
        "storage.chargeEfficiency: " + number);
    row("negative standby current", withMember("storage.standbyCurrent", -0.01),
        "storage.standbyCurrent: give a number from 0 to 1000000 with at most two decimals");

    // The load.
    row("load not a list", withMember("load", QJsonObject{{"current", 2}}),
        "load: give a list of states, each an object with the members name, current and "
        "seconds");
    row("a state not an object", withMember("load", QJsonArray{QJsonArray{2, 59}}),
        "load[0]: give an object with the members name, current, seconds");
    // Unlike the members of "inputs", a state's duration has no default: leaving it out gives the
    // same message as a duration of 0. The first state is complete, so the index in the path has
    // to be that of the second.
    row("a state without its duration",
        withMember("load", QJsonArray{QJsonObject{{"current", 2}, {"seconds", 1}},
                                      QJsonObject{{"current", 2}}}),
        "load[1].seconds: give a duration in s above 0");
    row("a duration of 0",
        withMember("load", QJsonArray{QJsonObject{{"current", 2}, {"seconds", 0}}}),
        "load[0].seconds: give a duration in s above 0");
    row("a negative current",
        withMember("load", QJsonArray{QJsonObject{{"current", -2}, {"seconds", 1}}}),
        "load[0].current: give a current in µA from 0 to 1000000");
    row("a current above the consumption's range",
        withMember("load", QJsonArray{QJsonObject{{"current", 1e308}, {"seconds", 1}}}),
        "load[0].current: give a current in µA from 0 to 1000000");
    // Both values pass their own checks, but their product, 1e311, is above the largest double of
    // about 1.8e308. The fault belongs to the load as a whole, so the path has no index.
    row("currents too large to average",
        withMember("load", QJsonArray{QJsonObject{{"current", 1000000}, {"seconds", 1e305}}}),
        "load: the currents and durations are too large to average");
    row("a name that is a number",
        withMember("load", QJsonArray{QJsonObject{{"name", 5}, {"current", 2}, {"seconds", 1}}}),
        "load[0].name: give the name as text");
    // The name of a state may be left out, hence "at most 100 characters"; the names of a profile
    // and a cell are required and have "1 to 100".
    row("a name with a line break",
        withMember("load",
                   QJsonArray{QJsonObject{{"name", "a\nb"}, {"current", 2}, {"seconds", 1}}}),
        "load[0].name: give a name of at most 100 characters without control characters");

    // The custom profile and cell.
    auto profile = [](const QJsonValue &hoursValue, const QJsonValue &name = "Warehouse") {
        return withMember("customProfile", QJsonObject{{"name", name}, {"hours", hoursValue}});
    };
    // Month and category count from 0 in the path: hours[3][1] is April's Normal light.
    row("an hour above 720", profile(hoursWith(3, 1, 721)), "customProfile.hours[3][1]: " + hours);
    row("a negative hour", profile(hoursWith(3, 1, -1)), "customProfile.hours[3][1]: " + hours);
    row("an hour as text", profile(hoursWith(11, 3, "5")), "customProfile.hours[11][3]: " + hours);
    // Each of the four numbers is below 720, so the single values pass and their sum, 240 + 500 =
    // 740, is refused for the month as a whole.
    row("a month of more than 720 hours", profile(hoursWith(6, 2, 500)),
        "customProfile.hours[6]: a month has 720 hours, and these add up to 740");
    QJsonArray eleven = hoursWith(0, 0, 0);
    eleven.removeLast();
    row("eleven months", profile(eleven),
        "customProfile.hours: give 12 months (January first), each of 4 numbers of hours (Low, "
        "Normal, Good, Sunny)");
    // The fifth month gets three numbers while the other eleven stay valid, so the path has to
    // lead to that month and not merely to the table.
    QJsonArray short3 = hoursWith(0, 0, 0);
    short3[4] = QJsonArray{0, 240, 0};
    row("a month of 3 categories", profile(short3),
        "customProfile.hours[4]: give 4 numbers of hours (Low, Normal, Good, Sunny)");
    row("no hours", withMember("customProfile", QJsonObject{{"name", "W"}}),
        "customProfile.hours: give 12 months (January first), each of 4 numbers of hours (Low, "
        "Normal, Good, Sunny)");
    row("a profile without a name", profile(hoursWith(0, 0, 0), ""),
        "customProfile.name: give a name of 1 to 100 characters without control characters");
    row("a name of 101 characters", profile(hoursWith(0, 0, 0), QString(101, QLatin1Char('x'))),
        "customProfile.name: give a name of 1 to 100 characters without control characters");
    row("a cell of 3 yields",
        withMember("customTechnology", QJsonObject{{"name", "C"}, {"yields", QJsonArray{1, 2, 3}}}),
        "customTechnology.yields: give 4 yields in µW/cm² (Low, Normal, Good, Sunny)");
    row("a negative yield",
        withMember("customTechnology",
                   QJsonObject{{"name", "C"}, {"yields", QJsonArray{1, 2, -3, 4}}}),
        "customTechnology.yields[2]: give a yield in µW/cm² from 0 to 1000000");
    // 1e308 is still a finite double, but multiplied by a few hours of light it no longer is. The
    // upper limit of the yield stops it before anything is computed.
    row("a yield that makes the harvest infinite",
        withMember("customTechnology",
                   QJsonObject{{"name", "C"}, {"yields", QJsonArray{1, 2, 3, 1e308}}}),
        "customTechnology.yields[3]: give a yield in µW/cm² from 0 to 1000000");
    row("a cell as text", withMember("customTechnology", "gallium-arsenide"),
        "customTechnology: give an object with the members name, yields");

    // A member given twice: the toolkit's parser would keep the last one.
    const QByteArray head = R"({"format": "pellix-scenario", "version": 1, )";
    const QString twice = QStringLiteral(": the member is given twice; give it once");
    // Both values would be accepted alone, so the repetition itself is what is refused.
    row("an input given twice", head + R"("inputs": {"cellArea": 1, "cellArea": 50}})",
        "inputs.cellArea" + twice);
    row("a second version", R"({"format": "pellix-scenario", "version": 2, "version": 1})",
        "version" + twice);
    row("twice, once spelt with an escape",
        head + R"("inputs": {"cellArea": 1, "cell\u0041rea": 50}})", "inputs.cellArea" + twice);
    // The path is part of a one-line message, whatever the keys above the member hold.
    row("twice below a key with a line end", head + R"("in\r\nputs": {"a": 1, "a": 2}})",
        "in\\u000d\\u000aputs.a" + twice);
    // The states share their member names, which is no repetition, since each object is counted by
    // itself. Within the second state "seconds" comes twice, with another member in between.
    row("twice in the second state of a load",
        head + R"("load": [{"name": "a", "current": 1, "seconds": 1},)" +
            R"( {"name": "b", "seconds": 1, "current": 1, "seconds": 2}]})",
        "load[1].seconds" + twice);
    // The path must drop the array again once it is closed: the repeated name belongs to
    // customProfile, not to anything inside "hours".
    row("twice in a nested object after an array",
        head + R"("customProfile": {"hours": [[1, 2, 3, 4]], "name": "x", "name": "y"}})",
        "customProfile.name" + twice);

    // The weekly schedule, rule by rule.
    const auto rule = [](const char *members) {
        // A valid rule comes first and the one under test second, so the messages must say
        // schedule[1], and a reader that stopped after the first rule would be noticed.
        return QByteArray(R"({"format": "pellix-scenario", "version": 2, "schedule": [)"
                          R"({"days": "mon", "from": "08:00", "to": "09:00", "lux": 1}, )") +
               members + "]}";
    };
    row("schedule: not a list", withMember("schedule", QJsonObject()),
        "schedule: give a list of rules, each an object with the members days, from, to and lux");
    row("schedule: a rule not an object", rule("5"),
        "schedule[1]: give an object with the members days, from, to, lux");
    row("schedule: an unknown member",
        rule(R"({"days": "mon", "from": "08:00", "to": "09:00", "lux": 1, "colour": 1})"),
        "schedule[1].colour: unknown member; the members are days, from, to, lux");
    const QString time = QStringLiteral("give a time of day as HH:MM from 00:00 to 24:00");
    row("schedule: days not a day",
        rule(R"({"days": "weekdays", "from": "08:00", "to": "09:00", "lux": 1})"),
        "schedule[1].days: give a day or a range of days, such as mon, mon-fri or sat-sun");
    row("schedule: days left out", rule(R"({"from": "08:00", "to": "09:00", "lux": 1})"),
        "schedule[1].days: give a day or a range of days, such as mon, mon-fri or sat-sun");
    row("schedule: from without its minutes",
        rule(R"({"days": "mon", "from": "8", "to": "09:00", "lux": 1})"),
        "schedule[1].from: " + time);
    row("schedule: from a number", rule(R"({"days": "mon", "from": 8, "to": "09:00", "lux": 1})"),
        "schedule[1].from: " + time);
    // 24:00 is allowed as the end of a day, and one minute more is not. Light that lasts past
    // midnight therefore takes two rules.
    row("schedule: to past midnight",
        rule(R"({"days": "mon", "from": "08:00", "to": "24:01", "lux": 1})"),
        "schedule[1].to: " + time);
    // The two times are equal here: a rule must last longer than no time at all.
    row("schedule: to before from",
        rule(R"({"days": "mon", "from": "08:00", "to": "08:00", "lux": 1})"),
        "schedule[1].to: give a time after from");
    row("schedule: lux negative",
        rule(R"({"days": "mon", "from": "08:00", "to": "09:00", "lux": -1})"),
        "schedule[1].lux: give a number of lux from 0");
    row("schedule: lux as text",
        rule(R"({"days": "mon", "from": "08:00", "to": "09:00", "lux": "500"})"),
        "schedule[1].lux: give a number of lux from 0");
    // The light log of a custom profile, before any file is looked for.
    const auto logged = [](const char *log) {
        // Eleven months with a comma after them and one without make a valid table of twelve, so
        // the log is the one part of the profile that can be refused.
        return QByteArray(R"({"format": "pellix-scenario", "version": 2, "customProfile": )"
                          R"({"name": "hall", "hours": [)") +
               QByteArray("[0, 240, 0, 0], ").repeated(11) +
               "[0, 240, 0, 0]], \"lightLog\": " + log + "}}";
    };
    const QByteArray sha(64, 'a');
    row("lightLog: not an object", logged("\"hall.csv\""),
        "customProfile.lightLog: give an object with the members path, sha256, column");
    // The digest is too short as well, yet the message is about the path: the path is checked
    // first. The row with the short SHA-256 below has a good path and so gets to the next check.
    row("lightLog: no path", logged(R"({"sha256": "aaaa"})"),
        "customProfile.lightLog.path: give the light log's file name as text");
    row("lightLog: a control character in the path",
        logged(R"({"path": "a\u001b.csv", "sha256": "aaaa"})"),
        "customProfile.lightLog.path: give the light log's file name as text");
    row("lightLog: a short SHA-256", logged(R"({"path": "hall.csv", "sha256": "aaaa"})"),
        "customProfile.lightLog.sha256: give the log's SHA-256 as 64 hexadecimal digits "
        "(0-9, a-f)");
    // The digest has its 64 valid digits here, so that the type of the column is what fails.
    row("lightLog: a column not text",
        logged(QByteArray(R"({"path": "hall.csv", "column": 3, "sha256": ")") + sha + "\"}"),
        "customProfile.lightLog.column: give the light column's name as text");

    // Values that the reader would ignore or that the run would bend.
    row("a reserve above the battery capacity",
        R"({"format": "pellix-scenario", "version": 2, "storage": {"reserve": 500}})",
        "storage.reserve: the reserve (500 mAh) is above the battery capacity (220 mAh): give at "
        "most the capacity");
    // The charge is held against the capacity that the same file gives in another group: 150 would
    // pass with the default of 220 mAh, but not with 100.
    row("a restart charge above the battery capacity",
        R"({"format": "pellix-scenario", "version": 2, "inputs": {"batteryCapacity": 100}, )"
        R"("storage": {"restartCharge": 150}})",
        "storage.restartCharge: the restart charge (150 mAh) is above the battery capacity (100 "
        "mAh): give at most the capacity");
    // The value would have no effect on a supercapacitor; it is refused so that the user does not
    // believe it counts.
    row("a supercapacitor's reserve",
        R"({"format": "pellix-scenario", "version": 2, )"
        R"("storage": {"kind": "supercapacitor", "reserve": 5}})",
        "storage.reserve: the storage is a supercapacitor, which has no reserve: leave it out or "
        "at 0");
    // The default of 220 is accepted and any other value is not, so a file that spells out the
    // default can still be read.
    row("a supercapacitor's battery capacity",
        R"({"format": "pellix-scenario", "version": 2, "inputs": {"batteryCapacity": 300}, )"
        R"("storage": {"kind": "supercapacitor"}})",
        "inputs.batteryCapacity: the storage is a supercapacitor, which has no battery capacity: "
        "leave it out or at 220");
    QByteArray rules;
    // Runs up to and including the limit, which makes one rule more than allowed. The first rule
    // gets no comma before it.
    for (int i = 0; i <= Scenario::kMostScheduleRules; ++i)
        rules += QByteArray(i ? ", " : "") +
                 R"({"days": "mon", "from": "08:00", "to": "09:00", "lux": 500})";
    row("a schedule of one rule too many",
        R"({"format": "pellix-scenario", "version": 2, "schedule": [)" + rules + "]}",
        QStringLiteral("schedule: give at most %1 rules; these are %2")
            .arg(Scenario::kMostScheduleRules)
            .arg(Scenario::kMostScheduleRules + 1));
    QByteArray members;
    // The names k0 to k39999 differ, so this is no repetition, and at no more than 11 bytes each
    // the text stays below 1 MiB. The names are unknown too, but the count is what the message
    // reports.
    for (int i = 0; i < 40000; ++i)
        members += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
    row("an object of 40000 members", head + R"("inputs": {)" + members + "}}",
        QStringLiteral("inputs: an object of more than %1 members, more than any scenario holds")
            .arg(ScenarioFile::kMostMembers));

    // Outside input that tries the reader: nesting, size.
    row("nested a thousand deep", QByteArray(5000, '['),
        "the file is not JSON: too deeply nested document at line 1, column 1026");
    // One byte above the limit. Blanks alone are not JSON either, so the message also shows that
    // the size is judged before the text is parsed.
    row("larger than 1 MiB", QByteArray(1024 * 1024 + 1, ' '),
        "the file is larger than 1 MiB, more than any scenario holds");
}

void TestScenarioFile::badFile()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    const ScenarioFile::ReadResult read = ScenarioFile::read(text);
    QVERIFY(!read.inputs);
    QCOMPARE(read.error(), error);
    // The error equals the expected text by now, so this line holds the rows of the table
    // themselves to messages of a single line.
    QVERIFY(!read.error().contains(QLatin1Char('\n')));
}

// Reading from the disk: the limit holds for a device that never ends too.
void TestScenarioFile::files()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("design.json"));
    SimulationInputs in = defaultInputs();
    in.selfDischarge = 2.5;
    QCOMPARE(ScenarioFile::writeFile(path, in), QString());
    const ScenarioFile::ReadResult read = ScenarioFile::readFile(path);
    QVERIFY2(read.inputs, qPrintable(read.error()));
    QVERIFY(read.inputs->selfDischarge == 2.5);
    // The scenario must be the only file in the folder: nothing that the writer may have used on
    // the way is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"design.json"});

    QCOMPARE(ScenarioFile::readFile(dir.filePath("missing.json")).error(),
             QStringLiteral("cannot read: No such file or directory"));
    // A folder exists but cannot be read as a file. Only the start of the message is compared,
    // since the reason behind it is worded by the system.
    QVERIFY(ScenarioFile::readFile(dir.path()).error().startsWith("cannot read: "));
    // The device yields zero bytes without end and has no useful size to ask for, so the reader
    // has to stop by counting what it has read. This path exists on Unix-like systems.
    QCOMPARE(ScenarioFile::readFile(QStringLiteral("/dev/zero")).error(),
             QStringLiteral("the file is larger than 1 MiB, more than any scenario holds"));
    // The writer does not create folders that are missing; it returns the reason as text.
    QVERIFY(!ScenarioFile::writeFile(dir.filePath("no/such/folder.json"), in).isEmpty());
}

// A file without the chip's thresholds stays version 1, as older programs read it; one
// with any of them is version 2 and names only those given.
void TestScenarioFile::thresholdsNeedVersion2()
{
    const QJsonObject plain = ScenarioFile::toJson(defaultInputs());
    QCOMPARE(plain.value("version").toInt(), 1);
    // The names must be absent, not merely 0, for a version 1 file to look as it did before these
    // inputs.
    for (const Scenario::NumberInput *input : Scenario::kThresholdInputs)
        QVERIFY(!plain.value("storage").toObject().contains(QLatin1String(input->name)));
    SimulationInputs reserve = defaultInputs();
    reserve.reserve = 5;
    const QJsonObject v2 = ScenarioFile::toJson(reserve);
    QCOMPARE(v2.value("version").toInt(), 2);
    QCOMPARE(v2.value("storage").toObject().value("reserve").toDouble(), 5.0);
    QVERIFY(!v2.value("storage").toObject().contains("restartCharge"));
    // Both versions read; a threshold out of range is named as a member of storage.
    QVERIFY(ScenarioFile::read(R"({"format": "pellix-scenario", "version": 1})").inputs);
    const ScenarioFile::ReadResult bad = ScenarioFile::read(
        R"({"format": "pellix-scenario", "version": 2, "storage": {"reserve": -1}})");
    QVERIFY(!bad.inputs);
    QVERIFY2(bad.error().startsWith("storage.reserve: "), qPrintable(bad.error()));
}

namespace {

// Creates the folders on the way, which a log in logs/March needs. The file is closed when the
// function ends, so the text can be read back at once. False means that it could not be opened or
// that not all of the text was accepted.
bool writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Two columns hold light, so it matters which one is read: "Sensor 2" stays at 5 lux while the
// other changes. The readings run from 2 to 5 March, which touches 4 calendar days, the period
// expected in lightLogPath().
const QByteArray kHall = "Time,Temperature,Light (lx),Sensor 2 (lx)\n"
                         "2026-03-02 08:00,20,450,5\n"
                         "2026-03-02 08:15,20,2300,5\n"
                         "2026-03-05 20:00,20,180,5\n";

} // namespace

// Where the log lies, the scenario names it: relative to its folder, beside it or below,
// else by its absolute path; read again, the scenario replays the same log.
void TestScenarioFile::lightLogPath_data()
{
    QTest::addColumn<QString>("log");     // under the scenario's folder, or "/" + elsewhere
    QTest::addColumn<QString>("column");  // asked for
    QTest::addColumn<QString>("written"); // the path in the file; empty: absolute
    QTest::newRow("beside the scenario") << "hall.csv" << QString() << "hall.csv";
    QTest::newRow("in a folder below it")
        << "logs/March/hall.csv" << QString() << "logs/March/hall.csv";
    QTest::newRow("elsewhere") << "/hall.csv" << QString() << QString();
    QTest::newRow("with a column asked for") << "hall.csv"
                                             << "Sensor 2"
                                             << "hall.csv";
}

void TestScenarioFile::lightLogPath()
{
    QFETCH(QString, log);
    QFETCH(QString, column);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    // The scenario gets a folder of its own inside the temporary one, so that it can be renamed
    // below while the temporary folder keeps its name and is still cleaned up.
    const QString folder = dir.filePath(QStringLiteral("design"));
    QVERIFY(QDir().mkpath(folder));
    // The leading slash is a mark of the data table and is cut off: "/hall.csv" becomes hall.csv
    // in the other temporary folder, outside the scenario's.
    const QString logPath =
        log.startsWith('/') ? elsewhere.filePath(log.mid(1)) : folder + QLatin1Char('/') + log;
    QVERIFY(writeText(logPath, kHall));
    const LightLogResult read = LightLog::readFile(logPath, column);
    QVERIFY2(read.profile, qPrintable(read.error));
    SimulationInputs in = defaultInputs();
    in.customProfile = LightLog::customProfile(*read.profile);

    const QString scenario = folder + QStringLiteral("/design.json");
    QCOMPARE(ScenarioFile::writeFile(scenario, in), QString());
    QFile file(scenario);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(root.value("version").toInt(), 2);
    const QJsonObject member = root.value("customProfile").toObject().value("lightLog").toObject();
    QCOMPARE(member.value("path").toString(),
             written.isEmpty() ? QFileInfo(logPath).absoluteFilePath() : written);
    // The digest is taken over the bytes of the log as they lie on the disk, not over the values
    // read from it, so a changed line end or comment would count as a change too.
    QCOMPARE(
        member.value("sha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(kHall, QCryptographicHash::Sha256).toHex()));
    // A member that is not there reads as an empty text, so without a column asked for this holds
    // whether the writer leaves the member out or writes it empty.
    QCOMPARE(member.value("column").toString(), column);

    // The folder moves with its log: a relative path still finds it.
    const QString moved = dir.filePath(QStringLiteral("moved"));
    QVERIFY(QDir().rename(folder, moved));
    // A log below the scenario's folder has moved along with it, while one elsewhere is still at
    // its old place.
    const QString logNow = written.isEmpty() ? logPath : moved + QLatin1Char('/') + log;
    const ScenarioFile::ReadResult again = ScenarioFile::readFile(moved + "/design.json");
    QVERIFY2(again.inputs, qPrintable(again.error()));
    const LightLogReplay &replay = *again.inputs->customProfile->log;
    // The record holds the absolute path even if the file has a relative one, so the log is found
    // whatever the current folder is.
    QCOMPARE(replay.path, QFileInfo(logNow).absoluteFilePath());
    QCOMPARE(replay.sha256, read.profile->replay->sha256);
    QCOMPARE(replay.column, column);
    QCOMPARE(replay.periodDays, 4);
    QVERIFY(replay.stretches.size() == read.profile->replay->stretches.size());
    QVERIFY(again.lightLog);
    // The reader also hands back what it learned while reading the log again; the text has three
    // readings below its header.
    QCOMPARE(again.lightLog->readings, 3);
    QVERIFY(again.inputs->customProfile->hours == in.customProfile->hours);
    // Its hour-by-hour run is the log's, as the first one was.
    QCOMPARE(Hourly::run(*again.inputs).monthEnds, Hourly::run(in).monthEnds);
}

// A log that is missing or has changed is refused, naming the file.
void TestScenarioFile::lightLogRefused_data()
{
    QTest::addColumn<QByteArray>("now"); // the log's text now; empty: gone
    QTest::addColumn<bool>("folder");    // a folder in its place
    QTest::addColumn<QString>("error");  // %1: the log's path
    QTest::newRow("missing") << QByteArray() << false
                             << "customProfile.lightLog.path: '%1': cannot read: No such file or "
                                "directory";
    // The replacement is made in a copy, as kHall is shared by the tests. One digit is enough: the
    // log still parses, and only the digest tells it from the one that was saved.
    QTest::newRow("one reading changed")
        << QByteArray(kHall).replace("2300", "2301") << false
        << "customProfile.lightLog.sha256: '%1' has changed since the scenario was saved (its "
           "SHA-256 differs): give the log it was saved with, or import the log again";
    QTest::newRow("a folder in its place")
        << QByteArray() << true << "customProfile.lightLog.path: '%1': not a file";
    // Hashed before it is parsed: nothing of a file that is not the log is quoted.
    const QString changed = QStringLiteral(
        "customProfile.lightLog.sha256: '%1' has changed since the scenario was saved (its "
        "SHA-256 differs): give the log it was saved with, or import the log again");
    QTest::newRow("changed so that it reads no more")
        << QByteArray("Time,Temperature\n2026-03-02 08:00,20\n") << false << changed;
    QTest::newRow("a secret in its place")
        << QByteArray("root:x:0:0:s3cret-hash:/root:/bin/sh\n") << false << changed;
}

void TestScenarioFile::lightLogRefused()
{
    QFETCH(QByteArray, now);
    QFETCH(bool, folder);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("hall.csv"));
    QVERIFY(writeText(logPath, kHall));
    // The column is asked for by its full heading here and without its unit in lightLogPath();
    // both ways find it.
    const LightLogResult read = LightLog::readFile(logPath, QStringLiteral("Light (lx)"));
    QVERIFY2(read.profile, qPrintable(read.error));
    SimulationInputs in = defaultInputs();
    in.customProfile = LightLog::customProfile(*read.profile);
    const QString scenario = dir.filePath(QStringLiteral("design.json"));
    QCOMPARE(ScenarioFile::writeFile(scenario, in), QString());
    // The scenario must read while its log is untouched, so that the refusal below can be put down
    // to the change alone.
    QVERIFY(ScenarioFile::readFile(scenario).inputs);

    // Removing the log is the whole change for the row "missing", and it also frees the name for
    // the new text or for a folder.
    QVERIFY(QFile::remove(logPath));
    if (!now.isEmpty())
        QVERIFY(writeText(logPath, now));
    if (folder)
        QVERIFY(QDir().mkdir(logPath));
    const ScenarioFile::ReadResult refused = ScenarioFile::readFile(scenario);
    QVERIFY(!refused.inputs);
    // The temporary folder has a new name in each run, so the expected text carries %1 and gets
    // the log's path here.
    QCOMPARE(refused.error(), error.arg(logPath));
}

// A schedule is written as rules of days and times, version 2; without one nothing changes.
void TestScenarioFile::schedule()
{
    QString error;
    SimulationInputs in = defaultInputs();
    // "SAT" is given in capitals and expected in lower case below: the parser accepts either, and
    // the file has one spelling.
    in.schedule = Schedule::parse("days=mon-fri,from=08:00,to=18:00,lux=500;"
                                  "days=SAT,from=09:30,to=24:00,lux=20000",
                                  error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QJsonObject root = ScenarioFile::toJson(in);
    QCOMPARE(root.value("version").toInt(), 2);
    const QJsonArray expected{
        QJsonObject{{"days", "mon-fri"}, {"from", "08:00"}, {"to", "18:00"}, {"lux", 500}},
        QJsonObject{{"days", "sat"}, {"from", "09:30"}, {"to", "24:00"}, {"lux", 20000}}};
    QCOMPARE(root.value("schedule").toArray(), expected);
    QVERIFY(!ScenarioFile::toJson(defaultInputs()).contains("schedule"));
    // Read back, the monthly profile and the hour-by-hour run are the schedule's.
    const ScenarioFile::ReadResult read = ScenarioFile::read(ScenarioFile::write(in));
    QVERIFY2(read.inputs, qPrintable(read.error()));
    // The hours are derived from the schedule, so equal hours show that the rules came back with
    // the same effect, not merely with the same text.
    QVERIFY(EnergyBalance::profileHours(*read.inputs) == EnergyBalance::profileHours(in));
    QCOMPARE(Hourly::run(*read.inputs).monthEnds, Hourly::run(in).monthEnds);
}

// What the reader would refuse is refused when saving, with nothing written.
void TestScenarioFile::unsavable_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<QString>("error");
    SimulationInputs large = defaultInputs();
    // A state takes about 72 bytes when written, so 15000 of them pass the limit of 1048576 bytes.
    // The exact size in the message follows from the writer's layout and from the defaults, and a
    // change to either of them changes it.
    large.load.assign(15000, state(1, 1));
    QTest::newRow("a load of 15000 states")
        << large
        << "it would take 1080466 bytes, more than the 1 MiB that a scenario file may hold, with "
           "a load of 15000 states";
    SimulationInputs reserve = defaultInputs();
    reserve.reserve = 500;
    // Behind the words "it would not read again" stands the reader's own message, the same as in
    // badFile_data(), so the two tables have to change together.
    QTest::newRow("a reserve above the capacity")
        << reserve
        << "it would not read again: storage.reserve: the reserve (500 mAh) is above the battery "
           "capacity (220 mAh): give at most the capacity";
    SimulationInputs rules = defaultInputs();
    rules.schedule.assign(std::size_t(Scenario::kMostScheduleRules) + 1,
                          ScheduleRule{1, 8, 9, 500});
    QTest::newRow("a schedule of one rule too many")
        << rules
        << QStringLiteral("it would not read again: schedule: give at most %1 rules; these are %2")
               .arg(Scenario::kMostScheduleRules)
               .arg(Scenario::kMostScheduleRules + 1);
}

void TestScenarioFile::unsavable()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("design.json"));
    QCOMPARE(ScenarioFile::writeFile(path, inputs), error);
    // Nothing may be left behind, neither the scenario nor a part of it under another name.
    QVERIFY(QDir(dir.path()).isEmpty());
}

// A supercapacitor reads none of the battery's inputs, so its file holds them at their
// defaults, and reads again, whatever the window kept in its hidden fields.
void TestScenarioFile::supercapacitorSavesNoBatteryValue()
{
    SimulationInputs in = defaultInputs();
    in.storageKind = kSupercapacitorStorage;
    // One above the default makes each of these fields differ from what the file should hold, so a
    // value that slips through to the file is noticed.
    for (const Scenario::NumberInput *input : Scenario::kBatteryOnlyInputs)
        in.*input->field = input->range.defaultValue + 1;
    // The reader refuses a supercapacitor with a battery value other than the default, as two rows
    // of badFile_data() show; that this text reads at all is already part of the test.
    const ScenarioFile::ReadResult read = ScenarioFile::read(ScenarioFile::write(in));
    QVERIFY2(read.inputs, qPrintable(read.error()));
    QCOMPARE(read.inputs->storageKind, int(kSupercapacitorStorage));
    for (const Scenario::NumberInput *input : Scenario::kBatteryOnlyInputs)
        QVERIFY2((*read.inputs).*input->field == input->range.defaultValue, input->name);
    // What the months take from it is as before.
    const SimulationInputs months = Supercapacitor::monthlyBattery(in);
    // The two records differ in their battery inputs, defaults plus one in the first and plain
    // defaults in the second. Equal results therefore mean that monthlyBattery() sets these fields
    // without regard to what they held before.
    const SimulationInputs again = Supercapacitor::monthlyBattery(*read.inputs);
    for (const Scenario::NumberInput *input : Scenario::kBatteryOnlyInputs)
        QVERIFY2(again.*input->field == months.*input->field, input->name);
}

QTEST_GUILESS_MAIN(TestScenarioFile)
#include "tst_scenariofile.moc"
