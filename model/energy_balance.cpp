#include "energy_balance.h"

#include <cmath>
#include <limits>

namespace {

// Products of huge but finite inputs can overflow. Holding them at the largest double
// keeps every result finite; finite values pass unchanged, so ordinary inputs give
// exactly the plain arithmetic.
double saturated(double value)
{
    constexpr double largest = std::numeric_limits<double>::max();
    if (value > largest)
        return largest;
    if (value < -largest)
        return -largest;
    return value;
}

} // namespace

namespace EnergyBalance {

SimulationResult compute(const SimulationInputs &inputs)
{
    const TableView<double> yields = ReferenceData::technologyYields(inputs.technologyId);
    const TableView<CategoryValues> hours = ReferenceData::profileHours(inputs.profileId);
    const TableView<double> efficiency = ReferenceData::converterEfficiency();

    // A battery at 0 V or below takes no current, and neither does an unknown technology.
    // An unknown profile counts as zero hours. Zeros keep the loops below at a fixed length.
    std::array<double, kCategoryCount> current{}; // µA per category
    if (inputs.batteryVoltage > 0 && yields.size() == kCategoryCount) {
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            current[c] =
                saturated((inputs.cellArea * yields[c]) * efficiency[c] / inputs.batteryVoltage);
    }
    static constexpr IlluminationProfile noHours{};
    const CategoryValues *monthHours = hours.size() == kMonthCount ? hours.begin() : noHours.data();

    // The terms of one month share the sign of the cell area, so an overflowing sum is
    // infinite, never NaN, and saturates.
    SimulationResult result;
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        double harvest = 0;
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            harvest += current[c] * monthHours[m][c] / 1000;
        result.monthlyHarvest[m] = saturated(harvest);
    }

    result.monthlyConsumption = saturated(inputs.consumption * kHoursPerMonth / 1000);

    for (std::size_t m = 0; m < kMonthCount; ++m)
        result.monthlyNet[m] = saturated(result.monthlyHarvest[m] - result.monthlyConsumption);

    // The initial charge stands at index s, the month after the start month, because the
    // month number counts from 1 and the index from 0. Only later months are held at 0;
    // every month is held at the capacity.
    const int s = inputs.startDate.month();
    for (int i = 0; i < int(kTrajectoryMonths); ++i) {
        double value;
        if (i < s) {
            value = 0;
        } else if (i == s) {
            value = inputs.initialCharge;
        } else {
            value = saturated(
                saturated(result.chargeTrajectory[i - 1] + result.monthlyHarvest[i % kMonthCount]) -
                result.monthlyConsumption);
            if (value < 0)
                value = 0;
        }
        if (value > inputs.batteryCapacity)
            value = inputs.batteryCapacity;
        result.chargeTrajectory[i] = value;
    }
    return result;
}

} // namespace EnergyBalance
