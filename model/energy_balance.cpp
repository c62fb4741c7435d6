#include "energy_balance.h"

#include <algorithm>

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

double applicationCurrent(const SimulationInputs &inputs)
{
    if (inputs.load.empty())
        return inputs.consumption;
    const std::optional<double> average = Load::averageCurrent(inputs.load);
    return average ? *average : inputs.consumption;
}

SimulationResult compute(const SimulationInputs &inputs)
{
    // The device's own profile or cell takes the place of the chosen table. A negative value
    // in it, which no check lets through, counts as 0: then, as with the built-in tables,
    // the terms of a month share the sign of the cell area.
    auto ownTable = [](auto table) {
        for (auto &value : table)
            value = std::max(value, 0.0);
        return table;
    };
    CellTechnology ownYields; // filled only when there is a table of the device's own
    IlluminationProfile ownHours;
    TableView<double> yields = ReferenceData::technologyYields(inputs.technologyId);
    TableView<CategoryValues> hours = ReferenceData::profileHours(inputs.profileId);
    if (inputs.customTechnology) {
        ownYields = ownTable(inputs.customTechnology->yields);
        yields = TableView<double>(ownYields);
    }
    if (inputs.customProfile) {
        for (std::size_t m = 0; m < kMonthCount; ++m)
            ownHours[m] = ownTable(inputs.customProfile->hours[m]);
        hours = TableView<CategoryValues>(ownHours);
    }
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
    // infinite, never NaN, and saturates. Of the converter's charge the battery stores a
    // fraction in [0, 1], exactly all of it at 100 %, which keeps it finite.
    const double stored = percentFraction(inputs.chargeEfficiency);
    SimulationResult result;
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        double harvest = 0;
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            harvest += current[c] * monthHours[m][c] / 1000;
        result.monthlyHarvest[m] = stored * saturated(harvest);
    }

    // Adding a standby current of 0 would turn a consumption of -0 into +0: it is left out.
    const double average = applicationCurrent(inputs);
    const double drawn = inputs.standbyCurrent == 0 ? average : average + inputs.standbyCurrent;
    result.monthlyConsumption = saturated(drawn * kHoursPerMonth / 1000);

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
