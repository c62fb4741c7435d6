// Hostile command lines for pellix-sim: empty and missing values, numbers too large for
// any field or for a double, NaN and infinity spelt out, odd Unicode, control characters.
// Each one ends with exit code 2 and one line on stderr that names the option and shows
// the value so that the user sees what is wrong; nothing on stdout, no file written.

#include "simrunner.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The hints that the expected messages end with, one for each kind of value. They must match the
// program's wording to the letter, because rejected() compares text and does not parse it.
const QString kArea = QStringLiteral("give a number from 0 to 100000 with at most two decimals");
const QString kConsumption =
    QStringLiteral("give a number from 0 to 1000000 with at most two decimals");
const QString kVoltage = QStringLiteral("give a number from 0 to 99.99 with at most two decimals");
const QString kDates = QStringLiteral("give a date as YYYY-MM-DD from 1752-09-14 to 9999-12-31");
const QString kSizes = QStringLiteral("give WIDTHxHEIGHT in pixels, each from 100 to 5000");

} // namespace

// Qt Test calls rejected_data() once to fill the table, then rejected() for every row. Each row
// starts its own process in its own folder, so rows can be added, removed or reordered freely.
class TestHostileCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void rejected_data();
    void rejected();
};

void TestHostileCommandLine::rejected_data()
{
    // Column names and types must agree with the QFETCH lines in rejected(), and every row streams
    // its values in this order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Empty and missing values.
    QTest::newRow("empty consumption")
        << QStringList{"--consumption="} << "--consumption: '' is not allowed: " + kConsumption;
    QTest::newRow("empty voltage, separate")
        << QStringList{"--voltage", ""} << "--voltage: '' is not allowed: " + kVoltage;
    QTest::newRow("empty start") << QStringList{"--start="}
                                 << "--start: '' is not allowed: " + kDates;
    // The expected text stops at the first choice. It is compared as a prefix, so this row does
    // not pin down the rest of the list.
    QTest::newRow("empty profile")
        << QStringList{"--profile", ""} << "--profile: '' is not allowed: give one of outdoor";
    QTest::newRow("empty size") << QStringList{"--png", "c.png", "--size="}
                                << "--size: '' is not allowed: " + kSizes;
    // The area is valid, so only the last option, with nothing after it, can cause the error. Its
    // wording differs from that for a value given as ''.
    QTest::newRow("missing value at the end")
        << QStringList{"--area", "2", "--initial-charge"}
        << "--initial-charge: no value given: give a number from 0 to 100000";
    // The option takes the next argument as its value even though it looks like an option. That
    // leaves 5 as a stray argument, yet the one line must be about --area.
    QTest::newRow("missing value swallows the next option")
        << QStringList{"--area", "--capacity", "5"}
        << "--area: '--capacity' is not allowed: " + kArea;

    // Numbers no field takes, or no double holds.
    QTest::newRow("beyond a double") << QStringList{"--consumption", "1e400"}
                                     << "--consumption: '1e400' is not allowed: " + kConsumption;
    // Unlike 1e400, this number fits a double (about 1e40), so it is the field's range that rules
    // it out. All forty digits must come back in the message.
    QTest::newRow("forty digits") << QStringList{"--area", QString(40, QLatin1Char('9'))}
                                  << "--area: '" + QString(40, QLatin1Char('9')) +
                                         "' is not allowed: " + kArea;
    // Converted to a double this underflows to 0, which lies within the range, so a check of the
    // converted number alone would accept it.
    QTest::newRow("below the smallest double")
        << QStringList{"--area", "1e-999"} << "--area: '1e-999' is not allowed: " + kArea;
    QTest::newRow("hexadecimal") << QStringList{"--area", "0x10"}
                                 << "--area: '0x10' is not allowed: " + kArea;
    // 2147483648 is 2^31, one more than a 32-bit int holds. The height of 100 is allowed, so only
    // the width is at fault.
    QTest::newRow("picture side beyond int")
        << QStringList{"--png", "c.png", "--size", "2147483648x100"}
        << "--size: '2147483648x100' is not allowed: " + kSizes;
    // The value starts with a dash but must still be read as the value of --size, not as an
    // unknown option.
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
    // Printed raw, this character would reverse the display order of the text after it, so the
    // message must spell it out.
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
    // In Perl-style regular expressions a plain $ also matches before a final newline, so a
    // pattern ending in it would let this date through.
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
    // There is no option to name here, so the message starts with the quoted value.
    QTest::newRow("stray argument with a newline")
        << QStringList{"one\ntwo"} << "'one\\ntwo' is not allowed: every input is an option";
}

void TestHostileCommandLine::rejected()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // The folder is the working directory of the run, so a relative name such as c.png would land
    // here and be found by the last check.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = sim(arguments, dir.path());
    // sim() leaves the exit code at -1 after a crash or a timeout, so neither can pass for a
    // rejection.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    const QString err = QString::fromUtf8(run.err);
    QVERIFY2(err.startsWith("pellix-sim: " + message), qPrintable(err));
    // Exactly one newline, at the very end: if the value "3\n" were echoed raw, the count would be
    // 2.
    QVERIFY2(err.endsWith('\n') && err.count('\n') == 1, qPrintable(err));
    QVERIFY(!err.contains(QChar(0x1b)));
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

QTEST_GUILESS_MAIN(TestHostileCommandLine)
#include "tst_hostile.moc"
