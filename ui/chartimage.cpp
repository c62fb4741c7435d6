#include "chartimage.h"

#include "resultcharts.h"

#include <QVBoxLayout>
#include <QWidget>

namespace ChartImage {

QImage render(const SimulationInputs &inputs, const SimulationResult &result, const QSize &size)
{
    // The chart group's margins and spacing around the charts, on white paper.
    QWidget canvas;
    canvas.setAutoFillBackground(true);
    QPalette palette = canvas.palette();
    palette.setColor(QPalette::Window, Qt::white);
    canvas.setPalette(palette);
    auto *outer = new QVBoxLayout(&canvas);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *chartArea = new QVBoxLayout;
    chartArea->setSpacing(6);
    outer->addLayout(chartArea);

    ResultCharts charts;
    charts.build(chartArea);
    charts.refresh(result, inputs);

    // Never shown: render() lays the widgets out and sends the pending resize events.
    canvas.resize(size);
    outer->activate();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    canvas.render(&image);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace ChartImage
