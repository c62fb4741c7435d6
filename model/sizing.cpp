#include "sizing.h"

#include "endurance.h"
#include "grid_search.h"
#include "summary.h"

namespace Sizing {

const Scenario::NumberInput &input(Quantity quantity)
{
    return quantity == Quantity::CellArea ? Scenario::kCellArea : Scenario::kBatteryCapacity;
}

Solution solve(const SimulationInputs &inputs, Quantity quantity, Criterion criterion)
{
    const Scenario::NumberInput &sized = input(quantity);
    SimulationInputs trial = inputs;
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
    Solution solution;
    solution.value = value;
    solution.inputs = inputs;
    solution.inputs.*sized.field = value.value_or(sized.range.maximum);
    return solution;
}

bool meets(const SimulationInputs &inputs, const SimulationResult &result, Criterion criterion)
{
    return criterion == Criterion::RunsForever ? Endurance::runsForever(inputs, result)
                                               : neverRunsEmpty(inputs, result);
}

bool neverRunsEmpty(const SimulationInputs &inputs, const SimulationResult &result)
{
    for (int i = Summary::startIndex(inputs) + 1; i < int(kTrajectoryMonths); ++i)
        if (!(result.chargeTrajectory[i] > 0))
            return false;
    return true;
}

} // namespace Sizing
