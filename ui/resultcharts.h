#pragma once

#include "energy_balance.h"
#include "qtcompat.h"

#include <QDateTime>
#include <QVector>

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

class QVBoxLayout;

// The three result charts of the main window: the battery's charge over 36 months as a
// line against calendar dates, and the monthly harvest and monthly net balance as bars.
// build() makes the charts once; refresh() writes one result into them and scales the
// axes. The pointers own nothing: every object belongs to the window's object tree.
struct ResultCharts
{
    QChartView *trajectoryView = nullptr;
    QChartView *harvestView = nullptr;
    QChartView *netView = nullptr;
    QLineSeries *trajectorySeries = nullptr;
    QBarSeries *harvestSeries = nullptr;
    QBarSet *harvestSet = nullptr;
    QBarSeries *netSeries = nullptr;
    QBarSet *netSet = nullptr;

    // Makes the charts and places them into chartArea: the trajectory on top, the harvest
    // and net bars side by side below it.
    void build(QVBoxLayout *chartArea);

    // Replaces the values of every series with those of result and sets all four axis
    // ranges anew from result and inputs; nothing carries over from earlier calls.
    void refresh(const SimulationResult &result, const SimulationInputs &inputs);

    // The size `view` needs for no label of its chart's axes to be shortened.
    static QSize sizeForLabels(const QChartView *view);

    // Lets the chart of `view` fill its view, with room around the plot only at the top and
    // the sides: the view then needs less room for the same labels.
    static void tighten(QChartView *view);

private:
    // The trajectory's dates, in milliseconds since the epoch, for the start monthsFrom.
    QDateTime monthsFrom;
    QVector<qreal> monthStarts;
};
