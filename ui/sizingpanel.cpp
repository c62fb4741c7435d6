/*
 * Shows the sizing figures of one design beside the feasibility map and turns clicks on them into
 * signals; the design itself is changed elsewhere. setDesign() stores a copy and marks it stale,
 * and the widgets are filled from it by refresh(), at once when the panel is visible and otherwise
 * when it is next shown. The widgets exist only after the first showEvent() has run build(), so
 * refresh() and fitFigures() must not run before that. The wording comes from designReport(), and
 * the arrangement of the boxes is chosen again after each refresh and each resize of the viewport.
 */
#include "sizingpanel.h"

#include "designreport.h"
#include "feasibilitymapview.h"
#include "supercapacitor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The object name makes the label findable with findChild(); the text can be selected, so a figure
// can be copied.
QLabel *figureLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QPushButton *useButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Shared by build(), which starts with the battery's wording, and refresh(), which picks the
// wording for each design. A free function has no tr() of its own, so it borrows the panel's
// translation context.
QString useCapacityText(bool supercapacitor)
{
    return supercapacitor ? SizingPanel::tr("Use this capacitance")
                          : SizingPanel::tr("Use this capacity");
}

} // namespace

SizingPanel::SizingPanel(QWidget *parent) : QWidget(parent) {}

// Runs once, from the first showEvent(), which takes a null map to mean that nothing is built yet.
void SizingPanel::build()
{
    // Scrolled like the first tab, so a small window or a large font loses nothing.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // a stop that shows nothing; the wheel still scrolls
    outer->addWidget(scroll);
    // Made without a parent: the scroll area takes ownership in setWidget() below.
    auto *contents = new QWidget;
    auto *column = new QVBoxLayout(contents);
    // Kept because fitFigures() subtracts this layout's margins from the viewport's width.
    figureColumn = column;
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(6);

    designLabel = new QLabel(contents);
    designLabel->setObjectName(QStringLiteral("designSummaryLabel"));
    designLabel->setWordWrap(true);
    designLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(designLabel);

    figureRow = new QGridLayout;
    auto *smallest = new QGroupBox(tr("Smallest design that runs for ever"), contents);
    auto *smallestGrid = new QGridLayout(smallest);
    areaLabel = new QLabel(smallest);
    smallestArea = figureLabel("smallestAreaLabel", smallest);
    useArea = useButton("useSmallestArea", tr("Use this area"), smallest);
    useArea->setToolTip(tr("Puts this cell area into the form"));
    capacityLabel = new QLabel(smallest);
    smallestCapacity = figureLabel("smallestCapacityLabel", smallest);
    useCapacity = useButton("useSmallestCapacity", useCapacityText(false), smallest);
    smallestGrid->addWidget(areaLabel, 0, 0);
    smallestGrid->addWidget(smallestArea, 0, 1);
    smallestGrid->addWidget(useArea, 0, 2);
    smallestGrid->addWidget(capacityLabel, 1, 0);
    smallestGrid->addWidget(smallestCapacity, 1, 1);
    smallestGrid->addWidget(useCapacity, 1, 2);
    smallestBox = smallest;
    smallest->setObjectName(QStringLiteral("smallestBox"));

    auto *balance = new QGroupBox(tr("Where the energy balances"), contents);
    auto *balanceGrid = new QGridLayout(balance);
    energyNeutralArea = figureLabel("energyNeutralAreaLabel", balance);
    noDeficitArea = figureLabel("noDeficitAreaLabel", balance);
    // Short labels keep the row narrow; what each area means is one hover away.
    neutralLabel = new QLabel(balance);
    neutralLabel->setToolTip(tr("The smallest cell area at which the year's net is not negative"));
    energyNeutralArea->setToolTip(neutralLabel->toolTip());
    noDeficitLabel = new QLabel(balance);
    noDeficitLabel->setToolTip(tr("The smallest cell area at which no month is in deficit"));
    noDeficitArea->setToolTip(noDeficitLabel->toolTip());
    balanceGrid->addWidget(neutralLabel, 0, 0);
    balanceGrid->addWidget(energyNeutralArea, 0, 1);
    balanceGrid->addWidget(noDeficitLabel, 1, 0);
    balanceGrid->addWidget(noDeficitArea, 1, 1);
    balanceBox = balance;
    balance->setObjectName(QStringLiteral("balanceBox"));

    auto *margins = new QGroupBox(tr("Margins that still run for ever"), contents);
    margins->setObjectName(QStringLiteral("marginsBox"));
    auto *marginGrid = new QGridLayout(margins);
    lightMargin = figureLabel("lightMarginLabel", margins);
    loadMargin = figureLabel("loadMarginLabel", margins);
    hourlyLightMargin = figureLabel("hourlyLightMarginLabel", margins);
    hourlyLoadMargin = figureLabel("hourlyLoadMarginLabel", margins);
    lightLabel = new QLabel(margins);
    lightLabel->setToolTip(tr("How much all light may fall, the cell's power scaled down, with "
                              "the design still running for ever"));
    loadLabel = new QLabel(margins);
    loadLabel->setToolTip(tr("How much the application's current may rise with the design "
                             "still running for ever"));
    // Row 0 holds only the headings of the two value columns; its first cell stays empty above the
    // row labels.
    marginGrid->addWidget(new QLabel(tr("By the month"), margins), 0, 1);
    marginGrid->addWidget(new QLabel(tr("Hour by hour"), margins), 0, 2);
    marginGrid->addWidget(lightLabel, 1, 0);
    marginGrid->addWidget(lightMargin, 1, 1);
    marginGrid->addWidget(hourlyLightMargin, 1, 2);
    marginGrid->addWidget(loadLabel, 2, 0);
    marginGrid->addWidget(loadMargin, 2, 1);
    marginGrid->addWidget(hourlyLoadMargin, 2, 2);
    marginsBox = margins;
    // Puts the boxes into the grid for the first time; refresh() later picks one row or two from
    // the real texts.
    arrangeFigures(false);
    column->addLayout(figureRow);

    map = new FeasibilityMapView(contents);
    map->setObjectName(QStringLiteral("feasibilityMap"));
    // The stretch gives the map the height that the figures and the bottom row leave over.
    column->addWidget(map, 1);

    auto *bottom = new QHBoxLayout;
    auto *hint = new QLabel(tr("Click a cell of the map to put its cell area and battery "
                               "capacity into the form. Right-click for export."),
                            contents);
    hint->setWordWrap(true);
    bottom->addWidget(hint, 1);
    auto *report = new QPushButton(tr("Save report…"), contents);
    report->setObjectName(QStringLiteral("saveReportButton"));
    report->setToolTip(tr("Saves the inputs, the verdict, the sizing figures and the charts as "
                          "a PDF (Ctrl+P)"));
    bottom->addWidget(report);
    column->addLayout(bottom);
    scroll->setWidget(contents);
    viewport = scroll->viewport();
    // The viewport is watched rather than the panel, because its width also changes when a
    // vertical scroll bar comes or goes. The filter goes in last, when the boxes it measures
    // exist.
    viewport->installEventFilter(this);

    setTabOrder(useArea, useCapacity);
    setTabOrder(useCapacity, map);
    setTabOrder(map, report);

    // Reads the design at the time of the click, so the connection holds for later designs too.
    // The figure is passed by value, so a setDesign() called in answer to the signal cannot change
    // it on the way.
    connect(useArea, &QPushButton::clicked, this, [this] {
        if (design.sizing.smallestCellArea)
            emit cellAreaChosen(*design.sizing.smallestCellArea);
    });
    connect(useCapacity, &QPushButton::clicked, this, [this] {
        // The capacitance goes first: when there is one, a capacity is not sent as well.
        if (design.sizing.smallestCapacitance)
            emit capacitanceChosen(*design.sizing.smallestCapacitance);
        else if (design.sizing.smallestCapacity)
            emit capacityChosen(*design.sizing.smallestCapacity);
    });
    connect(map, &FeasibilityMapView::pointChosen, this, &SizingPanel::designChosen);
    connect(report, &QPushButton::clicked, this, &SizingPanel::reportRequested);

    // Built while the tab is being shown: its contents show, and are laid out, at once.
    scroll->show();
    // Sizes the scroll area now, because showEvent() may go straight on to refresh(), whose
    // fitFigures() needs the viewport's real width.
    outer->activate();
}

void SizingPanel::setDesign(const DesignAssessment &assessment)
{
    design = assessment;
    stale = true;
    if (isVisible())
        refresh();
}

// built() is emitted after build(), so its receivers find mapView() set. A later showing with
// nothing stale and the map present leaves the widgets as they are.
void SizingPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!map) {
        build();
        emit built();
    }
    if (!design.map)
        emit mapWanted(); // which brings a design with its map through setDesign()
    else if (stale)
        refresh();
}

void SizingPanel::refresh()
{
    using namespace DesignFigures;
    const SimulationInputs &inputs = design.inputs;
    const SizingFigures &figures = design.sizing;
    stale = false;

    // The answers as the report words them, each beside its short label.
    const DesignReport report = designReport(design);
    // The row is used without a test, so a section and key passed here must name a row that
    // designReport() makes.
    const auto show = [&](QLabel *label, QLabel *value, const char *section, const char *key) {
        const ReportRow *row = report.row(QLatin1String(section), QLatin1String(key));
        label->setText(tr("%1:").arg(row->shortLabel));
        value->setText(row->text);
    };
    // One arg() call with three texts replaces the markers in a single pass, so a percent sign and
    // digit inside an inserted text stay as they are.
    designLabel->setText(
        tr("Current design: %1 and %2. %3")
            .arg(areaText(inputs.cellArea), storeSizeText(inputs),
                 report.row(QStringLiteral("verdict"), QStringLiteral("text"))->text));
    show(areaLabel, smallestArea, "sizing", "smallestCellArea");
    // The button works only where it would change something: with a smallest area of 10, a design
    // of 12 enables it and a design of 10 does not.
    useArea->setEnabled(figures.smallestCellArea && *figures.smallestCellArea != inputs.cellArea);
    // A supercapacitor is sized by its capacitance.
    const bool supercapacitor = Supercapacitor::isUsed(inputs);
    show(capacityLabel, smallestCapacity, "sizing",
         supercapacitor ? "smallestCapacitance" : "smallestCapacity");
    useCapacity->setText(useCapacityText(supercapacitor));
    useCapacity->setToolTip(supercapacitor ? tr("Puts this capacitance into the Device tab")
                                           : tr("Puts this battery capacity into the form"));
    // Compares with the input that the button would set, the capacitance or the battery capacity.
    useCapacity->setEnabled(
        supercapacitor
            ? figures.smallestCapacitance && *figures.smallestCapacitance != inputs.capacitance
            : figures.smallestCapacity && *figures.smallestCapacity != inputs.batteryCapacity);
    show(neutralLabel, energyNeutralArea, "sizing", "energyNeutralArea");
    show(noDeficitLabel, noDeficitArea, "sizing", "noDeficitArea");
    show(lightLabel, lightMargin, "summary.margins", "light");
    show(loadLabel, loadMargin, "summary.margins", "load");
    // The hour-by-hour margins, or why there are none.
    const bool refused = design.hourly && !design.hourly->refusal.isEmpty();
    const Sizing::Margins hourly = design.hourly ? design.hourly->margins : Sizing::Margins();
    // Without an hourly assessment, the default margins go through marginText() like computed
    // ones; a refusal shows a fixed text, with its reason in the tool tip.
    hourlyLightMargin->setText(refused ? tr("cannot be followed") : marginText(hourly.light));
    hourlyLoadMargin->setText(refused ? tr("cannot be followed") : marginText(hourly.load));
    // Set in both cases, so that the reason of an earlier design's refusal does not linger.
    for (QLabel *label : {hourlyLightMargin, hourlyLoadMargin})
        label->setToolTip(refused ? design.hourly->refusal : QString());
    // Without a map in the assessment, the view keeps what it showed before.
    if (design.map)
        map->setMap(*design.map, inputs.cellArea, inputs.batteryCapacity);
    // Last, because the new texts change the width the boxes ask for even when the viewport keeps
    // its size.
    fitFigures();
}

bool SizingPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport already has its new size when this event arrives. The event is passed on, not
    // consumed.
    if (watched == viewport && event->type() == QEvent::Resize)
        fitFigures();
    return QWidget::eventFilter(watched, event);
}

// Adds up the boxes' own hints, not the grid's, which would depend on the present arrangement.
// Boxes of 300, 250 and 280 with a spacing of 6 need 842: with margins of 11 on both sides, a
// viewport of 864 just holds one row, and one of 863 gives two.
void SizingPanel::fitFigures()
{
    // The three boxes side by side where the tab's width holds them; the margins below the
    // other two where it does not (long answers such as "none up to 10000.00 mAh" and "none:
    // it does not run for ever" on a small screen), rather than a row to scroll sideways.
    const int needed = smallestBox->sizeHint().width() + balanceBox->sizeHint().width() +
                       marginsBox->sizeHint().width() + 2 * figureRow->horizontalSpacing();
    const QMargins around = figureColumn->contentsMargins();
    arrangeFigures(needed > viewport->width() - around.left() - around.right());
}

void SizingPanel::arrangeFigures(bool twoRows)
{
    // Spares a new layout on each resize that changes nothing. Without the arranged flag, the
    // first call with false would match the initial inTwoRows and leave the grid empty.
    if (arranged && twoRows == inTwoRows)
        return;
    arranged = true;
    inTwoRows = twoRows;
    // Removing a box from the grid neither deletes nor hides it; on the first call there is
    // nothing to remove.
    for (QWidget *box : {smallestBox, balanceBox, marginsBox})
        figureRow->removeWidget(box);
    // A column keeps its stretch when its widgets leave, so the one set for the other arrangement
    // must be cleared.
    for (int c = 0; c < 4; ++c)
        figureRow->setColumnStretch(c, 0);
    figureRow->addWidget(smallestBox, 0, 0);
    figureRow->addWidget(balanceBox, 0, 1);
    if (twoRows)
        figureRow->addWidget(marginsBox, 1, 0, 1, 2, Qt::AlignLeft);
    else
        figureRow->addWidget(marginsBox, 0, 2);
    // The first empty column takes the spare width, which keeps the boxes together at the left:
    // column 2 below two boxes' width, column 3 after three.
    figureRow->setColumnStretch(twoRows ? 2 : 3, 1);
}
