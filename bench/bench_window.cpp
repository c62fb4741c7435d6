// Times the main window on the offscreen platform, as it opens on this machine's desktop:
// 9-point text (what the desktops here give; the offscreen platform's own is 12) and the
// size the window takes on a 1920 x 1080 screen (Widget::fittingSize).
//   1. one update (a changed input: compute and refresh the charts, no painting), at that
//      size and, for comparison, at the form's 1042 x 775, where labels are shortened;
//   2. one repaint of the whole window after an update (grab() of the window);
//   3. start-up to the first painted frame (the window fitted as fitToScreen() fits it), in a
//      fresh process each time, against a window
//      of the same size holding three chart views with 36 points each (loading Qt Charts
//      and laying out three charts, which any window with these charts pays), against
//      the first tab's form alone with its three charts filled (the floor any window
//      showing that form pays: no tab bar corner, menu, badge, verdict or other tab),
//      and against an empty QWidget;
//   4. a change of the cell area or the capacity with each tab shown: the update with the
//      verdict (and, on the Sizing tab, the sizing figures, the margins and the feasibility
//      map; on the Hour-by-hour tab, the hour-by-hour run with its answers and charts), and
//      the update together with the repaint of the window that follows it.
//   5. the resident set's growth over a long session: 20,000 changes of the first tab's five
//      fields in turn, each its own undo step, after a warm-up of 2,000 that fills the undo
//      history to its limit.
// Prints the median of each, the worst for 4 with the changes that took longest, and the
// ratios for 3.
// Run by hand: bench_window [runs]; bench_window [runs] --tab NAME runs 4 alone on the tab of
// that object name (tab, sizingTab, hourlyTab), e.g. under callgrind; bench_window --history
// runs 5 alone, e.g. under heaptrack.

#include "designdocument.h"
#include "designfigures.h"
#include "energy_balance.h"
#include "hourly_days.h"
#include "scenario.h"
#include "ui_widget.h"
#include "widget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTimer>
#include <QUndoStack>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

const QSize kDesktop(1920, 1080);
const QSize kFormSize(1042, 775);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void useDesktopFont()
{
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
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

// Three chart views placed as the window places its charts, each with a line of 36 points.
std::unique_ptr<QWidget> chartViewWindow()
{
    auto window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    auto *row = new QHBoxLayout;
    for (int v = 0; v < 3; ++v) {
        auto *series = new QLineSeries;
        for (int i = 0; i < 36; ++i)
            series->append(i, 100 + 50 * (i % 12));
        auto *view = new QChartView;
        view->chart()->addSeries(series);
        view->chart()->createDefaultAxes();
        if (v == 0)
            column->addWidget(view);
        else
            row->addWidget(view);
    }
    column->addLayout(row);
    return window;
}

// The first tab's form as the form file lays it out, with its three charts made and filled
// as the window makes and fills them, and nothing else.
struct FormWindow
{
    FormWindow()
    {
        form.setupUi(&window);
        charts.build(form.vlOverTheYear);
        for (QChartView *view : {charts.trajectoryView, charts.harvestView, charts.netView})
            ResultCharts::tighten(view);
        show(Scenario::defaultInputs());
    }
    void show(const SimulationInputs &inputs)
    {
        charts.refresh(EnergyBalance::compute(inputs), inputs);
    }

    QWidget window;
    Ui::Widget form;
    ResultCharts charts;
};

// What Widget::fitToScreen() does on a 1920 x 1080 desktop, as the program opens its window:
// the charts keep the room their labels need, and the window takes its fitting size. The
// offscreen screen is smaller than that desktop, so the screen is not asked.
void fitToDesktop(Widget &window)
{
    const ResultCharts &charts = window.resultCharts();
    for (QChartView *view : {charts.trajectoryView, charts.harvestView, charts.netView})
        view->setMinimumSize(view->minimumSize().expandedTo(ResultCharts::sizeForLabels(view)));
    window.resize(window.fittingSize(kDesktop));
}

int runChild(int argc, char **argv, const QByteArray &kind, const QSize &size)
{
    QApplication app(argc, argv);
    useDesktopFont();
    FirstPaint firstPaint;
    std::unique_ptr<QWidget> w;
    std::unique_ptr<FormWindow> form;
    if (kind == "window")
        w = std::make_unique<Widget>();
    else if (kind == "charts")
        w = chartViewWindow();
    else if (kind != "form")
        w = std::make_unique<QWidget>();
    if (auto *window = qobject_cast<Widget *>(w.get())) {
        fitToDesktop(*window);
    } else if (w) {
        w->resize(size);
    } else {
        form = std::make_unique<FormWindow>();
        form->window.resize(size);
        // As the window places it, so that its charts are laid out once.
        placeCurrentPage(&form->window, form->form.tabWidget);
    }
    QWidget *shown = w ? w.get() : &form->window;
    shown->installEventFilter(&firstPaint);
    shown->show();
    return app.exec();
}

// Wall time from starting the process to its first painted frame, in milliseconds.
double startUpMs(const QString &self, const QString &kind, const QSize &size)
{
    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(self, {QStringLiteral("--child"), kind, QString::number(size.width()),
                       QString::number(size.height())});
    while (!child.canReadLine() && child.state() != QProcess::NotRunning)
        child.waitForReadyRead(10000);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QByteArray line = child.readLine().trimmed();
    child.waitForFinished(10000);
    if (line != "painted")
        qFatal("the %s child did not paint", qPrintable(kind));
    return ms;
}

struct Times
{
    std::vector<double> wallUs; // what the user waits
    std::vector<double> cpuUs;  // what the process spends, less exposed to a busy machine
};

// Times one change into `into`; the paints it posted are flushed after, outside the timing.
template <typename Change> void timed(Times &into, const Change &change)
{
    QElapsedTimer timer;
    const std::clock_t cpu = std::clock();
    timer.start();
    change();
    into.wallUs.push_back(double(timer.nsecsElapsed()) / 1e3);
    into.cpuUs.push_back(double(std::clock() - cpu) * 1e6 / CLOCKS_PER_SEC);
    QCoreApplication::processEvents();
}

// 1, the shown window resized to size, each run changing the cell area, which runs update()
// at once; against its floor, the first tab's form alone at the same size with its charts
// refreshed for the same designs and nothing else of the window's, run by run in turn so
// that both see the machine in the same state.
struct Paired
{
    Times window, floor;
};

Paired updateAndFloorTimes(int runs, const QSize &size)
{
    Paired times;
    Widget w;
    w.resize(size);
    w.show();
    auto *cellArea = w.findChild<QDoubleSpinBox *>(QStringLiteral("CellSize"));
    FormWindow form;
    form.window.resize(size);
    form.window.show();
    SimulationInputs inputs = Scenario::defaultInputs();
    QCoreApplication::processEvents();
    for (int i = 0; i < runs; ++i) {
        const double area = i % 2 ? 1.6 : 3.2;
        timed(times.window, [&] { cellArea->setValue(area); });
        inputs.cellArea = area;
        timed(times.floor, [&] { form.show(inputs); });
    }
    return times;
}

std::vector<double> ratios(const std::vector<double> &a, const std::vector<double> &b)
{
    std::vector<double> r;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        r.push_back(a[i] / b[i]);
    return r;
}

// The process's resident set in bytes, from /proc/self/statm (its second field, in pages).
double residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/statm");
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

struct HistoryGrowth
{
    double bytes = 0;    // the resident set's growth over the measured changes
    int steps = 0;       // undo steps the window keeps at the end
    double changeMs = 0; // the mean time of one change, its update and repaint included
};

// 5. The shown window, each change a value typed into the next of the first tab's five
//    fields, as a user's long session goes; the event loop runs after each, as it would.
HistoryGrowth historyGrowth(int warmUp, int changes)
{
    Widget w;
    w.resize(kFormSize);
    w.show();
    std::vector<QDoubleSpinBox *> fields;
    std::vector<double> defaults;
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs) {
        fields.push_back(w.findChild<QDoubleSpinBox *>(QLatin1String(input->formField)));
        if (!fields.back())
            qFatal("no field %s", input->formField);
        defaults.push_back(fields.back()->value());
    }
    QCoreApplication::processEvents();
    // Each field goes back and forth between its default and one step above it, so that
    // every change is a new value and, after another field's, a new step.
    const auto change = [&](int i) {
        const std::size_t f = std::size_t(i) % fields.size();
        const bool up = (std::size_t(i) / fields.size()) % 2 == 0;
        fields[f]->setValue(up ? defaults[f] + fields[f]->singleStep() : defaults[f]);
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < warmUp; ++i)
        change(i);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const double before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    for (int i = warmUp; i < warmUp + changes; ++i)
        change(i);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HistoryGrowth growth;
    growth.bytes = residentBytes() - before;
    growth.steps = w.document().undoStack()->count();
    growth.changeMs = ms / changes;
    return growth;
}

void printHistoryGrowth(const HistoryGrowth &growth, int warmUp, int changes)
{
    std::printf("5. resident set after %d changes of five fields in turn (warm-up %d): grew "
                "%.2f MiB  (target < 2 MiB), %.0f bytes a change; %d undo steps kept; %.2f ms "
                "a change\n",
                changes, warmUp, growth.bytes / (1024.0 * 1024.0), growth.bytes / changes,
                growth.steps, growth.changeMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, argv[2], QSize(atoi(argv[3]), atoi(argv[4])));

    QApplication app(argc, argv);
    useDesktopFont();
    const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 200;
    const QSize opening = Widget().fittingSize(kDesktop);
    QByteArray onlyTab;
    for (int a = 1; a + 1 < argc; ++a)
        if (qstrcmp(argv[a], "--tab") == 0)
            onlyTab = argv[a + 1];
    constexpr int kWarmUp = 2000;
    constexpr int kSessionChanges = 20000;
    if (argc > 1 && qstrcmp(argv[argc - 1], "--history") == 0) {
        printHistoryGrowth(historyGrowth(kWarmUp, kSessionChanges), kWarmUp, kSessionChanges);
        return 0;
    }

    // 1. Updates, at the size the window opens at and at the form's size.
    const Paired paired = updateAndFloorTimes(onlyTab.isEmpty() ? runs : 1, opening);
    const Times &update = paired.window;
    const Times formUpdate = updateAndFloorTimes(onlyTab.isEmpty() ? runs : 1, kFormSize).window;

    // 2. A window that is not shown, so that nothing paints but grab(): each run changes an
    //    input, then times the layout work the change posted plus one full rendering.
    std::vector<double> repaintMs;
    {
        Widget w;
        w.resize(opening);
        auto *cellArea = w.findChild<QDoubleSpinBox *>(QStringLiteral("CellSize"));
        w.grab();
        for (int i = 0; i < (onlyTab.isEmpty() ? runs : 1); ++i) {
            cellArea->setValue(i % 2 ? 1.6 : 3.2);
            QElapsedTimer timer;
            timer.start();
            QCoreApplication::sendPostedEvents();
            const QPixmap frame = w.grab();
            repaintMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (frame.size() != opening)
                qFatal("grab() gave %dx%d", frame.width(), frame.height());
        }
    }

    // 4. Every change on either tab, the repaint it asks for included: the time the GUI
    //    thread is busy before it can take the next key press.
    struct TabTimes
    {
        std::vector<double> updateMs, frameMs;
        std::vector<QString> changes; // what each run changed to
    };
    const char *const tabs[] = {"tab", "sizingTab", "hourlyTab"};
    constexpr int kTabs = int(std::size(tabs));
    TabTimes onTab[kTabs];
    for (int tab = 0; tab < kTabs; ++tab) {
        if (!onlyTab.isEmpty() && onlyTab != tabs[tab])
            continue;
        Widget w;
        w.resize(opening);
        w.show();
        w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))
            ->setCurrentWidget(w.findChild<QWidget *>(QLatin1String(tabs[tab])));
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
            onTab[tab].changes.push_back((i % 2 ? QStringLiteral("capacity to %2 mAh at %1 cm2")
                                                : QStringLiteral("cell to %1 cm2 at %2 mAh"))
                                             .arg(cellArea->value())
                                             .arg(capacity->value()));
        }
    }
    // The changes whose update and repaint took longest, by their median over the runs.
    const auto printSlowest = [](const char *name, const TabTimes &t) {
        std::vector<std::pair<double, QString>> byChange;
        for (std::size_t i = 0; i < t.changes.size(); ++i) {
            auto found = std::find_if(byChange.begin(), byChange.end(),
                                      [&](const auto &c) { return c.second == t.changes[i]; });
            if (found == byChange.end())
                byChange.emplace_back(0, t.changes[i]);
        }
        for (auto &[ms, change] : byChange) {
            std::vector<double> frames;
            for (std::size_t i = 0; i < t.changes.size(); ++i)
                if (t.changes[i] == change)
                    frames.push_back(t.frameMs[i]);
            ms = median(frames);
        }
        std::sort(byChange.begin(), byChange.end(),
                  [](const auto &a, const auto &b) { return a.first > b.first; });
        std::printf("   slowest changes on the %s, with the repaint (median of each):", name);
        for (std::size_t c = 0; c < std::min<std::size_t>(3, byChange.size()); ++c)
            std::printf("%s %s %.2f ms", c ? ";" : "", qPrintable(byChange[c].second),
                        byChange[c].first);
        std::printf("\n");
    };
    if (!onlyTab.isEmpty()) {
        for (int tab = 0; tab < kTabs; ++tab) {
            const TabTimes &t = onTab[tab];
            if (t.frameMs.empty())
                continue;
            std::printf("4. a change on %s: update median %.2f ms, with the repaint median %.2f "
                        "ms, worst %.2f ms\n",
                        tabs[tab], median(t.updateMs), median(t.frameMs),
                        *std::max_element(t.frameMs.begin(), t.frameMs.end()));
            printSlowest(tabs[tab], t);
        }
        return 0;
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

    // The Hour-by-hour tab's own share: the run with its rows and answers, and the days that
    // its daily chart shows.
    std::vector<double> hourlyMs;
    {
        SimulationInputs inputs = Scenario::defaultInputs();
        const double areas[] = {1.6, 3.2, 0.8, 12.5, 0.35};
        for (int i = 0; i < runs; ++i) {
            inputs.cellArea = areas[i % 5];
            QElapsedTimer timer;
            timer.start();
            const Hourly::Result result = Hourly::compute(inputs, true);
            const std::vector<HourlyDays::Range> days = HourlyDays::dailyRanges(result.run);
            hourlyMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (days.empty())
                qFatal("no days in the hour-by-hour run of the default design");
        }
    }

    // Where start-up time goes, inside one process: building the window (form, charts, the
    // first computation) and its first full rendering.
    std::vector<double> constructMs, firstFrameMs;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto w = std::make_unique<Widget>();
        fitToDesktop(*w);
        constructMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        w->grab();
        firstFrameMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    // 3. Fresh processes, interleaved so that all see the same machine load. All run this
    //    executable, so all load the same libraries.
    const QString self = QCoreApplication::applicationFilePath();
    const int starts = std::max(5, runs / 10);
    std::vector<double> windowMs, chartsMs, formMs, bareMs;
    for (int i = 0; i < starts; ++i) {
        bareMs.push_back(startUpMs(self, QStringLiteral("bare"), opening));
        chartsMs.push_back(startUpMs(self, QStringLiteral("charts"), opening));
        formMs.push_back(startUpMs(self, QStringLiteral("form"), opening));
        windowMs.push_back(startUpMs(self, QStringLiteral("window"), opening));
    }
    const double pairedRatio = median(ratios(windowMs, chartsMs));
    const double pairedFloor = median(ratios(formMs, chartsMs));

    std::printf("runs: %d (start-ups: %d of each); the window opens at %dx%d\n", runs, starts,
                opening.width(), opening.height());
    std::printf("1. update (compute + refresh):        median %8.1f us  (target <= 1000 us), "
                "CPU time %.1f us\n",
                median(update.wallUs), median(update.cpuUs));
    std::printf("   at the form's 1042x775 instead:    median %8.1f us  (labels shortened), "
                "CPU time %.1f us\n",
                median(formUpdate.wallUs), median(formUpdate.cpuUs));
    std::printf("   the form alone, its charts refreshed: median %8.1f us  (the floor of 1), "
                "CPU time %.1f us; the update over it run by run: median %.2f\n",
                median(paired.floor.wallUs), median(paired.floor.cpuUs),
                median(ratios(update.wallUs, paired.floor.wallUs)));
    std::printf("2. repaint of the window after update: median %8.2f ms  (target < 16 ms)\n",
                median(repaintMs));
    const double window = median(windowMs);
    const double charts = median(chartsMs);
    const double bare = median(bareMs);
    std::printf("3. start-up to first paint:            window %8.1f ms, chart views %8.1f ms, "
                "ratio %.2f  (target <= 1.10)\n",
                window, charts, window / charts);
    const double form = median(formMs);
    std::printf("                                       the first tab's form alone with its "
                "charts %8.1f ms, ratio to the chart views %.2f\n",
                form, form / charts);
    std::printf("                                       ratios start by start: median window %.2f, "
                "form alone %.2f\n",
                pairedRatio, pairedFloor);
    std::printf("                                       empty widget %8.1f ms, ratio %.2f\n", bare,
                window / bare);
    std::printf("   of which, in process: Widget constructor and fittingSize() median %.1f ms, its "
                "first grab() median %.1f ms\n",
                median(constructMs), median(firstFrameMs));
    const char *tabNames[] = {"first tab", "Sizing tab", "Hour tab"};
    for (int tab = 0; tab < kTabs; ++tab) {
        const TabTimes &t = onTab[tab];
        std::printf("4. a change on the %-10s        update median %6.2f ms, worst %6.2f ms; "
                    "with the repaint median %6.2f ms, worst %6.2f ms  (target <= 16 ms)\n",
                    tabNames[tab], median(t.updateMs),
                    *std::max_element(t.updateMs.begin(), t.updateMs.end()), median(t.frameMs),
                    *std::max_element(t.frameMs.begin(), t.frameMs.end()));
    }
    printSlowest("Hour tab", onTab[kTabs - 1]);
    std::printf("   of which the Sizing tab's figures and map: median %.2f ms, worst %.2f ms\n",
                median(sizingMs), *std::max_element(sizingMs.begin(), sizingMs.end()));
    std::printf("   of which the Hour-by-hour tab's run and days: median %.2f ms, worst %.2f ms\n",
                median(hourlyMs), *std::max_element(hourlyMs.begin(), hourlyMs.end()));
    printHistoryGrowth(historyGrowth(kWarmUp, kSessionChanges), kWarmUp, kSessionChanges);
    return 0;
}
