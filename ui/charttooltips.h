#pragma once

// Exact values on demand: hovering a bar of the harvest or net chart shows its month and
// value ("Apr: 122.10 mAh", the net with its sign), hovering the trajectory line shows the
// nearest month's charge ("May-2016: 120.00 mAh"). Driven by the charts' own hover
// signals; the charts themselves are left as they are. A tip stays while the mouse rests on
// its bar or point and goes when the mouse leaves it.

#include "resultcharts.h"

#include <QObject>
#include <QPointer>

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

protected:
    // Keeps the tip when the toolkit's own tool-tip event for the view comes: the scene has
    // no tip of its own and would hide it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(QChartView *view, const QString &text);
    void hide();
    void showBar(QBarSeries *series, QBarSet *set, QChartView *view, bool withSign, bool entered,
                 int index);
    void showPoint(const QPointF &point, bool entered);

    ResultCharts charts;
    QPointer<QChartView> tipView; // where the tip shows now, if it does
    QString tipText;
};
