#include "sizing.h"

#include "summary.h"

#include <cmath>

namespace {

// Grid points are whole multiples of the last decimal: k / 100 for two decimals is the
// double nearest to the two-decimal value, the same double that parsing its text gives.
double gridScale(const Scenario::NumberInput &input)
{
    return std::pow(10.0, input.range.decimals);
}

// The smallest k in [lo, hi] for which holds(k), given that holds is monotone; nothing when
// not even holds(hi).
template <typename Holds> std::optional<long> smallest(long lo, long hi, Holds holds)
{
    if (holds(lo))
        return lo;
    if (!holds(hi))
        return std::nullopt;
    // The condition fails at lo and holds at hi.
    while (hi - lo > 1) {
        const long mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

} // namespace

namespace Sizing {

const Scenario::NumberInput &input(Quantity quantity)
{
    return quantity == Quantity::CellArea ? Scenario::kCellArea : Scenario::kBatteryCapacity;
}

Solution solve(const SimulationInputs &inputs, Quantity quantity)
{
    const Scenario::NumberInput &sized = input(quantity);
    const double scale = gridScale(sized);
    SimulationInputs trial = inputs;
    // The capacity changes only the trajectory, so the harvest is computed once for it.
    SimulationResult result = EnergyBalance::compute(inputs);
    auto holds = [&](long k) {
        trial.*sized.field = double(k) / scale;
        if (quantity == Quantity::CellArea)
            result = EnergyBalance::compute(trial);
        else
            result.chargeTrajectory = EnergyBalance::chargeTrajectory(trial, result);
        return neverRunsEmpty(trial, result);
    };
    const std::optional<long> k = smallest(std::lround(sized.range.minimum * scale),
                                           std::lround(sized.range.maximum * scale), holds);
    Solution solution;
    solution.value = k ? std::optional<double>(double(*k) / scale) : std::nullopt;
    solution.inputs = inputs;
    solution.inputs.*sized.field = k ? *solution.value : sized.range.maximum;
    return solution;
}

bool neverRunsEmpty(const SimulationInputs &inputs, const SimulationResult &result)
{
    for (int i = Summary::startIndex(inputs) + 1; i < int(kTrajectoryMonths); ++i)
        if (!(result.chargeTrajectory[i] > 0))
            return false;
    return true;
}

} // namespace Sizing
