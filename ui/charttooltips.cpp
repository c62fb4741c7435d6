/*
 * Turns the charts' hover signals into tool tips with exact values. A signal with the mouse on a
 * bar or the line leads through showBar() or showPoint() to a text and then to show(); leaving, or
 * a hover with nothing to name, leads to hide(). Both keep tipView and tipText in step with the
 * tip on screen, and eventFilter() relies on that pair to put the same tip up again.
 */
#include "charttooltips.h"

#include <QCursor>
#include <QDateTime>
#include <QHelpEvent>
#include <QLocale>
#include <QToolTip>
#include <QtCharts/QBarCategoryAxis>

#include <cmath>

namespace {

// Long enough for any look at a bar: the tip goes when the mouse leaves, not on a timer.
constexpr int kTipDisplayMs = 24 * 3600 * 1000;

QString mAh(double value, bool withSign)
{
    // Two decimals for every value. With withSign, 5 becomes "+5.00 mAh" and zero "+0.00 mAh",
    // while a negative number already brings its minus.
    const QString number = QString::number(value, 'f', 2);
    return (withSign && !number.startsWith(QLatin1Char('-')) ? QStringLiteral("+") : QString()) +
           number + QStringLiteral(" mAh");
}

// The month name that the bar's category axis shows under it.
QString categoryOf(QBarSeries *series, int index)
{
    // Without a horizontal category axis on the series the name is empty, and the tip then starts
    // with the colon.
    const auto axes = series->chart()->axes(Qt::Horizontal, series);
    auto *categories = axes.isEmpty() ? nullptr : qobject_cast<QBarCategoryAxis *>(axes.first());
    return categories ? categories->at(index) : QString();
}

} // namespace

ChartToolTips::ChartToolTips(const ResultCharts &charts, QObject *parent)
    : QObject(parent), charts(charts)
{
    // The parameter hides the member of the same name, so the lambdas write this->charts to reach
    // the object's own copy, which is still there when a signal comes later.
    connect(charts.harvestSet, &QBarSet::hovered, this, [this](bool entered, int index) {
        showBar(this->charts.harvestSeries, this->charts.harvestSet, this->charts.harvestView,
                false, entered, index);
    });
    connect(charts.netSet, &QBarSet::hovered, this, [this](bool entered, int index) {
        showBar(this->charts.netSeries, this->charts.netSet, this->charts.netView, true, entered,
                index);
    });
    connect(charts.trajectorySeries, &QLineSeries::hovered, this, &ChartToolTips::showPoint);
    // A chart view is a scroll area, and its mouse and help events arrive at the viewport, so the
    // filter has to sit there and not on the view.
    for (QChartView *view : {charts.trajectoryView, charts.harvestView, charts.netView})
        view->viewport()->installEventFilter(this);
}

bool ChartToolTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip && tipView && watched == tipView->viewport()) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tipText, tipView, QRect(),
                           kTipDisplayMs);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ChartToolTips::show(QChartView *view, const QString &text)
{
    tipView = view;
    tipText = text;
    QToolTip::showText(QCursor::pos(), text, view, QRect(), kTipDisplayMs);
}

void ChartToolTips::hide()
{
    // With tipView cleared, the filter lets the next tool-tip event through to the view.
    tipView.clear();
    tipText.clear();
    QToolTip::hideText();
}

QString ChartToolTips::barText(const QString &month, double value, bool withSign)
{
    return month + QStringLiteral(": ") + mAh(value, withSign);
}

QString ChartToolTips::pointText(double msecsSinceEpoch, double charge)
{
    // The month is that of the local time zone, and its name is English whatever the system's
    // language.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(msecsSinceEpoch), Qt::LocalTime);
    return QLocale(QLocale::English, QLocale::AnyCountry)
               .toString(when, QStringLiteral("MMM-yyyy")) +
           QStringLiteral(": ") + mAh(charge, false);
}

void ChartToolTips::showBar(QBarSeries *series, QBarSet *set, QChartView *view, bool withSign,
                            bool entered, int index)
{
    if (!entered || index < 0 || index >= set->count()) {
        hide();
        return;
    }
    show(view, barText(categoryOf(series, index), set->at(index), withSign));
}

// The line reports where on it the mouse is; the tip names the point nearest in time.
void ChartToolTips::showPoint(const QPointF &point, bool entered)
{
    const int count = charts.trajectorySeries->count();
    if (!entered || count == 0) {
        hide();
        return;
    }
    // A linear search by x alone. The comparison is strict, so halfway between two points the
    // earlier one stays: with points at 0 and 10, a mouse at 5 gives the first.
    int nearest = 0;
    for (int i = 1; i < count; ++i) {
        if (std::abs(charts.trajectorySeries->at(i).x() - point.x()) <
            std::abs(charts.trajectorySeries->at(nearest).x() - point.x()))
            nearest = i;
    }
    const QPointF p = charts.trajectorySeries->at(nearest);
    show(charts.trajectoryView, pointText(p.x(), p.y()));
}
