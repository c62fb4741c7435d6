#include "widget.h"

#include "aboutdialog.h"
#include "charttooltips.h"
#include "designanswers.h"
#include "designdocument.h"
#include "designfigures.h"
#include "desktopopener.h"
#include "devicetab.h"
#include "helpdocument.h"
#include "hourlytab.h"
#include "logoicon.h"
#include "numberedit.h"
#include "supercapacitor.h"
#include "ui_widget.h"
#include "windowmenu.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionTabWidgetFrame>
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
// by as much and moves it inside. A remembered geometry was placed before the frame was
// known, and the frame's extents and its position can come in separate steps after the
// exposure: such a window is kept inside for a second after its frame is first seen.
class FrameFit : public QObject
{
public:
    explicit FrameFit(Widget *window) : QObject(window), window(window)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && window->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            fit();
            if (window->restoredGeometry())
                QTimer::singleShot(100, this, [this] { keepInside(); });
            else
                deleteLater();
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
        // The size it has, fitted or remembered, as far as the screen has room for it. A
        // remembered size is the user's: it only gives way, never grows to what the content
        // would like (the frame may not be known yet, and would then not fit).
        const QSize frameExtent = frame.size() - window->size();
        const QSize room = available.size() - frameExtent;
        window->resize(window->restoredGeometry() ? window->size().boundedTo(room)
                                                  : window->fittingSize(room, window->size()));
        const QSize outer = window->size() + frameExtent;
        window->move(qBound(available.left(), frame.left(), available.right() + 1 - outer.width()),
                     qBound(available.top(), frame.top(), available.bottom() + 1 - outer.height()));
    }

    // Keeps a remembered geometry's frame inside the screen, for a second from the first
    // sight of a frame, or two seconds without one: moved, and smaller only where the frame
    // leaves the screen too little room.
    void keepInside()
    {
        const bool framed = window->frameGeometry() != window->geometry();
        if (framed)
            fit();
        if (framed ? ++framedWaits >= 10 : ++waits >= 20) {
            deleteLater();
            return;
        }
        QTimer::singleShot(100, this, [this] { keepInside(); });
    }

    Widget *window;
    int waits = 0;
    int framedWaits = 0;
};

// A first tab too low for the verdict line below the charts, but high enough for the rest,
// leaves the line out rather than scroll: the badge in the tab bar's corner says the verdict,
// its tool tip the whole line. Where the tab scrolls all the same, the line stays.
class VerdictRoom : public QObject
{
public:
    VerdictRoom(QScrollArea *area, QLabel *verdict, int spacing)
        : QObject(area), area(area), verdict(verdict), spacing(spacing)
    {
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        const bool shown = !verdict->isHidden();
        const int width =
            shown ? verdict->width() : verdict->parentWidget()->contentsRect().width();
        const int line = verdict->heightForWidth(width) + spacing;
        const int rest = area->widget()->minimumSizeHint().height() - (shown ? line : 0);
        const int room = area->maximumViewportSize().height(); // without scroll bars
        verdict->setVisible(rest + line <= room || rest > room);
    }

    QScrollArea *area;
    QLabel *verdict;
    int spacing;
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

// The frame a tab widget draws around its pages, as it describes it to the style.
QStyleOptionTabWidgetFrame tabFrameOption(const QTabWidget *tabs)
{
    struct Access : QTabWidget
    {
        using QTabWidget::initStyleOption;
    };
    QStyleOptionTabWidgetFrame option;
    (tabs->*&Access::initStyleOption)(&option);
    return option;
}

} // namespace

void placeCurrentPage(QWidget *window, QTabWidget *tabs)
{
    QWidget *page = tabs->currentWidget();
    if (!page)
        return;
    if (QLayout *top = window->layout())
        top->activate();
    const QStyleOptionTabWidgetFrame option = tabFrameOption(tabs);
    QWidget *stack = page->parentWidget();
    stack->setGeometry(
        tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs));
    if (QLayout *stacked = stack->layout())
        stacked->activate();
    if (QLayout *pageLayout = page->layout())
        pageLayout->activate();
}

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

    design = new DesignDocument(this);
    connect(design, &DesignDocument::changed, this, &Widget::showDocument);
    for (QButtonGroup *group : {ui->btGrroupIlluminationProfile, ui->btGroupTechno}) {
        const auto buttons = group->buttons();
        for (QAbstractButton *button : buttons) {
            connect(button, &QAbstractButton::clicked, this, [this, group, button] {
                if (group == ui->btGroupTechno)
                    technologyChosen(group->id(button));
                else
                    profileChosen(group->id(button));
            });
        }
    }
    // The keystrokes of one value typed are one step, up to Enter or the focus leaving.
    int key = 0;
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs) {
        auto *field = findChild<NumberEdit *>(QLatin1String(input->formField));
        field->setToolTip(NumberEdit::toolTipFor(*input));
        connect(field, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                [this, field, key] { formEdited(field, key); });
        connect(field, &QAbstractSpinBox::editingFinished, design, &DesignDocument::closeStep);
        ++key;
    }
    connect(ui->StartDate, &QDateEdit::dateChanged, this,
            [this, key] { formEdited(ui->StartDate, key); });
    connect(ui->StartDate, &QAbstractSpinBox::editingFinished, design, &DesignDocument::closeStep);
    ui->StartDate->setToolTip(tr("%1: %2.").arg(QString::fromUtf8(Scenario::kStartDate.description),
                                                Scenario::allowedText(Scenario::kStartDate)));
    // The initial charge counts at most as the capacity; the form says so beside the field.
    chargeNote = new QLabel;
    chargeNote->setObjectName(QStringLiteral("chargeNote"));
    chargeNote->setWordWrap(true); // never wider than the fields above it
    chargeNote->setStyleSheet(QStringLiteral("QLabel { color: #c62828; }"));
    chargeNote->hide();
    ui->gridLayout_2->addWidget(chargeNote, 5, 0, 1, 3);

    ui->QclinkTarrow->setIcon(LogoIcon::make());
    connect(ui->QclinkTarrow, SIGNAL(clicked(bool)), this, SLOT(infoDialogBox()));
    connect(ui->btDoc, SIGNAL(clicked(bool)), this, SLOT(appNoteDoc()));

    // Nothing changes an input between the connections above and this point, so update()
    // never runs before the charts exist.
    charts.build(ui->vlOverTheYear);
    for (QChartView *view : {charts.trajectoryView, charts.harvestView, charts.netView})
        ResultCharts::tighten(view);
    new ChartToolTips(charts, this);
    // The verdict in short and the menu share the tab bar's corner, so both are in sight on
    // every tab.
    auto *corner = new QWidget;
    corner->setObjectName(QStringLiteral("cornerWidget"));
    auto *cornerLayout = new QHBoxLayout(corner);
    cornerLayout->setContentsMargins(0, 0, 4, 0);
    auto *badge = new QLabel;
    badge->setObjectName(QStringLiteral("verdictBadge"));
    cornerLayout->addWidget(badge);
    answers = new DesignAnswers({this, ui->tabWidget, ui->verticalLayout_2, badge}, charts);
    new VerdictRoom(ui->scrollArea, findChild<QLabel *>(QStringLiteral("verdictLabel")),
                    ui->verticalLayout_2->spacing());
    menu = new WindowMenu(this, design, answers->reportAction());
    cornerLayout->addWidget(menu->button());
    ui->tabWidget->setCornerWidget(corner, Qt::TopRightCorner);
    connect(menu, &WindowMenu::helpRequested, this, &Widget::appNoteDoc);
    connect(menu, &WindowMenu::aboutRequested, this, &Widget::infoDialogBox);
    devicePage = new QWidget;
    devicePage->setObjectName(QStringLiteral("deviceTab"));
    ui->tabWidget->addTab(devicePage, tr("Device"));
    ui->tabWidget->addTab(answers->hourlyTab(), tr("Hour by hour"));
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, [this](int index) {
        if (ui->tabWidget->widget(index) == devicePage)
            buildDeviceTab();
        else if (ui->tabWidget->widget(index) == ui->tab)
            drawHiddenCharts();
    });
    setAcceptDrops(true);
    connect(answers, &DesignAnswers::cellAreaChosen, ui->CellSize, &QDoubleSpinBox::setValue);
    connect(answers, &DesignAnswers::capacityChosen, ui->BattCapacity, &QDoubleSpinBox::setValue);
    connect(answers, &DesignAnswers::capacitanceChosen, this, [this](double capacitance) {
        SimulationInputs next = design->inputs();
        next.capacitance = capacitance;
        design->change(next, tr("Use the smallest capacitance"));
    });
    connect(answers, &DesignAnswers::designChosen, this, &Widget::setCellAreaAndCapacity);
    connect(answers, SIGNAL(mapWanted()), this, SLOT(update()));
    connect(answers, SIGNAL(hourlyWanted()), this, SLOT(update()));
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

Widget::~Widget()
{
    // The Device tab goes first: a cell it is editing commits to the document on its way.
    delete devicePage;
}

void Widget::fitToScreen()
{
    drawHiddenCharts(); // the labels are measured on the current design's axes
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
    drawHiddenCharts();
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
    const QSize needs(minimumSizeHint().width(), areaNeeds.height() + chromeHeight);
    QSize wanted = atLeast.expandedTo(needs);

    ui->scrollArea->setMinimumSize(areaMinimum);
    for (int i = 0; i < 3; ++i)
        views[i]->setMinimumSize(viewMinimum[i]);
    for (QWidget *widget :
         {static_cast<QWidget *>(ui->gbChart), ui->scrollAreaWidgetContents, ui->tab,
          static_cast<QWidget *>(ui->tabWidget), static_cast<QWidget *>(this)})
        relayout(widget);

    // Where the content does not fit one direction, its scroll bar takes room from the other;
    // the verdict line below the charts gives way before a vertical one shows.
    const QSize room = available.boundedTo(layout()->maximumSize());
    int verdictShare = 0;
    if (const auto *verdict = findChild<QLabel *>(QStringLiteral("verdictLabel"));
        verdict && !verdict->isHidden())
        verdictShare = verdict->sizeHint().height() + ui->verticalLayout_2->spacing();
    if (needs.height() - verdictShare > room.height())
        wanted.rwidth() += ui->scrollArea->verticalScrollBar()->sizeHint().width();
    if (needs.width() > room.width())
        wanted.rheight() += ui->scrollArea->horizontalScrollBar()->sizeHint().height();
    // At a fractional scale the window's size is rounded to whole device pixels, at worst
    // down: a pixel more keeps the content whole.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio))
        wanted += QSize(1, 1);
    return wanted.boundedTo(room);
}

void Widget::setVisible(bool visible)
{
    // Only a window given its size: one that is not is sized to its hint as it shows.
    if (visible && !isVisible() && testAttribute(Qt::WA_Resized))
        placeCurrentPage(this, ui->tabWidget);
    QWidget::setVisible(visible);
}

void Widget::formEdited(QObject *edited, int key)
{
    if (showing)
        return;
    SimulationInputs next = design->inputs();
    QString what = tr("Change the inputs");
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs) {
        auto *field = findChild<NumberEdit *>(QLatin1String(input->formField));
        next.*input->field = shownValue(field);
        if (field == edited)
            what = tr("Change %1").arg(QString::fromUtf8(input->label));
    }
    next.startDate = ui->StartDate->date();
    if (ui->StartDate == edited)
        what = tr("Change %1").arg(QString::fromUtf8(Scenario::kStartDate.label));
    design->change(next, what, key);
}

void Widget::profileChosen(int id)
{
    // A built-in profile chosen here takes the place of the device's own light.
    SimulationInputs next = design->inputs();
    next.profileId = id;
    next.customProfile.reset();
    next.schedule.clear();
    // A click on the checked button changes nothing but recomputes, as every click does.
    if (DesignDocument::same(next, design->inputs()))
        update();
    design->change(next, tr("Change %1").arg(QString::fromUtf8(Scenario::kProfile.label)));
}

void Widget::technologyChosen(int id)
{
    SimulationInputs next = design->inputs();
    next.technologyId = id;
    next.customTechnology.reset();
    if (DesignDocument::same(next, design->inputs()))
        update();
    design->change(next, tr("Change %1").arg(QString::fromUtf8(Scenario::kTechnology.label)));
}

void Widget::showDocument()
{
    const SimulationInputs &inputs = design->inputs();
    showing = true;
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs) {
        auto *field = findChild<NumberEdit *>(QLatin1String(input->formField));
        if (shownValue(field) != inputs.*input->field)
            field->setValue(inputs.*input->field);
    }
    if (ui->StartDate->date() != inputs.startDate)
        ui->StartDate->setDate(inputs.startDate);
    // A choice the device replaces has no button checked.
    const std::pair<QButtonGroup *, int> groups[] = {
        {ui->btGrroupIlluminationProfile,
         inputs.customProfile || !inputs.schedule.empty() ? 0 : inputs.profileId},
        {ui->btGroupTechno, inputs.customTechnology ? 0 : inputs.technologyId}};
    for (const auto &[group, id] : groups) {
        if (group->checkedId() == id)
            continue;
        if (QAbstractButton *button = group->button(id)) {
            button->setChecked(true);
        } else if (QAbstractButton *checked = group->checkedButton()) {
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
    }
    // While a load is given, its average replaces the application's consumption.
    const bool loadGiven = !inputs.load.empty();
    ui->Idd->setEnabled(!loadGiven);
    ui->Idd->setToolTip(
        loadGiven ? tr("Replaced by the average of the load states on the "
                       "Device tab: %1 µA.")
                        .arg(Scenario::plainNumber(EnergyBalance::applicationCurrent(inputs), 3))
                  : NumberEdit::toolTipFor(Scenario::kConsumption));
    // A supercapacitor replaces the battery's own fields; by the month it counts as the
    // battery its tooltips name.
    const SimulationInputs monthly = Supercapacitor::monthlyBattery(inputs);
    const bool supercapacitor = Supercapacitor::isUsed(inputs);
    for (const Scenario::NumberInput *input : Scenario::kBatteryOnlyInputs) {
        if (!input->formField)
            continue;
        auto *field = findChild<NumberEdit *>(QLatin1String(input->formField));
        if (!supercapacitor && field->isEnabled())
            continue; // a battery's field as it stands, its tooltip its own
        field->setEnabled(!supercapacitor);
        field->setToolTip(supercapacitor
                              ? tr("Replaced by the supercapacitor on the Device tab, which "
                                   "counts by the month as %1.")
                                    .arg(DesignFigures::valueText(*input, monthly.*input->field))
                              : NumberEdit::toolTipFor(*input));
    }
    const bool above = DesignFigures::initialChargeCut(monthly);
    chargeNote->setVisible(above);
    if (above)
        chargeNote->setText(tr("Above the capacity: the battery starts full, at %1 mAh.")
                                .arg(Scenario::plainNumber(monthly.batteryCapacity)));
    showing = false;
    update();
}

void Widget::buildDeviceTab()
{
    if (device)
        return;
    device = new DeviceTab(design);
    device->setObjectName(QStringLiteral("deviceInputs"));
    auto *layout = new QVBoxLayout(devicePage);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(device);
    layout->addWidget(scroll);
    // The page is on the screen already: its new content shows now, not at the next turn of
    // the event loop.
    scroll->show();
    connect(device, &DeviceTab::importRequested, this, [this] {
        if (QAction *import = findChild<QAction *>(QStringLiteral("actionImportLightLog")))
            import->trigger();
    });
}

void Widget::openArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        if (argument.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) {
            menu->open(argument);
            return;
        }
    }
}

bool Widget::openFile(const QString &path)
{
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return menu->importLightLog(path);
    return menu->maySave() && menu->open(path);
}

void Widget::restoreRememberedGeometry()
{
    // Remembered on another screen, on one since made smaller, or at a size the content does
    // not fit: inside the screen it lands on, or the nearest one, at least as large as fitted.
    const QSize fitted = size();
    if (!menu->restoreGeometry())
        return;
    geometryRestored = true;
    QScreen *on = QGuiApplication::screenAt(geometry().center());
    if (!on)
        on = screen();
    const QRect available = on->availableGeometry();
    const QSize sized = size().expandedTo(fitted).boundedTo(available.size());
    const QRect frame = frameGeometry();
    const QSize frameExtent = frame.size() - size();
    resize(sized);
    const QSize outer = sized + frameExtent;
    move(qBound(available.left(), frame.left(), available.right() + 1 - outer.width()),
         qBound(available.top(), frame.top(), available.bottom() + 1 - outer.height()));
}

void Widget::closeEvent(QCloseEvent *event)
{
    if (!menu->maySave()) {
        event->ignore();
        return;
    }
    menu->rememberGeometry();
    event->accept();
}

void Widget::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile()) {
        const QString suffix = QFileInfo(urls.first().toLocalFile()).suffix().toLower();
        if (suffix == QLatin1String("json") || suffix == QLatin1String("csv"))
            event->acceptProposedAction();
    }
}

void Widget::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1)
        return;
    event->acceptProposedAction();
    openFile(urls.first().toLocalFile());
}

void Widget::update()
{
    const SimulationInputs &inputs = design->inputs();
    const DesignAssessment assessment = assess(
        inputs, Assessment::windowScope(inputs, answers->wantsMap(), answers->wantsHourly()));
    // Charts another tab hides are drawn when they are seen, not at every change.
    if (isVisible() && ui->tabWidget->currentWidget() != ui->tab) {
        hiddenResult = assessment.result;
    } else {
        hiddenResult.reset();
        charts.refresh(assessment.result, assessment.inputs);
    }
    answers->refresh(assessment);
}

void Widget::drawHiddenCharts() const
{
    if (!hiddenResult)
        return;
    const SimulationResult result = std::move(*hiddenResult);
    hiddenResult.reset();
    charts.refresh(result, Supercapacitor::monthlyBattery(design->inputs()));
}

void Widget::setCellAreaAndCapacity(double area, double capacity)
{
    // One change of the document: one undo step and one recomputation.
    SimulationInputs next = Supercapacitor::withMonthlyCapacity(design->inputs(), capacity);
    next.cellArea = area;
    design->change(next, tr("Choose a design on the map"));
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
