#include "widget.h"

#include "aboutdialog.h"
#include "charttooltips.h"
#include "designanswers.h"
#include "desktopopener.h"
#include "helpdocument.h"
#include "ui_widget.h"

#include <QDir>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The number as the field shows it. The arrow and page keys add the step in binary
// floating point, so after 40.01 and Page Down the field holds 30.009999999999998 while it
// shows 30.01; the computation gets the number the user sees, the same double that typing
// it gives.
double shownValue(const QDoubleSpinBox *field)
{
    const double scale = std::pow(10.0, field->decimals());
    return std::round(field->value() * scale) / scale;
}

// The window manager's frame is known only once the window is on the screen: at the first
// exposure, a frame that reaches past the screen's available area makes the window smaller
// by as much and moves it inside.
class FrameFit : public QObject
{
public:
    explicit FrameFit(Widget *window) : QObject(window), window(window), formSize(window->size())
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            fit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        if (available.contains(frame))
            return;
        const QSize frameExtent = frame.size() - window->size();
        window->resize(window->fittingSize(available.size() - frameExtent, formSize));
        const QSize outer = window->size() + frameExtent;
        window->move(qBound(available.left(), frame.left(), available.right() + 1 - outer.width()),
                     qBound(available.top(), frame.top(), available.bottom() + 1 - outer.height()));
    }

    Widget *window;
    QSize formSize;
};

// Brings the size hints cached in a widget's layout, and in the layouts inside it, up to date,
// and drops those that the layout around the widget keeps of it. A window's own layout is
// only invalidated: activating it would resize the window to its minimum.
void relayout(QWidget *widget)
{
    if (QLayout *layout = widget->layout()) {
        layout->invalidate();
        if (!widget->isWindow())
            layout->activate();
    }
    widget->updateGeometry();
}

} // namespace

Widget::Widget(QWidget *parent) : QWidget(parent), ui(new Ui::Widget)
{
    // The form sets every default before anything is connected, so the defaults start no
    // computation of their own.
    ui->setupUi(this);
    setAttribute(Qt::WA_AlwaysShowToolTips, true);
    // Each group of choices is one stop, at its checked button, as Qt makes it once a button
    // of the group has had the focus; the arrow keys move within the group.
    for (const QButtonGroup *group : {ui->btGrroupIlluminationProfile, ui->btGroupTechno}) {
        const auto buttons = group->buttons();
        for (QAbstractButton *button : buttons) {
            if (!button->isChecked())
                button->setFocusPolicy(Qt::FocusPolicy(button->focusPolicy() & ~Qt::TabFocus));
        }
    }

    connect(ui->btGroupTechno, PELLIX_GROUP_ID_CLICKED, this, SLOT(update()));
    connect(ui->btGrroupIlluminationProfile, PELLIX_GROUP_ID_CLICKED, this, SLOT(update()));
    connect(ui->StartDate, SIGNAL(dateChanged(QDate)), this, SLOT(update()));
    connect(ui->Idd, SIGNAL(valueChanged(double)), this, SLOT(update()));
    connect(ui->BattCapacity, SIGNAL(valueChanged(double)), this, SLOT(update()));
    connect(ui->BattVoltage, SIGNAL(valueChanged(double)), this, SLOT(update()));
    connect(ui->ChargeInit, SIGNAL(valueChanged(double)), this, SLOT(update()));
    connect(ui->CellSize, SIGNAL(valueChanged(double)), this, SLOT(update()));

    connect(ui->QclinkTarrow, SIGNAL(clicked(bool)), this, SLOT(infoDialogBox()));
    connect(ui->btDoc, SIGNAL(clicked(bool)), this, SLOT(appNoteDoc()));

    // Nothing changes an input between the connections above and this point, so update()
    // never runs before the charts exist.
    charts.build(ui->vlOverTheYear);
    new ChartToolTips(charts, this);
    answers = new DesignAnswers({this, ui->tabWidget, ui->verticalLayout_2}, charts);
    connect(answers, &DesignAnswers::cellAreaChosen, ui->CellSize, &QDoubleSpinBox::setValue);
    connect(answers, &DesignAnswers::capacityChosen, ui->BattCapacity, &QDoubleSpinBox::setValue);
    connect(answers, &DesignAnswers::designChosen, this, &Widget::setCellAreaAndCapacity);
    connect(answers, SIGNAL(mapWanted()), this, SLOT(update()));
    // The tab bar comes first in the focus chain, then the page's own controls; the window
    // still opens with the focus in the first field.
    ui->Idd->setFocus();

    // Help and the about dialog's links reach the desktop through QDesktopServices; this
    // sees an opener that fails and says so, over the window that asked.
    auto *desktop = new DesktopOpener(this);
    connect(desktop, &DesktopOpener::failed, this,
            [this](const QUrl &url, const QString &problem, QWidget *asker) {
                if (url.isLocalFile())
                    tellNotOpened(this, tr("Help"), tr("The application note could not be opened."),
                                  problem);
                else
                    tellNotOpened(asker ? asker : this, tr("Link"),
                                  tr("The link could not be opened."), problem);
            });
    update();
}

Widget::~Widget() = default;

void Widget::fitToScreen()
{
    // The charts keep the room their labels need; a window too small for it scrolls.
    for (QChartView *view : {charts.trajectoryView, charts.harvestView, charts.netView})
        view->setMinimumSize(view->minimumSize().expandedTo(ResultCharts::sizeForLabels(view)));
    winId(); // the native window, to watch for its frame
    new FrameFit(this);
    resize(fittingSize(screen()->availableGeometry().size()));
}

QSize Widget::fittingSize(const QSize &available, const QSize &atLeast)
{
    // Nothing need be laid out yet, so the size comes from size hints: for the moment of
    // measuring, each chart view asks for the size its labels need, the scroll area for all
    // the content needs, and the window's minimum is then the size that holds it without
    // scroll bars.
    ensurePolished();
    // What the window adds around the scroll area in height; in width, the tab bar can be
    // the wider part, so the width is measured below.
    const int chromeHeight =
        minimumSizeHint().height() - ui->scrollArea->minimumSizeHint().height();
    QChartView *const views[] = {charts.trajectoryView, charts.harvestView, charts.netView};
    QSize viewMinimum[3];
    for (int i = 0; i < 3; ++i) {
        viewMinimum[i] = views[i]->minimumSize();
        views[i]->setMinimumSize(viewMinimum[i].expandedTo(ResultCharts::sizeForLabels(views[i])));
    }
    relayout(ui->gbChart);
    relayout(ui->scrollAreaWidgetContents);
    const QSize areaMinimum = ui->scrollArea->minimumSize();
    const int frame = 2 * ui->scrollArea->frameWidth();
    const QSize areaNeeds = ui->scrollAreaWidgetContents->minimumSizeHint() + QSize(frame, frame);
    ui->scrollArea->setMinimumSize(areaNeeds);
    relayout(ui->tab);
    relayout(ui->tabWidget);
    relayout(this);
    // The window's minimum height stops at the tab widget's maximum; the height the content
    // needs may be more.
    QSize wanted =
        atLeast.expandedTo(QSize(minimumSizeHint().width(), areaNeeds.height() + chromeHeight));

    ui->scrollArea->setMinimumSize(areaMinimum);
    for (int i = 0; i < 3; ++i)
        views[i]->setMinimumSize(viewMinimum[i]);
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->gbChart), ui->scrollAreaWidgetContents, ui->tab,
          static_cast<QWidget *>(ui->tabWidget), static_cast<QWidget *>(this)})
        relayout(widget);

    // Where one direction does not fit, its scroll bar takes room from the other.
    const QSize room = available.boundedTo(layout()->maximumSize());
    if (wanted.height() > room.height())
        wanted.rwidth() += ui->scrollArea->verticalScrollBar()->sizeHint().width();
    if (wanted.width() > room.width())
        wanted.rheight() += ui->scrollArea->horizontalScrollBar()->sizeHint().height();
    return wanted.boundedTo(room);
}

void Widget::update()
{
    SimulationInputs inputs;
    inputs.technologyId = ui->btGroupTechno->checkedId();
    inputs.profileId = ui->btGrroupIlluminationProfile->checkedId();
    inputs.consumption = shownValue(ui->Idd);
    inputs.cellArea = shownValue(ui->CellSize);
    inputs.initialCharge = shownValue(ui->ChargeInit);
    inputs.batteryVoltage = shownValue(ui->BattVoltage);
    inputs.batteryCapacity = shownValue(ui->BattCapacity);
    inputs.startDate = ui->StartDate->date();

    const DesignAssessment assessment =
        assess(inputs, Assessment::windowScope(inputs, answers->wantsMap()));
    charts.refresh(assessment.result, inputs);
    answers->refresh(assessment);
}

void Widget::setCellAreaAndCapacity(double area, double capacity)
{
    {
        const QSignalBlocker blockArea(ui->CellSize);
        const QSignalBlocker blockCapacity(ui->BattCapacity);
        ui->CellSize->setValue(area);
        ui->BattCapacity->setValue(capacity);
    }
    update();
}

void Widget::infoDialogBox()
{
    // exec() deletes a dialog that has this attribute as soon as it returns, and copes
    // with the dialog being destroyed with the window while it runs.
    auto *dialog = new aboutDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}

void Widget::appNoteDoc()
{
    QString problem;
    const QString path = HelpDocument::writeLocalCopy(&problem);
    if (!path.isEmpty() && HelpDocument::open(QUrl::fromLocalFile(path)))
        return;
    if (problem.isEmpty())
        problem = tr("No program on this desktop opened %1.").arg(QDir::toNativeSeparators(path));
    tellNotOpened(this, tr("Help"), tr("The application note could not be opened."), problem);
}

void Widget::tellNotOpened(QWidget *parent, const QString &title, const QString &text,
                           const QString &problem)
{
    // Window-modal and not waiting: the window under it stays as it was.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setInformativeText(problem);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
