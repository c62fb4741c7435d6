#pragma once

// A few figures that answer the sizing question at a glance, read off one computed
// result: how much the cell harvests in a year, whether the battery ever runs empty (falls
// to the reserve) once the application has started, and how much harvest is wasted because
// the battery is full.

#include "energy_balance.h"

#include <QDate>

// The application starts at trajectory index s, the start date's month number (1 to 12):
// that index holds the initial charge. "After the start" means the indices s + 1 to 35.
struct SimulationSummary
{
    double yearlyHarvest = 0; // mAh, sum of the twelve monthly harvests
    double yearlyNet = 0;     // mAh, sum of the twelve monthly balances

    // The lowest charge after the start, and the earliest index that holds it.
    double lowestCharge = 0;
    int lowestChargeIndex = 0;

    // The earliest index after the start whose charge is 0, or at or below the reserve where
    // there is one (the battery has run empty: EnergyBalance::runsEmptyAt), or -1 when every
    // charge after the start is above it.
    int firstEmptyIndex = -1;

    // Indices from s on whose charge equals the capacity.
    int monthsAtFullCapacity = 0;

    // Everything the capacity cut off over the 36 months: at index s the initial charge
    // above the capacity, and at each later index the amount by which the previous charge
    // plus the month's harvest minus the consumption exceeded the capacity.
    double chargeLostToFullBattery = 0;

    // What self-discharge took from the battery in the months after the start: at each index
    // after s, the part of the previous charge that the month did not carry on.
    double chargeLostToSelfDischarge = 0;

    bool runsEmpty() const { return firstEmptyIndex >= 0; }
};

namespace Summary {

// The index at which the initial charge stands: the start date's month number.
int startIndex(const SimulationInputs &inputs);

// The first day of the calendar month that trajectory index i belongs to.
QDate trajectoryMonth(const QDate &startDate, int index);

// `result` must be what EnergyBalance::compute gave for `inputs`.
SimulationSummary summarize(const SimulationInputs &inputs, const SimulationResult &result);

} // namespace Summary
