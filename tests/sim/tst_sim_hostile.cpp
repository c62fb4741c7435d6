// Hostile command lines against the real pellix-sim, one table and one check: each row runs
// in a fresh folder of the same files, and says what the run must answer (exit code, key
// words of its output) and what it must leave (files unchanged in bytes, owner and mode,
// files absent, files that hold a text). No run leaves a temporary file behind.

#include "simrunner.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that can't be opened reads as empty, the same as an empty one. state() therefore asks
// lstat first whether the path exists, and a "holds" check on a missing file fails because its
// text isn't found.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    // Makes missing parent folders first; "inner/climb.json" relies on this, as nothing else
    // creates "inner".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY and QCOMPARE return from this helper alone, not from the test that called it.
    // makeFixture() would carry on after a failure, which is why both tests ask
    // QTest::currentTestFailed() once it returns.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Bytes, owner and mode, as the row's "unchanged" files must keep them.
QString state(const QString &path)
{
    struct stat s;
    // lstat describes a link itself, while readAll() below follows it: for a link, owner and mode
    // are the link's and the bytes are the target's.
    if (::lstat(QFile::encodeName(path).constData(), &s) != 0)
        return QStringLiteral("absent");
    // The mode is printed in octal with its file type bits, so a regular file replaced by a link
    // shows up too. The bytes go in as hex, which holds no '%' that could be taken for a place
    // marker.
    return QStringLiteral("uid %1 gid %2 mode %3 bytes %4")
        .arg(s.st_uid)
        .arg(s.st_gid)
        .arg(s.st_mode, 0, 8)
        .arg(QString::fromLatin1(readAll(path).toHex()));
}

QByteArray hourlyLog(int hours)
{
    QByteArray log("timestamp,lux\n");
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    for (int h = 0; h < hours; ++h)
        log += start.addSecs(h * 3600).toString(Qt::ISODate).toLatin1() + ",500\n";
    return log;
}

// A day of readings a second apart, 5000 lux and 50 lux in turn (2 MB).
const QByteArray &flickeringDay()
{
    // Built on the first call and then shared, since makeFixture() runs again for each row. 86400
    // readings that alternate give 86399 changes of light, the count that the flicker rows expect
    // in the message.
    static const QByteArray log = [] {
        QByteArray text("timestamp,lux\n");
        const QDateTime midnight(QDate(2026, 3, 1), QTime(0, 0));
        for (int s = 0; s < 86400; ++s)
            text += midnight.addSecs(s).toString(Qt::ISODate).toLatin1() +
                    (s % 2 ? ",50\n" : ",5000\n");
        return text;
    }();
    return log;
}

// The same log as a decimal-comma locale's logger writes it, one reading written as `odd`.
QByteArray semicolonLog(int hours, int oddLine, const QByteArray &odd)
{
    QByteArray log("Datum;Lux (lx)\n");
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    for (int h = 0; h < hours; ++h)
        log += start.addSecs(h * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1() +
               ';' + (h + 2 == oddLine ? odd : QByteArray("312,5")) + '\n';
    return log;
}

// An object left open after a comma: whoever appends to it must add at least one member and the
// closing brace.
const QByteArray kScenarioHead = R"({"format": "pellix-scenario", "version": 1, )";

// The files every row starts from.
void makeFixture(const QString &dir)
{
    const auto at = [&dir](const char *name) { return dir + QLatin1Char('/') + name; };
    write(at("sensor.csv"), hourlyLog(24 * 40));
    // The same readings as sensor.csv; the name is what matters, because the profile takes its
    // name from the file and the name begins like a spreadsheet formula.
    write(at("=cmd|calc!A1.csv"), hourlyLog(24 * 40));
    // 365 readings, 24 hours apart; the loop ends when the date reaches 2027.
    QByteArray noon("timestamp,lux\n");
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        noon += d.toString(Qt::ISODate).toLatin1() + "T12:00,20000\n";
    write(at("noon.csv"), noon);
    write(at("flicker.csv"), flickeringDay());
    write(at("grouped.csv"), semicolonLog(24 * 40, 5, "1.234"));
    write(at("grouped-zeros.csv"), semicolonLog(24 * 40, 30, "12.500"));
    // No header line, and 9497 days between the readings: 26 × 365 plus the 7 leap days from 2000
    // to 2024. Times 24 that is 227928 hours, the longest gap that its row expects.
    write(at("two-hours.csv"), "2000-01-01T12:00,20000\n2026-01-01T12:00,20000\n");
    // The length is given because a plain C string would end at the NUL. It counts 14 bytes of
    // header, 16 of date and time, 1 NUL and 7 for ":00,50\n", 38 in all; a change to the text
    // needs a new count.
    write(at("nul.csv"), QByteArray("timestamp,lux\n2026-03-01T08:00\0:00,50\n", 38));
    write(at("commas.csv"), "2026-03-01T08:00,50\n" + QByteArray(1 << 20, ',') + "\n");
    write(at("header.csv"), QByteArray("a,").repeated(1 << 19) + "a\n2026-03-01T08:00,50\n");
    // The same bytes under two suffixes. As design.png the scenario passes the check of a
    // picture's suffix and can be refused only as an input; as design.json the suffix itself is
    // refused.
    const QByteArray design = kScenarioHead + R"("inputs": {"cellArea": 2}})";
    write(at("design.json"), design);
    write(at("design.png"), design);
    write(at("dup.json"), kScenarioHead + R"("inputs": {"cellArea": 1, "cellArea": 50}})");
    // Written out in full because kScenarioHead already holds a version. A reader that kept the
    // last of the two would see a plain version 1 file, so the repetition itself must be noticed.
    write(at("version.json"), R"({"format": "pellix-scenario", "version": 2, "version": 1})");
    write(at("yields.json"),
          kScenarioHead + R"("customTechnology": {"name": "c", "yields": [1, 2, 3, 1e308]}})");
    write(at("current.json"), kScenarioHead + R"("load": [{"current": 1e308, "seconds": 1}]})");
    QByteArray members;
    // The comma goes before every member but the first, which keeps the JSON well formed: the
    // count of members is then the one thing to refuse.
    for (int i = 0; i < 40000; ++i)
        members += (i ? ",\n\"k" : "\"k") + QByteArray::number(i) + "\": 1";
    write(at("members.json"), kScenarioHead + R"("inputs": {)" + members + "}}");
    write(at("reserve.json"), kScenarioHead + R"("storage": {"reserve": 500}})");
    write(at("capacitor.json"),
          kScenarioHead + R"("storage": {"kind": "supercapacitor", "reserve": 5}})");
    write(at("two-lux.csv"), "timestamp,lux,lux\n2026-03-01T08:00,500,5\n2026-03-01T09:00,500,5\n");
    // A scenario whose log climbs out of its folder to a file that is not the log.
    write(at("secret.txt"), "root:x:0:0:s3cret-hash:/root:/bin/sh\n");
    // Eleven copies and a last one without a comma make 12 entries of hours. The log's path leads
    // from "inner" to secret.txt one folder up, and a digest of 64 times 'a' doesn't match that
    // file.
    write(at("inner/climb.json"),
          R"({"format": "pellix-scenario", "version": 2, "customProfile": {"name": "x", )"
          R"("hours": [)" +
              QByteArray("[0, 240, 0, 0], ").repeated(11) +
              R"([0, 240, 0, 0]], "lightLog": {"path": "../secret.txt", "sha256": ")" +
              QByteArray(64, 'a') + "\"}}}");
    write(at("surrogate.json"), kScenarioHead + R"("customTechnology": {"name": "\ud800", )" +
                                    R"("yields": [1, 2, 3, 4]}})");
    // Targets that exist before the run, with known bytes, so that a row can tell an untouched
    // file from one that was rewritten.
    for (const char *old : {"charts.png", "map.csv", "s.json", "same.png", "a.png"})
        write(at(old), "old\n");
    // a.png and hard.png are now two names of one file, which a comparison of paths can't show.
    // The link needs a.png to exist, so the loop above has to come first.
    QVERIFY(::link(QFile::encodeName(at("a.png")).constData(),
                   QFile::encodeName(at("hard.png")).constData()) == 0);
    write(at("victim.json"), "victim\n");
    // Mode 0640, which the row on link.json expects back as 100640. With the common umask of 022 a
    // newly made file would have 0644, so a replacement that lost the mode is noticed.
    QVERIFY(QFile::setPermissions(at("victim.json"), QFileDevice::ReadOwner |
                                                         QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup));
    // The target is relative to the folder of the link, so the link keeps working wherever the
    // temporary folder lies.
    QVERIFY(QFile::link(QStringLiteral("victim.json"), at("link.json")));
    write(at("style.qss"), "* { color: red }\n");
    QVERIFY(QDir(dir).mkdir(QStringLiteral("adir")));
    QVERIFY(QDir(dir).mkdir(QStringLiteral("locked")));
    // Readable and searchable but not writable. The folder stays empty, so removing it afterwards
    // needs write permission only in its parent.
    QVERIFY(::chmod(QFile::encodeName(at("locked")).constData(), 0555) == 0);
    // A shared folder as /tmp is, with a link that another user put there.
    QVERIFY(QDir(dir).mkdir(QStringLiteral("shared")));
    // The leading 1 is the sticky bit: anyone may create entries here, but not delete or rename
    // those of others.
    QVERIFY(::chmod(QFile::encodeName(at("shared")).constData(), 01777) == 0);
    QVERIFY(QFile::link(QStringLiteral("../victim.json"), at("shared/evil.json")));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), at("shared/device.png")));
    // lchown changes the link and leaves its target alone; chown would follow it to victim.json or
    // /dev/null. Giving a file away takes root, so for other users the links stay their own and
    // the rows that need a stranger's link are skipped.
    for (const char *link : {"shared/evil.json", "shared/device.png"})
        if (::geteuid() == 0)
            QVERIFY(::lchown(QFile::encodeName(at(link)).constData(), 65534, 65534) == 0);
}

// Travels through the test table as an int; hostile() casts it back.
enum class As
{
    // Whoever runs the suite, root included.
    Caller,
    Nobody,          // the permission rows: as an unprivileged user
    RootWithStranger // the link of another user needs root to be made
};

} // namespace

// QtTest pairs each test with the slot of the same name ending in _data and calls the test once
// for each row. hostile() lets the simulator end by itself and checks its answer and its files;
// signalled() stops it halfway and checks that nothing is added to the folder.
class TestSimHostile : public QObject
{
    Q_OBJECT

private slots:
    void hostile_data();
    void hostile();
    void signalled_data();
    void signalled();
};

void TestSimHostile::hostile_data()
{
    // The order of the columns is the order in which values are streamed into a row, both in the
    // lambda below and in the one row written without it. A new column has to go into all three
    // places, and into the QFETCH list of hostile().
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("prelude");    // shell commands before the run
    QTest::addColumn<QString>("stdoutFile"); // the standard output goes there
    QTest::addColumn<int>("as");             // As
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("keyWords"); // in stdout and stderr; none: stderr empty
    QTest::addColumn<QStringList>("unchanged");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QStringList>("holds");  // "file=text" it contains, "file@mode" its mode
    QTest::addColumn<QStringList>("unsaid"); // in neither stdout nor stderr

    // The parameters are ordered by how often rows need them, not by column, so that the rarer
    // ones can be left out; the body puts them back into the order of the columns.
    const auto row = [](const char *name, const QStringList &arguments, int exitCode,
                        const QStringList &keyWords, const QStringList &unchanged = {},
                        const QStringList &absent = {}, const QStringList &holds = {},
                        const QString &prelude = {}, const QString &stdoutFile = {},
                        As as = As::Caller, const QStringList &unsaid = {}) {
        QTest::newRow(name) << arguments << prelude << stdoutFile << int(as) << exitCode << keyWords
                            << unchanged << absent << holds << unsaid;
    };
    // These exist in the fixture with the text "old", so a row that lists them as unchanged shows
    // that a failed run touched none of its targets.
    const QStringList outputs{"charts.png", "map.csv", "s.json"};

    // Light logs that cost memory, time or truth.
    row("a header of a million fields", {"--light-log", "header.csv"}, 2,
        {"line 1", "longer than 4096 bytes"});
    row("a log that changes its light every second",
        {"--light-log", "flicker.csv", "--resolution", "hour"}, 2,
        {"--light-log", "86399 times a day", "more than the 1440"});
    row("the same log's hours to a file", {"--light-log", "flicker.csv", "--hourly-csv", "h.csv"},
        2, {"--light-log", "86399 times a day"}, {}, {"h.csv"});
    // A restart level just above the reserve: every turn of the cycle counts.
    row("a restart 0.01 mAh above the reserve",
        {"--consumption", "5000", "--area", "10", "--reserve", "20", "--restart-charge", "20.01",
         "--initial-charge", "20", "--resolution", "hour"},
        0, {"18.71 %, off 18142.9 h"});
    // The figures here and in the row before are matched as text: a change in the model, the
    // rounding or the wording of the summary fails them.
    row("a supercapacitor restarting at 3.6 V",
        {"--storage", "supercapacitor", "--restart-voltage", "3.6", "--min-voltage", "2.2",
         "--capacitance", "0.1", "--consumption", "2000", "--area", "10", "--resolution", "hour"},
        0, {"15.22 %, off 18923.0 h"});
    row("a line of commas", {"--light-log", "commas.csv"}, 2, {"line 2", "longer than 4096"});
    row("a NUL byte in a timestamp", {"--light-log", "nul.csv"}, 2, {"line 2", "NUL byte"});
    row("a reading at noon each day", {"--light-log", "noon.csv"}, 0,
        {"warning", "more than an hour apart", "Light log", "Longest gap"});
    row("two hours over 26 years", {"--light-log", "two-hours.csv", "--format", "json"}, 0,
        {"warning", "under 24 hours logged", "\"longestGapHours\": 227928"});
    row("a point that groups digits under ';'", {"--light-log", "grouped.csv"}, 2,
        {"--light-log", "line 5", "'1.234' has a point, but '312,5' on line 2 a decimal comma"});
    row("a point that groups digits under ';', zeros after it",
        {"--light-log", "grouped-zeros.csv"}, 2,
        {"--light-log", "line 30", "'12.500' has a point"});

    // All or nothing.
    row("a full device among the outputs",
        {"--png", "charts.png", "--map", "map.csv", "--save-scenario", "/dev/full"}, 1,
        {"cannot write '/dev/full'", "No space left"}, outputs);
    // In this table exit code 1 stands for a write that failed, 2 for an option or input that was
    // refused. A stdoutFile that starts with '/' is used as it is, so the summary goes to a device
    // on which every write fails for lack of space.
    row("a full standard output", {"--save-scenario", "s.json"}, 1,
        {"cannot write the standard output", "No space left"}, outputs, {}, {}, {}, "/dev/full");
    // Writing past the limit normally kills a process with SIGXFSZ. With the signal ignored, which
    // a program inherits from the shell, the write fails with EFBIG instead, and the row can check
    // how that error is handled.
    row("a file size limit mid-write", {"--png", "charts.png", "--save-scenario", "s.json"}, 1,
        {"cannot write", "File too large"}, outputs, {}, {}, "trap '' XFSZ; ulimit -f 1");
    // 300 letters and the 5 of ".json" make 305 bytes.
    row("a name of 305 bytes", {"--save-scenario", QString(300, QLatin1Char('a')) + ".json"}, 2,
        {"--save-scenario", "305 bytes", "255"}, outputs);
    row("a folder that is not there", {"--png", "charts.png", "--map", "no/map.csv"}, 2,
        {"--map", "no folder"}, outputs);
    row("a folder as the target", {"--save-scenario", "adir"}, 2, {"--save-scenario", "folder"});

    // No output onto an input or another output.
    row("the light log saved over", {"--light-log", "sensor.csv", "--save-scenario", "sensor.csv"},
        2, {"--save-scenario", "--light-log"}, {"sensor.csv"});
    row("the design drawn over", {"--scenario", "design.png", "--png", "design.png"}, 2,
        {"--png", "--scenario"}, {"design.png"});
    row("the design with another suffix", {"--scenario", "design.json", "--png", "design.json"}, 2,
        {"--png", "picture"}, {"design.json"});
    row("two outputs, one file", {"--png", "same.png", "--map", "same.png"}, 2,
        {"--map", "--png", "same file"}, {"same.png"});
    row("two outputs, one file by a hard link", {"--png", "a.png", "--map", "hard.png"}, 2,
        {"--map", "--png"}, {"a.png", "hard.png"});
    // Neither name exists yet, so there is no file whose identity could be compared; the two
    // spellings have to be resolved to one path.
    row("two outputs, one new file by two spellings", {"--png", "new.png", "--map", "./new.png"}, 2,
        {"--map", "--png"}, {}, {"new.png"});

    // Standard streams are written in place, in order.
    row("the scenario to the standard output", {"--save-scenario", "/dev/stdout"}, 0, {}, {}, {},
        {"out.txt=pellix-scenario", "out.txt=Summary"}, {}, "out.txt");
    row("the scenario to /dev/fd/1", {"--save-scenario", "/dev/fd/1", "--format", "csv"}, 0, {}, {},
        {}, {"out.txt=pellix-scenario", "out.txt=summary,value"}, {}, "out.txt");
    row("the scenario to the standard error", {"--save-scenario", "/dev/stderr"}, 0,
        {"\"format\": \"pellix-scenario\""});
    // The same device may serve two outputs, while two outputs to one regular file are refused in
    // the rows above.
    row("a picture to a device", {"--png", "/dev/null", "--map", "/dev/null"}, 0, {});

    // Links.
    row("a link of another user in a shared folder", {"--save-scenario", "shared/evil.json"}, 2,
        {"--save-scenario", "link of another user", "shared"}, {"victim.json"}, {}, {}, {}, {},
        As::RootWithStranger);
    row("a link of another user to a device", {"--png", "shared/device.png"}, 2,
        {"--png", "link of another user"}, {}, {}, {}, {}, {}, As::RootWithStranger);
    // The new text must arrive in the target with its 0640, and link.json must still be a link
    // (type 120) rather than a file put in its place.
    row("a link of one's own is followed, the mode kept", {"--save-scenario", "link.json"}, 0, {},
        {}, {}, {"victim.json=pellix-scenario", "victim.json@100640", "link.json@120777"});
    row("a folder without write permission", {"--save-scenario", "locked/s.json"}, 2,
        {"--save-scenario", "cannot write in the folder", "Permission denied"}, {},
        {"locked/s.json"}, {}, {}, {}, As::Nobody);

    // Scenario files.
    row("a member given twice", {"--scenario", "dup.json"}, 2, {"inputs.cellArea", "given twice"});
    row("a second version", {"--scenario", "version.json"}, 2, {"version", "given twice"});
    // Indices in messages count from 0: yields[3] is the fourth value, the 1e308.
    row("a yield of 1e308", {"--scenario", "yields.json"}, 2,
        {"customTechnology.yields[3]", "1000000"});
    row("a load current of 1e308", {"--scenario", "current.json"}, 2,
        {"load[0].current", "1000000"});
    row("a load current above the consumption's range", {"--load", "2000000:1"}, 2,
        {"--load", "1000000"});
    row("a name with an unpaired surrogate", {"--scenario", "surrogate.json"}, 2,
        {"customTechnology.name"});

    row("an object of 40000 members", {"--scenario", "members.json"}, 2,
        {"--scenario", "inputs: an object of more than 64 members"});
    // The file gives no capacity, so the 220 mAh that the 500 is compared with is the simulator's
    // own value.
    row("a reserve above the capacity in a file", {"--scenario", "reserve.json"}, 2,
        {"storage.reserve", "(500 mAh)", "(220 mAh)"});
    // 5 would be within that capacity; it is refused because a supercapacitor has no reserve at
    // all.
    row("a supercapacitor's file with a reserve", {"--scenario", "capacitor.json"}, 2,
        {"storage.reserve", "supercapacitor, which has no reserve"});
    // The message may name the file, but nothing of what it contains may appear in the output.
    row("a log out of the scenario's folder, not the log", {"--scenario", "inner/climb.json"}, 2,
        {"customProfile.lightLog.sha256", "secret.txt' has changed"}, {}, {}, {}, {}, {},
        As::Caller, {"root:x", "s3cret"});

    // Saved as it reads again, or not at all.
    QString states = QStringLiteral("1:1");
    // One state before the loop and 14999 in it make 15000. At four characters each the argument
    // stays near 60 kB, below the 128 KiB that Linux allows for a single argument.
    for (int i = 1; i < 15000; ++i)
        states += QStringLiteral(",1:1");
    row("a scenario larger than any that reads", {"--load", states, "--save-scenario", "s.json"}, 2,
        {"--save-scenario", "1 MiB", "a load of 15000 states"}, {"s.json"});
    // The prelude runs the simulator once, as "$0", to save cap.json; the run under test then
    // reads that file and saves it again.
    row("a supercapacitor's scenario reads again",
        {"--scenario", "cap.json", "--save-scenario", "again.json"}, 0, {}, {}, {},
        {"again.json=supercapacitor"},
        "\"$0\" --storage supercapacitor --save-scenario cap.json > /dev/null");

    // Inputs that would be bent silently.
    row("a member twice in a schedule rule",
        {"--schedule", "days=mon,days=tue,from=08:00,to=09:00,lux=500"}, 2,
        {"--schedule", "days is given twice", "'days=mon'", "'days=tue'"});
    row("lux twice in a schedule rule",
        {"--schedule", "days=mon,from=08:00,to=09:00,lux=500,lux=5"}, 2,
        {"--schedule", "lux is given twice", "'lux=500'", "'lux=5'"});
    QString rules = QStringLiteral("days=mon-fri,from=00:00,to=24:00,lux=100");
    // Rules that differ in start and light: i = 61 gives from=01:01 and lux=161. The hour wraps
    // after a day, as i = 1440 starts at 00:00 again. With the first rule there are 2500, about
    // 104 kB, still short enough for one argument.
    for (int i = 1; i < 2500; ++i)
        rules += QStringLiteral(";days=mon-fri,from=%1:%2,to=24:00,lux=%3")
                     .arg(i / 60 % 24, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .arg(100 + i);
    row("a schedule of 2500 rules", {"--schedule", rules}, 2,
        {"--schedule: give at most 1000 rules; these are 2500"});
    // Columns are counted from 1, with the timestamp as the first.
    row("a light log with two lux columns", {"--light-log", "two-lux.csv"}, 2,
        {"--light-log", "two columns of light", "'lux' (column 2)", "'lux' (column 3)"});
    row("a reserve above the capacity", {"--reserve", "500"}, 2,
        {"--reserve", "(500 mAh)", "(220 mAh)"});
    row("a capacity below the restart charge", {"--restart-charge", "150", "--capacity", "100"}, 2,
        {"--restart-charge", "(150 mAh)", "(100 mAh)"});

    // The toolkit's options are ours, or no options at all.
    row("-platform", {"--png", "c.png", "-platform", "xcb"}, 2, {"unknown option '-platform'"}, {},
        {"c.png"});
    row("-stylesheet", {"--png", "c.png", "-stylesheet", "style.qss"}, 2,
        {"unknown option '-stylesheet'"}, {}, {"c.png"});
    // A word that the toolkit would take as its own option must reach --save-scenario as a file
    // name.
    row("-reverse as a value", {"--save-scenario", "-reverse"}, 0, {}, {}, {},
        {"-reverse=pellix-scenario"});
    // hostile() recognises this row by "XDG_RUNTIME_DIR" in its name and unsets the variable, so
    // the name must keep that word. The empty list of key words is the actual check: it demands an
    // empty standard error.
    QTest::newRow("no toolkit warning without XDG_RUNTIME_DIR")
        << QStringList{"--png", "c.png"} << QString() << QString() << int(As::Caller) << 0
        << QStringList() << QStringList() << QStringList() << QStringList{"c.png=PNG"}
        << QStringList();

    // Text.
    row("a name that is not UTF-8", {"--save-scenario"}, 2,
        {"--save-scenario", "not text in the system's encoding"}, {}, {}, {},
        "set -- \"$@\" \"$(printf 'out\\377.json')\"");
    // The bytes ED A0 80 are what UTF-8's scheme would yield for U+D800, a surrogate, which valid
    // UTF-8 excludes.
    row("a name with an encoded surrogate", {"--save-scenario"}, 2, {"--save-scenario", "not text"},
        {}, {}, {}, "set -- \"$@\" \"$(printf 'x\\355\\240\\200.json')\"");
    row("a name with a control character", {"--save-scenario", "a\x1b[2J.json"}, 2,
        {"--save-scenario", "control character"});
    // The apostrophe before '=' makes a spreadsheet show the cell as text. The newline in the
    // expected text checks that nothing follows the name.
    row("a formula as the profile's name", {"--light-log", "=cmd|calc!A1.csv", "--format", "csv"},
        0, {"customProfile.name,'=cmd|calc!A1\n"});

    // Picture formats by suffix.
    row("a picture of another suffix", {"--png", "charts.gif"}, 2, {"--png", ".png"}, {},
        {"charts.gif"});
    row("a JPEG picture", {"--png", "c.jpg", "--size", "1600x900"}, 0, {}, {}, {}, {"c.jpg=JFIF"});
}

void TestSimHostile::hostile()
{
    // Names and types must match the columns of hostile_data(), because QFETCH looks them up by
    // name while the test runs.
    QFETCH(QStringList, arguments);
    QFETCH(QString, prelude);
    QFETCH(QString, stdoutFile);
    QFETCH(int, as);
    QFETCH(int, exitCode);
    QFETCH(QStringList, keyWords);
    QFETCH(QStringList, unchanged);
    QFETCH(QStringList, absent);
    QFETCH(QStringList, holds);
    QFETCH(QStringList, unsaid);

    // As root every permission check passes, so those rows run as nobody; as anyone else
    // they bite as they are.
    const bool root = ::geteuid() == 0;
    if (As(as) == As::Nobody && root && QStandardPaths::findExecutable("setpriv").isEmpty())
        QSKIP("running as root without setpriv, which the permission rows need to run as nobody");
    if (As(as) == As::RootWithStranger && !root)
        QSKIP("a link that belongs to another user can only be made as root");

    // Removed with all its contents when the function returns, also when a check fails on the way.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeFixture(dir.path());
    if (QTest::currentTestFailed())
        return;
    RunSetting setting;
    setting.workingDirectory = dir.path();
    setting.shellPrelude = prelude;
    // A relative name is placed in the fixture's folder, where the "holds" checks can read it.
    if (!stdoutFile.isEmpty())
        setting.standardOutputFile =
            stdoutFile.startsWith(QLatin1Char('/')) ? stdoutFile : dir.filePath(stdoutFile);
    if (QByteArray(QTest::currentDataTag()).contains("XDG_RUNTIME_DIR"))
        setting.unset << QStringLiteral("XDG_RUNTIME_DIR");
    if (As(as) == As::Nobody && root) {
        // QTemporaryDir makes its folder for the owner alone, so nobody couldn't even enter it.
        // Opened up, the folder leaves the mode of "locked" as the one obstacle that the row is
        // about.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
        setting.launcher =
            QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }

    // Taken after the fixture is made and before the run, as is the state of the files below: what
    // differs later is the run's doing.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QMap<QString, QString> states;
    for (const QString &file : unchanged)
        states[file] = state(dir.filePath(file));

    const Run run = sim(arguments, setting);
    // Both streams are joined, so a key word may come from either. Output sent to a stdoutFile is
    // checked through "holds" instead.
    const QString said = QString::fromUtf8(run.out + run.err);
    QVERIFY2(run.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(said)));
    for (const QString &word : keyWords)
        QVERIFY2(said.contains(word), qPrintable(QStringLiteral("no '%1' in: %2").arg(word, said)));
    for (const QString &word : unsaid)
        QVERIFY2(!said.contains(word), qPrintable(QStringLiteral("'%1' in: %2").arg(word, said)));
    // A row without key words promises a silent success: any warning, the toolkit's included,
    // fails it.
    if (keyWords.isEmpty())
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    for (const QString &file : unchanged)
        QCOMPARE(state(dir.filePath(file)), states.value(file));
    for (const QString &file : absent)
        QVERIFY2(!QFileInfo::exists(dir.filePath(file)), qPrintable(file));
    for (const QString &check : holds) {
        // '@' is looked for before '=', so a "file=text" entry can't have an '@' in its name or
        // text: it would be read as a mode. "victim.json@100640" splits into the name and the
        // octal mode.
        const int at = check.indexOf(QLatin1Char('@'));
        if (at > 0) {
            struct stat s;
            QVERIFY(::lstat(QFile::encodeName(dir.filePath(check.left(at))).constData(), &s) == 0);
            QCOMPARE(QString::number(s.st_mode, 8), check.mid(at + 1));
            continue;
        }
        // The search starts at the second character, so a file name may begin with '='.
        const int eq = check.indexOf(QLatin1Char('='), 1);
        QVERIFY2(readAll(dir.filePath(check.left(eq))).contains(check.mid(eq + 1).toUtf8()),
                 qPrintable(check));
    }
    // Nothing temporary is left, whatever the outcome.
    const QStringList after =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Among the new entries of the top folder those with a leading dot are refused; others, such
    // as a c.png that the row asked for, may stay.
    for (const QString &entry : after)
        QVERIFY2(before.contains(entry) || !entry.startsWith(QLatin1Char('.')), qPrintable(entry));
}

// The processor time that the process has used, in seconds; -1 once it is gone.
static double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's name in brackets, which may hold spaces: utime and
    // stime are the 14th and 15th of the line.
    const QByteArray line = stat.readAll();
    // The text after the last ')' and a space starts with the third field, so field n has index n
    // - 3: utime (14) is fields[11] and stime (15) is fields[12]. Taking the last ')' allows for a
    // name that holds brackets itself.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // Both are counted in clock ticks: 150 ticks at 100 a second are 1.5 seconds.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) /
           double(::sysconf(_SC_CLK_TCK));
}

void TestSimHostile::signalled_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    // SIGKILL can't be caught, so here no clean-up code of the simulator gets to run, and the
    // folder must be as it was even so.
    QTest::newRow("SIGKILL") << SIGKILL;
}

// A run stopped by a signal in the midst of its computation leaves nothing beside its
// targets, and ends as the signal ends it.
void TestSimHostile::signalled()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    makeFixture(dir.path());
    if (QTest::currentTestFailed())
        return;
    // Two years every five minutes: sizing the cell hour by hour on it takes seconds.
    QByteArray log("timestamp,lux\n");
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    static const char *const lux[] = {"0", "50", "300", "800", "5000"};
    // 1051200 minutes in steps of 5 give 210240 readings. As 7919 leaves 4 when divided by 5, the
    // index runs 0, 4, 3, 2, 1 and the light changes at each reading. The largest product, about
    // 1.66 billion, still fits an int, but a third year would overflow it.
    for (int m = 0; m < 2 * 365 * 24 * 60; m += 5)
        log += start.addSecs(m * 60).toString(QStringLiteral("yyyy-MM-ddTHH:mm")).toLatin1() + ',' +
               lux[(m / 5 * 7919) % 5] + '\n';
    write(dir.filePath(QStringLiteral("long.csv")), log);
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    RunSetting setting;
    setting.workingDirectory = dir.path();
    // The run keeps a signal that it finds ignored (as under nohup, or a background job of
    // a script that runs the suite), so it starts with the signal's default action.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    struct sigaction ours = {};
    // A child inherits ignored signals, so the default is set in this process before the start and
    // the old action kept in `ours`. SIGKILL is left out because sigaction refuses it.
    QVERIFY(signal == SIGKILL || ::sigaction(signal, &byDefault, &ours) == 0);
    QProcess process;
    startSim(process,
             {"--light-log", "long.csv", "--resolution", "hour", "--solve", "area", "--hourly-csv",
              "h.csv", "--report", "r.pdf"},
             setting);
    // Once this returns the child has its signal settings, and the test can take back its own.
    // They are restored before `started` is checked, so a failed start doesn't leave them changed
    // for later rows.
    const bool started = process.waitForStarted();
    if (signal != SIGKILL)
        ::sigaction(signal, &ours, nullptr);
    QVERIFY2(started, qPrintable(process.errorString()));
    // Past its start and the checks of its outputs, well inside the computation.
    QElapsedTimer waited;
    waited.start();
    // Waits for one second of processor time, not of the clock, so a busy machine doesn't get the
    // signal in too early. The loop also ends when the process is gone (-1) or after a minute;
    // qWait runs the event loop, through which QProcess learns of an end.
    for (double used = 0; used >= 0 && used < 1.0 && waited.elapsed() < 60000;
         used = cpuSeconds(process.processId()))
        QTest::qWait(20);
    QVERIFY2(process.state() == QProcess::Running,
             "the run ended before the signal: it needs a longer computation");
    // The process id must be the simulator's own and not that of a shell waiting for it, since
    // both the time measured above and the signal go to this process.
    QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
    QVERIFY(process.waitForFinished(60000));

    // QProcess reports CrashExit when a signal ended the process, with the signal's number as the
    // exit code. A simulator that caught the signal and left through exit() would fail here.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), signal);
    // Stricter than in hostile(): the whole listing must match, so neither a temporary file nor
    // h.csv or r.pdf may have appeared.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
}

// The application object made here has an event loop, which QProcess and qWait use, but needs no
// display.
QTEST_GUILESS_MAIN(TestSimHostile)
#include "tst_sim_hostile.moc"
