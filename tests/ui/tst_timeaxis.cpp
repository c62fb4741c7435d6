/*
 * Drives the real window through its start date field and reads the results back from the
 * trajectory chart: the limits of the time axis, the 36 points and the labels drawn in the scene.
 * The default locale and the time zone check come once, before the first window; each test row
 * then gets a window of its own, so it starts from the default date in 2016. Expected dates are
 * built in local time, so the zone of the process takes part in each comparison.
 */
#include "chartprobe.h"

#include <QGraphicsTextItem>
#include <QRegularExpression>

#include <memory>

using namespace ChartProbe;

namespace {

QDateTime localMidnight(int year, int month)
{
    return QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::LocalTime);
}

// The texts of the time axis labels as the scene draws them.
QStringList timeAxisLabels(const ResultCharts &charts)
{
    // Accepts a month name in any language, so that a wrongly translated label is collected and
    // fails the comparison instead of dropping out of the list.
    static const QRegularExpression monthYear(QStringLiteral("^\\S+-\\d{4}$"));
    QStringList labels;
    const auto items = charts.trajectoryView->scene()->items();
    for (QGraphicsItem *item : items) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (text && text->isVisible() && monthYear.match(text->toPlainText()).hasMatch())
            labels << text->toPlainText();
    }
    // Scene items come in stacking order, not by date. Both lists are sorted as text, so they
    // compare by content and keep duplicates.
    labels.sort();
    return labels;
}

QStringList tickTexts(const QDateTimeAxis &axis, const QLocale &locale)
{
    const qint64 lo = axis.min().toMSecsSinceEpoch();
    const qint64 hi = axis.max().toMSecsSinceEpoch();
    const int ticks = axis.tickCount();
    QStringList texts;
    for (int i = 0; i < ticks; ++i) {
        // Ticks divide the range evenly, whatever the month lengths. From January 2016 to January
        // 2019 is 1096 days; 14 ticks make 13 steps of about 84.3 days, so tick 4 falls on 3
        // December 2016. The first and last ticks are the limits themselves.
        const qint64 at = lo + qint64(double(hi - lo) * i / (ticks - 1));
        texts << locale.toString(QDateTime::fromMSecsSinceEpoch(at), axis.format());
    }
    texts.sort();
    return texts;
}

} // namespace

class TestTimeAxis : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pointsOnLocalMidnights_data();
    void pointsOnLocalMidnights();
    void axisFollowsTheYearOnly_data();
    void axisFollowsTheYearOnly();
    void englishLabels();

private:
    std::unique_ptr<Widget> window;
};

void TestTimeAxis::initTestCase()
{
    // A desktop in another language: the axis must still read "Jan-2016".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // When run in a zone with daylight saving, prove that the zone is really in force, or
    // the cases below would test nothing more than UTC.
    const QByteArray zone = qgetenv("TZ");
    // January and July must have different offsets, as +1 h and +2 h in Berlin; UTC gives 0 for
    // both and fails. With TZ unset the check is skipped and the cases still run.
    if (!zone.isEmpty()) {
        qInfo("time zone %s", zone.constData());
        QVERIFY2(localMidnight(2016, 1).offsetFromUtc() != localMidnight(2016, 7).offsetFromUtc(),
                 "TZ names no zone with daylight saving (is tzdata installed?)");
    }
}

void TestTimeAxis::init()
{
    window = std::make_unique<Widget>();
    // Wide enough that no axis label is elided.
    window->resize(2400, 775);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestTimeAxis::cleanup()
{
    window.reset();
}

void TestTimeAxis::pointsOnLocalMidnights_data()
{
    QTest::addColumn<QDate>("startDate");
    QTest::newRow("the default, 2016-04-01") << QDate(2016, 4, 1);
    QTest::newRow("new year's eve 2016") << QDate(2016, 12, 31);
    QTest::newRow("leap day 2020") << QDate(2020, 2, 29);
    QTest::newRow("mid 2023") << QDate(2023, 6, 15);
    // Points here have negative x values, being milliseconds before 1970.
    QTest::newRow("before the epoch, 1965") << QDate(1965, 3, 10);
}

void TestTimeAxis::pointsOnLocalMidnights()
{
    QFETCH(QDate, startDate);
    child<QDateEdit>(*window, "StartDate")->setDate(startDate);
    const ResultCharts &charts = window->resultCharts();
    const int year = startDate.year();

    QDateTimeAxis *axis = timeAxis(charts);
    QVERIFY(axis);
    QCOMPARE(axis->min(), localMidnight(year, 1));
    QCOMPARE(axis->max(), localMidnight(year + 3, 1));

    // Calendar months, not equal steps of time: across daylight-saving changes every point
    // still stands on local midnight of the first of its month.
    QCOMPARE(charts.trajectorySeries->count(), 36);
    for (int i = 0; i < 36; ++i) {
        const QDateTime at =
            QDateTime::fromMSecsSinceEpoch(qint64(charts.trajectorySeries->at(i).x()));
        // For example, i = 14 gives year + 1 and month 3: the points start in January, whatever
        // month the start date is in.
        QCOMPARE(at.date(), QDate(year + i / 12, i % 12 + 1, 1));
        QCOMPARE(at.time(), QTime(0, 0));
    }
}

void TestTimeAxis::axisFollowsTheYearOnly_data()
{
    QTest::addColumn<QDate>("moveTo");
    // Counted from the default start year: 2013 is -3.
    QTest::addColumn<int>("years");
    QTest::newRow("another day") << QDate(2016, 4, 23) << 0;
    QTest::newRow("another month") << QDate(2016, 11, 1) << 0;
    QTest::newRow("next year") << QDate(2017, 4, 1) << 1;
    QTest::newRow("three years back") << QDate(2013, 8, 1) << -3;
}

void TestTimeAxis::axisFollowsTheYearOnly()
{
    QFETCH(QDate, moveTo);
    QFETCH(int, years);
    const ResultCharts &charts = window->resultCharts();
    QList<QDateTime> before;
    for (int i = 0; i < 36; ++i)
        before << QDateTime::fromMSecsSinceEpoch(qint64(charts.trajectorySeries->at(i).x()));
    const QDateTime min = timeAxis(charts)->min();
    const QDateTime max = timeAxis(charts)->max();

    child<QDateEdit>(*window, "StartDate")->setDate(moveTo);

    QCOMPARE(timeAxis(charts)->min(), min.addYears(years));
    QCOMPARE(timeAxis(charts)->max(), max.addYears(years));
    for (int i = 0; i < 36; ++i) {
        const QDateTime at =
            QDateTime::fromMSecsSinceEpoch(qint64(charts.trajectorySeries->at(i).x()));
        // Adding calendar years keeps local midnight across leap years, where adding 365 days
        // would not. The points are firsts of months, so 29 February never needs adjusting.
        QCOMPARE(at, before.at(i).addYears(years));
    }
}

void TestTimeAxis::englishLabels()
{
    QVERIFY(QLocale().language() == QLocale::German);
    const ResultCharts &charts = window->resultCharts();
    QCoreApplication::processEvents();
    const QStringList shown = timeAxisLabels(charts);
    const QStringList english = tickTexts(*timeAxis(charts), QLocale(QLocale::English));
    const QStringList german = tickTexts(*timeAxis(charts), QLocale());
    // A fixed count keeps two empty lists from passing as equal.
    QCOMPARE(shown.size(), 14);
    QCOMPARE(shown, english);
    QVERIFY(shown.contains(QStringLiteral("Jan-2016")));
    // The languages differ on some of these months, or the comparison above proves nothing.
    QVERIFY(english != german);
}

QTEST_MAIN(TestTimeAxis)
#include "tst_timeaxis.moc"
