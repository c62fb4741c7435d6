/*
 * Adds the verdict, the sizing and hourly tabs and the export menus to a window, and keeps them in
 * step with one stored assessment. refresh() replaces that assessment; the chart callbacks made in
 * the constructor read it only when they run, so an export or an open chart window uses the latest
 * design. addExport() gives the charts and the map the same context menu. saveReport() computes a
 * fuller assessment from the stored inputs when it is asked for.
 */
#include "designanswers.h"

#include "chartimage.h"
#include "chartwindow.h"
#include "feasibilitymapview.h"
#include "hourlytab.h"
#include "resultexport.h"
#include "sizingpanel.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Colours the badge by outcome: green for a design that runs forever, amber for one that lasts 36
// months, red for anything else. The full verdict line goes into the tool tip, and both texts are
// renewed on each call even if the colour stays.
void showBadge(QLabel *badge, Endurance::Outcome outcome, const QString &line)
{
    const char *colour = outcome == Endurance::Outcome::RunsForever     ? "#2e7d32"
                         : outcome == Endurance::Outcome::Lasts36Months ? "#b26a00"
                                                                        : "#c62828";
    badge->setText(DesignFigures::outcomeText(outcome));
    badge->setToolTip(line);
    // A style sheet costs a restyle; it is set only when the outcome changes.
    const QVariant shown = badge->property("outcome");
    // On the first call the property does not exist and the variant is invalid. Without that test
    // toInt() would give 0, and an outcome whose number is 0 would be left without its style.
    if (shown.isValid() && shown.toInt() == int(outcome))
        return;
    badge->setProperty("outcome", int(outcome));
    badge->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; "
                                        "border-radius: 3px; padding: 1px 6px; }")
                             .arg(QLatin1String(colour)));
}

} // namespace

DesignAnswers::DesignAnswers(const Form &form, const ResultCharts &charts)
    : QObject(form.window), form(form)
{
    verdict = new QLabel;
    verdict->setObjectName(QStringLiteral("verdictLabel"));
    verdict->setWordWrap(true);
    verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.chartGroup->addWidget(verdict);

    sizing = new SizingPanel;
    sizing->setObjectName(QStringLiteral("sizingTab"));
    form.tabs->addTab(sizing, tr("Sizing"));
    // The tab bar sizes its tabs for the tab selected at the time and keeps those sizes. The
    // style sheet's negative side margins draw a selected tab wider than its box, so its box
    // is made narrower than its text needs: once another tab is chosen, it would cut the end
    // of its text. Setting a tab's text, unchanged, has all tabs sized again.
    QTabBar *bar = form.tabs->tabBar();
    // The tab bar is the connection's context object, so the connection ends with it and the
    // captured pointer is not used after that.
    connect(form.tabs, &QTabWidget::currentChanged, bar,
            [bar](int index) { bar->setTabText(index, bar->tabText(index)); });
    connect(sizing, &SizingPanel::cellAreaChosen, this, &DesignAnswers::cellAreaChosen);
    connect(sizing, &SizingPanel::capacityChosen, this, &DesignAnswers::capacityChosen);
    connect(sizing, &SizingPanel::capacitanceChosen, this, &DesignAnswers::capacitanceChosen);
    connect(sizing, &SizingPanel::designChosen, this, &DesignAnswers::designChosen);
    connect(sizing, &SizingPanel::mapWanted, this, &DesignAnswers::mapWanted);

    // One action serves the shortcut and every context menu. Adding it to the window is what makes
    // the shortcut work there, and it must exist before the first addExport() call, which puts it
    // into a menu.
    report = new QAction(tr("Save report…"), this);
    report->setShortcut(QKeySequence::Print);
    form.window->addAction(report);
    connect(report, &QAction::triggered, this, &DesignAnswers::saveReport);
    connect(sizing, &SizingPanel::reportRequested, this, &DesignAnswers::saveReport);

    // A chart is laid out again at the size it is drawn at, so no label is shortened.
    auto drawChart = [this](ChartImage::Charts which) {
        // Only this and the chart's kind are captured. The inputs and result are read from shown
        // at each painting, so a window opened earlier shows the new design once refresh() has
        // asked it to update.
        return [this, which](QPainter &painter, const QSize &size) {
            ChartImage::Request request;
            request.inputs = shown.inputs;
            request.result = shown.result;
            request.size = size;
            request.charts = which;
            ChartImage::render(painter, request);
        };
    };
    addExport(charts.trajectoryView, QStringLiteral("battery-charge"),
              charts.trajectoryView->chart()->title(), drawChart(ChartImage::Charts::Trajectory),
              [this] { return ResultExport::trajectoryCsv(shown.inputs, shown.result); });
    addExport(charts.harvestView, QStringLiteral("monthly-harvest"),
              charts.harvestView->chart()->title(), drawChart(ChartImage::Charts::Harvest),
              [this] { return ResultExport::harvestCsv(shown.result); });
    addExport(charts.netView, QStringLiteral("monthly-net"), charts.netView->chart()->title(),
              drawChart(ChartImage::Charts::Net),
              [this] { return ResultExport::netCsv(shown.result); });
    // The map exists once the Sizing tab has been shown.
    connect(sizing, &SizingPanel::built, this, [this] {
        FeasibilityMapView *map = sizing->mapView();
        addExport(
            map, QStringLiteral("feasibility-map"), FeasibilityMapView::title(),
            [map](QPainter &painter, const QSize &size) {
                map->paintMap(painter, QRect(QPoint(), size));
            },
            [map] { return Endurance::mapCsv(map->map()); });
    });

    hourly = new HourlyTab;
    hourly->setObjectName(QStringLiteral("hourlyTab"));
    connect(hourly, &HourlyTab::answersWanted, this, &DesignAnswers::hourlyWanted);
    connect(hourly, &HourlyTab::contentsBuilt, this, [this] {
        const HourlyCharts &shownCharts = *hourly->charts();
        auto drawHourly = [this](HourlyCharts::Which which) {
            return [this, which](QPainter &painter, const QSize &size) {
                // With no hourly result nothing is painted, and an enlarged window keeps just its
                // white background until an assessment brings one.
                if (shown.hourly && shown.hourly->result)
                    HourlyCharts::render(painter, size, which, shown.inputs, *shown.hourly->result,
                                         hourly->week());
            };
        };
        // Gives null while there is no hourly result, which the three CSV callbacks below turn
        // into an empty text. The pointer leads into shown, so it is fetched anew for each use and
        // not kept across a refresh().
        auto result = [this]() -> const Hourly::Result * {
            return shown.hourly && shown.hourly->result ? &*shown.hourly->result : nullptr;
        };
        addExport(shownCharts.weekView, QStringLiteral("charge-over-a-week"),
                  HourlyCharts::weekTitle(), drawHourly(HourlyCharts::Which::Week), [this, result] {
                      return result() ? HourlyCharts::weekCsv(result()->run, hourly->week())
                                      : QString();
                  });
        addExport(shownCharts.dailyView, QStringLiteral("daily-charge"), HourlyCharts::dailyTitle(),
                  drawHourly(HourlyCharts::Which::Daily), [this, result] {
                      return result() ? HourlyCharts::dailyCsv(shown.inputs, result()->run)
                                      : QString();
                  });
        addExport(
            shownCharts.histogramView, QStringLiteral("state-of-charge"),
            HourlyCharts::histogramTitle(), drawHourly(HourlyCharts::Which::Histogram),
            [result] { return result() ? HourlyCharts::histogramCsv(*result()) : QString(); });
    });
}

void DesignAnswers::refresh(const DesignAssessment &assessment)
{
    // Stored first, because the verdict, both tabs and the callbacks of the open windows all work
    // from this copy.
    shown = assessment;
    verdict->setText(shown.verdictText());
    sizing->setDesign(shown);
    hourly->setDesign(shown);
    // The badge is optional in the form.
    if (form.badge)
        showBadge(form.badge, shown.verdict.outcome(), verdict->text());
    for (const QPointer<QWidget> &window : chartWindows) {
        // A chart window deletes itself when closed, which turns its guarded pointer null. Such
        // entries are skipped here and removed when the next window is opened.
        if (window)
            window->update();
    }
}

bool DesignAnswers::wantsMap() const
{
    // True only while the Sizing tab is actually on screen: a tab page that is not selected, or
    // whose window is hidden, is not visible.
    return sizing->isVisible();
}

bool DesignAnswers::wantsHourly() const
{
    return hourly->wantsAnswers();
}

// Gives view a context menu for saving, copying, enlarging and the report. draw must paint at
// whatever size it is handed, since it serves both the saved image and the enlarged window; csv is
// called only when the user copies.
void DesignAnswers::addExport(QWidget *view, const QString &fileName, const QString &title,
                              std::function<void(QPainter &, const QSize &)> draw,
                              std::function<QString()> csv)
{
    // The actions belong to the view and go with it. The report action is shared between the menus
    // and belongs to this object.
    auto *save = new QAction(tr("Save image…"), view);
    auto *copy = new QAction(tr("Copy data"), view);
    auto *enlarge = new QAction(tr("Open in a window"), view);
    auto *separator = new QAction(view);
    separator->setSeparator(true);
    view->addAction(save);
    view->addAction(copy);
    view->addAction(enlarge);
    view->addAction(separator);
    view->addAction(report);
    // With this policy the menu is built from the view's own actions, in the order they were added
    // above.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);

    // Captures by value, because the parameters are gone by the time the user picks the action.
    // The file name is asked first and then the size; cancelling either one leaves without writing
    // anything.
    connect(save, &QAction::triggered, this, [=] {
        const QString path = ResultExport::askFileName(
            form.window,
            {tr("Save image"), fileName, {ResultExport::pngFilter(), ResultExport::svgFilter()}});
        if (path.isEmpty())
            return;
        const std::optional<QSize> chosen =
            ChartWindow::askSize(form.window, ChartWindow::kImageSize);
        if (!chosen)
            return;
        const QSize size = *chosen;
        QString error;
        // The scale is 1, so the chosen size is the image's size in pixels: 1600 by 900 unless the
        // user changes it. The inner lambda may capture by reference as it is used during this
        // call.
        if (!ResultExport::saveImage(
                path, size, 1, title, [&](QPainter &painter) { draw(painter, size); }, &error))
            complain(tr("%1 could not be saved.").arg(QDir::toNativeSeparators(path)), error);
    });
    connect(copy, &QAction::triggered, this, [csv] { ResultExport::copyCsv(csv()); });
    connect(enlarge, &QAction::triggered, this, [=] {
        // Drops the windows closed since the last time, so the list does not grow with each one
        // opened.
        chartWindows.erase(std::remove(chartWindows.begin(), chartWindows.end(), nullptr),
                           chartWindows.end());
        chartWindows.push_back(ChartWindow::open(form.window, title, draw));
    });
}

void DesignAnswers::saveReport()
{
    const QString path = ResultExport::askFileName(
        form.window,
        {tr("Save report"), QStringLiteral("pellix-design-report"), {ResultExport::pdfFilter()}});
    if (path.isEmpty())
        return;
    QString error;
    // The window computes only what its shown tab needs; the report has everything, and the
    // map of the Sizing tab where there is one.
    DesignAssessment reported = assess(shown.inputs, Assessment::reportScope());
    // Replaces the map in the fresh assessment with the one on hand. Both belong together, as the
    // report is computed from the same shown.inputs.
    reported.map = shown.map;
    if (!ResultExport::writeReport(path, reported, &error))
        complain(tr("%1 could not be saved.").arg(QDir::toNativeSeparators(path)), error);
}

void DesignAnswers::complain(const QString &what, const QString &why)
{
    // Window-modal and not waiting: the window stays as it was.
    auto *box =
        new QMessageBox(QMessageBox::Warning, tr("Export"), what, QMessageBox::Ok, form.window);
    box->setInformativeText(why);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the box must live on the heap; it deletes itself when closed.
    box->open();
}
