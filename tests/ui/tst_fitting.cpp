// The size the window opens at (Widget::fittingSize, Widget::fitToScreen), on the offscreen
// platform at several font sizes: large enough for the row of inputs and for every chart
// label, never smaller than the form, never larger than the area it is given; and once
// fitted, a window made smaller than its content scrolls instead of shortening labels.

#include "fitprobe.h"
#include "widget.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace {

int shortenedLabels(const Widget &window)
{
    int shortened = 0;
    const ResultCharts &charts = window.resultCharts();
    for (const QChartView *view : {charts.trajectoryView, charts.harvestView, charts.netView}) {
        const auto items = view->scene()->items();
        for (QGraphicsItem *item : items) {
            if (auto *text = dynamic_cast<QGraphicsTextItem *>(item)) {
                if (text->isVisible() && (text->toPlainText().endsWith(QLatin1String("...")) ||
                                          text->toPlainText().endsWith(QChar(0x2026))))
                    ++shortened;
            }
        }
    }
    return shortened;
}

QScrollArea *scrollArea(const Widget &window)
{
    return window.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
}

bool wholeInView(const QScrollArea *area, const char *name)
{
    const auto *child = area->findChild<QWidget *>(QLatin1String(name));
    return child && wholeInView(area, child);
}

void usePointSize(int points)
{
    QFont font = QApplication::font();
    font.setPointSize(points);
    QApplication::setFont(font);
}

} // namespace

class TestFitting : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void roomForEverything_data();
    void roomForEverything();
    void formSizeWhereItSuffices();
    void boundedByTheArea_data();
    void boundedByTheArea();
    void smallerWindowScrolls();
    void verdictLineGivesWay();
    void labelRoomFollowsTheLabelsFont_data();
    void labelRoomFollowsTheLabelsFont();
};

void TestFitting::cleanup()
{
    usePointSize(12);
}

void TestFitting::roomForEverything_data()
{
    QTest::addColumn<int>("points");
    QTest::newRow("7 pt") << 7;
    QTest::newRow("9 pt, the desktops here") << 9;
    QTest::newRow("10 pt") << 10;
    QTest::newRow("11 pt") << 11;
}

void TestFitting::roomForEverything()
{
    QFETCH(int, points);
    usePointSize(points);
    Widget window;
    // As fitToScreen() makes it on a screen with room enough: the offscreen one has not, so
    // the window is shown first and given that size afterwards.
    window.fitToScreen();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.fittingSize(QSize(4000, 3000), QSize(1042, 775));
    // Never below the form's size; larger where the text needs it.
    QVERIFY2(size.width() >= 1042, qPrintable(QString::number(size.width())));
    QVERIFY2(size.height() >= 775, qPrintable(QString::number(size.height())));
    window.resize(size);
    QTRY_COMPARE(window.size(), size);
    QCoreApplication::processEvents();

    QCOMPARE(shortenedLabels(window), 0);
    QScrollArea *area = scrollArea(window);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    // Only where the tab widget's maximum height stops the window short of the content.
    if (area->verticalScrollBar()->isVisible())
        QCOMPARE(size.height(), window.layout()->maximumSize().height());
    QVERIFY(wholeInView(area, "QclinkTarrow"));
    QVERIFY(wholeInView(area, "btDoc"));
    QVERIFY(verdictWhole(window));
}

void TestFitting::formSizeWhereItSuffices()
{
    // Text small enough for the form's own size: nothing changes.
    usePointSize(5);
    Widget window;
    QCOMPARE(window.fittingSize(QSize(4000, 3000)), QSize(1042, 775));
    QCOMPARE(window.size(), QSize(1042, 775));
}

void TestFitting::boundedByTheArea_data()
{
    // Sizes as fractions of what the window wants with room enough; the vertical scroll bar
    // of the style sheet is 15 pixels wide.
    QTest::addColumn<QSizeF>("available");
    QTest::addColumn<QSize>("extra");
    QTest::addColumn<bool>("bounded");
    QTest::newRow("room enough") << QSizeF(2, 2) << QSize(0, 0) << false;
    QTest::newRow("too low: room made for the vertical scroll bar")
        << QSizeF(2, 0.7) << QSize(15, 0) << true;
    QTest::newRow("too narrow and too low") << QSizeF(0.8, 0.8) << QSize(0, 0) << true;
}

void TestFitting::boundedByTheArea()
{
    QFETCH(QSizeF, available);
    QFETCH(QSize, extra);
    QFETCH(bool, bounded);
    usePointSize(9);
    Widget window;
    const QSize wanted = window.fittingSize(QSize(4000, 3000));
    const QSize area(int(wanted.width() * available.width()),
                     int(wanted.height() * available.height()));
    const QSize expected = (wanted + extra).boundedTo(area);
    QCOMPARE(window.fittingSize(area), expected);
    QCOMPARE(expected != wanted + extra, bounded);
}

void TestFitting::smallerWindowScrolls()
{
    usePointSize(9);
    Widget window;
    window.fitToScreen();
    const QSize screen = window.screen()->availableGeometry().size();
    QCOMPARE(window.size(), window.fittingSize(screen));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const QSize &size : {QSize(900, 500), QSize(1100, 775), QSize(1300, 600)}) {
        window.resize(size);
        QTRY_COMPARE(window.size(), size);
        QCoreApplication::processEvents();
        QCOMPARE(shortenedLabels(window), 0);
        QVERIFY(verdictWhole(window));
        QScrollArea *area = scrollArea(window);
        QVERIFY(area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible());
    }
}

void TestFitting::verdictLineGivesWay()
{
    usePointSize(9);
    Widget window;
    window.fitToScreen(); // the charts keep the room their labels need
    const QSize needs = window.fittingSize(QSize(4000, 3000), QSize());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *verdict = window.findChild<QLabel *>(QStringLiteral("verdictLabel"));
    auto *badge = window.findChild<QLabel *>(QStringLiteral("verdictBadge"));
    QVERIFY(verdict && badge);
    QScrollArea *area = scrollArea(window);
    const auto scrolls = [area] {
        return area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible();
    };
    // Just too low for the line: it gives way, the badge's tool tip holds it.
    window.resize(needs - QSize(0, 10));
    QTRY_VERIFY(verdict->isHidden());
    QCoreApplication::processEvents();
    QVERIFY(!scrolls());
    QCOMPARE(badge->toolTip(), verdict->text());
    // Room for it again.
    window.resize(needs);
    QTRY_VERIFY(!verdict->isHidden());
    QCoreApplication::processEvents();
    QVERIFY(!scrolls());
    QVERIFY(verdictWhole(window));
    // Too low for the rest as well: the tab scrolls, with the line.
    window.resize(needs - QSize(0, 80));
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    QVERIFY(!verdict->isHidden());
    QVERIFY(verdictWhole(window));
}

void TestFitting::labelRoomFollowsTheLabelsFont_data()
{
    QTest::addColumn<int>("view");
    QTest::newRow("trajectory, dates") << 0;
    QTest::newRow("harvest, months") << 1;
    QTest::newRow("net, months") << 2;
}

void TestFitting::labelRoomFollowsTheLabelsFont()
{
    // The room for the labels is measured once for each text in each font: a larger labels
    // font asks for more room, and the first font asks for what it asked before, whatever
    // was measured in between.
    QFETCH(int, view);
    usePointSize(9);
    Widget window;
    const ResultCharts &charts = window.resultCharts();
    const QChartView *views[] = {charts.trajectoryView, charts.harvestView, charts.netView};
    const QChartView *chart = views[view];
    QAbstractAxis *across = chart->chart()->axes(Qt::Horizontal).value(0);
    QAbstractAxis *upwards = chart->chart()->axes(Qt::Vertical).value(0);
    QVERIFY(across && upwards);
    const QFont shown = across->labelsFont();
    const QSize first = ResultCharts::sizeForLabels(chart);
    QVERIFY(first.width() > 0 && first.height() > 0);

    QFont larger = shown;
    larger.setPointSizeF(shown.pointSizeF() * 2);
    larger.setBold(true);
    across->setLabelsFont(larger);
    upwards->setLabelsFont(larger);
    const QSize enlarged = ResultCharts::sizeForLabels(chart);
    QVERIFY2(enlarged.width() > first.width() && enlarged.height() > first.height(),
             qPrintable(QStringLiteral("%1x%2 at the larger font, %3x%4 before")
                            .arg(enlarged.width())
                            .arg(enlarged.height())
                            .arg(first.width())
                            .arg(first.height())));

    across->setLabelsFont(shown);
    upwards->setLabelsFont(shown);
    QCOMPARE(ResultCharts::sizeForLabels(chart), first);
    across->setLabelsFont(larger);
    upwards->setLabelsFont(larger);
    QCOMPARE(ResultCharts::sizeForLabels(chart), enlarged);
}

QTEST_MAIN(TestFitting)
#include "tst_fitting.moc"
