#include "sizing.h"

#include "endurance.h"
#include "grid_search.h"
#include "hourly.h"
#include "summary.h"
#include "supercapacitor.h"

namespace Sizing {

const Scenario::NumberInput &input(Quantity quantity)
{
    switch (quantity) {
    case Quantity::CellArea:
        return Scenario::kCellArea;
    case Quantity::Capacity:
        return Scenario::kBatteryCapacity;
    case Quantity::Capacitance:
        return Scenario::kCapacitance;
    }
    return Scenario::kCellArea;
}

namespace {

// The design at the value found, or at the range's maximum where none suffices.
Solution found(const SimulationInputs &inputs, const Scenario::NumberInput &sized,
               std::optional<double> value)
{
    Solution solution;
    solution.value = value;
    solution.inputs = inputs;
    solution.inputs.*sized.field = value.value_or(sized.range.maximum);
    return solution;
}

} // namespace

Solution solve(const SimulationInputs &inputs, Quantity quantity, Criterion criterion,
               Resolution resolution)
{
    const Scenario::NumberInput &sized = input(quantity);
    SimulationInputs trial = inputs;
    // Hour by hour, and for a supercapacitor (whose equivalent battery every trial makes
    // anew), each trial is a full run.
    if (resolution == Resolution::Hour || Supercapacitor::isUsed(inputs)) {
        return found(inputs, sized, GridSearch::smallest(sized, [&](double value) {
                         trial.*sized.field = value;
                         return meets(trial, criterion, resolution);
                     }));
    }
    // The capacity changes only the trajectory, so the harvest is computed once for it;
    // "runs for ever" does not read the trajectory at all.
    SimulationResult result = EnergyBalance::compute(inputs);
    const std::optional<double> value = GridSearch::smallest(sized, [&](double value) {
        trial.*sized.field = value;
        if (quantity == Quantity::CellArea)
            result = EnergyBalance::compute(trial);
        else if (criterion == Criterion::Lasts36Months)
            result.chargeTrajectory = EnergyBalance::chargeTrajectory(trial, result);
        return meets(trial, result, criterion);
    });
    return found(inputs, sized, value);
}

bool meets(const SimulationInputs &inputs, const SimulationResult &result, Criterion criterion)
{
    return criterion == Criterion::RunsForever ? Endurance::runsForever(inputs, result)
                                               : neverRunsEmpty(inputs, result);
}

bool meets(const SimulationInputs &inputs, Criterion criterion, Resolution resolution)
{
    if (resolution == Resolution::Hour)
        return criterion == Criterion::RunsForever ? Hourly::runsForever(inputs)
                                                   : Hourly::lasts36Months(inputs);
    if (Supercapacitor::isUsed(inputs)) {
        const SimulationInputs battery = Supercapacitor::monthlyBattery(inputs);
        return meets(battery, EnergyBalance::compute(battery), criterion);
    }
    return meets(inputs, EnergyBalance::compute(inputs), criterion);
}

Margins margins(const SimulationInputs &inputs, Resolution resolution)
{
    // Both searches look for the first tenth of a per cent at which the design fails; the
    // condition holds up to it and fails from it on, as both scalings only lower the charge.
    auto margin = [&](long most, auto scaled) -> std::optional<double> {
        const std::optional<long> failing = GridSearch::smallestIndex(0, most, [&](long k) {
            return !meets(scaled(double(k) / 10), Criterion::RunsForever, resolution);
        });
        if (failing && *failing == 0)
            return std::nullopt;
        return double(failing ? *failing - 1 : most) / 10;
    };
    Margins result;
    result.light = margin(1000, [&](double percent) {
        SimulationInputs trial = inputs;
        trial.cellArea = inputs.cellArea * (1 - percent / 100);
        return trial;
    });
    result.load = margin(long(kMostLoadRise * 10), [&](double percent) {
        SimulationInputs trial = inputs;
        trial.consumption = EnergyBalance::applicationCurrent(inputs) * (1 + percent / 100);
        trial.load.clear();
        return trial;
    });
    return result;
}

bool neverRunsEmpty(const SimulationInputs &inputs, const SimulationResult &result)
{
    const double empty = EnergyBalance::emptyLevel(inputs);
    for (int i = Summary::startIndex(inputs) + 1; i < int(kTrajectoryMonths); ++i)
        if (EnergyBalance::runsEmptyAt(result.chargeTrajectory[i], empty))
            return false;
    return true;
}

} // namespace Sizing
