#pragma once

// Exact values on demand: hovering a bar of the harvest or net chart shows its month and
// value ("Apr: 122.10 mAh", the net with its sign), hovering the trajectory line shows the
// nearest month's charge ("May-2016: 120.00 mAh"). Driven by the charts' own hover
// signals; the charts themselves are left as they are.

#include "resultcharts.h"

#include <QObject>

class ChartToolTips : public QObject
{
    Q_OBJECT

public:
    // Connects to the hover signals of charts' series; `parent` (the window) owns the
    // object, and the charts must live as long as it.
    ChartToolTips(const ResultCharts &charts, QObject *parent);

    // The texts the tool tips show, for tests and for anyone who wants the same wording.
    static QString barText(const QString &month, double value, bool withSign);
    static QString pointText(double msecsSinceEpoch, double charge);

private:
    void showBar(QBarSeries *series, QBarSet *set, QChartView *view, bool withSign, bool entered,
                 int index);
    void showPoint(const QPointF &point, bool entered);

    ResultCharts charts;
};
