// The real pellix-sim executable: what only the process shows. Its standard output is
// exactly the report that the cli library makes for the same arguments, and its exit code
// says how the run ended; bad input is one line on stderr with nothing written; a picture
// or a map lands in its file (replaced only when complete) or in the device or pipe it
// names; and a write that fails, to the standard output or to a file, is exit code 1,
// never 0.

#include "../cli/parsedcommandline.h"
#include "chartimage.h"
#include "feasibilitymapview.h"
#include "hourly.h"
#include "options.h"
#include "report.h"
#include "simrunner.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <sys/stat.h>
#include <thread>

namespace {

const QString kArea = QStringLiteral("give a number from 0 to 100000 with at most two decimals");
const QString kConsumption =
    QStringLiteral("give a number from 0 to 1000000 with at most two decimals");
const QString kVoltage = QStringLiteral("give a number from 0 to 99.99 with at most two decimals");
const QString kDates = QStringLiteral("give a date as YYYY-MM-DD from 1752-09-14 to 9999-12-31");
const QString kSizes = QStringLiteral("give WIDTHxHEIGHT in pixels, each from 100 to 5000");
const QString kMapPoints = QStringLiteral("give ACROSSxUP in points, each from 2 to 1000");
// The picture formats that pellix-sim offers: those of its list that the toolkit writes here.
QString pictureSuffixes()
{
    QStringList suffixes;
    for (const char *suffix : {"png", "jpg", "jpeg", "webp"})
        if (QImageWriter::supportedImageFormats().contains(suffix))
            suffixes << QStringLiteral(".") + QLatin1String(suffix);
    return suffixes.join(QStringLiteral(", "));
}
const QString kMapFile =
    QStringLiteral("give the name of a .csv file or of a picture (%1) to write the map to")
        .arg(pictureSuffixes());

// A picture that an earlier run left in the folder: the runs of a test must replace it whole
// or not at all.
QString writeOlderPicture(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("charts.png");
    QFile old(path);
    if (!old.open(QIODevice::WriteOnly) || old.write("an older picture") != 16)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The folder holds the older picture, untouched, and nothing beside it.
void checkOnlyTheOlderPicture(const QTemporaryDir &dir)
{
    QFile old(dir.filePath("charts.png"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older picture"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"charts.png"});
}

bool isCharacterDevice(const char *path)
{
    struct stat status;
    return ::stat(path, &status) == 0 && S_ISCHR(status.st_mode);
}

} // namespace

class TestSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void report_data();
    void report();
    void badInput_data();
    void badInput();
    void cannotWriteStandardOutput_data();
    void cannotWriteStandardOutput();
    void pngCannotBeWritten();
    void pngIntoFullFileLeavesTheOldOne();
    void pngIntoPipe();
    void png_data();
    void png();
    void pngReplacedOnlyWhenComplete();
    void map();
    void hourlyCsv_data();
    void hourlyCsv();
    void mapPicture_data();
    void mapPicture();
    void mapIntoFullDevice();
    void mapReplacedOnlyWhenComplete();
    void helpAndVersion();
};

// A faulty picture writer would replace /dev/full by a regular file where the folder lets
// it (as root); the tests that write there refuse to start, and fail, without the device.
void TestSim::initTestCase()
{
    QVERIFY2(isCharacterDevice("/dev/full"), "/dev/full is not the full device");
}

void TestSim::cleanupTestCase()
{
    QVERIFY2(isCharacterDevice("/dev/full"), "/dev/full is no longer the full device");
}

void TestSim::report_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    const QStringList office{"--profile", "indoor-office", "--technology", "amorphous-silicon"};
    for (const char *format : {"table", "csv", "json"}) {
        const QStringList f{"--format", format};
        auto row = [&](const char *what) -> QTestData & {
            return QTest::addRow("%s, %s", format, what);
        };
        row("no options") << f << 0;
        row("drained in an office") << (f + office) << 0;
        row("December start, overfull")
            << (f + QStringList{"--start=2016-12-01", "--initial-charge=300"}) << 0;
        row("every input at its maximum")
            << (f + QStringList{"--consumption", "1000000", "--voltage", "99.99", "--capacity",
                                "10000", "--initial-charge", "100000", "--area", "100000"})
            << 0;
        row("solve area") << (f + QStringList{"--solve", "area"}) << 0;
        row("solve capacity") << (f + QStringList{"--solve", "capacity"}) << 0;
        row("solve capacity in an office: none")
            << (f + QStringList{"--solve", "capacity"} + office) << 3;
        row("solve area for 1 A in an office: none")
            << (f + QStringList{"--solve", "area", "--consumption", "1000000"} + office) << 3;
        row("solve area for 36 months")
            << (f + QStringList{"--solve", "area", "--horizon", "36-months"}) << 0;
        // A year in deficit: a battery lasts the 36 months, none runs for ever.
        row("solve capacity for a year in deficit, 36 months")
            << (f + QStringList{"--solve", "capacity", "--area", "1.39", "--horizon", "36-months"})
            << 0;
        row("solve capacity for a year in deficit, for ever: none")
            << (f + QStringList{"--solve", "capacity", "--area", "1.39"}) << 3;
    }
}

// The standard output is the library's report, byte for byte, and nothing goes to stderr;
// the exit code is 0, or 3 when --solve finds no value in range.
void TestSim::report()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const Run run = sim(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.out, reportFor(arguments));
}

void TestSim::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown option") << QStringList{"--colour", "red"}
                                    << "unknown option '--colour': the options are --consumption";
    QTest::newRow("unknown short option") << QStringList{"-q"} << "unknown option '-q'";
    QTest::newRow("missing value") << QStringList{"--area"} << "--area: no value given: " + kArea;
    QTest::newRow("not a number") << QStringList{"--area", "big"}
                                  << "--area: 'big' is not allowed: " + kArea;
    QTest::newRow("exponent") << QStringList{"--area", "1e3"}
                              << "--area: '1e3' is not allowed: " + kArea;
    QTest::newRow("comma decimal")
        << QStringList{"--area", "1,5"} << "--area: '1,5' is not allowed: " + kArea;
    QTest::newRow("empty value") << QStringList{"--area="} << "--area: '' is not allowed: " + kArea;
    QTest::newRow("three decimals")
        << QStringList{"--area", "1.605"} << "--area: '1.605' is not allowed: " + kArea;
    QTest::newRow("above the maximum")
        << QStringList{"--area", "100000.01"} << "--area: '100000.01' is not allowed: " + kArea;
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
    QTest::newRow("no such day") << QStringList{"--start", "2017-02-29"}
                                 << "--start: '2017-02-29' is not allowed: " + kDates;
    QTest::newRow("not ISO") << QStringList{"--start", "01.04.2016"}
                             << "--start: '01.04.2016' is not allowed: " + kDates;
    QTest::newRow("before the date field's range")
        << QStringList{"--start", "1752-09-13"}
        << "--start: '1752-09-13' is not allowed: " + kDates;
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
    QTest::newRow("unknown horizon") << QStringList{"--solve", "area", "--horizon", "10-years"}
                                     << "--horizon: '10-years' is not allowed: give one of "
                                        "forever, 36-months";
    QTest::newRow("horizon without solve")
        << QStringList{"--horizon", "36-months"}
        << "--horizon: '36-months' is not allowed: the option is the criterion of --solve and "
           "needs it";
    QTest::newRow("map in another picture format")
        << QStringList{"--map", "map.svg"} << "--map: 'map.svg' is not allowed: " + kMapFile;
    QTest::newRow("map without a suffix")
        << QStringList{"--map", "map"} << "--map: 'map' is not allowed: " + kMapFile;
    QTest::newRow("map without a name")
        << QStringList{"--map="} << "--map: '' is not allowed: " + kMapFile;
    QTest::newRow("map into a missing folder") << QStringList{"--map", "missing/map.csv"}
                                               << "--map: 'missing/map.csv': there is no folder '";
    QTest::newRow("map into a missing folder beside a picture")
        << QStringList{"--png", "charts.png", "--map", "missing/map.csv"}
        << "--map: 'missing/map.csv': there is no folder '";
    QTest::newRow("map with one point across")
        << QStringList{"--map", "m.csv", "--map-size", "1x40"}
        << "--map-size: '1x40' is not allowed: " + kMapPoints;
    QTest::newRow("map with too many points up")
        << QStringList{"--map", "m.csv", "--map-size", "60x1001"}
        << "--map-size: '60x1001' is not allowed: " + kMapPoints;
    QTest::newRow("map size without a map")
        << QStringList{"--map-size", "60x40"}
        << "--map-size: '60x40' is not allowed: the option sizes the --map and needs it";
    QTest::newRow("picture size for a CSV map")
        << QStringList{"--map", "map.csv", "--size", "800x600"}
        << "--size: '800x600' is not allowed: the option sizes the --png picture and needs it, "
           "or a --map FILE.png";
    QTest::newRow("map picture too large") << QStringList{"--map", "map.png", "--size", "5001x100"}
                                           << "--size: '5001x100' is not allowed: " + kSizes;
    QTest::newRow("map size for the picture")
        << QStringList{"--png", "charts.png", "--map-size", "60x40"}
        << "--map-size: '60x40' is not allowed: the option sizes the --map and needs it";
    QTest::newRow("an argument that is no option")
        << QStringList{"1.6"} << "'1.6' is not allowed: every input is an option";
    QTest::newRow("picture into a missing folder")
        << QStringList{"--png", "missing/charts.png"}
        << "--png: 'missing/charts.png': there is no folder '";
    QTest::newRow("picture with a newline in its name")
        << QStringList{"--png", "missing/a\nb.png"}
        << "--png: 'missing/a\\nb.png': the name holds a control character";
    QTest::newRow("picture onto a folder")
        << QStringList{"--png", "."}
        << "--png: '.' is not allowed: give the name of a picture file to write: " +
               pictureSuffixes();
    QTest::newRow("picture without a name")
        << QStringList{"--png="}
        << "--png: '' is not allowed: give the name of a picture file to write: " +
               pictureSuffixes();
    QTest::newRow("picture too small") << QStringList{"--png", "charts.png", "--size", "99x700"}
                                       << "--size: '99x700' is not allowed: " + kSizes;
    QTest::newRow("picture too large") << QStringList{"--png", "charts.png", "--size", "1000x5001"}
                                       << "--size: '1000x5001' is not allowed: " + kSizes;
    QTest::newRow("size not WxH") << QStringList{"--png", "charts.png", "--size", "1000*700"}
                                  << "--size: '1000*700' is not allowed: " + kSizes;
    QTest::newRow("size without a picture")
        << QStringList{"--size", "800x600"}
        << "--size: '800x600' is not allowed: the option sizes the --png picture and needs it";
    QTest::newRow("picture with a bad input")
        << QStringList{"--png", "charts.png", "--profile", "cave"}
        << "--profile: 'cave' is not allowed: give one of";
    QTest::newRow("a good option before a bad one")
        << QStringList{"--format", "json", "--voltage", "3.001"}
        << "--voltage: '3.001' is not allowed: give a number from 0 to 99.99";

    // Empty and missing values.
    QTest::newRow("empty consumption")
        << QStringList{"--consumption="} << "--consumption: '' is not allowed: " + kConsumption;
    QTest::newRow("empty voltage, separate")
        << QStringList{"--voltage", ""} << "--voltage: '' is not allowed: " + kVoltage;
    QTest::newRow("empty start") << QStringList{"--start="}
                                 << "--start: '' is not allowed: " + kDates;
    QTest::newRow("empty profile")
        << QStringList{"--profile", ""} << "--profile: '' is not allowed: give one of outdoor";
    QTest::newRow("empty size") << QStringList{"--png", "c.png", "--size="}
                                << "--size: '' is not allowed: " + kSizes;
    QTest::newRow("missing value at the end")
        << QStringList{"--area", "2", "--initial-charge"}
        << "--initial-charge: no value given: give a number from 0 to 100000";
    QTest::newRow("missing value swallows the next option")
        << QStringList{"--area", "--capacity", "5"}
        << "--area: '--capacity' is not allowed: " + kArea;

    // Numbers no field takes, or no double holds.
    QTest::newRow("beyond a double") << QStringList{"--consumption", "1e400"}
                                     << "--consumption: '1e400' is not allowed: " + kConsumption;
    QTest::newRow("forty digits") << QStringList{"--area", QString(40, QLatin1Char('9'))}
                                  << "--area: '" + QString(40, QLatin1Char('9')) +
                                         "' is not allowed: " + kArea;
    QTest::newRow("below the smallest double")
        << QStringList{"--area", "1e-999"} << "--area: '1e-999' is not allowed: " + kArea;
    QTest::newRow("hexadecimal") << QStringList{"--area", "0x10"}
                                 << "--area: '0x10' is not allowed: " + kArea;
    QTest::newRow("picture side beyond int")
        << QStringList{"--png", "c.png", "--size", "2147483648x100"}
        << "--size: '2147483648x100' is not allowed: " + kSizes;
    QTest::newRow("negative picture sides") << QStringList{"--png", "c.png", "--size", "-1x-1"}
                                            << "--size: '-1x-1' is not allowed: " + kSizes;
    QTest::newRow("year 99999") << QStringList{"--start", "99999-01-01"}
                                << "--start: '99999-01-01' is not allowed: " + kDates;

    // NaN and infinity, as printf and people spell them.
    for (const char *word : {"nan", "NaN", "-nan", "inf", "+inf", "-inf", "Infinity", "INF"})
        QTest::newRow(word) << QStringList{"--voltage", word}
                            << "--voltage: '" + QString::fromLatin1(word) +
                                   "' is not allowed: " + kVoltage;

    // Odd Unicode: digits of other scripts, invisible characters (spelt out in the message),
    // look-alike letters.
    QTest::newRow("full-width digits")
        << QStringList{"--area", QString::fromUtf8("\uff15")}
        << QString::fromUtf8("--area: '\uff15' is not allowed: ") + kArea;
    QTest::newRow("Arabic-Indic digits")
        << QStringList{"--area", QString::fromUtf8("\u0661\u0662")}
        << QString::fromUtf8("--area: '\u0661\u0662' is not allowed: ") + kArea;
    QTest::newRow("zero-width space") << QStringList{"--area", QString::fromUtf8("1.5\u200b")}
                                      << "--area: '1.5\\u200b' is not allowed: " + kArea;
    QTest::newRow("no-break space")
        << QStringList{"--area", QString::fromUtf8("1\u00a05")}
        << QString::fromUtf8("--area: '1\u00a05' is not allowed: ") + kArea;
    QTest::newRow("right-to-left override") << QStringList{"--area", QString::fromUtf8("\u202e5.1")}
                                            << "--area: '\\u202e5.1' is not allowed: " + kArea;
    QTest::newRow("Cyrillic o in indoor")
        << QStringList{"--profile", QString::fromUtf8("ind\u043e\u043er")}
        << QString::fromUtf8("--profile: 'ind\u043e\u043er' is not allowed: give one of");
    QTest::newRow("superscript two") << QStringList{"--capacity", QString::fromUtf8("2\u00b2")}
                                     << QString::fromUtf8("--capacity: '2\u00b2' is not allowed");

    // Control characters: a trailing newline is no more a number than a trailing space,
    // and neither a newline nor a terminal escape reaches the terminal raw.
    QTest::newRow("voltage with a newline")
        << QStringList{"--voltage", "3\n"} << "--voltage: '3\\n' is not allowed: " + kVoltage;
    QTest::newRow("date with a newline") << QStringList{"--start", "2016-04-01\n"}
                                         << "--start: '2016-04-01\\n' is not allowed: " + kDates;
    QTest::newRow("size with a newline") << QStringList{"--png", "c.png", "--size", "200x200\n"}
                                         << "--size: '200x200\\n' is not allowed: " + kSizes;
    QTest::newRow("tab inside a number")
        << QStringList{"--area", "1\t5"} << "--area: '1\\t5' is not allowed: " + kArea;
    QTest::newRow("terminal escape as profile")
        << QStringList{"--profile", "\x1b[2J"}
        << "--profile: '\\u001b[2J' is not allowed: give one of outdoor";
    QTest::newRow("escape in an unknown option")
        << QStringList{"--\x1b[31mred"} << "unknown option '--\\u001b[31mred': the options are";
    QTest::newRow("stray argument with a newline")
        << QStringList{"one\ntwo"} << "'one\\ntwo' is not allowed: every input is an option";
}

// One line on stderr that names the option, shows the value and says what is allowed, with
// no terminal escape in it; exit code 2; nothing on stdout and nothing in the working
// directory.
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
    QVERIFY2(err.endsWith('\n') && err.count('\n') == 1, qPrintable(err));
    QVERIFY(!err.contains(QChar(0x1b)));
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestSim::cannotWriteStandardOutput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("table") << QStringList();
    QTest::newRow("csv") << QStringList{"--format", "csv"};
    QTest::newRow("json") << QStringList{"--format", "json"};
    QTest::newRow("solve, json") << QStringList{"--solve", "area", "--format", "json"};
    QTest::newRow("solve, no answer") << QStringList{
        "--solve", "capacity", "--profile", "indoor-office", "--technology", "amorphous-silicon"};
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("version") << QStringList{"--version"};
}

// A full disk behind the standard output is a failure of its own, exit code 1, told in one
// line; a script that pipes the output on is never told that all went well.
void TestSim::cannotWriteStandardOutput()
{
    QFETCH(QStringList, arguments);
    RunSetting setting;
    setting.standardOutputFile = QStringLiteral("/dev/full");
    const Run run = sim(arguments, setting);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("pellix-sim: cannot write the standard output: No space left on "
                            "device\n"));
}

// A device cannot be replaced by a new file: it is written directly, and its failure is
// seen. The report is not printed after a picture that failed.
void TestSim::pngCannotBeWritten()
{
    const Run run = sim({"--png", "/dev/full"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("pellix-sim: cannot write '/dev/full': No space left on device\n"));
    QVERIFY(isCharacterDevice("/dev/full"));
}

// A regular file that cannot take the whole picture (here through a file size limit far
// below a picture's size) keeps its old content, and nothing else is left beside it.
void TestSim::pngIntoFullFileLeavesTheOldOne()
{
    QTemporaryDir dir;
    writeOlderPicture(dir);
    RunSetting setting;
    setting.workingDirectory = dir.path();
    // Ignored, the signal of an oversized write turns into an error of the write itself.
    setting.shellPrelude = QStringLiteral("trap '' XFSZ; ulimit -f 4");
    const Run run = sim({"--png", "charts.png"}, setting);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("pellix-sim: cannot write 'charts.png': File too large\n"));
    checkOnlyTheOlderPicture(dir);
}

// A named pipe stays a pipe, and the reader at its other end gets the whole picture.
void TestSim::pngIntoPipe()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("charts.fifo");
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    QByteArray received;
    std::thread reader([&] {
        QFile pipe(path);
        if (pipe.open(QIODevice::ReadOnly))
            received = pipe.readAll();
    });
    const Run run = sim({"--png", path});
    reader.join();
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(QImage::fromData(received, "PNG").size(), SimRequest().pngSize);
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList{"charts.fifo"});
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

// The same arguments with another --size.
QStringList withSize(const QStringList &arguments, const QSize &size)
{
    QStringList result;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--size"))
            ++i;
        else if (!arguments[i].startsWith(QLatin1String("--size=")))
            result << arguments[i];
    }
    return result << QStringLiteral("--size")
                  << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

void TestSim::png_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("labelsInFull");
    const QSize defaultSize = SimRequest().pngSize;
    QTest::newRow("default size") << QStringList{"--png", "charts.png"} << defaultSize << true;
    QTest::newRow("640x480") << QStringList{"--png=charts.png", "--size=640x480"} << QSize(640, 480)
                             << false;
    QTest::newRow("tall, with another scenario")
        << QStringList{"--size",  "900x1400",   "--png",     "charts.png",
                       "--start", "2017-12-01", "--profile", "outdoor"}
        << QSize(900, 1400) << false;
    QTest::newRow("solved scenario")
        << QStringList{"--solve", "capacity", "--png", "charts.png"} << defaultSize << true;
    QTest::newRow("wide enough for every label")
        << QStringList{"--png", "charts.png", "--size", "2400x700"} << QSize(2400, 700) << true;
}

// The trajectory across the top, harvest and net side by side below: each of the three
// areas has its series drawn, and below them the caption line that names the inputs the
// picture was computed for (the solved ones under --solve). The usual output still goes to
// stdout. At the default size no title or label is shortened; a picture too small for its
// labels is still written, with one line on stderr that names the width from which they
// show in full, and that width is right.
void TestSim::png()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
    QFETCH(bool, labelsInFull);
    QTemporaryDir dir;
    const Run run = sim(arguments << "--format"
                                  << "json",
                        dir.path());
    QCOMPARE(run.exitCode, 0);
    if (labelsInFull) {
        QVERIFY2(run.err.isEmpty(), run.err.constData());
    } else {
        const QRegularExpressionMatch note =
            QRegularExpression(QStringLiteral("^pellix-sim: at %1x%2 the charts shorten [1-9]\\d* "
                                              "of their labels; they show in full from "
                                              "(\\d+)x%2\n$")
                                   .arg(size.width())
                                   .arg(size.height()))
                .match(QString::fromUtf8(run.err));
        QVERIFY2(note.hasMatch(), run.err.constData());
        const int width = note.captured(1).toInt();
        QVERIFY(width > size.width());
        QTemporaryDir elsewhere;
        const auto sized = [&](int w) {
            return sim(withSize(arguments, QSize(w, size.height())), elsewhere.path());
        };
        const Run full = sized(width);
        QCOMPARE(full.exitCode, 0);
        QVERIFY2(full.err.isEmpty(), full.err.constData());
        const Run narrower = sized(width - 1);
        QCOMPARE(narrower.exitCode, 0);
        QVERIFY2(!narrower.err.isEmpty(), "one pixel narrower, no label is shortened");
    }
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

    // Pixel for pixel the shared drawing with its caption, which the picture without one is
    // not; the scene read before painting agrees with stderr on what is shortened.
    const SimReport::Report report = SimReport::forRequest(acceptedRequest(arguments));
    ChartImage::Request drawing;
    drawing.inputs = report.assessment.inputs;
    drawing.result = report.assessment.result;
    drawing.size = size;
    drawing.caption = true;
    const QImage::Format format = image.format();
    QVERIFY(image == ChartImage::draw(drawing).image.convertToFormat(format));
    ChartImage::Request bare = drawing;
    bare.caption = false;
    QVERIFY(image != ChartImage::draw(bare).image.convertToFormat(format));
    QCOMPARE(ChartImage::shortenedLabels(drawing).isEmpty(), labelsInFull);
}

// A picture replaces the file as a whole; a run that fails leaves the old one alone.
void TestSim::pngReplacedOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = writeOlderPicture(dir);
    const Run bad = sim({"--png", path, "--voltage", "120"}, dir.path());
    QCOMPARE(bad.exitCode, 2);
    const Run unreachable = sim({"--png", path, "--solve", "capacity", "--profile", "indoor-office",
                                 "--technology", "amorphous-silicon"},
                                dir.path());
    QCOMPARE(unreachable.exitCode, 3);
    checkOnlyTheOlderPicture(dir);
    if (QTest::currentTestFailed())
        return;

    const Run good = sim({"--png", path, "--size", "300x200"}, dir.path());
    QCOMPARE(good.exitCode, 0);
    QCOMPARE(QImage(path, "PNG").size(), QSize(300, 200));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"charts.png"});
}

// The map lands in its file, exactly the library's CSV for the same arguments, beside the
// usual report on stdout and a picture when one is asked for.
void TestSim::map()
{
    QTemporaryDir dir;
    // At the default size, where the charts' labels need no note on stderr.
    const QStringList arguments{"--solve",    "area", "--map", "map.csv",
                                "--map-size", "12x9", "--png", "charts.png"};
    const Run run = sim(arguments, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.out, reportFor(arguments));
    QFile map(dir.filePath("map.csv"));
    QVERIFY(map.open(QIODevice::ReadOnly));

    QCommandLineParser parser;
    SimOptions::define(parser);
    SimRequest request;
    QString error;
    QCOMPARE(SimOptions::parse(parser, QStringList{"pellix-sim"} + arguments, request, error),
             SimOptions::Outcome::Run);
    const QByteArray expected =
        Endurance::mapCsv(*SimReport::forRequest(request).assessment.map).toUtf8();
    QCOMPARE(expected.count('\n'), 1 + 12 * 9);
    QCOMPARE(map.readAll(), expected);
    QCOMPARE(QImage(dir.filePath("charts.png"), "PNG").size(), SimRequest().pngSize);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"charts.png", "map.csv"}));
}

void TestSim::hourlyCsv_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("battery") << QStringList{};
    QTest::newRow("supercapacitor")
        << QStringList{"--storage", "supercapacitor", "--area", "2.3", "--capacitance", "1.254"};
}

// The hour-by-hour rows land in their file, the last of them at the run's end with the charge
// that the run ends with.
void TestSim::hourlyCsv()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    arguments << "--hourly-csv"
              << "hourly.csv"
              << "--resolution"
              << "hour"
              << "--format"
              << "json";
    const Run run = sim(arguments, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QFile file(dir.filePath("hourly.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    const SimulationInputs inputs = acceptedRequest(arguments).inputs;
    const Hourly::Run model = Hourly::run(inputs, true);
    QCOMPARE(csv, Hourly::csv(model, inputs).toUtf8());

    const QList<QByteArray> last = csv.trimmed().split('\n').back().split(',');
    const double hours = QJsonDocument::fromJson(run.out)
                             .object()
                             .value("hourly")
                             .toObject()
                             .value("run")
                             .toObject()
                             .value("hours")
                             .toDouble();
    QVERIFY(hours > 0);
    QVERIFY(last.front().toDouble() == hours);
    QVERIFY(last[7].toDouble() == model.endCharge);
}

void TestSim::mapPicture_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QSize>("size");
    QTest::newRow("default size") << QStringList{"--map", "map.png"} << SimRequest().pngSize;
    QTest::newRow("sized, coarse, upper-case suffix")
        << QStringList{"--map=map.PNG", "--size=640x480", "--map-size=12x8"} << QSize(640, 480);
    QTest::newRow("beside the charts, around the solved design")
        << QStringList{"--solve", "capacity", "--png",  "charts.png",
                       "--map",   "map.png",  "--size", "1700x1000"}
        << QSize(1700, 1000);
}

// The window's map drawing in the file: the colours of the outcomes that the design's map
// holds take a good part of it, and the usual output still goes to stdout.
void TestSim::mapPicture()
{
    QFETCH(QStringList, arguments);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const Run run = sim(arguments, dir.path());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QCOMPARE(run.out, reportFor(arguments));
    const QString path =
        dir.filePath(QDir(dir.path()).entryList({"map.png", "map.PNG"}, QDir::Files).value(0));
    const QImage image(path, "PNG");
    QCOMPARE(image.size(), size);
    if (arguments.contains("charts.png"))
        QCOMPARE(QImage(dir.filePath("charts.png"), "PNG").size(), size);

    std::map<Endurance::Outcome, int> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (Endurance::Outcome outcome :
                 {Endurance::Outcome::RunsForever, Endurance::Outcome::RunsEmpty})
                if (image.pixelColor(x, y) == FeasibilityMapView::colourOf(outcome))
                    ++pixels[outcome];
    // The default design's map: runs empty on the left, runs for ever on the right.
    const int area = size.width() * size.height();
    QVERIFY2(pixels[Endurance::Outcome::RunsForever] > area / 10, "no cells that run for ever");
    QVERIFY2(pixels[Endurance::Outcome::RunsEmpty] > area / 10, "no cells that run empty");
}

// A device behind a .csv name is written directly, and its failure is exit code 1.
void TestSim::mapIntoFullDevice()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("full.csv");
    QVERIFY(QFile::link("/dev/full", link));
    const Run run = sim({"--map", link});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    QCOMPARE(QString::fromUtf8(run.err),
             QStringLiteral("pellix-sim: cannot write '%1': No space left on device\n").arg(link));
    QVERIFY(isCharacterDevice("/dev/full"));
}

// Bad input and a --solve without an answer leave an older map alone; a good run replaces
// it whole.
void TestSim::mapReplacedOnlyWhenComplete()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("map.csv");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write("an older map"), qint64(12));
    }
    const Run bad = sim({"--map", path, "--map-size", "0x0"}, dir.path());
    QCOMPARE(bad.exitCode, 2);
    const Run unreachable =
        sim({"--map", path, "--solve", "capacity", "--area", "1.39"}, dir.path());
    QCOMPARE(unreachable.exitCode, 3);
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("an older map"));
    old.close();
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"map.csv"});

    const Run good = sim({"--map", path, "--map-size", "2x2"}, dir.path());
    QCOMPARE(good.exitCode, 0);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QVERIFY(old.readAll().startsWith("cell_area_cm2,battery_capacity_mAh,outcome\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{"map.csv"});
}

void TestSim::helpAndVersion()
{
    const Run help = sim({"--help"});
    QCOMPARE(help.exitCode, 0);
    for (const char *option : {"--consumption", "--voltage", "--capacity", "--initial-charge",
                               "--start", "--profile", "--technology", "--area", "--format",
                               "--solve", "--horizon", "--map", "--map-size", "--version"})
        QVERIFY2(help.out.contains(option), option);
    QVERIFY(help.out.contains("1000000"));
    QVERIFY(help.out.contains("99.99"));
    // Both criteria of --solve, in a sentence each (the lines wrapped as the terminal needs).
    const QString words = QString::fromUtf8(help.out).simplified();
    QVERIFY(words.contains("--horizon <forever|36-months> The criterion of --solve. forever (the "
                           "default): however long the twelve months repeat, the battery never "
                           "runs empty after the start, and the year's net is not negative. "
                           "36-months: the battery does not run empty in the 36 months after the "
                           "start."));
    QVERIFY(words.contains("--map <FILE.csv|FILE.png>"));
    QVERIFY(help.out.contains("Exit codes: 0 done, 1 an output could not be written, 2 bad "
                              "input (nothing is written), 3 no value in range suffices for "
                              "--solve."));

    const Run version = sim({"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(QRegularExpression("^pellix-sim \\d+\\.\\d+\\.\\d+\n$")
                .match(QString::fromUtf8(version.out))
                .hasMatch());
}

// A widget application as pellix-sim makes one for its pictures, without the test library's
// fixed 96 dpi, so that the charts drawn here are drawn as the program draws them.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestSim test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sim.moc"
