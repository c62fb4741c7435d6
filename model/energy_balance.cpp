#include "energy_balance.h"

#include "schedule.h"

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

CategoryValues categoryCurrents(const SimulationInputs &inputs)
{
    // The device's own cell takes the place of the chosen table. A negative yield in it,
    // which no check lets through, counts as 0: then, as with the built-in tables, the
    // currents share the sign of the cell area.
    CellTechnology ownYields;
    TableView<double> yields = ReferenceData::technologyYields(inputs.technologyId);
    if (inputs.customTechnology) {
        ownYields = inputs.customTechnology->yields;
        for (double &value : ownYields)
            value = std::max(value, 0.0);
        yields = TableView<double>(ownYields);
    }
    const TableView<double> efficiency = ReferenceData::converterEfficiency();

    // A battery at 0 V or below takes no current, and neither does an unknown technology.
    // Below the chip's minimum input power a category harvests nothing; at the default 0
    // the test is left out, so the currents stay exactly as they are without it.
    CategoryValues current{}; // µA per category
    if (inputs.batteryVoltage > 0 && yields.size() == kCategoryCount) {
        for (std::size_t c = 0; c < kCategoryCount; ++c) {
            const double power = inputs.cellArea * yields[c];
            if (inputs.minimumInputPower > 0 && power < inputs.minimumInputPower)
                continue;
            current[c] = saturated(power * efficiency[c] / inputs.batteryVoltage);
        }
    }
    return current;
}

IlluminationProfile profileHours(const SimulationInputs &inputs)
{
    // An unknown profile counts as zero hours; negative hours of the device's own count as 0.
    if (!inputs.schedule.empty())
        return Schedule::profile(inputs.schedule);
    IlluminationProfile hours{};
    if (inputs.customProfile) {
        for (std::size_t m = 0; m < kMonthCount; ++m)
            for (std::size_t c = 0; c < kCategoryCount; ++c)
                hours[m][c] = std::max(inputs.customProfile->hours[m][c], 0.0);
        return hours;
    }
    const TableView<CategoryValues> table = ReferenceData::profileHours(inputs.profileId);
    if (table.size() == kMonthCount)
        std::copy(table.begin(), table.end(), hours.begin());
    return hours;
}

SimulationResult compute(const SimulationInputs &inputs)
{
    const CategoryValues current = categoryCurrents(inputs);
    const IlluminationProfile monthHours = profileHours(inputs);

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
