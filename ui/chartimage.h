#pragma once

// The three result charts as a picture: the window's chart code, laid out as in the
// window (the trajectory across the top, harvest and net side by side below), drawn
// off screen on white.

#include "energy_balance.h"

#include <QImage>
#include <QSize>

namespace ChartImage {

// Needs a QApplication (any platform, offscreen will do).
QImage render(const SimulationInputs &inputs, const SimulationResult &result, const QSize &size);

} // namespace ChartImage
