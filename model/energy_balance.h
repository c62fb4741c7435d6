#pragma once

// The simulation model. A SimulationInputs record (what the user typed into the form)
// goes into EnergyBalance::compute, which reads one cell technology, the converter
// efficiency and one illumination profile from ReferenceData and returns a
// SimulationResult: the charge harvested in each calendar month, the monthly balance
// after the application's consumption, and the battery's charge over 36 months.
// Everything is a plain value; nothing here keeps state or fails.

#include "reference_data.h"

#include <QDate>

#include <array>

constexpr std::size_t kTrajectoryMonths = 36;

// Every month counts as 30 days of 24 hours, whatever its real length.
constexpr double kHoursPerMonth = 720;

using MonthlyValues = std::array<double, kMonthCount>;
using Trajectory = std::array<double, kTrajectoryMonths>;

struct SimulationInputs
{
    double consumption = 0;     // µA, the application's average current
    double batteryCapacity = 0; // mAh, upper limit of the charge
    double batteryVoltage = 0;  // V
    double initialCharge = 0;   // mAh
    QDate startDate;            // only its month enters the computation; its year dates the chart
    int profileId = -1;         // checked id of the illumination profile group
    int technologyId = -1;      // checked id of the cell technology group
    double cellArea = 0;        // cm²
};

struct SimulationResult
{
    MonthlyValues monthlyHarvest{}; // mAh delivered to the battery, index 0 = January
    double monthlyConsumption = 0;  // mAh drawn by the application in one month
    MonthlyValues monthlyNet{};     // harvest minus consumption, may be negative
    Trajectory chargeTrajectory{};  // mAh, index 0 = January of the start date's year
};

namespace EnergyBalance {

SimulationResult compute(const SimulationInputs &inputs);

} // namespace EnergyBalance
