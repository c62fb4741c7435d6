#include "chartprobe.h"

#include <QTimer>

using namespace ChartProbe;

// The life of the program as main() runs it: a window without a parent, shown, the event
// loop, and the loop's value once the window is closed.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void opensWithDefaultsAndExitsZeroOnClose();
};

void TestStartup::opensWithDefaultsAndExitsZeroOnClose()
{
    QVERIFY(QApplication::quitOnLastWindowClosed());
    bool shownWithResults = false;
    QString difference = QStringLiteral("the event loop never ran");
    int exitCode = -1;
    {
        Widget window;
        window.show();
        QVERIFY(window.isWindow());
        QCOMPARE(window.size(), QSize(1042, 775));

        // The user only looks at the window and closes it. Nothing here may fail the test
        // before the close, or the event loop would never return.
        QTimer::singleShot(0, &window, [&window, &shownWithResults, &difference] {
            const ResultCharts &charts = window.resultCharts();
            shownWithResults = window.isVisible() && charts.harvestSet->count() == 12 &&
                               charts.netSet->count() == 12 &&
                               charts.trajectorySeries->count() == 36;
            difference = firstDifference(charts, EnergyBalance::compute(formInputs(window)));
            window.close();
        });
        exitCode = QApplication::exec();
        QVERIFY(!window.isVisible());
    }
    QVERIFY(shownWithResults);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
