#pragma once

// The result charts as a picture, drawn off screen on white by the window's own chart code:
// the three laid out as in the window (the trajectory across the top, harvest and net side
// by side below), or one chart alone, optionally with a caption line that names the inputs.
// Before anything is painted the charts are laid out and the text items of their scenes
// read, so that a caller learns which titles and labels the size made the charts shorten.
// Everything here needs a QApplication (any platform; offscreen will do).

#include "energy_balance.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QStringList>

#include <optional>

class QPainter;

namespace ChartImage {

enum class Charts
{
    All,
    Trajectory,
    Harvest,
    Net
};

struct Request
{
    SimulationInputs inputs;
    SimulationResult result; // what EnergyBalance::compute gave for inputs
    QSize size;              // logical pixels
    Charts charts = Charts::All;
    qreal scale = 1; // image pixels per logical pixel
    // The charts' titles and axis labels (and the caption) in this font instead of the
    // toolkit's.
    std::optional<QFont> font;
    qreal lineWidth = 0;  // of the trajectory's line, logical pixels; 0 keeps the chart's own
    bool caption = false; // a line below the charts that names the inputs
};

struct Picture
{
    QImage image;       // size × scale pixels
    QStringList titles; // of the charts drawn: trajectory, harvest, net
    // Every title and axis label as the charts drew it, chart after chart, and those of them
    // that the charts shortened for want of room.
    QStringList texts;
    QStringList shortened;
};

Picture draw(const Request &request);

// Paints what draw() would into `painter` (an image, a drawing, a window) at the request's
// size, ignoring its scale; returns the labels shortened.
QStringList render(QPainter &painter, const Request &request);
// What draw() would report as shortened, without painting.
QStringList shortenedLabels(const Request &request);

// The narrowest width, at the request's height, at which no title or label is shortened
// (searched from the request's width up); 0 when not even maxWidth is enough.
int fullLabelWidth(const Request &request, int maxWidth);

// Every input with its label, value and unit, as the vocabulary names them:
// "Consumption 130.00 µA · Battery voltage 3.00 V · … · Technology Monocrystaline Silicon".
// The device's own inputs show where they are given: the load's average in place of the
// consumption, the storage inputs that are not at their defaults, a custom profile or cell
// by its name.
QString caption(const SimulationInputs &inputs);

} // namespace ChartImage
