#pragma once

// The feasibility map as a picture: the window's map drawing (title, legend, labelled
// logarithmic axes, the cells coloured by outcome, the design marked), drawn off screen on
// white.

#include "endurance.h"

#include <QImage>
#include <QSize>

namespace MapImage {

// Needs a QApplication (any platform, offscreen will do). `design` is the scenario the map
// was made around: its cell area and capacity are marked where they lie.
QImage render(const Endurance::FeasibilityMap &map, const SimulationInputs &design,
              const QSize &size);

} // namespace MapImage
