#include "endurance.h"

#include "grid_search.h"
#include "supercapacitor.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

// Why a few simulated years decide for ever.
//
// A month's step q -> clamp(q * r + h - c, 0, C) is monotone in q (in double precision too:
// each rounding is monotone), so the year map F, twelve steps from the start month's index
// to the same month a year later, is monotone, and so is every partial map from the start
// to a month of the year. With x(k) the charge at the start's index k years on,
// x(k+1) = F(x(k)). Hence:
//  - x(1) >= x(0): then x(k+1) >= x(k) for every k, every later year lies month by month
//    above the first, and the first year alone says whether 0 is ever reached.
//  - x(1) < x(0): every year lies month by month below the one before. A month that is
//    full (at C) in year k was then full in year k - 1 too, so the trajectory repeats
//    from there; the same holds when x(k+1) == x(k). A year that is neither full anywhere
//    nor repeated stays below C from then on, so no later month is clamped until the
//    first 0, and each month follows a plain recurrence from one year to the next:
//      r == 1:  v(j) = v(0) + j N, with N the year's net (the year map is a clamped
//               translation x -> clamp(x + N, L, H), here unclamped);
//      r < 1:   v(j) = p + (v(0) - p) rho^j, rho = r^12 (the year map is a contraction),
//               with p the month's value in the repeating year, the fixed point
//               offset / (1 - rho) of the unclamped year map.
//    The first 0 is then the earliest month whose recurrence reaches 0, found per month
//    without stepping through the years.
// Without self-discharge and with N >= 0 the last case arises only from rounding (exactly,
// x(2) would equal x(1)), and it counts as a charge that does not fall.
// Running empty means falling to a level L >= 0 (EnergyBalance::emptyLevel: the reserve, or
// 0): all of the above holds with L in place of 0, as a falling year meets L no later than
// 0, where the first clamp at the bottom would come.

namespace {

using Endurance::Verdict;

// The same sum, in the same order, as the summary's yearly net.
double yearlyNetOf(const SimulationResult &result)
{
    double net = 0;
    for (double monthly : result.monthlyNet)
        net += monthly;
    return net;
}

int calendarMonth(std::int64_t index)
{
    return int(index % std::int64_t(kMonthCount));
}

// How much of the answer a caller needs: each level does the work of the one before.
enum class Depth
{
    Decision, // runsForever
    Outcome,  // and lasts36Months
    Verdict   // and the month it runs empty, and the lowest charge
};

// The earliest index after `floor` at which one of the months of the last simulated year
// (month t at index last - 11 + t) reaches 0, given the number of years after which each
// does (rounded up, at least 1; infinite for never).
template <typename YearsToEmpty>
std::int64_t firstZero(std::int64_t last, std::int64_t floor, YearsToEmpty yearsToEmpty)
{
    constexpr double maxYears = double(Endurance::kLatestIndex / 12);
    std::int64_t first = Endurance::kLatestIndex;
    for (std::size_t t = 0; t < kMonthCount; ++t) {
        const double years = std::max(1.0, std::ceil(yearsToEmpty(t)));
        if (!(years < maxYears))
            continue;
        std::int64_t index = last - 11 + std::int64_t(t) + 12 * std::int64_t(years);
        while (index <= floor)
            index += 12;
        first = std::min(first, index);
    }
    return first;
}

class Walk
{
public:
    Walk(const SimulationInputs &inputs, const SimulationResult &result,
         std::optional<double> retentionGiven)
        : result(result), capacity(inputs.batteryCapacity),
          empty(EnergyBalance::emptyLevel(inputs)), index(inputs.startDate.month()),
          charge(inputs.initialCharge > capacity ? capacity : inputs.initialCharge),
          step(EnergyBalance::monthStep(inputs, result))
    {
        // The computation's month step, with the inputs' retention unless one is given.
        if (retentionGiven)
            step.retention = std::clamp(*retentionGiven, 0.0, 1.0);
        retention = step.retention;
    }

    Verdict run(Depth depth)
    {
        verdict.yearlyNet = yearlyNetOf(result);
        netHolds = verdict.yearlyNet >= 0;
        if (depth == Depth::Decision && !netHolds)
            return verdict;

        const double start = charge;
        bool full = false;
        if (simulateYear(full))
            return emptied();
        if (charge >= start)
            return neverEmpty(depth);
        for (;;) {
            const double anchor = charge;
            if (simulateYear(full))
                return emptied();
            if (full || charge == anchor)
                return neverEmpty(depth);
            // Every depth simulates the same years, so that each reaches the same decision
            // (a charge that falls only by rounding may settle within them).
            if (index >= std::int64_t(kTrajectoryMonths) - 1)
                break;
        }
        // Without self-discharge the charge falls from year to year only by rounding when
        // the year's net is not negative, and by the net when it is.
        return retention < 1 ? settle(depth) : neverEmpty(depth);
    }

private:
    // Twelve months on from the current index; true when one of them runs empty.
    bool simulateYear(bool &full)
    {
        full = false;
        for (std::size_t t = 0; t < kMonthCount; ++t) {
            ++index;
            charge = step.next(charge, result.monthlyHarvest[std::size_t(calendarMonth(index))]);
            year[t] = charge;
            if (EnergyBalance::runsEmptyAt(charge, empty)) {
                verdict.firstEmptyIndex = index;
                verdict.lowestCharge = charge;
                verdict.lowestChargeIndex = index;
                return true;
            }
            if (charge < verdict.lowestCharge || verdict.lowestChargeIndex < 0) {
                verdict.lowestCharge = charge;
                verdict.lowestChargeIndex = index;
            }
            full = full || charge == capacity;
        }
        return false;
    }

    Verdict finish()
    {
        if (verdict.lowestChargeIndex >= 0)
            verdict.lowestChargeMonth = calendarMonth(verdict.lowestChargeIndex);
        return verdict;
    }

    Verdict emptied()
    {
        verdict.lasts36Months = verdict.firstEmptyIndex >= std::int64_t(kTrajectoryMonths);
        return finish();
    }

    // No simulated month ran empty and no later one would, but for a negative net.
    Verdict neverEmpty(Depth depth)
    {
        verdict.lasts36Months = true;
        verdict.runsForever = netHolds;
        if (depth == Depth::Verdict && !netHolds)
            drainByNet();
        return finish();
    }

    // A negative year's net empties the battery even where the stored charge does not
    // show it: at the rate of the net alone, from the last simulated year.
    void drainByNet()
    {
        const double net = verdict.yearlyNet;
        setEmpty(firstZero(index, std::max<std::int64_t>(index, kTrajectoryMonths - 1),
                           [&](std::size_t t) { return (year[t] - empty) / -net; }),
                 [&](std::size_t t, double years) { return year[t] + years * net; });
    }

    // Empty from index `first` on, beyond the months simulated; `later(t, j)` is the charge
    // of month t of the last simulated year j years on, by its recurrence. Without a reserve
    // the lowest charge is 0; with one, the charge where it falls to the reserve (the reserve
    // itself where that lies beyond the calendar's reach).
    template <typename Later> void setEmpty(std::int64_t first, Later later)
    {
        verdict.runsForever = false;
        verdict.firstEmptyIndex = first;
        verdict.lowestChargeIndex = first;
        verdict.lowestCharge = 0;
        if (empty > 0) {
            double there = empty;
            if (first < Endurance::kLatestIndex) {
                const std::int64_t offset = first - (index - 11);
                there = later(std::size_t(offset % 12), double(offset / 12));
            }
            verdict.lowestCharge = there > 0 ? std::min(there, empty) : 0;
        }
    }

    // With self-discharge, no full month, and the charge still falls towards the repeating
    // year p: v(j) = p + (v(0) - p) rho^j.
    Verdict settle(Depth depth)
    {
        verdict.lasts36Months = true;
        const double loss = 1 - retention;
        const double logRho = 12 * std::log1p(-loss);
        const double oneMinusRho = -std::expm1(logRho);

        // The offset of the year map that ends at the last simulated month, then the
        // repeating year month by month from its fixed point.
        std::array<double, kMonthCount> net{};
        for (std::size_t t = 0; t < kMonthCount; ++t)
            net[t] = result.monthlyNet[std::size_t(calendarMonth(index - 11 + std::int64_t(t)))];
        double offset = 0;
        for (double n : net)
            offset = retention * offset + n;
        std::array<double, kMonthCount> orbit{};
        orbit[kMonthCount - 1] = offset / oneMinusRho;
        double previous = orbit[kMonthCount - 1];
        for (std::size_t t = 0; t + 1 < kMonthCount; ++t) {
            orbit[t] = retention * previous + net[t];
            previous = orbit[t];
        }

        const auto lowest = std::min_element(orbit.begin(), orbit.end());
        if (!EnergyBalance::runsEmptyAt(*lowest, empty)) {
            verdict.runsForever = netHolds;
            if (depth == Depth::Verdict) {
                if (netHolds) {
                    verdict.lowestCharge = *lowest;
                    verdict.lowestChargeIndex = -1;
                    verdict.lowestChargeMonth =
                        calendarMonth(index - 11 + std::int64_t(lowest - orbit.begin()));
                    return verdict;
                }
                drainByNet();
            }
            return finish();
        }

        verdict.runsForever = false;
        if (depth == Depth::Verdict) {
            // A repeating year that only touches the empty level is approached for ever:
            // held at the latest month.
            setEmpty(firstZero(index, index,
                               [&](std::size_t t) {
                                   if (!(orbit[t] < empty))
                                       return std::numeric_limits<double>::infinity();
                                   return std::log((empty - orbit[t]) / (year[t] - orbit[t])) /
                                          logRho;
                               }),
                     [&](std::size_t t, double years) {
                         return orbit[t] + (year[t] - orbit[t]) * std::exp(years * logRho);
                     });
        }
        return finish();
    }

    const SimulationResult &result;
    double capacity;
    double empty; // the charge at or below which the battery counts as empty
    double retention = 1;
    std::int64_t index;
    double charge;
    EnergyBalance::MonthStep step;
    bool netHolds = false;
    std::array<double, kMonthCount> year{};
    Verdict verdict;
};

// Grid points are whole hundredths; k / 100 is the double nearest to the two-decimal
// value, the same double that parsing its text gives.
double gridValue(long k)
{
    return double(k) / 100;
}

template <typename Holds>
std::optional<double> smallestArea(const SimulationInputs &inputs, Holds holds)
{
    return GridSearch::smallest(Scenario::kCellArea, [&](double area) {
        SimulationInputs trial = inputs;
        trial.cellArea = area;
        return holds(EnergyBalance::compute(trial));
    });
}

double onGrid(double value)
{
    return std::max(gridValue(1), std::round(value * 100) / 100);
}

// [low / spread, high * spread], moved inside [0.01, maximum] without narrowing where the
// range allows.
Endurance::MapAxis axisAround(double low, double high, double spread, double maximum, int points)
{
    const double minimum = gridValue(1);
    double lowest = low / spread;
    double highest = high * spread;
    if (lowest < minimum) {
        highest = std::min(maximum, highest * (minimum / lowest));
        lowest = minimum;
    }
    if (highest > maximum) {
        lowest = std::max(minimum, lowest * (maximum / highest));
        highest = maximum;
    }
    return {onGrid(lowest), onGrid(highest), std::max(points, 1)};
}

} // namespace

namespace Endurance {

Outcome Verdict::outcome() const
{
    if (runsForever)
        return Outcome::RunsForever;
    return lasts36Months ? Outcome::Lasts36Months : Outcome::RunsEmpty;
}

const char *outcomeKey(Outcome outcome)
{
    switch (outcome) {
    case Outcome::RunsForever:
        return "runs-for-ever";
    case Outcome::Lasts36Months:
        return "lasts-36-months";
    case Outcome::RunsEmpty:
        break;
    }
    return "runs-empty";
}

Verdict assess(const SimulationInputs &inputs, const SimulationResult &result,
               std::optional<double> retention)
{
    return Walk(inputs, result, retention).run(Depth::Verdict);
}

bool runsForever(const SimulationInputs &inputs, const SimulationResult &result,
                 std::optional<double> retention)
{
    return Walk(inputs, result, retention).run(Depth::Decision).runsForever;
}

Outcome outcome(const SimulationInputs &inputs, const SimulationResult &result,
                std::optional<double> retention)
{
    return Walk(inputs, result, retention).run(Depth::Outcome).outcome();
}

QDate monthOf(const QDate &startDate, std::int64_t index)
{
    const std::int64_t years = index / 12;
    if (!startDate.isValid() || index < 0 || years > std::numeric_limits<int>::max() / 2)
        return QDate();
    return QDate(startDate.year(), 1, 1).addYears(int(years)).addMonths(calendarMonth(index));
}

std::optional<double> noDeficitArea(const SimulationInputs &inputs)
{
    return smallestArea(inputs, [](const SimulationResult &result) {
        return std::all_of(result.monthlyNet.begin(), result.monthlyNet.end(),
                           [](double net) { return net >= 0; });
    });
}

std::optional<double> energyNeutralArea(const SimulationInputs &inputs)
{
    return smallestArea(inputs,
                        [](const SimulationResult &result) { return yearlyNetOf(result) >= 0; });
}

MapRanges mapRangesAround(const SimulationInputs &design, int areaPoints, int capacityPoints)
{
    // A supercapacitor's map is of its monthly battery's usable charges (feasibilityMap()).
    const SimulationInputs inputs = Supercapacitor::monthlyBattery(design);
    // A design without area or capacity has no place on a logarithmic axis: the map is
    // drawn around 1 cm² or 100 mAh instead.
    const double area = inputs.cellArea >= gridValue(1) ? inputs.cellArea : 1;
    const double capacity = inputs.batteryCapacity >= gridValue(1) ? inputs.batteryCapacity : 100;
    double low = area;
    double high = area;
    if (const std::optional<double> neutral = energyNeutralArea(inputs); neutral && *neutral > 0) {
        low = std::min(low, *neutral);
        high = std::max(high, *neutral);
    }
    return {axisAround(low, high, 10, Scenario::kCellArea.range.maximum, areaPoints),
            axisAround(capacity, capacity, 10, Scenario::kBatteryCapacity.range.maximum,
                       capacityPoints)};
}

std::vector<double> axisValues(const MapAxis &axis)
{
    std::vector<double> values;
    if (axis.points <= 0 || !(axis.lowest > 0) || !(axis.highest >= axis.lowest))
        return values;
    values.reserve(std::size_t(axis.points));
    const double ratio = std::log(axis.highest / axis.lowest);
    for (int i = 0; i < axis.points; ++i) {
        const double t = axis.points > 1 ? double(i) / (axis.points - 1) : 0;
        values.push_back(onGrid(axis.lowest * std::exp(ratio * t)));
    }
    return values;
}

FeasibilityMap feasibilityMap(const SimulationInputs &inputs, const MapRanges &ranges,
                              std::optional<double> retention)
{
    FeasibilityMap map;
    map.cellAreas = axisValues(ranges.cellArea);
    map.capacities = axisValues(ranges.capacity);
    map.outcomes.resize(map.cellAreas.size() * map.capacities.size());
    // A supercapacitor's row is the capacitance of that usable charge, as a click on it
    // chooses, with the initial and restart charges its voltages then give.
    struct Row
    {
        double capacity, initialCharge, restartCharge;
    };
    const bool supercapacitor = Supercapacitor::isUsed(inputs);
    std::vector<Row> rows;
    rows.reserve(map.capacities.size());
    for (double capacity : map.capacities) {
        if (supercapacitor) {
            const SimulationInputs sized = Supercapacitor::monthlyBattery(
                Supercapacitor::withMonthlyCapacity(inputs, capacity));
            rows.push_back({sized.batteryCapacity, sized.initialCharge, sized.restartCharge});
        } else {
            rows.push_back({capacity, inputs.initialCharge, inputs.restartCharge});
        }
    }
    SimulationInputs trial = inputs;
    for (std::size_t column = 0; column < map.cellAreas.size(); ++column) {
        trial.cellArea = map.cellAreas[column];
        // The capacity enters only the trajectory, which is not read: one computation
        // serves the whole column.
        const SimulationResult result = EnergyBalance::compute(trial);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            trial.batteryCapacity = rows[row].capacity;
            trial.initialCharge = rows[row].initialCharge;
            trial.restartCharge = rows[row].restartCharge;
            map.outcomes[row * map.cellAreas.size() + column] = outcome(trial, result, retention);
        }
    }
    return map;
}

QString mapCsv(const FeasibilityMap &map)
{
    const auto exact = [](double value) {
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    };
    QString text = QStringLiteral("cell_area_cm2,battery_capacity_mAh,outcome\n");
    for (std::size_t row = 0; row < map.capacities.size(); ++row)
        for (std::size_t column = 0; column < map.cellAreas.size(); ++column)
            text += exact(map.cellAreas[column]) + QLatin1Char(',') + exact(map.capacities[row]) +
                    QLatin1Char(',') + QLatin1String(outcomeKey(map.at(column, row))) +
                    QLatin1Char('\n');
    return text;
}

} // namespace Endurance
