/*
 * Condenses a computed result into yearly totals, lowest charge, first empty month and charge
 * lost. One pass over the trajectory does the work, starting just after the start index and
 * recomputing each month from the charge before it, so the result must come from the same inputs.
 */
#include "summary.h"

namespace Summary {

int startIndex(const SimulationInputs &inputs)
{
    return inputs.startDate.month();
}

QDate trajectoryMonth(const QDate &startDate, int index)
{
    // Index 0 is January of the start year, so for a start in April 2016 index 4 gives 1 May 2016
    // and index 14 gives 1 March 2017.
    return QDate(startDate.year(), 1, 1).addMonths(index);
}

SimulationSummary summarize(const SimulationInputs &inputs, const SimulationResult &result)
{
    SimulationSummary summary;
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        summary.yearlyHarvest += result.monthlyHarvest[m];
        summary.yearlyNet += result.monthlyNet[m];
    }

    const Trajectory &charge = result.chargeTrajectory;
    const EnergyBalance::MonthStep step = EnergyBalance::monthStep(inputs, result);
    const double capacity = inputs.batteryCapacity;
    const double empty = EnergyBalance::emptyLevel(inputs);
    const int s = startIndex(inputs);
    // Keeps charge[s + 1] below within the trajectory; otherwise only the yearly sums are filled
    // in.
    if (s < 0 || s + 1 >= int(kTrajectoryMonths))
        return summary;

    if (inputs.initialCharge > capacity)
        summary.chargeLostToFullBattery += inputs.initialCharge - capacity;
    if (charge[s] == capacity)
        ++summary.monthsAtFullCapacity;

    summary.lowestCharge = charge[s + 1];
    summary.lowestChargeIndex = s + 1;
    for (int i = s + 1; i < int(kTrajectoryMonths); ++i) {
        // Strictly less, so the earliest of equal minima keeps its index.
        if (charge[i] < summary.lowestCharge) {
            summary.lowestCharge = charge[i];
            summary.lowestChargeIndex = i;
        }
        if (summary.firstEmptyIndex < 0 && EnergyBalance::runsEmptyAt(charge[i], empty))
            summary.firstEmptyIndex = i;
        if (charge[i] == capacity)
            ++summary.monthsAtFullCapacity;
        // What the computation held at the capacity.
        const double unclamped =
            step.unclamped(charge[i - 1], result.monthlyHarvest[i % kMonthCount]);
        // With a capacity of 220, an unclamped 250 adds 30.
        if (unclamped > capacity)
            summary.chargeLostToFullBattery += unclamped - capacity;
        summary.chargeLostToSelfDischarge += step.selfDischarge(charge[i - 1]);
    }
    return summary;
}

} // namespace Summary
