#include "hourlytab.h"

#include "hourly_days.h"
#include "resultcharts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The histogram beside the answers: its labels whole, the tab within a laptop's screen.
const QSize kHistogramMinimum(320, 180);

QLabel *wrappedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

HourlyTab::HourlyTab(QWidget *parent) : QWidget(parent) {}

void HourlyTab::build()
{
    built = true;
    chartSet.build();

    // Scrolled like the other tabs, so a small window or a large font loses nothing.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(11, 11, 11, 11);
    scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(scroll);
    auto *contents = new QWidget;
    auto *column = new QVBoxLayout(contents);
    column->setContentsMargins(11, 11, 11, 11);

    verdict = wrappedLabel("hourlyVerdictLabel", contents);
    QFont bold = verdict->font();
    bold.setBold(true);
    verdict->setFont(bold);
    column->addWidget(verdict);
    refusal = wrappedLabel("hourlyRefusalLabel", contents);
    refusal->setStyleSheet(QStringLiteral("QLabel { color: #c62828; }"));
    column->addWidget(refusal);

    answers = new QWidget(contents);
    auto *answerColumn = new QVBoxLayout(answers);
    answerColumn->setContentsMargins(0, 0, 0, 0);
    auto *top = new QBoxLayout(QBoxLayout::LeftToRight);
    tableRow = top;
    const std::vector<DesignFigures::Figure> figures =
        DesignFigures::hourlyAnswerFigures(Hourly::Answers());
    table = new QTableWidget(int(figures.size()), 2, answers);
    table->setObjectName(QStringLiteral("hourlyAnswers"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList rowNames;
    for (const DesignFigures::Figure &figure : figures)
        rowNames << figure.name;
    table->setVerticalHeaderLabels(rowNames);
    table->setHorizontalHeaderLabels({tr("36 months"), tr("Repeating year")});
    // Sized to the texts once per design, not at every text set.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Never narrower than its texts: where the tab has no room for it beside the histogram,
    // the histogram goes below.
    table->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(table, 0, Qt::AlignTop | Qt::AlignLeft);
    // The time at each state of charge beside the answers, where the table leaves room, so
    // that the tab fits a laptop's screen.
    chartSet.histogramView->setObjectName(QStringLiteral("hourlyHistogram"));
    chartSet.histogramView->setMinimumSize(kHistogramMinimum);
    top->addWidget(chartSet.histogramView, 1);
    answerColumn->addLayout(top);

    chartSet.weekView->setObjectName(QStringLiteral("hourlyWeekChart"));
    chartSet.weekView->setMinimumHeight(170);
    answerColumn->addWidget(chartSet.weekView, 2);
    auto *weekRow = new QHBoxLayout;
    auto *weekName = new QLabel(tr("Week:"), answers);
    slider = new QSlider(Qt::Horizontal, answers);
    slider->setObjectName(QStringLiteral("hourlyWeekSlider"));
    slider->setPageStep(4);
    slider->setToolTip(tr("Any week of the 36 months"));
    weekName->setBuddy(slider);
    weekLabel = new QLabel(answers);
    weekLabel->setObjectName(QStringLiteral("hourlyWeekLabel"));
    // Room for the longest text, so that the slider keeps its length from week to week.
    weekLabel->setMinimumWidth(weekLabel->fontMetrics().horizontalAdvance(
        tr("Week 999 of 999: Wed 2099-09-30 to Wed 2099-09-30 (the lowest charge)")));
    worst = new QPushButton(tr("Worst week"), answers);
    worst->setObjectName(QStringLiteral("hourlyWorstWeek"));
    worst->setToolTip(tr("The week that holds the lowest charge of the 36 months"));
    weekRow->addWidget(weekName);
    weekRow->addWidget(slider, 1);
    weekRow->addWidget(weekLabel);
    weekRow->addWidget(worst);
    answerColumn->addLayout(weekRow);

    chartSet.dailyView->setObjectName(QStringLiteral("hourlyDailyChart"));
    chartSet.dailyView->setMinimumHeight(150);
    // The charts fill their views, as the first tab's do.
    for (QChartView *view : {chartSet.weekView, chartSet.dailyView, chartSet.histogramView})
        ResultCharts::tighten(view);
    answerColumn->addWidget(chartSet.dailyView, 2);
    column->addWidget(answers, 1);
    // A refusal alone stands at the top.
    for (QLabel *label : {verdict, refusal})
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addStretch(0);
    scroll->setWidget(contents);

    connect(slider, &QSlider::valueChanged, this, [this](int week) {
        // A move of the user's; the slider set by refresh() leaves followWorst as it is.
        if (week != shownWeek)
            followWorst = false;
        showWeek(week);
    });
    connect(worst, &QPushButton::clicked, this, [this] {
        followWorst = true;
        if (design.hourly && design.hourly->result)
            slider->setValue(HourlyDays::worstWeek(design.hourly->result->run));
        followWorst = true;
    });

    scroll->viewport()->installEventFilter(this);
    scroll->show();
    outer->activate();
}

bool HourlyTab::eventFilter(QObject *watched, QEvent *event)
{
    // Placed once the resize is through, and only at a size that is seen: a viewport not
    // shown yet has a size of its own.
    if (event->type() == QEvent::Resize && scroll && watched == scroll->viewport() &&
        scroll->viewport()->isVisible())
        QMetaObject::invokeMethod(
            this, [this] { placeHistogram(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void HourlyTab::placeHistogram()
{
    // The viewport's width does not depend on where the histogram goes, but for a vertical
    // scroll bar that only the placement below can bring, so this settles at once.
    const QMargins margins = scroll->widget()->layout()->contentsMargins();
    const int beside = table->sizeHint().width() + tableRow->spacing() +
                       chartSet.histogramView->minimumWidth() + margins.left() + margins.right();
    const auto direction =
        scroll->viewport()->width() >= beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (tableRow->direction() == direction)
        return;
    tableRow->setDirection(direction);
    // Below the table, at least as high as beside it: lower, its labels are shortened.
    chartSet.histogramView->setMinimumHeight(
        direction == QBoxLayout::TopToBottom
            ? std::max(kHistogramMinimum.height(), table->sizeHint().height())
            : kHistogramMinimum.height());
}

void HourlyTab::setDesign(const DesignAssessment &assessment)
{
    design = assessment;
    stale = true;
    if (isVisible()) {
        if (design.hourly && design.hourly->answered())
            refresh();
        else
            emit answersWanted();
    }
}

void HourlyTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!built) {
        build();
        emit contentsBuilt();
    }
    if (!design.hourly || !design.hourly->answered())
        emit answersWanted(); // which brings a design with its answers through setDesign()
    else if (stale)
        refresh();
}

void HourlyTab::refresh()
{
    stale = false;
    const HourlyAssessment &hourly = *design.hourly;
    const bool refused = !hourly.result;
    refusal->setVisible(refused);
    answers->setVisible(!refused);
    if (refused) {
        verdict->setText(tr("This design cannot be followed hour by hour."));
        refusal->setText(tr("Why: %1.").arg(hourly.refusal));
        return;
    }
    const Hourly::Result &result = *hourly.result;
    verdict->setText(DesignFigures::hourlyVerdictText(result.runsForever) + QLatin1Char(' ') +
                     tr("Ride-through from full without light: %1.")
                         .arg(DesignFigures::hoursText(result.rideThrough)));
    const QString periodName = DesignFigures::periodText(result);
    table->horizontalHeaderItem(1)->setText(periodName);
    const std::vector<DesignFigures::Figure> columns[] = {
        DesignFigures::hourlyAnswerFigures(result.run.answers, result.supercapacitor),
        DesignFigures::hourlyAnswerFigures(result.period.answers, result.supercapacitor)};
    // The rows' names follow the storage ("Lowest charge", a supercapacitor's "Lowest
    // voltage").
    for (int r = 0; r < int(columns[0].size()); ++r)
        if (QTableWidgetItem *header = table->verticalHeaderItem(r);
            header && header->text() != columns[0][std::size_t(r)].name)
            header->setText(columns[0][std::size_t(r)].name);
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < int(columns[c].size()); ++r) {
            QTableWidgetItem *item = table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, c, item);
            }
            item->setText(columns[c][std::size_t(r)].text);
        }
    }
    // A column keeps the widest text it has shown, so that the charts around the table do
    // not move from one design to the next as the figures change width.
    table->resizeColumnsToContents();
    bool wider = false;
    for (int c = 0; c < 2; ++c) {
        wider = wider || table->columnWidth(c) > widestColumns[c];
        widestColumns[c] = std::max(widestColumns[c], table->columnWidth(c));
        table->setColumnWidth(c, widestColumns[c]);
    }
    table->resizeRowsToContents();
    if (wider)
        placeHistogram();

    const int weeks = HourlyDays::weekCount(result.run);
    const int week = followWorst ? HourlyDays::worstWeek(result.run)
                                 : std::min(shownWeek, std::max(weeks - 1, 0));
    chartSet.refresh(design.inputs, result, week);
    {
        const QSignalBlocker blocker(slider);
        slider->setRange(0, std::max(weeks - 1, 0));
        slider->setValue(week);
    }
    shownWeek = -1; // the week's label and chart are written anew below
    showWeek(week);
}

void HourlyTab::showWeek(int week)
{
    if (!design.hourly || !design.hourly->result || week == shownWeek)
        return;
    const Hourly::Run &run = design.hourly->result->run;
    if (shownWeek >= 0)
        chartSet.showWeek(design.inputs, run, week);
    shownWeek = week;
    QString text = HourlyCharts::weekName(design.inputs, run, week);
    if (week == HourlyDays::worstWeek(run))
        text += tr(" (the lowest charge)");
    weekLabel->setText(text);
    worst->setEnabled(week != HourlyDays::worstWeek(run));
}
