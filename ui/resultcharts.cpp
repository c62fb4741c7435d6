#include "resultcharts.h"

#include "chart_scale.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QDateTimeAxis>

namespace {

// English whatever the desktop's language, so the time axis reads "Jan-2016".
QLocale chartLocale()
{
    return QLocale(QLocale::English, QLocale::AnyCountry);
}

QStringList monthCategories()
{
    return {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

// Puts axis in place of the horizontal axis that createDefaultAxes() gave the series.
void replaceHorizontalAxis(QChart *chart, QAbstractSeries *series, QAbstractAxis *axis)
{
    const auto defaults = chart->axes(Qt::Horizontal, series);
    for (QAbstractAxis *old : defaults) {
        chart->removeAxis(old);
        delete old;
    }
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
}

QAbstractAxis *axisOf(QAbstractSeries *series, Qt::Orientation orientation)
{
    return series->chart()->axes(orientation, series).value(0);
}

// Writes twelve values into set: appended the first time, replaced in place afterwards,
// so the bars keep their identity and the set never grows past twelve.
void writeMonths(QBarSet *set, const MonthlyValues &values)
{
    const int count = set->count();
    for (int i = 0; i < int(values.size()); ++i) {
        if (count < 1)
            set->append(values[i]);
        else
            set->replace(i, values[i]);
    }
}

QDateTime startOfYear(const QDate &date)
{
    return QDateTime(QDate(date.year(), 1, 1), QTime(0, 0), Qt::LocalTime);
}

} // namespace

void ResultCharts::build(QVBoxLayout *chartArea)
{
    trajectorySeries = new QLineSeries;
    harvestSeries = new QBarSeries;
    harvestSet = new QBarSet(QString());
    harvestSeries->append(harvestSet);
    netSeries = new QBarSeries;
    netSet = new QBarSet(QString());
    netSeries->append(netSet);

    trajectoryView = new QChartView;
    QChart *trajectoryChart = trajectoryView->chart();
    trajectoryChart->legend()->hide();
    trajectoryChart->addSeries(trajectorySeries);
    trajectoryChart->createDefaultAxes();
    trajectoryChart->setTitle(QStringLiteral("Battery charge over 3 years (mAh)"));
    auto *timeAxis = new QDateTimeAxis;
    trajectoryChart->setLocale(chartLocale());
    timeAxis->setFormat(QStringLiteral("MMM-yyyy"));
    timeAxis->setTickCount(14);
    replaceHorizontalAxis(trajectoryChart, trajectorySeries, timeAxis);
    trajectoryView->setRenderHint(QPainter::Antialiasing);
    chartArea->addWidget(trajectoryView);

    harvestView = new QChartView;
    QChart *harvestChart = harvestView->chart();
    harvestChart->legend()->hide();
    harvestChart->addSeries(harvestSeries);
    harvestChart->createDefaultAxes();
    harvestChart->setTitle(QStringLiteral("Output capacity extracted by month (mAh)"));
    harvestChart->setLocale(chartLocale());
    const QStringList months = monthCategories();
    auto *harvestMonths = new QBarCategoryAxis;
    harvestMonths->append(months);
    replaceHorizontalAxis(harvestChart, harvestSeries, harvestMonths);
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(harvestView);

    netView = new QChartView;
    QChart *netChart = netView->chart();
    netChart->legend()->hide();
    netChart->addSeries(netSeries);
    netChart->createDefaultAxes();
    netChart->setTitle(QStringLiteral("Resulting capacity by month (mAh)"));
    netChart->setLocale(chartLocale());
    auto *netMonths = new QBarCategoryAxis;
    netMonths->append(months);
    replaceHorizontalAxis(netChart, netSeries, netMonths);
    barRow->addWidget(netView);
    chartArea->addLayout(barRow);
}

void ResultCharts::refresh(const SimulationResult &result, const SimulationInputs &inputs)
{
    writeMonths(harvestSet, result.monthlyHarvest);
    axisOf(harvestSeries, Qt::Vertical)
        ->setRange(0, ChartScale::harvestUpper(result.monthlyHarvest));

    writeMonths(netSet, result.monthlyNet);
    const int netBound = ChartScale::netBound(result.monthlyNet);
    axisOf(netSeries, Qt::Vertical)->setRange(-netBound, netBound);

    // Calendar months, not equal steps: every point stands on local midnight of the first
    // of its month, across daylight-saving changes too.
    trajectorySeries->clear();
    const QDateTime start = startOfYear(inputs.startDate);
    QDateTime t = start;
    for (double charge : result.chargeTrajectory) {
        trajectorySeries->append(double(t.toMSecsSinceEpoch()), charge);
        t = t.addMonths(1);
    }
    axisOf(trajectorySeries, Qt::Vertical)
        ->setRange(0, ChartScale::trajectoryUpper(inputs.batteryCapacity));
    axisOf(trajectorySeries, Qt::Horizontal)->setRange(start, start.addYears(3));
}
