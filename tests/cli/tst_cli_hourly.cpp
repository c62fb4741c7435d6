// The hour-by-hour run on the command line: --resolution, sizing by the hour, the summary's
// "hourly" member against the model, the chip's thresholds as options, and the refusal of a
// self-discharge that has no hourly rate.

#include "default_inputs.h"
#include "parsedcommandline.h"
#include "scenario_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The list comes in by value, so appending the format leaves the caller's arguments alone. Text
// that doesn't parse as JSON gives an empty object here, and a missing member reads as 0, false or
// an empty string further down the chain. A test expecting such a value therefore proves little
// unless it also checks that the member is there.
QJsonObject jsonFor(QStringList arguments)
{
    return QJsonDocument::fromJson(reportFor(arguments << "--format=json")).object();
}

} // namespace

// Drives the command line through its parser and its finished reports, and holds the results
// against direct calls to the model. Qt Test runs the private slots; one named with _data is no
// test of its own but fills the rows for the slot it is named after. QFETCH finds a column by the
// variable's name and type, so both must match the addColumn call. A failed check returns from the
// slot and skips the rest of that row.
class TestCliHourly : public QObject
{
    Q_OBJECT

private slots:
    void monthByDefault();
    void solveByTheHour_data();
    void solveByTheHour();
    void hourlyJsonIsTheModels();
    void thresholdOptions();
    void refusals_data();
    void refusals();
    void tableAndCsv();
    void schedule();
    void supercapacitor();
    void storageRefusals_data();
    void storageRefusals();
    void lightLog_data();
    void lightLog();
};

void TestCliHourly::monthByDefault()
{
    const SimRequest request = acceptedRequest({});
    // The parsed value is checked apart from the report, so a wrong default shows up here even if
    // the output happened to look right.
    QVERIFY(request.resolution == Sizing::Resolution::Month);
    const QJsonObject root = jsonFor({});
    QVERIFY(!root.contains("hourly"));
    QVERIFY(root.value("summary").toObject().contains("margins"));
    // Compares the whole report byte for byte: naming the default must change nothing at all.
    QCOMPARE(reportFor({}), reportFor({"--resolution", "month"}));
}

void TestCliHourly::solveByTheHour_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<double>("capacity");
    // Both rows size the same design with the same area, and only the resolution differs. By the
    // month 0.01 is enough, while by the hour the battery has to carry the load through the dark
    // hours, which takes 2.59.
    QTest::newRow("month") << "month" << 0.01;
    QTest::newRow("hour") << "hour" << 2.59;
}

void TestCliHourly::solveByTheHour()
{
    QFETCH(QString, resolution);
    QFETCH(double, capacity);
    const QJsonObject root =
        jsonFor({"--area", "2.0", "--solve", "capacity", "--resolution", resolution});
    QCOMPARE(root.value("smallestCapacity").toDouble(), capacity);
    // The "hourly" member must be there for "hour" and absent for "month", so one line checks both
    // directions.
    QCOMPARE(root.contains("hourly"), resolution == "hour");
}

void TestCliHourly::hourlyJsonIsTheModels()
{
    // The capacity and area given here must stay the same as those set on the default inputs
    // below, or the two sides compute different designs.
    const QJsonObject hourly = jsonFor({"--resolution", "hour", "--capacity", "1", "--area", "2"})
                                   .value("hourly")
                                   .toObject();
    SimulationInputs in = defaultInputs();
    in.batteryCapacity = 1;
    in.cellArea = 2;
    const Hourly::Result model = Hourly::compute(in);
    QCOMPARE(hourly.value("runsForever").toBool(), model.runsForever);
    // Plain == asks for the exact double, so the JSON must carry enough digits to read back
    // unchanged; QCOMPARE would let a small relative difference pass. The dereference needs a load
    // that draws something, as the idle case at the end shows.
    QVERIFY(hourly.value("rideThrough").toDouble() == *model.rideThrough);
    // The pairs tie a JSON key to the address of the model's answers, so "run" and "period" go
    // through the same checks without copying. The pointers reach into the local model, which
    // outlives the loop.
    for (const auto &[key, answers] :
         {std::pair{"run", &model.run.answers}, std::pair{"period", &model.period.answers}}) {
        const QJsonObject o = hourly.value(key).toObject();
        QVERIFY(o.value("availability").toDouble() == answers->availability);
        QVERIFY(o.value("hoursOff").toDouble() == answers->hoursOff);
        QVERIFY(o.value("daysWithOutage").toDouble() == answers->daysWithOutage);
        QVERIFY(o.value("longestOutage").toDouble() == answers->longestOutage);
        QVERIFY(o.value("chargeMissed").toDouble() == answers->chargeMissed);
        QVERIFY(o.value("hoursFull").toDouble() == answers->hoursFull);
        QVERIFY(o.value("chargeLostAtFull").toDouble() == answers->chargeLostAtFull);
        const QJsonObject lowest = o.value("lowest").toObject();
        QVERIFY(lowest.value("value").toDouble() == answers->lowest.value);
        QCOMPARE(lowest.value("day").toInt(), answers->lowest.day);
        QCOMPARE(lowest.value("hour").toDouble(), answers->lowest.hour);
        // Only the number of bins is compared, not what they hold.
        QCOMPARE(o.value("histogram").toArray().size(), Hourly::kHistogramBins);
    }
    // Empty most nights, so no margin by the hour; the month has one.
    QVERIFY(hourly.value("margins").toObject().value("light").isNull());
    // A device that draws nothing has no ride-through: null.
    const QJsonObject idle = jsonFor({"--resolution", "hour", "--consumption", "0"});
    QVERIFY(idle.value("hourly").toObject().value("rideThrough").isNull());
}

void TestCliHourly::thresholdOptions()
{
    // Three different values, so that an option stored in another one's field is noticed.
    const SimRequest request = acceptedRequest(
        {"--minimum-input-power", "10", "--reserve", "5", "--restart-charge", "20"});
    QCOMPARE(request.inputs.minimumInputPower, 10.0);
    QCOMPARE(request.inputs.reserve, 5.0);
    QCOMPARE(request.inputs.restartCharge, 20.0);
    // The monthly harvest heeds the minimum input power too.
    QVERIFY(jsonFor({"--minimum-input-power", "10"})
                .value("monthlyHarvest")
                .toArray()
                .at(0)
                .toDouble() < jsonFor({}).value("monthlyHarvest").toArray().at(0).toDouble());
}

void TestCliHourly::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    // 100 % is refused only together with the hour: the same value without --resolution is
    // accepted at the end of refusals().
    QTest::newRow("total self-discharge")
        << QStringList{"--resolution", "hour", "--self-discharge", "100"}
        << "--self-discharge: a self-discharge of 100 % per month has no rate hour by hour: give "
           "less than 100";
    QTest::newRow("unknown resolution") << QStringList{"--resolution", "minute"}
                                        << "--resolution: 'minute' is not allowed: give one of "
                                           "month, hour";
    // The range's wording is taken from the input's own definition, so this row follows when the
    // limits change. The other rows spell out their text and must be edited along with the
    // messages.
    QTest::newRow("negative reserve")
        << QStringList{"--reserve", "-1"}
        << "--reserve: '-1' is not allowed: " + Scenario::allowedText(Scenario::kReserve);
}

// Compares the complete error text, option name and quoted value included, so rewording a message
// means updating its row.
void TestCliHourly::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const Parsed parsed = parse(arguments);
    QVERIFY(parsed.outcome == SimOptions::Outcome::Error);
    QCOMPARE(parsed.error, error);
    // At the month a total self-discharge stays allowed.
    QVERIFY(parse({"--self-discharge", "100"}).outcome == SimOptions::Outcome::Run);
}

void TestCliHourly::tableAndCsv()
{
    const QString table = QString::fromUtf8(reportFor({"--resolution", "hour"}));
    // The newlines on both sides pin the heading as a line of its own.
    QVERIFY(table.contains("\nHour by hour\n"));
    QVERIFY(table.contains("Runs for ever hour by hour"));
    // The search is case-sensitive: the capital H finds the heading, not the "hour by hour" inside
    // the sentence checked above.
    QVERIFY(!QString::fromUtf8(reportFor({})).contains("Hour by hour"));
    const QString csv = QString::fromUtf8(reportFor({"--resolution", "hour", "--format", "csv"}));
    // Newlines around each key and value make the match cover the whole line, so 100 can't be
    // satisfied by a longer number.
    QVERIFY(csv.contains("\nhourly.runsForever,true\n"));
    QVERIFY(csv.contains("\nhourly.run.availability,100\n"));
    // The month's margins stay in the hourly report, and the "hourly." prefix keeps the two sets
    // of keys apart.
    QVERIFY(csv.contains("\nmarginLight,"));
    QVERIFY(csv.contains("\nhourly.marginLoad,"));
}

void TestCliHourly::schedule()
{
    // The same string is the option's value, the text expected in the table and part of a regular
    // expression below. It works unescaped there only because it holds no character special to
    // one.
    const QString rules = "days=mon-fri,from=08:00,to=18:00,lux=20000";
    const SimRequest request = acceptedRequest({"--schedule", rules});
    QCOMPARE(int(request.inputs.schedule.size()), 1);
    const QJsonObject root = jsonFor({"--schedule", rules, "--resolution", "hour"});
    // Objects compare by key and value whatever the order of their members, but lux must be a
    // number and the times must be strings with their leading zero.
    QCOMPARE(root.value("design").toObject().value("schedule").toArray(),
             (QJsonArray{QJsonObject{
                 {"days", "mon-fri"}, {"from", "08:00"}, {"to", "18:00"}, {"lux", 20000}}}));
    const QJsonObject lowest =
        root.value("hourly").toObject().value("period").toObject().value("lowest").toObject();
    // The longest dark stretch runs from Friday 18:00 to Monday 08:00, 6 + 24 + 24 + 8 = 62 hours,
    // so the level is at its lowest just as Monday's light begins.
    QCOMPARE(lowest.value("weekday").toString(), QString("Mon"));
    QCOMPARE(lowest.value("hour").toDouble(), 8.0);
    // The table must show the rule as it was typed; the " +" leaves the padding between label and
    // value free.
    QVERIFY(QString::fromUtf8(reportFor({"--schedule", rules}))
                .contains(QRegularExpression("\n  Weekly schedule +" + rules + "\n")));
    // The first list holds a rule refused by itself, the second an accepted rule refused because a
    // profile is given with it on the same command line.
    for (const QStringList &arguments :
         {QStringList{"--schedule", "days=mon,from=9:00,to=10:00,lux=1"},
          QStringList{"--schedule", rules, "--profile", "outdoor"}})
        QVERIFY2(parse(arguments).outcome == SimOptions::Outcome::Error,
                 qPrintable(arguments.join(' ')));
    // Saved in a scenario, the schedule reads back and gives the same run; a profile given
    // beside the scenario replaces it.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("week.json"));
    const Parsed withSchedule = parse({"--schedule", rules, "--save-scenario", saved});
    QCOMPARE(withSchedule.outcome, SimOptions::Outcome::Run);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file's content is made from the inputs that were parsed, so the comparison below covers
    // both writing and reading a schedule.
    file.write(ScenarioFile::write(withSchedule.request.inputs));
    // Closing flushes the buffered text; the parser opens the file by its path next and has to
    // find all of it.
    file.close();
    // Equal bytes also mean that the report can't mention whether its inputs came from a file or
    // from options.
    QCOMPARE(reportFor({"--scenario", saved, "--resolution", "hour"}),
             reportFor({"--schedule", rules, "--resolution", "hour"}));
    // Unlike --schedule beside --profile, which is an error above, a profile beside a saved
    // schedule wins and leaves the schedule empty.
    QVERIFY(parse({"--scenario", saved, "--profile", "outdoor"}).request.inputs.schedule.empty());
}

void TestCliHourly::lightLog_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("periodDays");
    QTest::addColumn<QString>("alignedBy");
    QTest::addColumn<int>("warnings"); // lines, the gaps' first
    // 2026-03-02 is a Monday: 08:00 for 3.5 days, a gap of a day in it.
    QTest::newRow("3.5 days, a gap")
        << QByteArray("time,lux,battery\n2026-03-02T08:00,500,3\n2026-03-03T09:00,500,3\n"
                      "2026-03-05T19:00,500,3\n2026-03-05T20:00,500,3\n")
        << QStringList() << 4 << "time of day" << 2;
    // From 2 March 08:00 to the end of the hour at 12 March 07:00 is 10 days, and the expected
    // period is the next whole number of weeks, 14 days, so that weekdays stay in step. The option
    // has to win over the plain "lux" column, and it matches the header in another case and
    // without its unit.
    QTest::newRow("10 days, a column picked")
        << QByteArray("time,lux,Sensor 2 (lx)\n2026-03-02T08:00,500,50\n"
                      "2026-03-02T09:00,500,60\n2026-03-12T07:00,500,70\n")
        << QStringList{"--light-column", "sensor 2"} << 14 << "weekday" << 2;
    // This log has no header line, so its columns are taken by position. Three hours in a row give
    // a period of one day.
    QTest::newRow("without gaps, no warning")
        << QByteArray("2026-03-02T08:00,500\n2026-03-02T09:00,50\n2026-03-02T10:00,5\n")
        << QStringList() << 1 << "time of day" << 0;
}

// The replayed log's period and alignment in every format, and where it and the months
// differ, the warnings.
void TestCliHourly::lightLog()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, options);
    QFETCH(int, periodDays);
    QFETCH(QString, alignedBy);
    QFETCH(int, warnings);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hall.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(log);
    // The log must be complete on disk before the arguments are parsed, since they hand over only
    // its path.
    file.close();
    const QStringList arguments =
        QStringList{"--light-log", path, "--resolution", "hour"} + options;

    const QJsonObject light =
        jsonFor(arguments).value("hourly").toObject().value("light").toObject();
    QCOMPARE(light.value("source").toString(), QString("log"));
    QCOMPARE(light.value("periodDays").toInt(), periodDays);
    QCOMPARE(light.value("alignedBy").toString(), alignedBy);
    const QJsonArray lines = light.value("warnings").toArray();
    QCOMPARE(lines.size(), warnings);
    // The first warning is the one about gaps, so its text is checked only in rows that expect
    // any.
    if (warnings > 0)
        QVERIFY2(lines.at(0).toString().contains("dark hour by hour, where the months leave them "
                                                 "out"),
                 qPrintable(lines.at(0).toString()));
    // The same model answers behind it.
    const SimRequest request = acceptedRequest(arguments);
    // Asking the model directly shows that the log reached the parsed inputs and not just the
    // report.
    QCOMPARE(Hourly::light(request.inputs).periodDays, periodDays);

    const QString table = QString::fromUtf8(reportFor(arguments));
    // A period of 1 reads "repeated every day", while 4 reads "repeated every 4 days". The whole
    // table is printed on failure, because a missing line alone wouldn't show what stood in its
    // place.
    QVERIFY2(
        table.contains(QStringLiteral("  Light ")) &&
            table.contains(QStringLiteral("log, repeated every %1, aligned by %2\n")
                               .arg(periodDays == 1 ? QStringLiteral("day")
                                                    : QStringLiteral("%1 days").arg(periodDays),
                                    alignedBy)),
        qPrintable(table));
    // Counting the indented line starts checks that each warning gets a line of its own, and that
    // none appears when none is expected.
    QCOMPARE(int(table.count(QStringLiteral("\n  Warning: "))), warnings);
    const QString csv = QString::fromUtf8(reportFor(arguments + QStringList{"--format", "csv"}));
    // One string spans the three lines, so they must follow one another in this order. The first
    // arg() fills %1 with the period and the second fills %2 with the alignment.
    QVERIFY(csv.contains(QStringLiteral("\nhourly.light.source,log\nhourly.light.periodDays,%1\n"
                                        "hourly.light.alignedBy,%2\n")
                             .arg(periodDays)
                             .arg(alignedBy)));
    // A built-in profile says its own.
    const QJsonObject builtIn =
        jsonFor({"--resolution", "hour"}).value("hourly").toObject().value("light").toObject();
    // Without a log the same three members are still written, with the month as the alignment.
    QCOMPARE(builtIn.value("source").toString(), QString("profile"));
    QCOMPARE(builtIn.value("periodDays").toInt(), 360);
    QCOMPARE(builtIn.value("alignedBy").toString(), QString("month"));
}

void TestCliHourly::supercapacitor()
{
    // The voltages are all different, so a mix-up between fields shows, and they keep the order
    // minimum 2.2, restart 2.5, initial 3.3, maximum 4.2.
    const QStringList options{"--storage",
                              "supercapacitor",
                              "--capacitance",
                              "4.7",
                              "--max-voltage",
                              "4.2",
                              "--min-voltage",
                              "2.2",
                              "--leakage-current",
                              "3",
                              "--initial-voltage",
                              "3.3",
                              "--restart-voltage",
                              "2.5",
                              "--area",
                              "2"};
    const SimRequest request = acceptedRequest(options);
    QCOMPARE(request.inputs.storageKind, kSupercapacitorStorage);
    QCOMPARE(request.inputs.capacitance, 4.7);
    QCOMPARE(request.inputs.maximumVoltage, 4.2);
    QCOMPARE(request.inputs.minimumVoltage, 2.2);
    QCOMPARE(request.inputs.leakageCurrent, 3.0);
    QCOMPARE(request.inputs.initialVoltage, 3.3);
    QCOMPARE(request.inputs.restartVoltage, 2.5);

    // The hourly answers are the model's, their levels voltages.
    const QJsonObject root = jsonFor(QStringList(options) << "--resolution"
                                                          << "hour");
    const QJsonObject hourly = root.value("hourly").toObject();
    QCOMPARE(hourly.value("storage").toString(), QString("supercapacitor"));
    const Hourly::Result model = Hourly::compute(request.inputs);
    const double lowest =
        hourly.value("run").toObject().value("lowest").toObject().value("value").toDouble();
    QVERIFY(lowest == model.run.answers.lowest.value);
    // Both ends count as inside: the voltage may rest exactly at the minimum or the maximum but
    // not beyond them.
    QVERIFY(lowest >= 2.2 && lowest <= 4.2);
    // By the month, the battery of its usable charge at its mean voltage.
    const QJsonObject battery =
        root.value("monthlyEquivalent").toObject().value("battery").toObject();
    // 4.7 F over the 2 V between 4.2 and 2.2 hold 9.4 C, and at 3.6 C to the mAh that is about
    // 2.61 mAh. The tolerance is there because 4.2 - 2.2 is not exactly 2 in binary.
    QVERIFY(std::abs(battery.value("batteryCapacity").toDouble() - 4.7 * 2 / 3.6) < 1e-12);
    // The mean of the two limits: (4.2 + 2.2) / 2 = 3.2 V.
    QCOMPARE(battery.value("batteryVoltage").toDouble(), 3.2);
    // The design as given, the leakage its own and not in the standby current.
    const QJsonObject storage = root.value("design").toObject().value("storage").toObject();
    QCOMPARE(storage.value("kind").toString(), QString("supercapacitor"));
    QVERIFY(storage.value("leakageCurrent").toDouble() == request.inputs.leakageCurrent);
    QVERIFY(storage.value("standbyCurrent").toDouble() == request.inputs.standbyCurrent);
    // A battery's design carries no "kind" member, so a reader of the JSON must take its absence
    // to mean a battery.
    QVERIFY(!jsonFor({}).value("design").toObject().value("storage").toObject().contains("kind"));

    const QString table = QString::fromUtf8(reportFor(QStringList(options) << "--resolution"
                                                                           << "hour"));
    QVERIFY(table.contains("36 months: lowest voltage"));
    QVERIFY(table.contains("Storage"));
    const QString csv = QString::fromUtf8(reportFor(QStringList(options) << "--resolution"
                                                                         << "hour"
                                                                         << "--format"
                                                                         << "csv"));
    QVERIFY(csv.contains("\nhourly.storage,supercapacitor\n"));
    QVERIFY(csv.contains("\nstorage.kind,supercapacitor\n"));
    // The time series must begin with this header, so the names and order of its columns are
    // fixed, with the storage level given in volts.
    QVERIFY(Hourly::csv(Hourly::run(request.inputs, true), request.inputs)
                .startsWith("time_h,month_index,day,weekday,light,harvest_uA,load_uA,voltage_V,"
                            "application\n"));

    // Saved and read back, the same run.
    QTemporaryDir dir;
    const QString path = dir.filePath("cap.json");
    QCOMPARE(ScenarioFile::writeFile(path, request.inputs), QString());
    const SimRequest again = acceptedRequest({"--scenario", path});
    // Walks the program's own table of supercapacitor inputs, so one added there is checked here
    // too. The arrow binds before .*, so each side reads the member that the entry's field pointer
    // selects.
    for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
        QCOMPARE(again.inputs.*input->field, request.inputs.*input->field);
    // Covers what the loop doesn't, such as the area and the kind of storage: anything lost in the
    // file that affects the report would make the two differ.
    QCOMPARE(reportFor({"--scenario", path, "--resolution", "hour"}),
             reportFor(QStringList(options) << "--resolution"
                                            << "hour"));

    // Sized by the hour.
    const QJsonObject sized = jsonFor({"--storage", "supercapacitor", "--area", "2", "--solve",
                                       "capacitance", "--resolution", "hour"});
    SimulationInputs in = defaultInputs();
    in.storageKind = kSupercapacitorStorage;
    in.cellArea = 2;
    const Sizing::Solution solution =
        Sizing::solve(in, Sizing::Quantity::Capacitance, Sizing::Criterion::RunsForever,
                      Sizing::Resolution::Hour);
    // The dereference relies on these inputs having a solution; an area too small to run for ever
    // might leave none.
    QCOMPARE(sized.value("smallestCapacitance").toDouble(), *solution.value);
}

void TestCliHourly::storageRefusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    const QString cap = "supercapacitor";
    // 20 is refused for the kind of storage, not for its size, and the message lists the options
    // that take its place.
    QTest::newRow("battery capacity")
        << QStringList{"--storage", cap, "--capacity", "20"}
        << "--capacity: '20' is not allowed: the storage is a supercapacitor, which has no "
           "battery capacity; give --capacitance, --max-voltage, --min-voltage, "
           "--leakage-current, --initial-voltage and --restart-voltage";
    // The reserve stands before --storage here, so the check can't depend on the order of the
    // options.
    QTest::newRow("reserve") << QStringList{"--reserve", "1", "--storage", cap}
                             << "--reserve: '1' is not allowed: the storage is a supercapacitor, "
                                "which has no reserve; give --capacitance, --max-voltage, "
                                "--min-voltage, --leakage-current, --initial-voltage and "
                                "--restart-voltage";
    QTest::newRow("capacitance of a battery")
        << QStringList{"--capacitance", "2"}
        << "--capacitance: '2' is not allowed: the option is of a supercapacitor: give "
           "--storage supercapacitor with it";
    // Equal limits are refused as well: the minimum must be strictly below the maximum, or no
    // usable voltage range is left.
    QTest::newRow("minimum at the maximum")
        << QStringList{"--storage", cap, "--min-voltage", "3", "--max-voltage", "3"}
        << "--min-voltage: '3' is not allowed: the minimum voltage (3 V) must be below the "
           "maximum voltage (3 V)";
    // Only the maximum is given, so it is compared with the default minimum of 2 V, and the error
    // names the option that was typed. In the row above both are given and the minimum is named.
    QTest::newRow("maximum below the default minimum")
        << QStringList{"--storage", cap, "--max-voltage", "1.5"}
        << "--max-voltage: '1.5' is not allowed: the minimum voltage (2 V) must be below the "
           "maximum voltage (1.5 V)";
    // This row and the next are mirror images: each kind of storage can be solved only for its own
    // size, and the message names the quantity or the storage to use instead.
    QTest::newRow("solving a battery's capacity")
        << QStringList{"--storage", cap, "--solve", "capacity"}
        << "--solve: 'capacity' is not allowed: the storage is a supercapacitor: give --solve "
           "capacitance";
    QTest::newRow("solving a battery's capacitance")
        << QStringList{"--solve", "capacitance"}
        << "--solve: 'capacitance' is not allowed: a battery has no capacitance: give --storage "
           "supercapacitor with it, or --solve capacity";
    QTest::newRow("unknown storage") << QStringList{"--storage", "flywheel"}
                                     << "--storage: 'flywheel' is not allowed: give one of "
                                        "battery, supercapacitor";
}

void TestCliHourly::storageRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const Parsed parsed = parse(arguments);
    QVERIFY(parsed.outcome == SimOptions::Outcome::Error);
    // The outcome alone would also pass if another option were at fault, so the exact text shows
    // that the intended rule refused it.
    QCOMPARE(parsed.error, error);
}

// Starts a core application without a GUI, so the test needs no display. The moc file is included
// below because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestCliHourly)
#include "tst_cli_hourly.moc"
