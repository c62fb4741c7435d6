// Times the main window on the offscreen platform:
//   1. one update (a changed input: compute and refresh the charts, no painting);
//   2. one repaint of the whole window after an update (grab() of the window);
//   3. start-up to the first painted frame, in a fresh process each time, against a bare
//      QApplication showing an empty 1042 x 775 QWidget;
//   4. a change of the cell area or the capacity with each tab shown: the update with the
//      verdict (and, on the Sizing tab, the sizing figures and the feasibility map), and
//      the update together with the repaint of the window that follows it.
// Prints the median of each, the worst for 4, and the ratio for 3.
// Run by hand: bench_window [runs]

#include "designfigures.h"
#include "scenario.h"
#include "widget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prints "painted" once the first frame of the window is finished, then quits.
class FirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            // Queued, so the children of the window finish this frame first.
            QTimer::singleShot(0, qApp, [] {
                std::puts("painted");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen = false;
};

int runChild(int argc, char **argv, bool window)
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    if (window) {
        Widget w;
        w.installEventFilter(&firstPaint);
        w.show();
        return app.exec();
    }
    QWidget w;
    w.resize(1042, 775);
    w.installEventFilter(&firstPaint);
    w.show();
    return app.exec();
}

// Wall time from starting the process to its first painted frame, in milliseconds.
double startUpMs(const QString &self, const QString &kind)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(self, {QStringLiteral("--child"), kind});
    while (!child.canReadLine() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(10000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray line = child.readLine().trimmed();
    child.waitForFinished(10000);
    if (line != "painted")
        qFatal("the %s child did not paint", qPrintable(kind));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, qstrcmp(argv[2], "window") == 0);

    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 200;

    // 1. The shown window: each run changes the cell area, which runs update() at once.
    //    Pending paints are flushed between runs, outside the timing.
    std::vector<double> updateUs;
    {
        Widget w;
        w.show();
        auto *cellArea = w.findChild<QDoubleSpinBox *>(QStringLiteral("CellSize"));
        QCoreApplication::processEvents();
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            cellArea->setValue(i % 2 ? 1.6 : 3.2);
            updateUs.push_back(double(timer.nsecsElapsed()) / 1e3);
            QCoreApplication::processEvents();
        }
    }

    // 2. A window that is not shown, so that nothing paints but grab(): each run changes an
    //    input, then times the layout work the change posted plus one full rendering.
    std::vector<double> repaintMs;
    {
        Widget w;
        auto *cellArea = w.findChild<QDoubleSpinBox *>(QStringLiteral("CellSize"));
        w.grab();
        for (int i = 0; i < runs; ++i) {
            cellArea->setValue(i % 2 ? 1.6 : 3.2);
            QElapsedTimer timer;
            timer.start();
            QCoreApplication::sendPostedEvents();
            const QPixmap frame = w.grab();
            repaintMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (frame.size() != QSize(1042, 775))
                qFatal("grab() gave %dx%d", frame.width(), frame.height());
        }
    }

    // 4. Every change on either tab, the repaint it asks for included: the time the GUI
    //    thread is busy before it can take the next key press.
    struct TabTimes
    {
        std::vector<double> updateMs, frameMs;
    };
    TabTimes onTab[2];
    for (int tab = 0; tab < 2; ++tab) {
        Widget w;
        w.show();
        w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
        auto *cellArea = w.findChild<QDoubleSpinBox *>(QStringLiteral("CellSize"));
        auto *capacity = w.findChild<QDoubleSpinBox *>(QStringLiteral("BattCapacity"));
        QCoreApplication::processEvents();
        const double areas[] = {1.6, 3.2, 0.8, 12.5, 0.35};
        const double capacities[] = {220, 40, 1500, 90};
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer timer;
            timer.start();
            if (i % 2)
                capacity->setValue(capacities[(i / 2) % 4]);
            else
                cellArea->setValue(areas[(i / 2) % 5]);
            onTab[tab].updateMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            QCoreApplication::sendPostedEvents();
            w.repaint();
            onTab[tab].frameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    // The Sizing tab's own share of a change: its figures and its map, for the same designs.
    std::vector<double> sizingMs;
    {
        SimulationInputs inputs = Scenario::defaultInputs();
        const double areas[] = {1.6, 3.2, 0.8, 12.5, 0.35};
        for (int i = 0; i < runs; ++i) {
            inputs.cellArea = areas[i % 5];
            QElapsedTimer timer;
            timer.start();
            const SizingFigures figures = SizingFigures::of(inputs);
            const Endurance::FeasibilityMap map =
                Endurance::feasibilityMap(inputs, Endurance::mapRangesAround(inputs));
            sizingMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!figures.energyNeutralArea || map.outcomes.empty())
                qFatal("no sizing figures for the default design");
        }
    }

    // Where start-up time goes, inside one process: building the window (form, charts, the
    // first computation) and its first full rendering.
    std::vector<double> constructMs, firstFrameMs;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto w = std::make_unique<Widget>();
        constructMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        w->grab();
        firstFrameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // 3. Fresh processes, interleaved so that both see the same machine load. Both run
    //    this executable, so both load the same libraries.
    const QString self = QCoreApplication::applicationFilePath();
    const int starts = std::max(5, runs / 10);
    std::vector<double> windowMs, bareMs;
    for (int i = 0; i < starts; ++i) {
        bareMs.push_back(startUpMs(self, QStringLiteral("bare")));
        windowMs.push_back(startUpMs(self, QStringLiteral("window")));
    }

    std::printf("runs: %d (start-ups: %d of each)\n", runs, starts);
    std::printf("1. update (compute + refresh):        median %8.1f us  (target < 300 us)\n",
                median(updateUs));
    std::printf("2. repaint of the window after update: median %8.2f ms  (target < 16 ms)\n",
                median(repaintMs));
    const double window = median(windowMs);
    const double bare = median(bareMs);
    std::printf("3. start-up to first paint:            window %8.1f ms, bare %8.1f ms, "
                "ratio %.2f  (target <= 1.6)\n",
                window, bare, window / bare);
    std::printf("   of which, in process: Widget constructor median %.1f ms, its first grab() "
                "median %.1f ms\n",
                median(constructMs), median(firstFrameMs));
    const char *tabNames[] = {"first tab", "Sizing tab"};
    for (int tab = 0; tab < 2; ++tab) {
        const TabTimes &t = onTab[tab];
        std::printf("4. a change on the %-10s        update median %6.2f ms, worst %6.2f ms; "
                    "with the repaint median %6.2f ms, worst %6.2f ms  (target <= 16 ms)\n",
                    tabNames[tab], median(t.updateMs),
                    *std::max_element(t.updateMs.begin(), t.updateMs.end()), median(t.frameMs),
                    *std::max_element(t.frameMs.begin(), t.frameMs.end()));
    }
    std::printf("   of which the Sizing tab's figures and map: median %.2f ms, worst %.2f ms\n",
                median(sizingMs), *std::max_element(sizingMs.begin(), sizingMs.end()));
    return 0;
}
