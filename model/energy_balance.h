#pragma once

// The simulation model. A SimulationInputs record (what the user typed into the form, and
// what an engineer knows of the own device: the battery's losses, a duty-cycled load, a
// measured light profile or cell) goes into EnergyBalance::compute, which reads one cell
// technology, the converter efficiency and one illumination profile from ReferenceData (or
// the device's own) and returns a SimulationResult: the charge harvested in each calendar
// month, the monthly balance after the consumption, and the battery's charge over 36
// months, carried from month to month by one MonthStep. Everything is a plain value;
// nothing here keeps state or fails.

#include "load.h"
#include "reference_data.h"

#include <QDate>
#include <QString>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

constexpr std::size_t kTrajectoryMonths = 36;

// Every month counts as 30 days of 24 hours, whatever its real length.
constexpr double kHoursPerMonth = 720;

using MonthlyValues = std::array<double, kMonthCount>;
using Trajectory = std::array<double, kTrajectoryMonths>;

// A light log at its own resolution, for the hour-by-hour run (light_log.h).
struct LightLogReplay;

// An illumination profile of the device's own, measured or typed in.
struct CustomProfile
{
    QString name;
    IlluminationProfile hours{}; // per month (January first) and category, each month's at most 720
    // The log these hours were binned from, when they were: the hour-by-hour run replays it.
    // Shared and never changed, so that copying the inputs stays cheap.
    std::shared_ptr<const LightLogReplay> log;
};

// A solar cell of the device's own, from its data sheet.
struct CustomTechnology
{
    QString name;
    CellTechnology yields{}; // µW/cm² per category
};

// The device's inputs at these values leave the computation exactly as it is without them.
constexpr double kNoSelfDischarge = 0;        // %
constexpr double kNoStandbyCurrent = 0;       // µA
constexpr double kFullChargeEfficiency = 100; // %

// The kinds of storage (Scenario::kStorageKind): the battery, or a supercapacitor, whose
// inputs below the battery's leave unread.
constexpr int kBatteryStorage = 0;
constexpr int kSupercapacitorStorage = 1;

// A rule of a weekly light schedule: on the days of the mask (bit 0 Monday ... bit 6
// Sunday), from `from` to `to` hours after midnight, `lux` of light.
struct ScheduleRule
{
    int days = 0;
    double from = 0;
    double to = 0;
    double lux = 0;
};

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

    // The device's own.
    double selfDischarge = kNoSelfDischarge;         // % of the stored charge lost per month
    double standbyCurrent = kNoStandbyCurrent;       // µA drawn besides the application
    double chargeEfficiency = kFullChargeEfficiency; // % of the delivered charge that is stored
    std::vector<LoadState> load;                     // when given, its average replaces consumption
    std::optional<CustomProfile> customProfile;      // when given, replaces profileId's
    std::optional<CustomTechnology> customTechnology; // when given, replaces technologyId's

    // The harvesting chip's thresholds; at their defaults (0) nothing changes.
    double minimumInputPower = 0; // µW: below it the chip harvests nothing
    double reserve = 0;           // mAh: the application stops when the charge falls to it
    double restartCharge = 0;     // mAh: and starts again here (the reserve when lower)
    // When given, replaces the profile: the week's light, repeated (Schedule).
    std::vector<ScheduleRule> schedule;

    // The storage; a supercapacitor takes the place of the battery's inputs above (its
    // defaults are the vocabulary's, Scenario::defaultInputs()).
    int storageKind = kBatteryStorage;
    double capacitance = 0;    // F
    double maximumVoltage = 0; // V: above it the harvest is lost
    double minimumVoltage = 0; // V: the application runs at or above it (its reserve)
    double leakageCurrent = 0; // µA, drawn at the capacitor's voltage
    double initialVoltage = 0; // V
    double restartVoltage = 0; // V: a stopped application starts again here (at least the minimum)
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

// The current the converter delivers in each category, µA, before the charge efficiency:
// (cellArea × yield) × efficiency ÷ voltage, 0 where the cell's power (cellArea × yield)
// is below the minimum input power. Both the monthly and the hour-by-hour runs use it.
CategoryValues categoryCurrents(const SimulationInputs &inputs);
// Hours per month in each category of the chosen or the device's own profile; zero for
// an unknown profile.
IlluminationProfile profileHours(const SimulationInputs &inputs);

// Products and sums of huge but finite inputs can overflow. Holding them at the largest
// double keeps every result finite; finite values pass unchanged, so ordinary inputs give
// exactly the plain arithmetic.
inline double saturated(double value)
{
    constexpr double largest = std::numeric_limits<double>::max();
    if (value > largest)
        return largest;
    if (value < -largest)
        return -largest;
    return value;
}

// The current the application draws on average, µA: the load's average when a load is
// given, otherwise the consumption. A load that Load::check refuses, which no front end
// passes on, leaves the consumption in place.
double applicationCurrent(const SimulationInputs &inputs);

// A percentage as a fraction, held in [0, 1] (0 for what is not a number): a share beyond
// these bounds has no meaning, and inside them every answer stays monotone in the cell's
// area and the battery's charge. 0 and 100 give exactly 0 and 1.
inline double percentFraction(double percent)
{
    if (percent > 100)
        return 1;
    return percent > 0 ? percent / 100 : 0;
}

// The rule that carries the battery's charge from the end of one month to the end of the
// next. The trajectory, the summary and the sizing search all step with it.
struct MonthStep
{
    double consumption = 0; // mAh drawn in every month
    double capacity = 0;    // mAh, the upper limit of the charge
    // The fraction of its charge that the battery keeps over the month. At 1, the lossless
    // battery of the computation, previous * 1 is previous exactly.
    double retention = 1;

    // previous * retention + harvest - consumption, in this order, before it is held.
    double unclamped(double previous, double harvest) const
    {
        return saturated(saturated(previous * retention + harvest) - consumption);
    }

    // The charge at the end of the month: the unclamped value held in [0, capacity].
    double next(double previous, double harvest) const
    {
        double value = unclamped(previous, harvest);
        if (value < 0)
            value = 0;
        if (value > capacity)
            value = capacity;
        return value;
    }

    // What the battery loses to self-discharge in a month that starts at `previous`: the
    // part of it that unclamped() does not carry on.
    double selfDischarge(double previous) const { return previous - previous * retention; }
};

// The monthly answers count the battery as run empty at the reserve, where the application
// stops: a charge at or below this level (the reserve, or 0 without one). Every verdict,
// summary and sizing answer of the monthly computation decides with runsEmptyAt.
inline double emptyLevel(const SimulationInputs &inputs)
{
    return inputs.reserve > 0 ? inputs.reserve : 0;
}

inline bool runsEmptyAt(double charge, double level)
{
    return !(charge > level);
}

// The step for these inputs and the harvest and consumption computed from them, with the
// retention 1 - selfDischarge / 100.
inline MonthStep monthStep(const SimulationInputs &inputs, const SimulationResult &result)
{
    MonthStep step;
    step.consumption = result.monthlyConsumption;
    step.capacity = inputs.batteryCapacity;
    step.retention = 1 - percentFraction(inputs.selfDischarge);
    return step;
}

// The 36 charges for the harvest and consumption in `result` (its own trajectory is not
// read): 0 before the index s of the start date's month number, the initial charge at s,
// then one MonthStep per month; every index is held at the capacity.
Trajectory chargeTrajectory(const SimulationInputs &inputs, const SimulationResult &result);

} // namespace EnergyBalance
