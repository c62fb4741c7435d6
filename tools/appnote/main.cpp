// Typesets the application note on solar cell selection as an A4 PDF. The worked
// example is the main window as it opens: its default inputs, and its three charts
// drawn by the window's own chart code on the offscreen platform.
// Usage: pellix_appnote <logo.png> <output.pdf>

#include "note.h"
#include "paged_pdf.h"
#include "widget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPixmap>
#include <QTextDocument>
#include <QTextStream>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Rendered at twice the screen size so that the pictures stay sharp in print.
constexpr qreal kChartScale = 2;

double field(const Widget &window, const char *name, bool *ok)
{
    const auto *box = window.findChild<QDoubleSpinBox *>(QString::fromLatin1(name));
    *ok = *ok && box;
    return box ? box->value() : 0;
}

int checkedId(const Widget &window, const char *name, bool *ok)
{
    const auto *group = window.findChild<QButtonGroup *>(QString::fromLatin1(name));
    *ok = *ok && group;
    return group ? group->checkedId() : -1;
}

// Takes the chart view out of the window and draws it alone at the given size, so that
// every chart gets the room of a printed figure.
QImage picture(QChartView *view, const QSize &size)
{
    view->setParent(nullptr);
    view->resize(size);
    view->show();
    QApplication::processEvents();
    QPixmap pixmap(size * kChartScale);
    pixmap.setDevicePixelRatio(kChartScale);
    pixmap.fill(Qt::white);
    static_cast<QWidget *>(view)->render(&pixmap); // the widget, not only its scene
    view->hide();
    return pixmap.toImage();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: pellix_appnote <logo.png> <output.pdf>\n";
        return 2;
    }

    NoteMaterial material;
    if (!material.logo.load(arguments[1])) {
        QTextStream(stderr) << "cannot read the logo " << arguments[1] << '\n';
        return 1;
    }

    // The size desktops give their text; the offscreen platform's own is larger.
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);

    Widget window;

    bool ok = true;
    SimulationInputs &in = material.example;
    in.consumption = field(window, "Idd", &ok);
    in.batteryCapacity = field(window, "BattCapacity", &ok);
    in.batteryVoltage = field(window, "BattVoltage", &ok);
    in.initialCharge = field(window, "ChargeInit", &ok);
    in.cellArea = field(window, "CellSize", &ok);
    in.profileId = checkedId(window, "btGrroupIlluminationProfile", &ok);
    in.technologyId = checkedId(window, "btGroupTechno", &ok);
    const auto *start = window.findChild<QDateEdit *>(QStringLiteral("StartDate"));
    ok = ok && start;
    if (start)
        in.startDate = start->date();
    if (!ok) {
        QTextStream(stderr) << "the main window lacks one of its inputs\n";
        return 1;
    }

    // The views leave the window for their pictures; they are deleted here, before it.
    const ResultCharts &charts = window.resultCharts();
    const std::pair<QChartView *, QSize> views[] = {{charts.harvestView, QSize(640, 400)},
                                                    {charts.netView, QSize(640, 400)},
                                                    {charts.trajectoryView, QSize(1000, 420)}};
    std::vector<std::unique_ptr<QChartView>> taken;
    for (const auto &view : views) {
        taken.emplace_back(view.first);
        material.charts << picture(view.first, view.second);
        material.chartTitles << view.first->chart()->title();
    }

    QTextDocument document;
    const QString problem = buildNote(document, material);
    if (!problem.isEmpty()) {
        QTextStream(stderr) << "the note cannot be built: " << problem << '\n';
        return 1;
    }
    PagedPdf pdf{QStringLiteral("Selecting the solar cell and the battery of a Pellix-powered "
                                "device"),
                 QStringLiteral("Tarrow application note \u00b7 Solar cell and battery "
                                "selection with the Pellix Solar Simulator")};
    QString error;
    if (!pdf.write(document, arguments[2], &error)) {
        QTextStream(stderr) << "cannot write " << arguments[2] << ": " << error << '\n';
        return 1;
    }
    return 0;
}
