/*
 * Checks the tool tips of the three result charts: their text, their showing and their hiding.
 * Most tests emit the series' hovered() signal themselves, which needs no mouse and no layout; the
 * last two move a mouse over the views, so that the charts send the signal. The window is remade
 * for each data row, but the tip belongs to the whole application and takes a moment to go. Tests
 * that depend on no tip being left therefore wait for that first.
 */
#include "chartprobe.h"
#include "charttooltips.h"

#include <QDateTime>
#include <QPushButton>
#include <QToolTip>

#include <memory>

using namespace ChartProbe;

namespace {

// Names the bar chart a data row is about. Q_DECLARE_METATYPE, which lets a test column carry it,
// has to stand outside the unnamed namespace.
enum class Chart
{
    Harvest,
    Net
};

// Local midnight in milliseconds since the epoch, the unit of the trajectory's x values. The
// number depends on the machine's time zone, the month it names does not.
double firstOfMonth(int year, int month)
{
    return double(QDateTime(QDate(year, month, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch());
}

// A plain 24-hour day. A daylight-saving change would shift a position by an hour, too little to
// change which point is nearest in the rows below.
constexpr double kDay = 24 * 3600 * 1000.0;

} // namespace

Q_DECLARE_METATYPE(Chart)

class TestToolTips : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bar_data();
    void bar();
    void point_data();
    void point();
    void leavingHides();
    void followsTheInputs();
    void englishWhateverTheLocale();
    void realMouse();
    void staysWhileTheMouseRests_data();
    void staysWhileTheMouseRests();

private:
    std::unique_ptr<Widget> window;
};

// Runs before each data row. The size is set before the window is shown, so the charts are laid
// out at it; if the window is not exposed, the failure here keeps the test itself from running.
void TestToolTips::init()
{
    window = std::make_unique<Widget>();
    window->resize(1100, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// Also puts back the default locale, which englishWhateverTheLocale() changes, so that a failure
// halfway through that test does not leave German to the next one.
void TestToolTips::cleanup()
{
    QToolTip::hideText();
    window.reset();
    QLocale::setDefault(QLocale::c());
}

// The worked example's values, to two decimals; nets carry their sign.
void TestToolTips::bar_data()
{
    QTest::addColumn<Chart>("chart");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("harvest, April") << Chart::Harvest << 3 << "Apr: 122.10 mAh";
    QTest::newRow("harvest, January") << Chart::Harvest << 0 << "Jan: 75.58 mAh";
    QTest::newRow("harvest, December") << Chart::Harvest << 11 << "Dec: 75.58 mAh";
    // Net and harvest differ by the same 93.60 mAh in April and January: 122.10 - 28.50 and 75.58
    // + 18.02.
    QTest::newRow("net, April: a surplus") << Chart::Net << 3 << "Apr: +28.50 mAh";
    QTest::newRow("net, January: a deficit") << Chart::Net << 0 << "Jan: -18.02 mAh";
    QTest::newRow("net, October") << Chart::Net << 9 << "Oct: +7.28 mAh";
}

void TestToolTips::bar()
{
    QFETCH(Chart, chart);
    QFETCH(int, index);
    QFETCH(QString, text);
    const ResultCharts &charts = window->resultCharts();
    // The tip appears during the emit, so the checks that follow need no waiting.
    emit(chart == Chart::Harvest ? charts.harvestSet : charts.netSet)->hovered(true, index);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), text);
}

// The line reports the mouse position on it; the tip names the nearest point.
void TestToolTips::point_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("text");
    QTest::newRow("on the start point") << firstOfMonth(2016, 5) << 120.0 << "May-2016: 120.00 mAh";
    // The mouse is at 130 while the tip says 120.00: the amount comes from the point, not from the
    // mouse.
    QTest::newRow("a few days after it")
        << firstOfMonth(2016, 5) + 9 * kDay << 130.0 << "May-2016: 120.00 mAh";
    // 22 May is 21 days after the May point and 10 before the June one, so June is named.
    QTest::newRow("a few days before the next one")
        << firstOfMonth(2016, 6) - 10 * kDay << 150.0 << "Jun-2016: 165.94 mAh";
    QTest::newRow("before the start, empty")
        << firstOfMonth(2016, 1) << 0.0 << "Jan-2016: 0.00 mAh";
    // 20 days past the last point there is no later one to choose.
    QTest::newRow("the last point")
        << firstOfMonth(2018, 12) + 20 * kDay << 189.0 << "Dec-2018: 189.69 mAh";
    QTest::newRow("second year, full") << firstOfMonth(2017, 7) << 220.0 << "Jul-2017: 220.00 mAh";
}

void TestToolTips::point()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, text);
    emit window->resultCharts().trajectorySeries->hovered(QPointF(x, y), true);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), text);
}

// The signal's last argument tells entering from leaving. Showing is immediate, hiding is not,
// hence the QTRY checks after each leave.
void TestToolTips::leavingHides()
{
    const ResultCharts &charts = window->resultCharts();
    emit charts.netSet->hovered(true, 4);
    QVERIFY(QToolTip::isVisible());
    emit charts.netSet->hovered(false, 4);
    QTRY_VERIFY(!QToolTip::isVisible());

    emit charts.trajectorySeries->hovered(QPointF(firstOfMonth(2017, 2), 150), true);
    QCOMPARE(QToolTip::text(), QString("Feb-2017: 153.95 mAh"));
    emit charts.trajectorySeries->hovered(QPointF(firstOfMonth(2017, 2), 150), false);
    QTRY_VERIFY(!QToolTip::isVisible());
}

// The tips read what the charts show now, not what they showed when connected.
void TestToolTips::followsTheInputs()
{
    child<QPushButton>(*window, "pushButton_3")->click(); // Indoor Office
    child<QPushButton>(*window, "pushButton_6")->click(); // Amorphous Silicon
    // The expected values are computed from the form as it stands after both clicks.
    const SimulationResult r = EnergyBalance::compute(formInputs(*window));
    const ResultCharts &charts = window->resultCharts();

    emit charts.harvestSet->hovered(true, 5);
    QCOMPARE(QToolTip::text(), ChartToolTips::barText("Jun", r.monthlyHarvest[5], false));
    QVERIFY(QToolTip::text().startsWith("Jun: "));
    emit charts.netSet->hovered(true, 5);
    // QString::number() writes a minus but no plus, so this form fits only because June's net is
    // negative with this design.
    QCOMPARE(QToolTip::text(), QString::number(r.monthlyNet[5], 'f', 2).prepend("Jun: ") + " mAh");
    // Drained: 120 in May 2016, about 32.89 in June, then empty.
    emit charts.trajectorySeries->hovered(QPointF(firstOfMonth(2016, 6), 30), true);
    QCOMPARE(QToolTip::text(), QString("Jun-2016: 32.89 mAh"));
    emit charts.trajectorySeries->hovered(QPointF(firstOfMonth(2016, 7), 0), true);
    QCOMPARE(QToolTip::text(), QString("Jul-2016: 0.00 mAh"));

    // Another year moves the points, and the months named with them.
    QDateEdit *start = child<QDateEdit>(*window, "StartDate");
    // A start in April puts the initial 120 mAh on the May point, as in 2016.
    start->setDate(QDate(2020, 4, 1));
    emit charts.trajectorySeries->hovered(QPointF(firstOfMonth(2020, 5), 100), true);
    QCOMPARE(QToolTip::text(), QString("May-2020: 120.00 mAh"));
}

void TestToolTips::englishWhateverTheLocale()
{
    // The window from init() was built under the C locale; a new one has to be built after the
    // change. German would give "Mai" and "120,00".
    window.reset();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    emit window->resultCharts().trajectorySeries->hovered(QPointF(firstOfMonth(2016, 5), 120),
                                                          true);
    QCOMPARE(QToolTip::text(), QString("May-2016: 120.00 mAh"));
    emit window->resultCharts().netSet->hovered(true, 2);
    QCOMPARE(QToolTip::text(), QString("Mar: +15.71 mAh"));
}

// A mouse moved onto a bar or the line makes the chart itself send the hover signal.
void TestToolTips::realMouse()
{
    QTRY_VERIFY(!QToolTip::isVisible()); // nothing left over from the test before
    const ResultCharts &charts = window->resultCharts();
    QChart *chart = charts.harvestView->chart();
    // Middle of the April bar, in the view's coordinates.
    const QPointF scenePoint = chart->mapToPosition(QPointF(3, 60), charts.harvestSeries);
    // Value to chart position, then to the viewport's pixels, since the viewport is what receives
    // the mouse.
    const QPoint viewPoint = charts.harvestView->mapFromScene(scenePoint);
    QTest::mouseMove(charts.harvestView->viewport(), viewPoint);
    QTRY_COMPARE(QToolTip::text(), QString("Apr: 122.10 mAh"));

    // A corner outside the plot: the tip has to go before the line's tip can be told from the
    // bar's.
    QTest::mouseMove(charts.trajectoryView->viewport(), QPoint(1, 1));
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPointF onLine = charts.trajectoryView->chart()->mapToPosition(
        QPointF(firstOfMonth(2016, 7), 207.53), charts.trajectorySeries);
    QTest::mouseMove(charts.trajectoryView->viewport(),
                     charts.trajectoryView->mapFromScene(onLine));
    QTRY_COMPARE(QToolTip::text(), QString("Jul-2016: 207.53 mAh"));
}

// The toolkit sends the view its own tool-tip event once the mouse has rested a moment, and
// the scene has no tip of its own: the bar's or point's tip stays all the same, and goes
// when the mouse leaves it.
void TestToolTips::staysWhileTheMouseRests_data()
{
    QTest::addColumn<Chart>("chart");
    // When this is true the chart column is ignored, so Harvest in the last row only fills the
    // place.
    QTest::addColumn<bool>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("harvest bar, April") << Chart::Harvest << false << "Apr: 122.10 mAh";
    QTest::newRow("net bar, April") << Chart::Net << false << "Apr: +28.50 mAh";
    QTest::newRow("line, July 2016") << Chart::Harvest << true << "Jul-2016: 207.53 mAh";
}

void TestToolTips::staysWhileTheMouseRests()
{
    QFETCH(Chart, chart);
    QFETCH(bool, line);
    QFETCH(QString, text);
    // The tip of the row before may still be fading out.
    QTRY_VERIFY(!QToolTip::isVisible());
    const ResultCharts &charts = window->resultCharts();
    QChartView *view = line ? charts.trajectoryView
                            : (chart == Chart::Harvest ? charts.harvestView : charts.netView);
    // The cast gives both branches one type; a line series and a bar series share only a base
    // class.
    QAbstractSeries *series =
        line ? static_cast<QAbstractSeries *>(charts.trajectorySeries)
             : (chart == Chart::Harvest ? charts.harvestSeries : charts.netSeries);
    // Height 10 lies inside April's bar in both bar charts, 122.10 and 28.50 high, so one position
    // serves both.
    const QPointF value = line ? QPointF(firstOfMonth(2016, 7), 207.53) : QPointF(3, 10);
    const QPoint onIt = view->mapFromScene(view->chart()->mapToPosition(value, series));
    QTest::mouseMove(view->viewport(), onIt);
    QTRY_COMPARE(QToolTip::text(), text);

    // Longer than the toolkit's wake-up delay for tips and its fading out together.
    QTest::qWait(1500);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), text);

    QTest::mouseMove(view->viewport(), QPoint(2, 2));
    QTRY_VERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(TestToolTips)
#include "tst_tooltips.moc"
