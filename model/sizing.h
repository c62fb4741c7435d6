#pragma once

// Answers "how big must it be?" directly: the smallest cell area, or the smallest battery
// capacity, on the form's grid (its decimals) and within the form's range, for which the
// design meets a criterion: it runs for ever (Endurance's decision), or it lasts the 36
// months of the trajectory. Both quantities only ever raise the charge, so each criterion
// is monotone in each and GridSearch finds the exact grid value: each step a full
// computation for the area, the same harvest for the capacity.

#include "energy_balance.h"
#include "scenario.h"

#include <optional>

namespace Sizing {

// What is solved for, with the other inputs as given.
enum class Quantity
{
    CellArea,
    Capacity,
    Capacitance // of a supercapacitor
};

// The input that a quantity is: its record field, its range and its decimals.
const Scenario::NumberInput &input(Quantity quantity);

// What the design must achieve.
enum class Criterion
{
    // The twelve months repeated for ever never bring the battery to its reserve (0 without
    // one) after the start, and the year's net is not negative (Endurance::runsForever).
    RunsForever,
    // No charge at the reserve or below after the start within the 36 months
    // (neverRunsEmpty).
    Lasts36Months
};

struct Solution
{
    // The smallest value that suffices, or nothing when even the range's maximum does not.
    std::optional<double> value;
    // The scenario it was found for: the given inputs with the quantity set to the value
    // found, or to the range's maximum when there is none (to show how far that falls short).
    SimulationInputs inputs;
};

// The month of the computation, or the hour-by-hour run (Hourly), which needs
// Hourly::refusal(inputs) empty.
enum class Resolution
{
    Month,
    Hour
};

Solution solve(const SimulationInputs &inputs, Quantity quantity, Criterion criterion,
               Resolution resolution = Resolution::Month);

// Whether the design meets the criterion at a resolution, from scratch; by the month, for a
// supercapacitor, for its equivalent battery (Supercapacitor::monthlyBattery).
bool meets(const SimulationInputs &inputs, Criterion criterion, Resolution resolution);

// How far the design is from failing to run for ever, in % on a 0.1 % grid: how much all
// light may fall (the cell's power scaled by 1 - light / 100) and how much the application's
// current may rise (scaled by 1 + load / 100, at most kMostLoadRise). Nothing where the
// design does not run for ever as it is.
struct Margins
{
    std::optional<double> light;
    std::optional<double> load;
};

constexpr double kMostLoadRise = 100000; // %

Margins margins(const SimulationInputs &inputs, Resolution resolution);

// `result` must be what EnergyBalance::compute gave for `inputs`.
bool meets(const SimulationInputs &inputs, const SimulationResult &result, Criterion criterion);

// Every charge after index s (the start date's month number, where the initial charge
// stands) is above the empty level (EnergyBalance::runsEmptyAt: the reserve, or 0).
bool neverRunsEmpty(const SimulationInputs &inputs, const SimulationResult &result);

} // namespace Sizing
