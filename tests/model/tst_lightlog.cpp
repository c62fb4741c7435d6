/*
 * Feeds small light logs to LightLog as bytes, as a device or as a file, and checks the month
 * profiles, replay periods, counts, warnings and error texts that come back. One rule gives the
 * expected hours: a reading's category holds until the next reading, for an hour at most, the last
 * one for the median of the other holds, and a month's 720 hours are shared out by holding time,
 * dark included. A table-driven test is a pair of slots, the _data one filling the rows that the
 * other fetches by column name. The tests share no state, so they can run alone or in any order.
 */
#include "light_log.h"

#include <QBuffer>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// QTest keeps table cells as QVariant, so CategoryValues has to be a declared metatype before
// addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(CategoryValues)

namespace {

// Every expected profile below is worked out by hand with values that divide exactly, so
// the hours compare with ==.
QString differences(const CategoryValues &actual, const CategoryValues &expected)
{
    // Stays empty when all categories are equal, so the text is of use only beside a failed
    // comparison. 17 significant digits tell any two different doubles apart, where fewer could
    // print the same number on both sides.
    QStringList shown;
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        if (actual[c] != expected[c])
            shown << QStringLiteral("category %1: %2, expected %3")
                         .arg(c)
                         .arg(actual[c], 0, 'g', 17)
                         .arg(expected[c], 0, 'g', 17);
    }
    return shown.join(QStringLiteral("; "));
}

QByteArray lines(const QList<QByteArray> &rows)
{
    QByteArray text;
    // The last row gets a line end too; a test of a log without a final one has to write its bytes
    // out itself.
    for (const QByteArray &row : rows)
        text += row + '\n';
    return text;
}

} // namespace

// QTest finds the private slots through the meta-object and runs each x() once per row that
// x_data() adds. A _data slot is matched by its name alone, so both have to be renamed together,
// and a column name passed to QFETCH or QTEST must be spelled as in addColumn, with the same type.
class TestLightLog : public QObject
{
    Q_OBJECT

private slots:
    void category_data();
    void category();
    void binning_data();
    void binning();
    void noMoreThanAMonth();
    void formats_data();
    void formats();
    void columns_data();
    void columns();
    void replayPeriod_data();
    void replayPeriod();
    void report_data();
    void report();
    void wholeMonthMinuteByMinute();
    void errors_data();
    void errors();
    void columnErrors_data();
    void columnErrors();
    void headerColumns_data();
    void headerColumns();
    void coverage_data();
    void coverage();
    void medianOfManyHolds();
    void lineEndsAcrossChunks();
    void file();
};

void TestLightLog::category_data()
{
    QTest::addColumn<double>("lux");
    QTest::addColumn<int>("category"); // -1: dark
    const int low = int(IlluminationCategory::Low);
    const int normal = int(IlluminationCategory::Normal);
    const int good = int(IlluminationCategory::Good);
    const int sunny = int(IlluminationCategory::Sunny);
    QTest::newRow("0 lux") << 0.0 << -1;
    // nextafter towards 0 gives the largest double below the bound. With the bound itself on the
    // next row, the pair pins the comparison to "from 10 up" and leaves no value between them
    // untested.
    QTest::newRow("just under 10") << std::nextafter(10.0, 0.0) << -1;
    QTest::newRow("10") << 10.0 << low;
    QTest::newRow("just under 100") << std::nextafter(100.0, 0.0) << low;
    QTest::newRow("100") << 100.0 << normal;
    QTest::newRow("just under 1000") << std::nextafter(1000.0, 0.0) << normal;
    QTest::newRow("1000") << 1000.0 << good;
    QTest::newRow("just under 10000") << std::nextafter(10000.0, 0.0) << good;
    QTest::newRow("10000") << 10000.0 << sunny;
    QTest::newRow("120000, noon sun") << 120000.0 << sunny;
}

void TestLightLog::category()
{
    QFETCH(double, lux);
    QFETCH(int, category);
    const std::optional<IlluminationCategory> found = LightLog::categoryOf(lux);
    // Dark comes back as an empty optional, not as a category of its own; -1 stands for it so that
    // one int column can hold both outcomes.
    QCOMPARE(found ? int(*found) : -1, category);
}

void TestLightLog::binning_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("month"); // 1 = January
    QTest::addColumn<CategoryValues>("hours");
    QTest::addColumn<double>("loggedHours");

    // Holds 30, 15, 15 min; the last holds the median, 15: 75 min logged.
    const QByteArray holding =
        lines({"timestamp,lux", "2026-03-01T08:00:00,50", "2026-03-01T08:30:00,500",
               "2026-03-01T08:45:00,5000", "2026-03-01T09:00:00,50000"});
    // Of 75 min logged, 30 are Low: 720 × 30/75 = 288 h. The other three hold 15 min each: 720 ×
    // 15/75 = 144 h.
    QTest::newRow("each reading holds until the next")
        << holding << 3 << CategoryValues{{288, 144, 144, 144}} << 1.25;

    // 500 lux holds an hour of its three; dark 30 min; the last the median of 60 and 30.
    const QByteArray gap =
        lines({"2026-03-01T08:00,500", "2026-03-01T11:00,5", "2026-03-01T11:30,5000"});
    // The last reading holds (60 + 30) / 2 = 45 min, so 60 + 30 + 45 = 135 min are logged. Normal
    // gets 720 × 60/135 = 320 h and Good 720 × 45/135 = 240 h. The missing 160 h are the dark half
    // hour, which counts in the total but has no category to show it.
    QTest::newRow("a gap holds one hour") << gap << 3 << CategoryValues{{0, 320, 240, 0}} << 2.25;

    // Intervals 60, 120, 120 min hold 60 each; the median of the holds is 60, where that
    // of the intervals would be 120.
    const QByteArray cappedMedian = lines({"2026-05-01T00:00,50", "2026-05-01T01:00,50",
                                           "2026-05-01T03:00,50", "2026-05-01T05:00,50000"});
    // Four holds of 60 min make 4 h, three of them Low: 720 × 3/4 = 540. With 120 min for the last
    // reading the split would be 432 and 288, so the row fails if the median is taken before the
    // cap.
    QTest::newRow("last reading, median of the holds")
        << cappedMedian << 5 << CategoryValues{{540, 0, 0, 180}} << 4.0;

    // Holds 10, 20, 30, 40 min; the last holds (20 + 30) / 2 = 25 of 125 min.
    const QByteArray evenMedian =
        lines({"2026-06-01T00:00,50", "2026-06-01T00:10,50", "2026-06-01T00:30,50",
               "2026-06-01T01:00,50", "2026-06-01T01:40,50000"});
    // Low holds 100 of the 125 min, 720 × 100/125 = 576 h, and the last reading 25 of them, 144 h.
    // Taking either middle value, 20 or 30, in place of their mean would change both numbers.
    QTest::newRow("last reading, median of an even count")
        << evenMedian << 6 << CategoryValues{{576, 0, 0, 144}} << 125.0 / 60;

    // March: an hour of Normal and an hour of Low (then a month's gap); April: an hour of
    // Good and one of Sunny. Every other month takes the four hours together.
    const QByteArray twoMonths = lines({"2026-03-10T12:00,500", "2026-03-10T13:00,50",
                                        "2026-04-10T12:00,5000", "2026-04-10T13:00,20000"});
    QTest::newRow("March of two months")
        << twoMonths << 3 << CategoryValues{{360, 360, 0, 0}} << 2.0;
    QTest::newRow("April of two months")
        << twoMonths << 4 << CategoryValues{{0, 0, 360, 360}} << 2.0;
    // loggedHours stays 0 for a month that borrows the whole log's light, which is how a caller
    // can tell a borrowed profile from a measured one.
    QTest::newRow("January without data")
        << twoMonths << 1 << CategoryValues{{180, 180, 180, 180}} << 0.0;
    QTest::newRow("December without data")
        << twoMonths << 12 << CategoryValues{{180, 180, 180, 180}} << 0.0;

    // 23:30 holds an hour: 30 min in March, 30 in April.
    const QByteArray crossing = lines({"2026-03-31T23:30,500", "2026-04-01T00:30,5000"});
    // All of March's logged time is the half hour of Normal, hence the full 720 h. April has the
    // other half hour and the last reading's 60 min of Good, 90 min in all: 720 × 30/90 = 240 and
    // 720 × 60/90 = 480.
    QTest::newRow("crossing into April, March")
        << crossing << 3 << CategoryValues{{0, 720, 0, 0}} << 0.5;
    QTest::newRow("crossing into April, April")
        << crossing << 4 << CategoryValues{{0, 240, 480, 0}} << 1.5;
    const QByteArray newYear = lines({"2026-12-31T23:45:00,50", "2027-01-01T00:15:00,50000"});
    // The 30 min hold is cut at midnight, 15 min for each side. December has only Low; January
    // adds the last reading's 30 min of Sunny to its 15 of Low, so 45 min split into 240 and 480
    // h. The January of the following year lands in the same slot as any other January, since
    // months are kept by number only.
    QTest::newRow("crossing into the new year, December")
        << newYear << 12 << CategoryValues{{720, 0, 0, 0}} << 0.25;
    QTest::newRow("crossing into the new year, January")
        << newYear << 1 << CategoryValues{{240, 0, 0, 480}} << 0.75;
    const QByteArray endsAtMidnight = lines({"2026-03-31T23:00,500", "2026-04-01T00:00,5000"});
    // A hold that ends exactly at midnight belongs wholly to the month before. If any of it leaked
    // into April, the next row would find Normal hours there instead of Good alone.
    QTest::newRow("holding up to midnight, March")
        << endsAtMidnight << 3 << CategoryValues{{0, 720, 0, 0}} << 1.0;
    QTest::newRow("reading at midnight, April")
        << endsAtMidnight << 4 << CategoryValues{{0, 0, 720, 0}} << 1.0;

    // Every 10 min: 9.99 dark, 10 and 99.99 Low, 100 and 999.99 Normal, 1000 and 9999.99
    // Good, 10000 Sunny, 0 dark; 90 min in all.
    const QByteArray bounds =
        lines({"2026-08-01T00:00,9.99", "2026-08-01T00:10,10", "2026-08-01T00:20,99.99",
               "2026-08-01T00:30,100", "2026-08-01T00:40,999.99", "2026-08-01T00:50,1000",
               "2026-08-01T01:00,9999.99", "2026-08-01T01:10,10000", "2026-08-01T01:20,0"});
    // Two readings of ten minutes in a category make 720 × 20/90 = 160 h, the single Sunny one 80
    // h. The two dark readings take the remaining 160 h.
    QTest::newRow("each bound starts its category")
        << bounds << 8 << CategoryValues{{160, 160, 160, 80}} << 1.5;

    // 00:30 at +02:00 is 22:30 UTC on 31 March; it counts for April as written.
    const QByteArray aheadOfUtc =
        lines({"2026-04-01T00:30:00+02:00,5000", "2026-04-01T01:00:00+02:00,500"});
    QTest::newRow("offset: the month as written")
        << aheadOfUtc << 4 << CategoryValues{{0, 360, 360, 0}} << 1.0;
    // March has no logged time, so it shows the same hours as April through the fallback to the
    // whole log. Only the 0.0 logged hours set the two rows apart.
    QTest::newRow("offset: not the UTC month")
        << aheadOfUtc << 3 << CategoryValues{{0, 360, 360, 0}} << 0.0;
    // Summer time begins: 01:50+01:00 to 03:00+02:00 is 10 min, not 70.
    const QByteArray springForward =
        lines({"2026-03-29T01:50:00+01:00,50", "2026-03-29T03:00:00+02:00,500",
               "2026-03-29T03:10:00+02:00,5000"});
    // 01:50+01:00 is 00:50 UTC and 03:00+02:00 is 01:00 UTC. The holds are then 10, 10 and, by the
    // median, 10 min, which gives three equal parts of 240 h and half an hour logged.
    QTest::newRow("offset: summer time begins")
        << springForward << 3 << CategoryValues{{240, 240, 240, 0}} << 0.5;
    // Summer time ends: the wall time goes back, the UTC instant 15 min forward.
    const QByteArray fallBack =
        lines({"2026-10-25T02:50:00+02:00,5000", "2026-10-25T02:05:00+01:00,500"});
    // 02:50+02:00 is 00:50 UTC and 02:05+01:00 is 01:05 UTC, so the first holds 15 min and the
    // last takes the same. The wall time alone would make this log run backwards, which is an
    // error when no offsets are given.
    QTest::newRow("offset: summer time ends")
        << fallBack << 10 << CategoryValues{{0, 360, 360, 0}} << 0.5;
    // The same instant written in two zones: the first reading counts for July, the
    // second for June.
    const QByteArray twoZones = lines({"2026-07-01T00:00:00Z,50", "2026-06-30T20:30:00-04:00,500"});
    // 20:30 at -04:00 is 00:30 UTC on 1 July, so the first reading holds 30 min and the last the
    // same. Each hold is placed in the month of its own reading's offset, which is why a later
    // reading can count for an earlier month.
    QTest::newRow("offset: Z, July") << twoZones << 7 << CategoryValues{{720, 0, 0, 0}} << 0.5;
    QTest::newRow("offset: -04:00, June") << twoZones << 6 << CategoryValues{{0, 720, 0, 0}} << 0.5;
}

void TestLightLog::binning()
{
    QFETCH(QByteArray, log);
    QFETCH(int, month);
    QFETCH(CategoryValues, hours);
    QFETCH(double, loggedHours);
    const LightLogResult result = LightLog::read(log, QStringLiteral("Test"));
    QVERIFY2(result.profile, qPrintable(result.error));
    const std::size_t m = std::size_t(month - 1);
    const CategoryValues &actual = result.profile->hours[m];
    // operator== compares the doubles exactly. QCOMPARE on a double allows a small relative
    // difference, so the exact check of the hours has to go through QVERIFY2, with differences()
    // supplying the message.
    QVERIFY2(actual == hours, qPrintable(differences(actual, hours)));
    QCOMPARE(result.profile->loggedHours[m], loggedHours);
}

// Holds of 1, 4, 1 and 1 min: 720 × 1/7 and 720 × 4/7 rounded on their own add up to one
// step above 720, more than a month has.
void TestLightLog::noMoreThanAMonth()
{
    // The last reading holds the median of 1, 4 and 1, so 7 min are logged. Sevenths have no exact
    // binary form, unlike the shares in binning_data(), and that is what brings the rounding out.
    const QByteArray log = lines({"2026-03-01T00:00,50", "2026-03-01T00:01,500",
                                  "2026-03-01T00:05,5000", "2026-03-01T00:06,50000"});
    const LightLogResult result = LightLog::read(log, QStringLiteral("Test"));
    QVERIFY2(result.profile, qPrintable(result.error));
    for (const CategoryValues &month : result.profile->hours) {
        // Floating-point addition depends on its order, so the brackets fix the sum as left to
        // right. Another order could round differently and pass or fail on its own account.
        const double sum = ((month[0] + month[1]) + month[2]) + month[3];
        QVERIFY2(sum <= 720, qPrintable(QString::number(sum, 'g', 17)));
        QVERIFY(sum >= 720 - 1e-9); // nothing dark: all but a hair of the month
        for (std::size_t c = 0; c < kCategoryCount; ++c) {
            const double exact = 720.0 * (c == 1 ? 4 : 1) / 7;
            // One step is the distance from the exact share to the next double above it. Two steps
            // leave room to take the excess off a category, but not to move it noticeably: Normal
            // stays at 720 × 4/7 and the others at 720/7.
            QVERIFY(std::abs(month[c] - exact) <= 2 * (std::nextafter(exact, 1e9) - exact));
        }
    }
}

void TestLightLog::formats_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::newRow("plain") << lines({"2026-03-01T08:00:00,50", "2026-03-01T08:30:00,500",
                                     "2026-03-01T08:45:00,5000", "2026-03-01T09:00:00,50000"});
    QTest::newRow("header") << lines({"timestamp,lux", "2026-03-01T08:00:00,50",
                                      "2026-03-01T08:30:00,500", "2026-03-01T08:45:00,5000",
                                      "2026-03-01T09:00:00,50000"});
    QTest::newRow("quoted header and fields")
        << lines({"\"Date/Time\",\"Illuminance (lx)\"", "\"2026-03-01T08:00:00\",\"50\"",
                  "\"2026-03-01T08:30:00\",\"500\"", "\"2026-03-01T08:45:00\",\"5000\"",
                  "\"2026-03-01T09:00:00\",\"50000\""});
    // The mark is three bytes in front of the first header name. Left in place, they would become
    // part of "timestamp"; the missing line end checks that the last reading is taken at the end
    // of the data.
    QTest::newRow("byte order mark, CRLF, no final line end")
        << QByteArray("\xEF\xBB\xBFtimestamp,lux\r\n2026-03-01T08:00:00,50\r\n"
                      "2026-03-01T08:30:00,500\r\n2026-03-01T08:45:00,5000\r\n"
                      "2026-03-01T09:00:00,50000");
    QTest::newRow("CR line ends") << QByteArray(
        "timestamp,lux\r2026-03-01T08:00:00,50\r2026-03-01T08:30:00,500\r"
        "2026-03-01T08:45:00,5000\r2026-03-01T09:00:00,50000\r");
    // Blank means empty or holding only spaces, tabs or a CR, and such a line may come before the
    // header, between readings or at the end without counting as a reading.
    QTest::newRow("blank lines") << QByteArray(
        "\n  \ntimestamp,lux\n\n2026-03-01T08:00:00,50\n\r\n"
        "2026-03-01T08:30:00,500\n\t\n2026-03-01T08:45:00,5000\n"
        "2026-03-01T09:00:00,50000\n\n\n");
    QTest::newRow("spaces around the fields")
        << lines({"  2026-03-01T08:00:00, 50", "2026-03-01T08:30:00 ,  500  ",
                  "2026-03-01T08:45:00,\t5000", " 2026-03-01T09:00:00 , 50000 "});
    QTest::newRow("no seconds, a space for T, lower case t")
        << lines({"2026-03-01T08:00,50", "2026-03-01 08:30,500", "2026-03-01t08:45:00,5000",
                  "2026-03-01 09:00:00,50000"});
    // The profile has to match the plain log's exactly, so the 0.0000001 s on the third timestamp
    // may leave no trace in the hours. The lux field takes a trailing fraction, an exponent and a
    // plus sign: 5e3 is 5000.
    QTest::newRow("fractions of a second and of a lux")
        << lines({"2026-03-01T08:00:00.000,50.0", "2026-03-01T08:30:00.000,500",
                  "2026-03-01T08:45:00.0000001,5e3", "2026-03-01T09:00:00.0,+50000"});
    // Loggers in decimal-comma locales: `;` between the fields, a comma in the numbers.
    QTest::newRow("semicolons and decimal commas")
        << lines({"Datum;Lux (lx)", "2026-03-01 08:00;50,0", "2026-03-01 08:30;500",
                  "2026-03-01 08:45:00,000;5000", "2026-03-01 09:00;50000,00"});
    QTest::newRow("semicolons, a logger's export with more columns")
        << lines({"Zeitstempel;Temperatur (°C);Lux;Batterie (V)", "2026-03-01 08:00;21,5;50;3,01",
                  "2026-03-01 08:30;21,6;500;3,01", "2026-03-01 08:45;21,6;5000;3,00",
                  "2026-03-01 09:00;21,9;50000;3,00"});
    // The same with decimal points, which such a log may have instead, never beside a comma.
    QTest::newRow("semicolons and decimal points")
        << lines({"time;lux", "2026-03-01 08:00;50.0", "2026-03-01 08:30;500",
                  "2026-03-01 08:45;5000.00", "2026-03-01 09:00;50000"});
    // The header has two commas against one semicolon, but both commas are inside quotes. Only
    // separators outside quotes may decide between ',' and ';', or this log would be split in the
    // wrong places.
    QTest::newRow("semicolons, commas only in quoted names")
        << lines({"\"Time, local\";\"Light, lx\"", "2026-03-01T08:00;\"50\"",
                  "2026-03-01T08:30;500", "2026-03-01T08:45;5e3", "2026-03-01T09:00;50000"});
    // Two semicolons against one comma make ';' the separator, and the comma stays as part of the
    // name "note,a".
    QTest::newRow("more semicolons than commas in the header")
        << lines({"time;lux;note,a", "2026-03-01T08:00;50;x", "2026-03-01T08:30;500;x",
                  "2026-03-01T08:45;5000;x", "2026-03-01T09:00;50000;x"});
    // Three spellings of the same offset, +01:00, +0100 and +01, give the same instants. The wall
    // times equal those of the plain log, so the holds and the month do too.
    QTest::newRow("offsets") << lines(
        {"2026-03-01T08:00:00+01:00,50", "2026-03-01T08:30:00+0100,500",
         "2026-03-01T08:45:00+01,5000", "2026-03-01T09:00:00+01:00,50000"});
}

void TestLightLog::formats()
{
    // Each variant is the first table's log, so it gives exactly that profile.
    const QByteArray plain = lines({"2026-03-01T08:00:00,50", "2026-03-01T08:30:00,500",
                                    "2026-03-01T08:45:00,5000", "2026-03-01T09:00:00,50000"});
    // The expected profile is read rather than written out, so this test only shows that the
    // spellings agree. The numbers themselves are checked by the first row of binning_data().
    const LightLogResult expected = LightLog::read(plain, QStringLiteral("Test"));
    QVERIFY2(expected.profile, qPrintable(expected.error));
    QFETCH(QByteArray, log);
    const LightLogResult result = LightLog::read(log, QStringLiteral("Test"));
    QVERIFY2(result.profile, qPrintable(result.error));
    // A header or blank line taken for a reading would show here first, with a clearer message
    // than the hours give.
    QCOMPARE(result.profile->readings, 4);
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        QVERIFY2(result.profile->hours[m] == expected.profile->hours[m],
                 qPrintable(
                     QStringLiteral("month %1: %2")
                         .arg(m + 1)
                         .arg(differences(result.profile->hours[m], expected.profile->hours[m]))));
        // The exact comparison is meant: an equal log has the same holds to the millisecond, so
        // not even the last bit may differ.
        QVERIFY(result.profile->loggedHours[m] == expected.profile->loggedHours[m]);
    }
}

void TestLightLog::columns_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("column"); // asked for; empty: found by name
    // Each log holds the readings of formats()' plain log in its light column.
    QTest::newRow("a logger's export: temperature, humidity, battery")
        << lines({"Timestamp,Temperature (°C),Humidity (%),Light (lx),Battery (V)",
                  "2026-03-01 08:00:00,21.5,40,50,3.01", "2026-03-01 08:30:00,21.6,40,500,3.01",
                  "2026-03-01 08:45:00,21.6,41,5000,3.00",
                  "2026-03-01 09:00:00,21.9,42,50000,3.00"})
        << QString();
    QTest::newRow("illuminance with a unit in square brackets, quoted")
        << lines({R"("No.","Date Time","Illuminance [lux]","RH")",
                  R"("1","2026-03-01T08:00","50","40")", R"("2","2026-03-01T08:30","500","40")",
                  R"("3","2026-03-01T08:45","5000","40")",
                  R"("4","2026-03-01T09:00","50000","40")"})
        << QString();
    // The light column may stand before the time column. Both are found by name whatever the case,
    // so neither position can be assumed.
    QTest::newRow("the light first, the time found by its name")
        << lines({"LUX,battery,TIME", "50,3.0,2026-03-01T08:00", "500,3.0,2026-03-01T08:30",
                  "5000,3.0,2026-03-01T08:45", "50000,3.0,2026-03-01T09:00"})
        << QString();
    QTest::newRow("no column named as a time: the first one")
        << lines({"when,light,temperature", "2026-03-01T08:00+01:00,50,20",
                  "2026-03-01T08:30+01:00,500,20", "2026-03-01T08:45+01:00,5000,20",
                  "2026-03-01T09:00+01:00,50000,20"})
        << QString();
    // The lux column holds 7 on each line, which is dark. Taking it instead of the column asked
    // for would give a profile with no light at all. "sensor 2" also differs from the header in
    // case and in the missing unit.
    QTest::newRow("a column asked for by name, without its unit")
        << lines({"time,lux,Sensor 2 (lx)", "2026-03-01T08:00,7,50", "2026-03-01T08:30,7,500",
                  "2026-03-01T08:45,7,5000", "2026-03-01T09:00,7,50000"})
        << QStringLiteral("sensor 2");
    QTest::newRow("a column asked for with its unit, over a light column")
        << lines({"time,Light (lx),Sensor 2 (lx)", "2026-03-01T08:00,7,50",
                  "2026-03-01T08:30,7,500", "2026-03-01T08:45,7,5000", "2026-03-01T09:00,7,50000"})
        << QStringLiteral("Sensor 2 (LX)");
    // Neither name says time or light. With exactly two columns the first is still read as the
    // time and the second as lux; with three, a header that names no light is refused, as
    // errors_data() shows.
    QTest::newRow("two columns named otherwise read as timestamp,lux")
        << lines({"Zeit,Wert", "2026-03-01T08:00,50", "2026-03-01T08:30,500",
                  "2026-03-01T08:45,5000", "2026-03-01T09:00,50000"})
        << QString();
}

void TestLightLog::columns()
{
    const QByteArray plain = lines({"2026-03-01T08:00:00,50", "2026-03-01T08:30:00,500",
                                    "2026-03-01T08:45:00,5000", "2026-03-01T09:00:00,50000"});
    const LightLogResult expected = LightLog::read(plain, QStringLiteral("Test"));
    QFETCH(QByteArray, log);
    QFETCH(QString, column);
    const LightLogResult result = LightLog::read(log, QStringLiteral("Test"), column);
    QVERIFY2(result.profile, qPrintable(result.error));
    QCOMPARE(result.profile->readings, 4);
    QVERIFY(result.profile->hours == expected.profile->hours);
    QVERIFY(result.profile->loggedHours == expected.profile->loggedHours);
    // The replay keeps the column as it was asked for, "sensor 2" and not the header's "Sensor 2
    // (lx)", and an empty string when the column was found by name.
    QCOMPARE(result.profile->replay->column, column);
}

void TestLightLog::replayPeriod_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("periodDays");
    QTest::addColumn<bool>("byWeekday");
    // The lit stretches of the period, as "day:from-to:category" in hours, dark left out.
    QTest::addColumn<QStringList>("lit");
    // The run's day 0 on this weekday replays the period's day `replayed`.
    QTest::addColumn<int>("runWeekday");
    QTest::addColumn<int>("replayed");

    // 2026-03-02 is a Monday. Readings under 10 lux are dark.
    QTest::newRow("3.5 days from 08:00: 4 days by time of day")
        << lines({"2026-03-02T08:00,500", "2026-03-02T09:00,0", "2026-03-05T19:30,2000",
                  "2026-03-05T20:00,0"})
        << 4 << false << QStringList{"0:8-9:1", "3:19.5-20:2"} << 3 << 0;
    // The log ends past the fourth midnight: that part wraps round to before its start.
    QTest::newRow("3.5 days from 20:00: its end before its start")
        << lines({"2026-03-02T20:00,0", "2026-03-06T07:00,50", "2026-03-06T07:30,0",
                  "2026-03-06T08:00,0"})
        << 4 << false << QStringList{"0:7-7.5:0"} << 1 << 0;
    // The hour after midnight falls past the single day of the period and wraps to its start. The
    // day then lists 0 to 1 before 23 to 24, in order of the clock and not of the log.
    QTest::newRow("two hours over midnight: one day")
        << lines({"2026-03-02T23:00,20000", "2026-03-03T00:00,20000", "2026-03-03T01:00,0"}) << 1
        << false << QStringList{"0:0-1:3", "0:23-24:3"} << 5 << 0;
    // The period starts on a Monday, so day 0 is a Monday. A run whose day 0 is weekday 3, a
    // Wednesday with Monday as 1, starts with day 2 of the period.
    QTest::newRow("10 days: 14 days by weekday")
        << lines({"2026-03-02T12:00,150", "2026-03-02T12:30,0", "2026-03-12T12:00,0"}) << 14 << true
        << QStringList{"0:12-12.5:1"} << 3 << 2;
    // The last reading, at 23:00, holds the median of one capped interval, an hour, which brings
    // the log to exactly seven days. The period starts on a Wednesday; counting Wednesday as day
    // 0, the Monday asked for is day 5.
    QTest::newRow("exactly 7 days: a week by weekday")
        << lines({"2026-03-04T00:00,0", "2026-03-10T23:00,1500"}) << 7 << true
        << QStringList{"6:23-24:2"} << 1 << 5;
    // The first reading is three hours from the next and lights only 10:00 to 11:00. The two hours
    // left over are played as dark and not filled with the last known light.
    QTest::newRow("a gap beyond the hour is dark, without a header")
        << lines({"2026-03-02T10:00,500", "2026-03-02T13:00,500", "2026-03-02T13:30,0"}) << 1
        << false << QStringList{"0:10-11:1", "0:13-13.5:1"} << 2 << 0;
    // With offsets the time runs as the log's elapsed time from its first reading.
    QTest::newRow("a change of offset")
        << lines({"2026-03-29T01:00+01:00,500", "2026-03-29T03:30+02:00,0",
                  "2026-03-29T04:00+02:00,500", "2026-03-29T04:30+02:00,0"})
        << 1 << false << QStringList{"0:1-2:1", "0:3-3.5:1"} << 7 << 0;
}

void TestLightLog::replayPeriod()
{
    QFETCH(QByteArray, log);
    QFETCH(int, periodDays);
    QFETCH(bool, byWeekday);
    QFETCH(QStringList, lit);
    QFETCH(int, runWeekday);
    QFETCH(int, replayed);
    const LightLogResult result = LightLog::read(log, QStringLiteral("Test"));
    QVERIFY2(result.profile, qPrintable(result.error));
    const LightLogReplay &replay = *result.profile->replay;
    QCOMPARE(replay.periodDays, periodDays);
    QCOMPARE(replay.byWeekday, byWeekday);
    // dayBegins holds indexes into stretches. Day d owns the range from dayBegins[d] up to, not
    // including, dayBegins[d + 1], so one more entry than there are days is needed to close the
    // last one.
    QCOMPARE(int(replay.dayBegins.size()), periodDays + 1);
    QStringList shown;
    for (int d = 0; d < periodDays; ++d) {
        // Every day runs from midnight to midnight without a hole, neighbours differing.
        double at = 0;
        // Reset for each day, because days are cut at midnight: a day may start with the category
        // the day before ended on. -2 means no stretch seen yet in this day.
        int previous = -2;
        for (std::size_t i = replay.dayBegins[std::size_t(d)];
             i < replay.dayBegins[std::size_t(d) + 1]; ++i) {
            const Hourly::Stretch &stretch = replay.stretches[i];
            QCOMPARE(stretch.begin, at);
            QVERIFY(stretch.end > stretch.begin);
            // Neighbours of one category have to be merged into one stretch. The two 20000 lux
            // readings at 23:00 and 00:00 stay apart only because midnight divides them.
            QVERIFY(stretch.category != previous);
            at = stretch.end;
            previous = stretch.category;
            if (stretch.category != Hourly::kDark)
                shown << QStringLiteral("%1:%2-%3:%4")
                             .arg(d)
                             .arg(stretch.begin)
                             .arg(stretch.end)
                             .arg(stretch.category);
        }
        // Together with the begin checks this proves the day is covered in full: each stretch
        // starts where the one before ended, the first at 0 and the last ending at 24.
        QCOMPARE(at, 24.0);
    }
    QCOMPARE(shown, lit);
    QCOMPARE(replay.dayOf(0, runWeekday), replayed);
    // One whole period later the same day has to come round again. This holds for a period by time
    // of day and for one by weekday, whose length of 7 or 14 days keeps the weekday in step.
    QCOMPARE(replay.dayOf(periodDays, runWeekday), replayed);
}

void TestLightLog::report_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("readings");
    QTest::addColumn<int>("gaps");
    QTest::addColumn<double>("missingHours");
    QTest::addColumn<double>("lastReadingSeconds");
    // Three hours apart, of which one is held, leaves 2 h missing. The last reading holds the
    // median of 60 and 30 min, 45 min or 2700 s.
    QTest::newRow("one gap of three hours")
        << lines({"2026-03-01T08:00,500", "2026-03-01T11:00,5", "2026-03-01T11:30,5000"}) << 3 << 1
        << 2.0 << 2700.0;
    // 10 March 13:00 to 10 April 12:00 is 743 h, of which the reading holds one.
    QTest::newRow("a month apart") << lines({"2026-03-10T12:00,500", "2026-03-10T13:00,50",
                                             "2026-04-10T12:00,5000", "2026-04-10T13:00,20000"})
                                   << 4 << 1 << 742.0 << 3600.0;
    // A gap starts beyond the hour, not at it. A logger set to one reading an hour would otherwise
    // report a gap at each interval.
    QTest::newRow("exactly an hour is no gap")
        << lines({"2026-03-01T08:00,500", "2026-03-01T09:00,5"}) << 2 << 0 << 0.0 << 3600.0;
    // The interval is 0.75 - 0.25 = 0.5 s. Cutting the timestamps to whole seconds would put both
    // readings at the same time and leave no time logged at all.
    QTest::newRow("half a second apart")
        << lines({"2026-03-01T08:00:00.25,50", "2026-03-01T08:00:00.75,5000"}) << 2 << 0 << 0.0
        << 0.5;
}

void TestLightLog::report()
{
    QFETCH(QByteArray, log);
    const LightLogResult result = LightLog::read(log, QStringLiteral("Warehouse"));
    QVERIFY2(result.profile, qPrintable(result.error));
    QCOMPARE(result.errorLine, 0);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(result.profile->name, QStringLiteral("Warehouse"));
    QTEST(result.profile->readings, "readings");
    QTEST(result.profile->gaps, "gaps");
    QTEST(result.profile->missingHours, "missingHours");
    QTEST(result.profile->lastReadingSeconds, "lastReadingSeconds");
}

// A month logged every minute, lit from 08:00 to 17:59: the sums of 44,640 readings stay
// exact, and the last one ends at midnight, outside April.
void TestLightLog::wholeMonthMinuteByMinute()
{
    QByteArray log("timestamp,lux\n");
    for (int day = 1; day <= 31; ++day) {
        for (int minute = 0; minute < 24 * 60; ++minute) {
            const int hour = minute / 60;
            // Day, hour and minute are padded to two digits because the reader takes no shorter
            // form: errors_data() has "2026-03-01T8:00" refused.
            log += QStringLiteral("2026-03-%1T%2:%3,%4\n")
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(hour, 2, 10, QLatin1Char('0'))
                       .arg(minute % 60, 2, 10, QLatin1Char('0'))
                       .arg(hour >= 8 && hour < 18 ? 500 : 0)
                       .toLatin1();
        }
    }
    const LightLogResult result = LightLog::read(log, QStringLiteral("Office"));
    QVERIFY2(result.profile, qPrintable(result.error));
    QCOMPARE(result.profile->readings, 31 * 24 * 60);
    // 31 × 24 = 744 h, compared exactly. Adding up 44,640 minutes as fractions of an hour would
    // drift, since 1/60 has no exact binary form.
    QVERIFY(result.profile->loggedHours[2] == 744);
    // The reading at 23:59 holds 60 s, the median, and ends on the stroke of 1 April. April must
    // get nothing, not even a hold of length zero counted as data.
    QVERIFY(result.profile->loggedHours[3] == 0);
    QVERIFY(result.profile->lastReadingSeconds == 60);
    // Ten lit hours of 24 are 720 × 10/24 = 300 h of Normal. The other months have no readings and
    // take the whole log, so all twelve show the same values.
    const CategoryValues tenOfTwentyFour{{0, 300, 0, 0}};
    for (std::size_t m = 0; m < kMonthCount; ++m)
        QVERIFY2(result.profile->hours[m] == tenOfTwentyFour,
                 qPrintable(differences(result.profile->hours[m], tenOfTwentyFour)));
}

void TestLightLog::errors_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("error");
    const QByteArray first("2026-03-01T08:00,50\n");

    QTest::newRow("empty") << QByteArray() << 0 << "no reading: the log is empty";
    QTest::newRow("blank lines only")
        << QByteArray("\xEF\xBB\xBF\r\n  \n\n") << 0 << "no reading: the log is empty";
    QTest::newRow("header only") << QByteArray("\n\ntimestamp,lux\r\n\r\n") << 3
                                 << "line 3: no reading after the header";
    QTest::newRow("one reading")
        << QByteArray("timestamp,lux\n2026-03-01T08:00,50\n") << 2
        << "line 2: this is the only reading; a reading holds until the next one, so a log "
           "needs two";
    // Equal timestamps are accepted one by one; the log is refused only at the end, when the total
    // time is zero and no share could be worked out. The error names the line of the first
    // reading.
    QTest::newRow("all at one time")
        << QByteArray("timestamp,lux\n2026-03-01T08:00,50\n2026-03-01T08:00:00,500\n") << 2
        << "line 2: every reading has this timestamp, so no time is logged";

    QTest::newRow("backwards")
        << QByteArray(first + "2026-03-01T08:30,50\n2026-03-01T08:29:59,50\n") << 3
        << "line 3: '2026-03-01T08:29:59' is earlier than '2026-03-01T08:30' on line 2";
    // 08:30+01:00 is 07:30 UTC, before 08:00 UTC. The order is judged by instant, while the
    // message quotes both timestamps as they stand in the log.
    QTest::newRow("backwards in UTC, forwards as written")
        << QByteArray("2026-03-01T08:00+00:00,50\n2026-03-01T08:30+01:00,50\n") << 2
        << "line 2: '2026-03-01T08:30+01:00' is earlier than '2026-03-01T08:00+00:00' on line 1";
    QTest::newRow("summer time ends, no offsets")
        << QByteArray("2026-10-25T02:50,50\n2026-10-25T02:05,50\n") << 2
        << "line 2: '2026-10-25T02:05' is earlier than '2026-10-25T02:50' on line 1";
    // Mixing is refused both ways: without an offset a wall time has no fixed place among
    // instants, so neither the order nor the hold between two such readings could be known.
    QTest::newRow("offset, then none")
        << QByteArray("2026-03-01T08:00+01:00,50\n2026-03-01T08:30,50\n") << 2
        << "line 2: the timestamp has no UTC offset, but the ones before it have one";
    QTest::newRow("none, then an offset")
        << QByteArray(first + "2026-03-01T08:30Z,50\n") << 2
        << "line 2: the timestamp has a UTC offset, but the ones before it have none";

    QTest::newRow("negative lux") << QByteArray(first + "2026-03-01T08:30,-0.5\n") << 2
                                  << "line 2: the lux value '-0.5' is negative";
    const QString notLux = QStringLiteral("line 2: '%1' is not a lux value (a number from 0)");
    QTest::newRow("lux: text") << QByteArray(first + "2026-03-01T08:30,bright\n") << 2
                               << notLux.arg(QStringLiteral("bright"));
    QTest::newRow("lux: missing") << QByteArray(first + "2026-03-01T08:30,\n") << 2
                                  << notLux.arg(QString());
    QTest::newRow("lux: with its unit") << QByteArray(first + "2026-03-01T08:30,12 lx\n") << 2
                                        << notLux.arg(QStringLiteral("12 lx"));
    QTest::newRow("lux: nan") << QByteArray(first + "2026-03-01T08:30,nan\n") << 2
                              << notLux.arg(QStringLiteral("nan"));
    QTest::newRow("lux: inf") << QByteArray(first + "2026-03-01T08:30,inf\n") << 2
                              << notLux.arg(QStringLiteral("inf"));
    // 1e999 has the form of a number but is beyond the range of a double, so it is refused in the
    // same words as inf.
    QTest::newRow("lux: overflow") << QByteArray(first + "2026-03-01T08:30,1e999\n") << 2
                                   << notLux.arg(QStringLiteral("1e999"));

    const QString notIso = QStringLiteral("line 2: '%1' is not an ISO 8601 date and time such "
                                          "as 2026-03-01T08:00:00 or 2026-03-01T08:00:00+01:00");
    // These fail on form: wrong order or separators, no time, a one-digit hour, a space before the
    // offset, an offset cut short, plain text. They get the message with the examples, unlike the
    // well-formed but impossible dates below.
    const QStringList notIsoStamps{"01/03/2026 08:00",     "2026-03-01",
                                   "2026-03-01T8:00",      "2026-03-01T08:00 +01:00",
                                   "2026-03-01T08:00+01:", "Date"};
    for (const QString &stamp : notIsoStamps)
        QTest::newRow(qPrintable("not ISO: " + stamp))
            << QByteArray(first + stamp.toLatin1() + ",50\n") << 2 << notIso.arg(stamp);
    QTest::newRow("not ISO: a second header")
        << QByteArray("timestamp,lux\nDate,Lux\n" + first) << 2 << notIso.arg("Date");
    // The form is right but a part is out of range: 2026 is no leap year, hours end at 23, minutes
    // and seconds at 59, and neither a month 13 nor an offset of 19 hours or of 60 minutes is
    // accepted. The last stamp also has a fraction and a short offset, so the range check has to
    // work with those too.
    const QStringList invalidStamps{"2026-02-29T08:00",          "2026-03-01T24:00",
                                    "2026-03-01T08:60",          "2026-03-01T08:00:60",
                                    "2026-03-01T08:00+19:00",    "2026-03-01T08:00+01:60",
                                    "2026-13-01T08:00:00.5+0100"};
    for (const QString &stamp : invalidStamps)
        QTest::newRow(qPrintable("invalid: " + stamp))
            << QByteArray(first + stamp.toLatin1() + ",50\n") << 2
            << QStringLiteral("line 2: '%1' is not a valid date and time").arg(stamp);

    QTest::newRow("no comma") << QByteArray(first + "2026-03-01T08:30\n") << 2
                              << "line 2: expected timestamp,lux but found no comma";
    // The separator is chosen from the header. A log without one is read with commas, even though
    // the same rows are accepted below a header with semicolons.
    QTest::newRow("semicolons") << QByteArray("2026-03-01T08:00;50\n2026-03-01T08:30;50\n") << 1
                                << "line 1: expected timestamp,lux but found no comma";
    QTest::newRow("a third column") << QByteArray(first + "2026-03-01T08:30,50,21.5\n") << 2
                                    << "line 2: expected timestamp,lux but found 3 fields";
    // Under ',' a decimal comma cannot be told from a separator, so 50,5 becomes two fields. The
    // error counts three and no lux value is guessed.
    QTest::newRow("decimal comma") << QByteArray(first + "2026-03-01T08:30,50,5\n") << 2
                                   << "line 2: expected timestamp,lux but found 3 fields";
    QTest::newRow("semicolons: a comma that groups digits")
        << QByteArray("time;lux\n2026-03-01T08:00;1.234,5\n") << 2
        << "line 2: '1.234,5' is not a lux value (a number from 0)";
    // Under ';' beside a decimal comma a point groups the thousands, as in "1.234,5": 1234
    // lux, never 1.234; whichever comes first, the log is refused where both have shown.
    QTest::newRow("semicolons: a point that groups digits")
        << QByteArray("time;lux\n2026-03-01T08:00;312,5\n2026-03-01T08:30;1.234\n") << 3
        << "line 3: '1.234' has a point, but '312,5' on line 2 a decimal comma: in a log of ';' "
           "a point groups digits; give the number without it";
    QTest::newRow("semicolons: a point that groups digits, a comma after it")
        << QByteArray("time;lux\n2026-03-01T08:00;12.500\n2026-03-01T08:30;50\n"
                      "2026-03-01T09:00;312,5\n")
        << 4
        << "line 4: '312,5' has a decimal comma, but '12.500' on line 2 a point: in a log of ';' "
           "a point groups digits; give the number without it";
    QTest::newRow("semicolons: two commas")
        << QByteArray("time;lux\n2026-03-01T08:00;1,234,5\n") << 2
        << "line 2: '1,234,5' is not a lux value (a number from 0)";
    // The separator is settled once for the whole log. A line with the other one is an error, not
    // a reason to switch, and the message names the separator that was expected.
    QTest::newRow("semicolons: a line with a comma instead")
        << QByteArray("time;lux\n2026-03-01T08:00;50\n2026-03-01T08:30,50\n") << 3
        << "line 3: expected timestamp;lux but found no semicolon";
    QTest::newRow("commas: a decimal comma splits the field")
        << QByteArray("time,lux\n2026-03-01T08:00,50,5\n") << 2
        << "line 2: expected timestamp,lux but found 3 fields";
    QTest::newRow("a header that names no light")
        << QByteArray("Time,Temperature (°C),Humidity (%)\n2026-03-01T08:00,20,40\n") << 1
        << "line 1: the header 'Time,Temperature (°C),Humidity (%)' names no column of light: "
           "name it lux, illuminance or light (a unit in brackets allowed), or pick the column";
    // Once a header names more than two columns, each row must have as many fields. A short row
    // could otherwise shift the light column and give a wrong value without any sign.
    QTest::newRow("a line short of the header's fields")
        << QByteArray("Time,Lux,Temperature\n2026-03-01T08:00,50,20\n2026-03-01T08:30,50\n") << 3
        << "line 3: expected the 3 fields that the header on line 1 names but found 2";
    QTest::newRow("a line beyond the header's fields")
        << QByteArray("Time,Lux,Temperature\n2026-03-01T08:00,50,20,1\n") << 2
        << "line 2: expected the 3 fields that the header on line 1 names but found 4";
    QTest::newRow("a bad value in the light column")
        << QByteArray("Time,Temperature,Lux\n2026-03-01T08:00,20,dark\n") << 2
        << "line 2: 'dark' is not a lux value (a number from 0)";
    QTest::newRow("a bad timestamp in its column")
        << QByteArray("Lux,Time\n50,01/03/2026 08:00\n") << 2 << notIso.arg("01/03/2026 08:00");
    // The length is passed because the literal holds zero bytes: the constructor would otherwise
    // stop at the first one and the log would lose most of its text.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEt\0i\0m\0e\0", 10) << 1
                            << "line 1: the log is UTF-16 text; save it as UTF-8";

    // Line numbers count every line, blank ones and CRLF ends included.
    QTest::newRow("line numbers")
        << QByteArray("timestamp,lux\r\n\r\n2026-03-01T08:00,50\r\n\r\n\r\n2026-03-01T08:30,-1\r\n")
        << 6 << "line 6: the lux value '-1' is negative";
    QTest::newRow("line numbers, CR line ends")
        << QByteArray("timestamp,lux\r\r2026-03-01T08:00,50\r2026-03-01T08:30,-1\r") << 4
        << "line 4: the lux value '-1' is negative";
    // What the log holds is echoed on one line that cannot drive a terminal.
    QTest::newRow("control characters echoed")
        << QByteArray(first + "\x1b[2J\x07,50\n") << 2 << notIso.arg("\\u001b[2J\\u0007");
    // Limits that keep memory bounded, and bytes no text log holds.
    QTest::newRow("a line over 4 KiB")
        << QByteArray(first + "2026-03-01T08:30," + QByteArray(4096, '5') + "\n") << 2
        << "line 2: the line is longer than 4096 bytes, more than any reading needs";
    // 17 bytes up to the comma, 4077 spaces and the two of "-1" make 4096 without the line end.
    // The complaint about -1 proves that the line was read to its last byte and the spaces
    // trimmed.
    QTest::newRow("a line of exactly 4 KiB is read")
        << QByteArray(first + "2026-03-01T08:30," + QByteArray(4096 - 19, ' ') + "-1\n") << 2
        << "line 2: the lux value '-1' is negative";
    // "a," 64 times and a final "a" are 65 fields, one over the limit. The check applies to the
    // header line as well as to readings.
    QTest::newRow("a header of 65 fields")
        << QByteArray(QByteArray("a,").repeated(64) + "a\n" + first) << 1
        << "line 1: the line has more than 64 fields";
    // 3000 bytes stay below the limit on line length, so it is the limit on fields that stops this
    // line.
    QTest::newRow("a line of commas") << QByteArray(first + QByteArray(3000, ',') + "\n") << 2
                                      << "line 2: the line has more than 64 fields";
    QTest::newRow("a NUL in the timestamp")
        << QByteArray(first + QByteArray("2026-03-01T08:30\0junk,50\n", 26)) << 2
        << "line 2: the line holds a NUL byte; a log is text, saved as UTF-8";
    QTest::newRow("a NUL after the last line end")
        << QByteArray(first + QByteArray("2026-03-01T08:30,50\n\0", 21)) << 3
        << "line 3: the line holds a NUL byte; a log is text, saved as UTF-8";
    // Only the first 40 characters are quoted, followed by three dots, so a long field cannot
    // swell the message.
    QTest::newRow("long text cut short") << QByteArray(first + QByteArray(60, 'x') + ",50\n") << 2
                                         << notIso.arg(QString(40, QLatin1Char('x')) + "...");
}

void TestLightLog::errors()
{
    QFETCH(QByteArray, log);
    QFETCH(int, line);
    QFETCH(QString, error);
    const LightLogResult result = LightLog::read(log, QStringLiteral("Test"));
    // The profile has to be absent as well as the error set, since callers tell success from
    // failure by it.
    QVERIFY(!result.profile);
    QCOMPARE(result.error, error);
    QCOMPARE(result.errorLine, line);
}

void TestLightLog::columnErrors_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("error");
    QTest::newRow("a column the header does not name")
        << QByteArray("timestamp,lux\n2026-03-01T08:00,50\n") << "Light 2"
        << "line 1: the header 'timestamp,lux' names no column 'Light 2'";
    // Two columns that could be the light: the first is not taken silently.
    QTest::newRow("two columns named lux")
        << QByteArray("timestamp,lux,lux\n2026-03-01T08:00,50,500\n") << ""
        << "line 1: the header 'timestamp,lux,lux' names two columns of light, 'lux' (column 2) "
           "and 'lux' (column 3): rename one, or pick the column";
    QTest::newRow("two light columns by other names")
        << QByteArray("Time,Light (lx),Temperature,Illuminance [lux]\n2026-03-01 08:00,5,20,50\n")
        << ""
        << "line 1: the header 'Time,Light (lx),Temperature,Illuminance [lux]' names two columns "
           "of light, 'Light (lx)' (column 2) and 'Illuminance [lux]' (column 4): rename one, or "
           "pick the column";
    // "lux" matches "Lux (lx)" once the unit is dropped, and also the plain "lux". An exact match
    // is not preferred over one without the unit, so the choice goes back to the user.
    QTest::newRow("the column asked for given twice")
        << QByteArray("timestamp,Lux (lx),lux\n2026-03-01T08:00,50,500\n") << "lux"
        << "line 1: the header 'timestamp,Lux (lx),lux' names two columns of light, 'Lux (lx)' "
           "(column 2) and 'lux' (column 3): rename one, or pick the column";
    QTest::newRow("no header to name it")
        << QByteArray("\n2026-03-01T08:00,50\n2026-03-01T08:30,50\n") << "lux"
        << "line 2: the log has no header naming its columns, so no column 'lux' to read";
}

void TestLightLog::columnErrors()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, column);
    QFETCH(QString, error);
    const LightLogResult result = LightLog::read(log, QStringLiteral("Test"), column);
    QVERIFY(!result.profile);
    QCOMPARE(result.error, error);
}

void TestLightLog::headerColumns_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("columns");
    // found is the index of the light column in the header, counted from 0, or -1 if there is none
    // to take. numeric lists the columns besides the time whose value in the first reading is a
    // number.
    QTest::addColumn<int>("found");
    QTest::addColumn<QList<int>>("numeric");
    QTest::addColumn<bool>("needsChoice");
    const QByteArray reading = "\n2026-03-01T08:00";
    QTest::newRow("timestamp and lux")
        << QByteArray("timestamp,Lux (lx)" + reading + ",50\n")
        << QStringList{"timestamp", "Lux (lx)"} << 1 << QList<int>{1} << false;
    // The light column is found by name, yet a choice is still wanted because temperature holds
    // numbers too. In the next row "door open" is no number, so lux is the only candidate and
    // nothing has to be asked.
    QTest::newRow("lux and a temperature")
        << QByteArray("timestamp,lux,temperature" + reading + ",50,21.5\n")
        << QStringList{"timestamp", "lux", "temperature"} << 1 << QList<int>{1, 2} << true;
    QTest::newRow("lux and a text column")
        << QByteArray("timestamp,lux,note" + reading + ",50,door open\n")
        << QStringList{"timestamp", "lux", "note"} << 1 << QList<int>{1} << false;
    // The second of two columns is found by position only. No name confirms that it is light, so a
    // choice is wanted even with a single candidate.
    QTest::newRow("two columns named otherwise")
        << QByteArray("Zeit,Wert" + reading + ",50\n") << QStringList{"Zeit", "Wert"} << 1
        << QList<int>{1} << true;
    // Both names carry the unit lx, but neither is a name for light, and with three columns no
    // position decides. found stays -1 and both are offered.
    QTest::newRow("two light sensors, quoted")
        << QByteArray("\"Time\",\"Sensor 1 (lx)\",\"Sensor 2 (lx)\"" + reading + ",5,50\n")
        << QStringList{"Time", "Sensor 1 (lx)", "Sensor 2 (lx)"} << -1 << QList<int>{1, 2} << true;
    QTest::newRow("semicolons and decimal commas")
        << QByteArray("Datum;Temperatur (°C);Lux" + reading + ";21,5;312,5\n")
        << QStringList{"Datum", "Temperatur (°C)", "Lux"} << 2 << QList<int>{1, 2} << true;
    // Without a header there are no names to choose from, so the lists are empty and no choice is
    // wanted.
    QTest::newRow("no header") << QByteArray("2026-03-01T08:00,50\n2026-03-01T08:30,50\n")
                               << QStringList{} << -1 << QList<int>{} << false;
}

void TestLightLog::headerColumns()
{
    QFETCH(QByteArray, log);
    // QBuffer reads from the array it is given and does not own it, so log must outlive it and
    // keep its contents while the buffer is in use.
    QBuffer buffer(&log);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const LightLog::Header header = LightLog::header(buffer);
    QTEST(header.columns, "columns");
    QTEST(header.found, "found");
    QTEST(header.numeric, "numeric");
    QTEST(header.needsChoice(), "needsChoice");
    // The column found is the one reading takes without a column asked for.
    QFETCH(int, found);
    if (found >= 0) {
        const QByteArray last = log.mid(log.lastIndexOf("2026-03-01T08:00"));
        // Reading needs at least two readings and the rows have one. The last line is repeated an
        // hour later, with the same values, so that both reads below can give a profile.
        const QByteArray twoReadings = log + QByteArray(last).replace("08:00", "09:00");
        const LightLogResult byName = LightLog::read(twoReadings, QStringLiteral("Test"));
        const LightLogResult asked =
            LightLog::read(twoReadings, QStringLiteral("Test"), header.columns[found]);
        QVERIFY2(byName.profile, qPrintable(byName.error));
        QVERIFY2(asked.profile, qPrintable(asked.error));
        // The header and the reader choose a column separately. If they came to differ, a dialog
        // built on header() would show one column while the profile was read from another.
        QVERIFY(byName.profile->hours == asked.profile->hours);
    }
}

void TestLightLog::coverage_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("readings");
    QTest::addColumn<double>("longestGapHours");
    QTest::addColumn<QStringList>("warnings");

    QByteArray hourly;
    for (QDateTime t(QDate(2026, 1, 1), QTime(0, 0)); t.date().year() == 2026; t = t.addSecs(3600))
        hourly += t.toString(Qt::ISODate).toLatin1() + ",500\n";
    // 365 × 24 = 8760 readings. They are exactly an hour apart, which is no gap, so a log at this
    // pace gives no warning.
    QTest::newRow("a year logged hourly") << hourly << 8760 << 1.0 << QStringList();

    QByteArray noon;
    for (QDate d(2026, 1, 1); d.year() == 2026; d = d.addDays(1))
        noon += d.toString(Qt::ISODate).toLatin1() + "T12:00,20000\n";
    // Each reading stands for one hour of the 24 to the next. Even February then has 28 h logged,
    // so the warning for months under 24 hours stays away and only the one about readings far
    // apart is given.
    QTest::newRow("a reading at noon each day")
        << noon << 365 << 24.0
        << QStringList{"most of the time logged in Jan, Feb, Mar, Apr, May, Jun, Jul, Aug, Sep, "
                       "Oct, Nov, Dec comes from readings more than an hour apart, each counted "
                       "for one hour only"};

    // Both readings are on 1 January, 26 years apart, and hold an hour each. They add up in the
    // one January slot to 2.0 h, and the other months have nothing.
    QTest::newRow("two hours over 26 years")
        << lines({"2000-01-01T12:00,20000", "2026-01-01T12:00,20000"}) << 2
        << double(QDate(2000, 1, 1).daysTo(QDate(2026, 1, 1)) * 24)
        << QStringList{"under 24 hours logged in Jan (2.0 h), Feb (0.0 h), Mar (0.0 h), Apr "
                       "(0.0 h), May (0.0 h), Jun (0.0 h), Jul (0.0 h), Aug (0.0 h), Sep (0.0 h), "
                       "Oct (0.0 h), Nov (0.0 h), Dec (0.0 h): those months rest on few readings, "
                       "or take the light of the whole log"};
}

// What the profile rests on, and the warnings a user gets about it.
void TestLightLog::coverage()
{
    QFETCH(QByteArray, log);
    const LightLogResult result = LightLog::read(log, QStringLiteral("Test"));
    QVERIFY2(result.profile, qPrintable(result.error));
    QTEST(result.profile->readings, "readings");
    QTEST(result.profile->longestGapHours, "longestGapHours");
    QTEST(LightLog::coverageWarnings(*result.profile), "warnings");
}

// More distinct holding times than the reader keeps one by one: the last reading's hold is
// still the median, against a plain sort of every hold.
void TestLightLog::medianOfManyHolds()
{
    // The last reading has no interval after it, so 6001 readings give 6000 holds and 6002 give
    // 6001. The two runs cover the median of an even and of an odd count.
    for (const int readings : {6001, 6002}) {
        // The fixed seed makes a failure repeatable. The expected value comes from the same
        // numbers as the log, so the test does not depend on which ones the distribution yields.
        std::mt19937 random(20260301);
        // The upper end is 3,600,000 ms, exactly the hour a reading may hold. No interval is cut
        // short, so the holds to sort are simply the intervals.
        std::uniform_int_distribution<int> interval(1, 3600 * 1000);
        // UTC has no change of clocks, so the timestamps, written without an offset, keep rising
        // by exactly the interval drawn.
        QDateTime t(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
        QByteArray log;
        std::vector<qint64> holds;
        for (int i = 0; i < readings; ++i) {
            log += t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1() + ",50\n";
            const int ms = interval(random);
            holds.push_back(ms);
            t = t.addMSecs(ms);
        }
        // The interval drawn after the last reading never reaches the log, so it must not take
        // part in the median.
        holds.pop_back();
        std::sort(holds.begin(), holds.end());
        const std::size_t half = holds.size() / 2;
        // An even count takes the mean of the two middle holds in whole milliseconds, dropping a
        // half: 1001 and 1002 would give 1001. The reader has to do the same to match below.
        const qint64 median =
            holds.size() % 2 == 1 ? holds[half] : (holds[half - 1] + holds[half]) / 2;
        const LightLogResult result = LightLog::read(log, QStringLiteral("Test"));
        QVERIFY2(result.profile, qPrintable(result.error));
        QCOMPARE(result.profile->lastReadingSeconds, double(median) / 1000);
    }
}

// The reader takes the log in chunks: a CRLF, a line or a fault split between two of them
// reads as in one piece, whichever byte the split falls on.
void TestLightLog::lineEndsAcrossChunks()
{
    const QByteArray reading("2026-03-01T08:00:00,50\r\n"); // 24 bytes
    // 65536 / 24 is 2730, and two more make 2732 readings or 65,568 bytes, so the readings run
    // past the 64 KiB mark. The extra ones keep the mark inside them for any padding.
    const int count = 64 * 1024 / reading.size() + 2;
    for (int pad = 0; pad < reading.size(); ++pad) {
        // Each added space moves the readings one byte along. Over the 24 values of pad the 64 KiB
        // mark falls on each byte of a reading once, between CR and LF included. The spaces end up
        // after the header's name, where they are trimmed.
        const QByteArray log = "timestamp" + QByteArray(pad, ' ') + ",lux\r\n" +
                               reading.repeated(count) + "2026-03-01T08:30,-1\r\n";
        const LightLogResult result = LightLog::read(log, QStringLiteral("Test"));
        // The header, count readings and then the bad line make count + 2. A CRLF counted twice at
        // a split, or a line broken in two, would change this number or bring up another error
        // first.
        QCOMPARE(result.errorLine, count + 2);
        QCOMPARE(result.error,
                 QStringLiteral("line %1: the lux value '-1' is negative").arg(count + 2));
    }
}

void TestLightLog::file()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name has a dot of its own, so the test can tell dropping the last suffix from cutting at
    // the first dot, which would leave "Warehouse 3".
    const QString path = dir.filePath(QStringLiteral("Warehouse 3.2026.csv"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    const QByteArray log =
        lines({"timestamp,lux", "2026-03-31T23:30,500", "2026-04-01T00:30,5000"});
    QCOMPARE(out.write(log), qint64(log.size()));
    // Closing writes out what QFile still buffers; without it readFile() could find a short or
    // empty file.
    out.close();

    const LightLogResult fromFile = LightLog::readFile(path);
    QVERIFY2(fromFile.profile, qPrintable(fromFile.error));
    QCOMPARE(fromFile.profile->name, QStringLiteral("Warehouse 3.2026"));
    const LightLogResult fromText = LightLog::read(log, QStringLiteral("Warehouse 3.2026"));
    QVERIFY(fromFile.profile->hours == fromText.profile->hours);

    const LightLogResult missing = LightLog::readFile(dir.filePath(QStringLiteral("none.csv")));
    QVERIFY(!missing.profile);
    QCOMPARE(missing.errorLine, 0);
    QVERIFY2(missing.error.startsWith(QStringLiteral("cannot read: ")), qPrintable(missing.error));
    // Some reason has to follow the prefix. Its wording is not checked, because it may differ
    // between platforms.
    QVERIFY(missing.error.size() > QStringLiteral("cannot read: ").size());
}

// Starts a QCoreApplication, so the tests need no display. The class with Q_OBJECT is declared in
// a .cpp file, so its moc output has to be included here, after the class.
QTEST_GUILESS_MAIN(TestLightLog)
#include "tst_lightlog.moc"
