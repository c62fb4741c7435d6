#pragma once

// The note's figures: the window's charts, drawn by the shared chart code at the size they
// take on paper, in a condensed face so that every date of the time axis has room. A figure
// is drawn at whatever resolution lets its text read at kTextPoints on paper with no title
// or label shortened, and its pixels are then as fine as print needs.

#include "chartimage.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace Figures {

constexpr double kTextPoints = 7.2; // the charts' titles and labels on paper
constexpr double kLinePoints = 1;   // the trajectory's line on paper
constexpr double kPrintDpi = 300;   // pixels per inch of the pictures

struct Spec
{
    ChartImage::Charts chart;
    double widthMm;
    double heightMm;
};

// On paper: the two bar charts side by side, the trajectory across the text's width.
constexpr Spec kHarvest{ChartImage::Charts::Harvest, 82, 58};
constexpr Spec kNet{ChartImage::Charts::Net, 82, 58};
constexpr Spec kTrajectory{ChartImage::Charts::Trajectory, 168, 72};

struct Figure
{
    QImage image;
    QString title;      // the chart's own title
    QStringList texts;  // every title and axis label as drawn
    double widthMm = 0; // on paper
    double textPoints = 0;
};

// Draws one chart of the example; on failure returns an empty image and says why.
Figure draw(const Spec &spec, const SimulationInputs &inputs, const SimulationResult &result,
            QString *problem);

// The width of a figure in the document's pixels, which rich text measures at the screen's
// resolution whatever the page's.
int documentWidth(double widthMm);

} // namespace Figures
