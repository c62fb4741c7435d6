#pragma once

// The charts of the Hour-by-hour tab: the charge over one week with the harvest drawn behind
// it, the lowest and highest charge of every day over the 36 months, and the time spent at
// each tenth of the capacity, for the 36 months and for the repeating period. build() makes
// them once; refresh() writes an assessment's hour-by-hour answers into them and showWeek()
// a week of its run. The pointers own nothing: every object belongs to its view.

#include "assessment.h"
#include "qtcompat.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

struct HourlyCharts
{
    QChartView *weekView = nullptr;
    QChartView *dailyView = nullptr;
    QChartView *histogramView = nullptr;

    QLineSeries *weekCharge = nullptr;
    QLineSeries *weekHarvest = nullptr; // the upper edge of the light's area
    QAreaSeries *weekLight = nullptr;
    QCategoryAxis *weekDays = nullptr;
    QLineSeries *dailyLowest = nullptr;
    QLineSeries *dailyHighest = nullptr;
    QAreaSeries *histogramRun = nullptr; // the bins as steps
    QAreaSeries *histogramPeriod = nullptr;

    // How the week's days are named on its axis; shorter where a chart is narrow.
    QString dayFormat = QStringLiteral("ddd d MMM");

    void build();
    // The answers of `result` for `inputs`; the week chart shows `week`.
    void refresh(const SimulationInputs &inputs, const Hourly::Result &result, int week);
    void showWeek(const SimulationInputs &inputs, const Hourly::Run &run, int week);

    enum class Which
    {
        Week,
        Daily,
        Histogram
    };
    // One chart drawn alone at `size`, off the screen, as the tab would show it there.
    static void render(QPainter &painter, const QSizeF &size, Which which,
                       const SimulationInputs &inputs, const Hourly::Result &result, int week);

    // The week's place and dates, "Week 3 of 133: Wed 2016-06-15 to Tue 2016-06-21".
    static QString weekName(const SimulationInputs &inputs, const Hourly::Run &run, int week);

    // A supercapacitor's charts show its voltage.
    static QString weekTitle(bool voltage = false);
    static QString dailyTitle(bool voltage = false);
    static QString histogramTitle();
    static QString histogramAxisTitle(bool voltage = false);
    // The bins' names for data, "0-10" to "90-100" (% of the capacity).
    static QStringList binNames();

private:
    void showLevelsAs(bool voltage);
    double levelTop(const SimulationInputs &inputs) const;

    bool voltage = false; // the levels drawn are a supercapacitor's voltages
    QDate daysFrom;
    QVector<qreal> dayTimes; // the daily chart's days, from daysFrom

public:
    // What each chart shows as CSV, numbers in the shortest text that reads back exactly.
    static QString weekCsv(const Hourly::Run &run, int week);
    static QString dailyCsv(const SimulationInputs &inputs, const Hourly::Run &run);
    static QString histogramCsv(const Hourly::Result &result);
};
