#include "sizing.h"

#include "summary.h"

#include <cmath>

namespace {

// Grid points are whole hundredths; k / 100 is the double nearest to the two-decimal
// value, the same double that parsing its text gives.
double gridValue(long k)
{
    return double(k) / 100;
}

template <typename Apply>
std::optional<double> smallestOnGrid(const SimulationInputs &inputs, double maximum, Apply apply)
{
    auto holds = [&](long k) {
        SimulationInputs trial = inputs;
        apply(trial, gridValue(k));
        return Sizing::neverRunsEmpty(trial, EnergyBalance::compute(trial));
    };
    long lo = 0;
    long hi = std::lround(maximum * 100);
    if (holds(lo))
        return gridValue(lo);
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
    return gridValue(hi);
}

} // namespace

namespace Sizing {

bool neverRunsEmpty(const SimulationInputs &inputs, const SimulationResult &result)
{
    for (int i = Summary::startIndex(inputs) + 1; i < int(kTrajectoryMonths); ++i)
        if (!(result.chargeTrajectory[i] > 0))
            return false;
    return true;
}

std::optional<double> smallestCellArea(const SimulationInputs &inputs)
{
    return smallestOnGrid(inputs, kMaxCellArea,
                          [](SimulationInputs &trial, double value) { trial.cellArea = value; });
}

std::optional<double> smallestCapacity(const SimulationInputs &inputs)
{
    return smallestOnGrid(inputs, kMaxCapacity, [](SimulationInputs &trial, double value) {
        trial.batteryCapacity = value;
    });
}

} // namespace Sizing
