// The charts drawn into a picture: what the window's chart code draws, laid out as in the
// window or one chart alone, at the size and scale asked for; the titles and labels read
// from the charts' scenes, and among them those that the size made the charts shorten; the
// narrowest width for full labels; the caption that names the inputs.

#include "chartimage.h"
#include "default_inputs.h"

#include <QApplication>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

ChartImage::Request request(const QSize &size, ChartImage::Charts charts = ChartImage::Charts::All)
{
    ChartImage::Request r;
    r.inputs = defaultInputs();
    r.result = EnergyBalance::compute(r.inputs);
    r.size = size;
    r.charts = charts;
    return r;
}

QStringList sorted(QStringList texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Pixels darker than the charts' grey text in a band of rows: the caption's black text.
int blackPixels(const QImage &image, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 40)
                ++count;
    return count;
}

// Pixels of the charts' series colour (the default theme's first, a light blue).
int seriesPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.blue() - c.red() > 80 && c.green() - c.red() > 40)
                ++count;
        }
    }
    return count;
}

const QString kTrajectoryTitle = QStringLiteral("Battery charge over 3 years (mAh)");
const QString kHarvestTitle = QStringLiteral("Output capacity extracted by month (mAh)");
const QString kNetTitle = QStringLiteral("Resulting capacity by month (mAh)");

} // namespace

Q_DECLARE_METATYPE(ChartImage::Charts)

class TestChartImage : public QObject
{
    Q_OBJECT

private slots:
    void charts_data();
    void charts();
    void shortenedAtSmallSizes_data();
    void shortenedAtSmallSizes();
    void scaled_data();
    void scaled();
    void lineWidth();
    void fontOfTheCharts();
    void fullLabelWidth();
    void captionNamesEveryInput();
    void captionDrawnBelowTheCharts();
};

// Every title and label of the charts, each chart's month categories, dates and value ticks
// among them; none shortened at a size with room to spare, and the same texts as at a
// far larger size.
void TestChartImage::charts_data()
{
    QTest::addColumn<ChartImage::Charts>("charts");
    QTest::addColumn<QSize>("roomy");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("someTexts");
    QTest::newRow("all three") << ChartImage::Charts::All << QSize(2000, 1000)
                               << QStringList{kTrajectoryTitle, kHarvestTitle, kNetTitle}
                               << QStringList{"Jan-2016", "Jan-2019", "240.0", "Jan",
                                              "Dec",      "140.0",    "-50.0", "50.0"};
    QTest::newRow("trajectory") << ChartImage::Charts::Trajectory << QSize(1600, 500)
                                << QStringList{kTrajectoryTitle}
                                << QStringList{"Jan-2016", "Oct-2018", "0.0", "240.0"};
    QTest::newRow("harvest") << ChartImage::Charts::Harvest << QSize(900, 500)
                             << QStringList{kHarvestTitle}
                             << QStringList{"Jan", "Sep", "Dec", "140.0"};
    QTest::newRow("net") << ChartImage::Charts::Net << QSize(900, 500) << QStringList{kNetTitle}
                         << QStringList{"May", "-25.0", "50.0"};
}

void TestChartImage::charts()
{
    QFETCH(ChartImage::Charts, charts);
    QFETCH(QSize, roomy);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, someTexts);

    const ChartImage::Picture picture = ChartImage::draw(request(roomy, charts));
    QCOMPARE(picture.image.size(), roomy);
    QCOMPARE(picture.titles, titles);
    QVERIFY2(picture.shortened.isEmpty(), qPrintable(picture.shortened.join(QLatin1Char(' '))));
    for (const QString &title : titles)
        QVERIFY2(picture.texts.contains(title), qPrintable(title));
    for (const QString &text : someTexts)
        QVERIFY2(picture.texts.contains(text), qPrintable(text));

    // Twice the size gives nothing more to read.
    const ChartImage::Picture large = ChartImage::draw(request(roomy * 2, charts));
    QCOMPARE(sorted(picture.texts), sorted(large.texts));
    QCOMPARE(ChartImage::shortenedLabels(request(roomy, charts)), QStringList());

    // Twice the pixels, the same layout.
    ChartImage::Request sharp = request(roomy, charts);
    sharp.scale = 2;
    const ChartImage::Picture twice = ChartImage::draw(sharp);
    QCOMPARE(twice.image.size(), roomy * 2);
    QCOMPARE(twice.texts, picture.texts);
}

void TestChartImage::shortenedAtSmallSizes_data()
{
    QTest::addColumn<ChartImage::Charts>("charts");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("fullTexts");
    QTest::newRow("all three, 800x600") << ChartImage::Charts::All << QSize(800, 600)
                                        << QStringList{"Jan-2016", "Jan-2019", "Sep", "Dec"};
    QTest::newRow("trajectory, 600x400")
        << ChartImage::Charts::Trajectory << QSize(600, 400) << QStringList{"Jan-2016", "Jul-2018"};
    QTest::newRow("harvest, 300x300")
        << ChartImage::Charts::Harvest << QSize(300, 300) << QStringList{"Sep", kHarvestTitle};
}

// What the charts drew shortened ends in an ellipsis and is among the texts drawn; some of
// the full texts are then missing.
void TestChartImage::shortenedAtSmallSizes()
{
    QFETCH(ChartImage::Charts, charts);
    QFETCH(QSize, size);
    QFETCH(QStringList, fullTexts);

    const ChartImage::Picture picture = ChartImage::draw(request(size, charts));
    QCOMPARE(picture.image.size(), size);
    QVERIFY(!picture.shortened.isEmpty());
    for (const QString &text : picture.shortened) {
        QVERIFY2(text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026)),
                 qPrintable(text));
        QVERIFY(picture.texts.contains(text));
    }
    QVERIFY(std::any_of(fullTexts.begin(), fullTexts.end(),
                        [&](const QString &text) { return !picture.texts.contains(text); }));
    QCOMPARE(ChartImage::shortenedLabels(request(size, charts)), picture.shortened);
}

void TestChartImage::scaled_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("half") << 0.5;
    QTest::newRow("a third") << 1.0 / 3;
    QTest::newRow("twice") << 2.0;
}

// The whole picture at another resolution: its pixels grow with the square of the scale, and
// the last bar, at the right edge, is in it.
void TestChartImage::scaled()
{
    QFETCH(qreal, scale);
    ChartImage::Request r = request(QSize(900, 600), ChartImage::Charts::Harvest);
    const ChartImage::Picture plain = ChartImage::draw(r);
    r.scale = scale;
    const ChartImage::Picture scaled = ChartImage::draw(r);
    QCOMPARE(scaled.image.size(), QSize(900, 600) * scale);
    QCOMPARE(scaled.texts, plain.texts);
    const double ratio = double(seriesPixels(scaled.image)) / seriesPixels(plain.image);
    QVERIFY2(std::fabs(ratio / (scale * scale) - 1) < 0.2, qPrintable(QString::number(ratio)));
    const QRect rightEdge(int(scaled.image.width() * 0.85), 0, int(scaled.image.width() * 0.15),
                          scaled.image.height());
    QVERIFY(seriesPixels(scaled.image.copy(rightEdge)) > 0);
}

void TestChartImage::lineWidth()
{
    ChartImage::Request r = request(QSize(1600, 500), ChartImage::Charts::Trajectory);
    const int plain = seriesPixels(ChartImage::draw(r).image);
    r.lineWidth = 8;
    const int wide = seriesPixels(ChartImage::draw(r).image);
    QVERIFY2(wide > 3 * plain, qPrintable(QStringLiteral("%1 against %2").arg(wide).arg(plain)));
}

// The titles and labels take the font asked for: text of four times the size no longer fits
// where the toolkit's fits.
void TestChartImage::fontOfTheCharts()
{
    ChartImage::Request r = request(QSize(900, 500), ChartImage::Charts::Harvest);
    QVERIFY(ChartImage::shortenedLabels(r).isEmpty());
    QFont large = QApplication::font();
    large.setPixelSize(4 * QFontInfo(large).pixelSize());
    r.font = large;
    QVERIFY(!ChartImage::shortenedLabels(r).isEmpty());
    r.size *= 4;
    QVERIFY2(ChartImage::shortenedLabels(r).isEmpty(),
             qPrintable(ChartImage::shortenedLabels(r).join(QLatin1Char(' '))));
}

// The width found shows every label, one pixel less does not; a height that leaves no room
// for the labels has no such width.
void TestChartImage::fullLabelWidth()
{
    ChartImage::Request r = request(QSize(700, 600));
    const int width = ChartImage::fullLabelWidth(r, 5000);
    QVERIFY(width > 700 && width < 5000);
    r.size.setWidth(width);
    QVERIFY(ChartImage::shortenedLabels(r).isEmpty());
    r.size.setWidth(width - 1);
    QVERIFY(!ChartImage::shortenedLabels(r).isEmpty());

    // Already in full: the width asked for.
    r.size.setWidth(width + 100);
    QCOMPARE(ChartImage::fullLabelWidth(r, 5000), width + 100);

    QCOMPARE(ChartImage::fullLabelWidth(request(QSize(700, 120)), 5000), 0);
    QCOMPARE(ChartImage::fullLabelWidth(request(QSize(700, 600)), width - 1), 0);
}

// Each input once, with the vocabulary's label, the form's decimals and the unit.
void TestChartImage::captionNamesEveryInput()
{
    const QStringList parts = ChartImage::caption(defaultInputs()).split(QStringLiteral(" · "));
    const QStringList expected{"Consumption 130.00 µA",
                               "Battery voltage 3.00 V",
                               "Battery capacity 220.00 mAh",
                               "Initial charge 120.00 mAh",
                               "Cell area 1.60 cm²",
                               "Start date 2016-04-01",
                               "Profile Indoor",
                               "Technology Monocrystaline Silicon"};
    for (const QString &part : expected)
        QVERIFY2(parts.count(part) == 1, qPrintable(parts.join(QLatin1Char('\n'))));

    SimulationInputs other = defaultInputs();
    other.cellArea = 12.345;
    other.profileId = ReferenceData::kIndoorOfficeId;
    other.technologyId = 7; // no such button
    const QStringList otherParts = ChartImage::caption(other).split(QStringLiteral(" · "));
    QVERIFY(otherParts.contains(QStringLiteral("Cell area 12.35 cm²")));
    QVERIFY(otherParts.contains(QStringLiteral("Profile Indoor Office")));
    QVERIFY(otherParts.contains(QStringLiteral("Technology 7")));
    QCOMPARE(otherParts.size(), parts.size());

    // The device's own inputs where they are given, in place of what they replace.
    SimulationInputs device = defaultInputs();
    device.selfDischarge = 2;
    device.chargeEfficiency = 95;
    LoadState sleep;
    sleep.current = 2;
    sleep.seconds = 59;
    LoadState send;
    send.current = 5000;
    send.seconds = 1;
    device.load = {sleep, send};
    CustomProfile hall;
    hall.name = QStringLiteral("Hall B");
    device.customProfile = hall;
    device.customTechnology = CustomTechnology{QStringLiteral("My cell"), {{3.1, 35, 420, 5900}}};
    const QStringList deviceParts = ChartImage::caption(device).split(QStringLiteral(" · "));
    for (const char *part :
         {"Load average 85.30 µA", "Self-discharge per month 2.00 %", "Charge efficiency 95.00 %",
          "Profile Hall B (custom)", "Technology My cell (custom)", "Cell area 1.60 cm²"})
        QVERIFY2(deviceParts.count(QString::fromUtf8(part)) == 1,
                 qPrintable(deviceParts.join(QLatin1Char('\n'))));
    QVERIFY(!deviceParts.contains(QStringLiteral("Consumption 130.00 µA")));
    QVERIFY(!deviceParts.contains(QStringLiteral("Profile Indoor")));
    QVERIFY(!deviceParts.join(QLatin1Char(' ')).contains(QStringLiteral("Standby")));
    QCOMPARE(deviceParts.size(), parts.size() + 2);
}

void TestChartImage::captionDrawnBelowTheCharts()
{
    ChartImage::Request r = request(QSize(1600, 900));
    const QImage plain = ChartImage::draw(r).image;
    r.caption = true;
    const ChartImage::Picture captioned = ChartImage::draw(r);
    QVERIFY(captioned.shortened.isEmpty());
    QCOMPARE(captioned.image.size(), plain.size());
    QCOMPARE(blackPixels(plain, 0, plain.height()), 0);
    const int band = plain.height() - 60;
    QVERIFY(blackPixels(captioned.image, band, plain.height()) > 500);
    QCOMPARE(blackPixels(captioned.image, 0, band), 0);
}

QTEST_MAIN(TestChartImage)
#include "tst_chartimage.moc"
