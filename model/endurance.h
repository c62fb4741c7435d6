#pragma once

// How long a design keeps running. The trajectory is continued past the 36 months with the
// same twelve months over and over, and read off one SimulationResult (its monthly harvest,
// consumption and net) together with the inputs' capacity, initial charge and start month:
// whether the battery ever runs empty once the application has started, when it would, and
// how low it gets; running empty is falling to the reserve, or to 0 without one
// (EnergyBalance::runsEmptyAt). Each answer is exact and costs at most three years of
// months, however long the battery lasts. The areas and the feasibility map below answer the
// sizing question from the same decision. Nothing here keeps state or fails.

#include "energy_balance.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Endurance {

// The fraction of its charge that the battery keeps from one month to the next
// (1 - self-discharge / 100). 1 is the lossless battery. Without a retention given, every
// answer takes the inputs' own (EnergyBalance::monthStep's), and so follows the trajectory
// of EnergyBalance::compute exactly; a retention given replaces it, for studies.
constexpr double kLossless = 1;

// A month a trillion years on: the month reported for a slower drain, and for a battery
// whose self-discharge only lets it sink towards 0 for ever.
constexpr std::int64_t kLatestIndex = std::int64_t(12) * 1000000000000;

// What a design achieves, worst first, so that a larger value is better.
enum class Outcome
{
    RunsEmpty,
    Lasts36Months,
    RunsForever
};

// The outcome's name in data files: "runs-empty", "lasts-36-months", "runs-for-ever".
const char *outcomeKey(Outcome outcome);

// Indices count months from January of the start date's year, as the trajectory's do, and
// go on past the 36 months; "after the start" means after index s, the start date's month
// number, where the initial charge stands.
struct Verdict
{
    // The year's net is not negative, and the trajectory never runs empty after the start.
    bool runsForever = false;
    // No empty charge at the indices after the start up to 35 (the trajectory's last).
    bool lasts36Months = false;

    double yearlyNet = 0; // mAh, the twelve monthly nets added from January on

    // The first index after the start that runs empty: within the 36 months or, if later,
    // the month it would be; -1 exactly when the design runs for ever. A drain too slow for
    // the stored charge to show it in double precision counts by the year's net alone.
    std::int64_t firstEmptyIndex = -1;

    // The lowest charge after the start, for ever, and the earliest index that holds it; when
    // the battery runs empty, its charge in the month it does (0 without a reserve). With
    // self-discharge the charge may only sink towards its lowest value year after year
    // without reaching it: the index is then -1.
    double lowestCharge = 0;
    std::int64_t lowestChargeIndex = -1;
    int lowestChargeMonth = 0; // the calendar month of the lowest charge, 0 = January

    Outcome outcome() const;
};

// `result` must be what EnergyBalance::compute gave for `inputs`; its own trajectory is
// not read. A `retention` given is held in [0, 1].
Verdict assess(const SimulationInputs &inputs, const SimulationResult &result,
               std::optional<double> retention = std::nullopt);
// The parts of the verdict that sizing needs, for less work.
bool runsForever(const SimulationInputs &inputs, const SimulationResult &result,
                 std::optional<double> retention = std::nullopt);
Outcome outcome(const SimulationInputs &inputs, const SimulationResult &result,
                std::optional<double> retention = std::nullopt);

// The first day of the month that index `index` belongs to; invalid beyond the calendar.
QDate monthOf(const QDate &startDate, std::int64_t index);

// On the form's 0.01 grid and within its range, or nothing when even its largest area
// does not do: the smallest cell area at which no month is in deficit (every monthly net
// is 0 or more), and the smallest at which the year's net is not negative.
std::optional<double> noDeficitArea(const SimulationInputs &inputs);
std::optional<double> energyNeutralArea(const SimulationInputs &inputs);

// The feasibility map: cell areas across and battery capacities up, on logarithmic axes,
// each point with the best outcome it achieves and the other inputs as given.
struct MapAxis
{
    double lowest = 0;
    double highest = 0;
    int points = 0;
};

struct MapRanges
{
    MapAxis cellArea;
    MapAxis capacity;
};

struct FeasibilityMap
{
    std::vector<double> cellAreas;  // cm², ascending, one per column
    std::vector<double> capacities; // mAh, ascending, one per row from the bottom
    std::vector<Outcome> outcomes;  // row after row, starting at the smallest capacity

    Outcome at(std::size_t column, std::size_t row) const
    {
        return outcomes[row * cellAreas.size() + column];
    }
};

// The map as CSV: the header "cell_area_cm2,battery_capacity_mAh,outcome", then one row per
// point in the order of `outcomes`, each number the shortest text that reads back as the
// same double and each outcome by its key.
QString mapCsv(const FeasibilityMap &map);

constexpr int kMapAreaPoints = 60;
constexpr int kMapCapacityPoints = 40;

// A decade or more either side of the design, within the form's ranges: the areas also
// take in the energy-neutral area, where the region that runs for ever begins. For a
// supercapacitor, around its monthly battery (Supercapacitor::monthlyBattery).
MapRanges mapRangesAround(const SimulationInputs &inputs, int areaPoints = kMapAreaPoints,
                          int capacityPoints = kMapCapacityPoints);
// Log-spaced from `lowest` to `highest`, each value on the form's 0.01 grid (neighbours
// can coincide where the grid is coarser than the spacing).
std::vector<double> axisValues(const MapAxis &axis);
FeasibilityMap feasibilityMap(const SimulationInputs &inputs, const MapRanges &ranges,
                              std::optional<double> retention = std::nullopt);

} // namespace Endurance
