#pragma once

// How the result charts scale their value axes: each bound is the next whole step above
// the largest value, so the tallest bar or the full battery never touches the frame.

#include "energy_balance.h"

namespace ChartScale {

// step × trunc(value / step) + step, as an int. The bound is formed in double precision
// and held inside the int range; a value that is not finite counts as 0, and a step of 0
// gives 0.
int boundAbove(double value, int step);

// Upper bound of the harvest chart (its lower bound is 0): from the largest harvest.
int harvestUpper(const MonthlyValues &monthlyHarvest);

// The net chart runs from -bound to +bound, from whichever of the deepest deficit or the
// largest surplus is larger.
int netBound(const MonthlyValues &monthlyNet);

// Upper bound of the trajectory chart (its lower bound is 0): from the capacity alone.
// A negative capacity, which the form cannot give, counts as 0.
int trajectoryUpper(double batteryCapacity);

} // namespace ChartScale
