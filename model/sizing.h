#pragma once

// Answers "how big must it be?" directly: the smallest cell area, or the smallest battery
// capacity, on the form's grid (its decimals) and within the form's range, for which the
// battery never runs empty once the application has started. Both quantities only ever
// raise the charge, so the condition is monotone in each and a bisection finds the exact
// grid value in about 25 steps: each a full computation for the area, a new trajectory
// from the same harvest for the capacity.

#include "energy_balance.h"
#include "scenario.h"

#include <optional>

namespace Sizing {

// What is solved for, with the other inputs as given.
enum class Quantity
{
    CellArea,
    Capacity
};

// The input that a quantity is: its record field, its range and its decimals.
const Scenario::NumberInput &input(Quantity quantity);

struct Solution
{
    // The smallest value that suffices, or nothing when even the range's maximum does not.
    std::optional<double> value;
    // The scenario it was found for: the given inputs with the quantity set to the value
    // found, or to the range's maximum when there is none (to show how far that falls short).
    SimulationInputs inputs;
};

Solution solve(const SimulationInputs &inputs, Quantity quantity);

// Every charge after index s (the start date's month number, where the initial charge
// stands) is above 0.
bool neverRunsEmpty(const SimulationInputs &inputs, const SimulationResult &result);

} // namespace Sizing
