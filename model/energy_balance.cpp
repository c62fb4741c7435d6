#include "energy_balance.h"

namespace EnergyBalance {

namespace {

// The trajectory written in place, so that compute copies nothing.
void fillTrajectory(const SimulationInputs &inputs, const SimulationResult &result,
                    Trajectory &charge)
{
    // The initial charge stands at index s, the month after the start month, because the
    // month number counts from 1 and the index from 0. Only later months are held at 0;
    // every month is held at the capacity.
    const MonthStep step = monthStep(inputs, result);
    const double capacity = inputs.batteryCapacity;
    const int s = inputs.startDate.month();
    const int months = int(kTrajectoryMonths);
    int i = 0;
    for (; i < s && i < months; ++i)
        charge[i] = 0 > capacity ? capacity : 0;
    if (i < months) {
        charge[i] = inputs.initialCharge > capacity ? capacity : inputs.initialCharge;
        for (++i; i < months; ++i)
            charge[i] = step.next(charge[i - 1], result.monthlyHarvest[i % kMonthCount]);
    }
}

} // namespace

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

    fillTrajectory(inputs, result, result.chargeTrajectory);
    return result;
}

Trajectory chargeTrajectory(const SimulationInputs &inputs, const SimulationResult &result)
{
    Trajectory charge;
    fillTrajectory(inputs, result, charge);
    return charge;
}

} // namespace EnergyBalance
