#pragma once

// Answers "how big must it be?" directly: the smallest cell area, or the smallest battery
// capacity, on the form's 0.01 grid and within the form's range, for which the battery
// never runs empty once the application has started. Both quantities only ever raise the
// charge, so the condition is monotone in each and a bisection over EnergyBalance::compute
// finds the exact grid value in about 25 computations.

#include "energy_balance.h"

#include <optional>

namespace Sizing {

// The form's range of each quantity; both fields keep two decimals.
constexpr double kMaxCellArea = 100000; // cm²
constexpr double kMaxCapacity = 10000;  // mAh
constexpr double kGridStep = 0.01;

// Every charge after index s (the start date's month number, where the initial charge
// stands) is above 0.
bool neverRunsEmpty(const SimulationInputs &inputs, const SimulationResult &result);

// The smallest value, with the other inputs as given, or nothing when even the range's
// maximum does not keep the battery from running empty.
std::optional<double> smallestCellArea(const SimulationInputs &inputs);
std::optional<double> smallestCapacity(const SimulationInputs &inputs);

} // namespace Sizing
