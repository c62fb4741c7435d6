// Fuzz target for the simulation model (computation, summary, sizing) and the axis-bound
// rules. libFuzzer calls
// LLVMFuzzerTestOneInput with arbitrary bytes; replay_main.cpp feeds it the files of the
// corpus in the ordinary test suite. A broken invariant prints what broke and aborts.
//
// The bytes decode, in this order, into: consumption, battery capacity, battery voltage,
// initial charge (doubles), the start date, the profile id, the technology id (ints), the
// cell area (double); then 12 harvest and 12 net values for the bound rules alone, and one
// value with one step for ChartScale::boundAbove; last, one byte choosing the sizing
// searches (bit 0 cell area, bit 1 capacity; each costs some 25 computations) and 4 bytes
// choosing a grid point to probe above the answer; then the monthly retention of charge
// for the endurance verdict (double) and one byte choosing its area searches (bit 0) and
// a small feasibility map (bit 1); last, the device's own inputs for a second round of
// the same checks: self-discharge, standby current and charge efficiency (doubles), one
// byte for the number of load states (% 5) and each state's current and duration
// (doubles), one byte choosing a custom profile (bit 0: 48 doubles), a custom cell (bit 1:
// 4 doubles) and their name (bits 2-3), and one byte choosing the sizing searches for the
// device as above and (bit 2) a scenario file's round trip; last, a reserve (double) and
// one more such byte for a third round with it, where it is not 0. Missing bytes read as
// zeros.
//   double: kind byte % 3 == 0: 8 raw bytes (any bit pattern: NaN, infinities, subnormals)
//                         == 1: 1 byte choosing one of kSpecials
//                         == 2: 4 bytes, a signed int / 100 (two decimals, like the form)
//   int:    kind byte even: 1 signed byte (the ids sit near 0); odd: 4 raw bytes
//   date:   kind byte % 3 == 0: QDate(4-byte year, 1-byte month, 1-byte day), often invalid
//                         == 1: QDate::fromJulianDay(8 raw bytes)
//                         == 2: the null date

#include "chart_scale.h"
#include "endurance.h"
#include "energy_balance.h"
#include "scenario.h"
#include "scenario_file.h"
#include "sizing.h"
#include "summary.h"

#include <QDate>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

namespace {

using Limits = std::numeric_limits<double>;

constexpr double kSpecials[] = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.01,
                                Scenario::kBatteryVoltage.range.maximum,
                                Scenario::kConsumption.range.maximum,
                                Scenario::kCellArea.range.maximum,
                                Scenario::kBatteryCapacity.range.maximum,
                                Limits::min(),
                                -Limits::min(),
                                Limits::denorm_min(),
                                Limits::max(),
                                -Limits::max(),
                                Limits::infinity(),
                                -Limits::infinity(),
                                Limits::quiet_NaN(),
                                1e-300,
                                1e300,
                                2147483647.0,
                                2147483648.0,
                                -2147483648.0,
                                4294967296.0,
                                1e15};

class Bytes
{
public:
    Bytes(const std::uint8_t *data, std::size_t size) : data(data), size(size) {}

    template <typename T> T raw()
    {
        unsigned char buffer[sizeof(T)] = {};
        for (unsigned char &b : buffer)
            b = next();
        T value;
        std::memcpy(&value, buffer, sizeof(T));
        return value;
    }

    double number()
    {
        switch (next() % 3) {
        case 0:
            return raw<double>();
        case 1:
            return kSpecials[next() % (sizeof(kSpecials) / sizeof(kSpecials[0]))];
        default:
            return raw<std::int32_t>() / 100.0;
        }
    }

    int id() { return next() % 2 == 0 ? raw<std::int8_t>() : raw<std::int32_t>(); }

    QDate date()
    {
        switch (next() % 3) {
        case 0: {
            const int year = raw<std::int32_t>();
            const int month = raw<std::int8_t>();
            const int day = raw<std::int8_t>();
            return QDate(year, month, day);
        }
        case 1:
            return QDate::fromJulianDay(raw<std::int64_t>());
        default:
            return QDate();
        }
    }

private:
    unsigned char next() { return used < size ? data[used++] : 0; }

    const std::uint8_t *data;
    std::size_t size;
    std::size_t used = 0;
};

[[noreturn]] void broken(const char *what, int index, double value)
{
    std::fprintf(stderr, "invariant broken: %s (index %d, value %.17g)\n", what, index, value);
    std::abort();
}

void require(bool holds, const char *what, int index = -1, double value = 0)
{
    if (!holds)
        broken(what, index, value);
}

// A range as a chart gets it: lower and upper are ints and the lower one is below.
void requireRange(long long lower, long long upper, const char *what)
{
    require(lower >= INT_MIN && upper <= INT_MAX && lower < upper, what, -1, double(upper));
}

bool finiteInputs(const SimulationInputs &in);

void checkResult(const SimulationInputs &in, const SimulationResult &r)
{
    static_assert(std::tuple_size<decltype(r.monthlyHarvest)>::value == 12, "12 harvests");
    static_assert(std::tuple_size<decltype(r.monthlyNet)>::value == 12, "12 balances");
    static_assert(std::tuple_size<decltype(r.chargeTrajectory)>::value == 36, "36 months");

    if (!finiteInputs(in) || in.batteryCapacity < 0)
        return;

    require(std::isfinite(r.monthlyConsumption), "monthly consumption is finite", -1,
            r.monthlyConsumption);
    for (int m = 0; m < 12; ++m) {
        require(std::isfinite(r.monthlyHarvest[m]), "harvest is finite", m, r.monthlyHarvest[m]);
        require(std::isfinite(r.monthlyNet[m]), "net balance is finite", m, r.monthlyNet[m]);
    }

    // The initial charge stands at index s as given, cut only to the capacity, so a
    // negative one (which the form cannot give) stays negative there. Every other month
    // lies in [0, capacity]: those before s hold 0, those after are held at 0 and at the
    // capacity. An invalid date has month 0 and puts the initial charge at index 0.
    const int s = in.startDate.month();
    const double cap = in.batteryCapacity;
    for (int i = 0; i < 36; ++i) {
        const double v = r.chargeTrajectory[i];
        require(std::isfinite(v), "trajectory is finite", i, v);
        if (i == s) {
            const double expected = in.initialCharge > cap ? cap : in.initialCharge;
            require(v == expected, "initial charge at index s, cut to the capacity", i, v);
        } else {
            require(v >= 0 && v <= cap, "trajectory within [0, capacity]", i, v);
        }
        if (i < s)
            require(v == 0, "months before the start hold 0", i, v);
    }
}

// The form's numbers, and the device's own where they are given (a load that is no load
// leaves the consumption in place, so its states need not be finite).
bool finiteInputs(const SimulationInputs &in)
{
    auto finite = [](const auto &values) {
        return std::all_of(std::begin(values), std::end(values),
                           [](double v) { return std::isfinite(v); });
    };
    bool ownTables = !in.customTechnology || finite(in.customTechnology->yields);
    if (in.customProfile)
        for (const CategoryValues &month : in.customProfile->hours)
            ownTables = ownTables && finite(month);
    return std::isfinite(in.consumption) && std::isfinite(in.batteryCapacity) &&
           std::isfinite(in.batteryVoltage) && std::isfinite(in.initialCharge) &&
           std::isfinite(in.cellArea) && std::isfinite(in.standbyCurrent) &&
           std::isfinite(in.selfDischarge) && std::isfinite(in.chargeEfficiency) && ownTables;
}

void checkSummary(const SimulationInputs &in, const SimulationResult &r)
{
    const SimulationSummary sum = Summary::summarize(in, r);
    if (!finiteInputs(in) || in.batteryCapacity < 0)
        return;

    // Sums of saturated values may overflow to infinity, never to NaN.
    require(!std::isnan(sum.yearlyHarvest), "yearly harvest is a number", -1, sum.yearlyHarvest);
    require(!std::isnan(sum.yearlyNet), "yearly net is a number", -1, sum.yearlyNet);
    require(!std::isnan(sum.chargeLostToFullBattery), "lost charge is a number", -1,
            sum.chargeLostToFullBattery);
    require(!std::isnan(sum.chargeLostToSelfDischarge), "self-discharge is a number", -1,
            sum.chargeLostToSelfDischarge);
    const int s = Summary::startIndex(in);
    require(s >= 0 && s <= 12, "start index is a month number", s);
    require(sum.chargeLostToFullBattery >= 0, "lost charge is not negative", -1,
            sum.chargeLostToFullBattery);
    require(sum.monthsAtFullCapacity >= 0 && sum.monthsAtFullCapacity <= 36 - s,
            "months at full capacity counted from s", sum.monthsAtFullCapacity);
    const int low = sum.lowestChargeIndex;
    require(low > s && low < 36, "lowest charge lies after the start", low);
    require(sum.lowestCharge == r.chargeTrajectory[low], "lowest charge is the charge there", low,
            sum.lowestCharge);
    for (int i = s + 1; i < 36; ++i) {
        require(sum.lowestCharge <= r.chargeTrajectory[i], "no charge after s is lower", i,
                r.chargeTrajectory[i]);
        if (i < low)
            require(sum.lowestCharge < r.chargeTrajectory[i], "the earliest lowest index", i);
    }
    // Empty is 0, or the reserve where one is given.
    const double floor = in.reserve > 0 ? in.reserve : 0;
    const int empty = sum.firstEmptyIndex;
    require(empty == -1 || (empty > s && empty < 36 && r.chargeTrajectory[empty] <= floor),
            "first empty index holds 0 or the reserve at most", empty);
    for (int i = s + 1; i < (empty == -1 ? 36 : empty); ++i)
        require(r.chargeTrajectory[i] > floor,
                "charges before the first empty one are above 0 or the reserve", i,
                r.chargeTrajectory[i]);
    require(sum.runsEmpty() == !Sizing::neverRunsEmpty(in, r), "summary and sizing agree", empty);
}

// The searches assume that a larger value never makes the design fail its criterion; the
// probe checks that at one more grid point above the answer.
void checkSizing(const SimulationInputs &in, Sizing::Quantity quantity, Sizing::Criterion criterion,
                 std::uint32_t probe)
{
    const Sizing::Solution solution = Sizing::solve(in, quantity, criterion);
    const Scenario::NumberInput &sized = Sizing::input(quantity);
    auto holds = [&](long k) {
        SimulationInputs trial = in;
        trial.*sized.field = double(k) / 100;
        const SimulationResult r = EnergyBalance::compute(trial);
        // The whole verdict, not the shortcut that the search takes.
        return criterion == Sizing::Criterion::RunsForever ? Endurance::assess(trial, r).runsForever
                                                           : Sizing::neverRunsEmpty(trial, r);
    };
    const long top = std::lround(sized.range.maximum * 100);
    const std::optional<double> found = solution.value;
    require(solution.inputs.*sized.field == (found ? *found : sized.range.maximum),
            "the solution's scenario holds the answer or the maximum");
    if (!found) {
        require(!holds(top), "no answer only when the maximum fails");
        return;
    }
    const long k = std::lround(*found * 100);
    require(k >= 0 && k <= top && *found == double(k) / 100, "answer on the grid, in range", -1,
            *found);
    require(holds(k), "the answer meets the criterion", -1, *found);
    if (k > 0)
        require(!holds(k - 1), "one step less fails", -1, *found);
    if (k < top)
        require(holds(k + 1 + long(probe % std::uint32_t(top - k))), "larger values hold too", -1,
                *found);
}

void checkBounds(const MonthlyValues &harvest, const MonthlyValues &net, double capacity)
{
    const int harvestUpper = ChartScale::harvestUpper(harvest);
    requireRange(0, harvestUpper, "harvest range 0..bound");
    const int netBound = ChartScale::netBound(net);
    requireRange(-static_cast<long long>(netBound), netBound, "net range -bound..bound");
    const int trajectoryUpper = ChartScale::trajectoryUpper(capacity);
    requireRange(0, trajectoryUpper, "trajectory range 0..bound");

    // Where every value of a set is finite and the int range has room, every bar and the
    // full battery lie inside. (An infinite value counts as 0 for its bound, so a set
    // with one does not promise that; the model never gives one.)
    constexpr double room = 2147483000.0;
    auto finite = [](double v) { return std::isfinite(v); };
    const bool harvestFinite = std::all_of(harvest.begin(), harvest.end(), finite);
    const bool netFinite = std::all_of(net.begin(), net.end(), finite);
    for (int m = 0; m < 12; ++m) {
        const double h = harvest[m];
        if (harvestFinite && h < room)
            require(h < harvestUpper, "harvest bar inside its range", m, h);
        const double n = net[m];
        if (netFinite && std::fabs(n) < room)
            require(std::fabs(n) < netBound, "net bar inside its range", m, n);
    }
    if (std::isfinite(capacity) && capacity < room)
        require(capacity < trajectoryUpper, "full battery inside the trajectory range", -1,
                capacity);
}

// The verdict's own promises for any inputs and retention; with the retention of the
// inputs' own month step (none given, or the same) it also agrees with the summary's 36
// months.
void checkEndurance(const SimulationInputs &in, const SimulationResult &r,
                    std::optional<double> retention)
{
    const Endurance::Verdict v = Endurance::assess(in, r, retention);
    const double net = Summary::summarize(in, r).yearlyNet;
    require(v.yearlyNet == net || (std::isnan(v.yearlyNet) && std::isnan(net)),
            "the verdict's yearly net is the summary's", -1, v.yearlyNet);
    require(v.runsForever == (v.firstEmptyIndex < 0), "runs for ever unless it runs empty", -1,
            double(v.firstEmptyIndex));
    require(!v.runsForever || v.lasts36Months, "what runs for ever lasts 36 months");
    require(!v.runsForever || v.yearlyNet >= 0, "what runs for ever has no negative net");
    require(v.firstEmptyIndex < 0 || (v.firstEmptyIndex > in.startDate.month() &&
                                      v.firstEmptyIndex <= Endurance::kLatestIndex),
            "the first empty month lies after the start", -1, double(v.firstEmptyIndex));
    require(v.lasts36Months == (v.firstEmptyIndex < 0 || v.firstEmptyIndex >= 36),
            "lasts 36 months unless empty within them", -1, double(v.firstEmptyIndex));
    require(v.lowestChargeMonth >= 0 && v.lowestChargeMonth < 12, "lowest charge in a month",
            v.lowestChargeMonth);
    require(v.runsForever || !(v.lowestCharge > (in.reserve > 0 ? in.reserve : 0)),
            "what runs empty is at 0 or the reserve at most there", -1, v.lowestCharge);
    require(Endurance::runsForever(in, r, retention) == v.runsForever,
            "the decision alone agrees with the verdict");
    require(Endurance::outcome(in, r, retention) == v.outcome(),
            "the outcome alone agrees with the verdict");
    const double own = EnergyBalance::monthStep(in, r).retention;
    if (retention && !(std::clamp(*retention, 0.0, 1.0) == own))
        return;
    const SimulationSummary sum = Summary::summarize(in, r);
    require(v.lasts36Months == Sizing::neverRunsEmpty(in, r), "lasts 36 months as sizing says");
    if (sum.runsEmpty())
        require(v.firstEmptyIndex == sum.firstEmptyIndex, "empty in the summary's month",
                sum.firstEmptyIndex, double(v.firstEmptyIndex));
    if (v.lowestChargeIndex >= 0 && v.lowestChargeIndex < 36)
        require(v.lowestCharge == r.chargeTrajectory[std::size_t(v.lowestChargeIndex)] ||
                    std::isnan(v.lowestCharge),
                "the lowest charge is the trajectory's there", int(v.lowestChargeIndex),
                v.lowestCharge);
}

// An area search's answer is on the grid, in range, holds, and one step less does not.
template <typename Holds>
void checkArea(const SimulationInputs &in, std::optional<double> found, Holds holds)
{
    auto at = [&](long k) {
        SimulationInputs trial = in;
        trial.cellArea = double(k) / 100;
        return holds(EnergyBalance::compute(trial));
    };
    const long top = std::lround(Scenario::kCellArea.range.maximum * 100);
    if (!found) {
        require(!at(top), "no area only when the largest does not do");
        return;
    }
    const long k = std::lround(*found * 100);
    require(k >= 0 && k <= top && *found == double(k) / 100, "area on the grid, in range", -1,
            *found);
    require(at(k), "the area does", -1, *found);
    if (k > 0)
        require(!at(k - 1), "one step less does not", -1, *found);
}

const QString kNames[] = {QStringLiteral("Hall"), QString(),
                          QStringLiteral("line\nbreak, \"quoted\""),
                          QString(101, QLatin1Char('x'))};

SimulationInputs withDevice(SimulationInputs in, Bytes &bytes)
{
    in.selfDischarge = bytes.number();
    in.standbyCurrent = bytes.number();
    in.chargeEfficiency = bytes.number();
    const int states = bytes.raw<std::uint8_t>() % 5;
    for (int i = 0; i < states; ++i) {
        LoadState state;
        state.current = bytes.number();
        state.seconds = bytes.number();
        in.load.push_back(state);
    }
    const unsigned char own = bytes.raw<std::uint8_t>();
    const QString name = kNames[(own >> 2) % 4];
    if (own & 1) {
        CustomProfile profile{name, {}, {}};
        for (CategoryValues &month : profile.hours)
            for (double &hours : month)
                hours = bytes.number();
        in.customProfile = profile;
    }
    if (own & 2) {
        CustomTechnology technology{name, {}};
        for (double &yield : technology.yields)
            yield = bytes.number();
        in.customTechnology = technology;
    }
    return in;
}

// The device's own inputs through the same checks; a record that the checks accept is
// written to a scenario file and read back unchanged.
void checkDevice(const SimulationInputs &in, unsigned char sizing, std::uint32_t probe)
{
    const SimulationResult result = EnergyBalance::compute(in);
    checkResult(in, result);
    checkSummary(in, result);
    checkBounds(result.monthlyHarvest, result.monthlyNet, in.batteryCapacity);
    const SimulationResult again = EnergyBalance::compute(in);
    require(std::memcmp(&result, &again, sizeof result) == 0, "compute is repeatable");
    checkEndurance(in, result, std::nullopt);

    // What the checks accept a scenario file keeps: it reads back unchanged.
    const bool valid = Scenario::check(in).isNull();
    if (valid && (sizing & 4)) {
        const QByteArray written = ScenarioFile::write(in);
        const ScenarioFile::ReadResult read = ScenarioFile::read(written);
        require(bool(read.inputs), "a scenario file reads what the checks accept");
        // JSON has no -0, so a zero's sign may change; every value is the same number.
        const SimulationResult back = EnergyBalance::compute(*read.inputs);
        require(back.monthlyConsumption == result.monthlyConsumption &&
                    back.monthlyHarvest == result.monthlyHarvest &&
                    back.monthlyNet == result.monthlyNet &&
                    back.chargeTrajectory == result.chargeTrajectory,
                "a scenario read back computes the same");
        require(ScenarioFile::write(*read.inputs) == written,
                "a scenario read back writes the same");
    }
    // The solver's monotony holds for what the checks accept, for either criterion.
    const Sizing::Criterion criterion =
        sizing & 8 ? Sizing::Criterion::RunsForever : Sizing::Criterion::Lasts36Months;
    if (valid && (sizing & 1))
        checkSizing(in, Sizing::Quantity::CellArea, criterion, probe);
    if (valid && (sizing & 2))
        checkSizing(in, Sizing::Quantity::Capacity, criterion, probe);
    // The areas and the map read the device's own harvest, consumption and retention.
    if (valid && (sizing & 16)) {
        checkArea(in, Endurance::noDeficitArea(in), [](const SimulationResult &r) {
            return std::all_of(r.monthlyNet.begin(), r.monthlyNet.end(),
                               [](double n) { return n >= 0; });
        });
        checkArea(in, Endurance::energyNeutralArea(in), [&](const SimulationResult &r) {
            return Summary::summarize(in, r).yearlyNet >= 0;
        });
    }
    if (valid && (sizing & 32)) {
        const Endurance::MapRanges ranges = Endurance::mapRangesAround(in, 3, 3);
        const Endurance::FeasibilityMap map = Endurance::feasibilityMap(in, ranges);
        for (std::size_t row = 0; row < map.capacities.size(); ++row) {
            for (std::size_t column = 0; column < map.cellAreas.size(); ++column) {
                SimulationInputs point = in;
                point.cellArea = map.cellAreas[column];
                point.batteryCapacity = map.capacities[row];
                require(map.at(column, row) ==
                            Endurance::assess(point, EnergyBalance::compute(point)).outcome(),
                        "the map's outcome is the verdict's");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Bytes bytes(data, size);

    SimulationInputs in;
    in.consumption = bytes.number();
    in.batteryCapacity = bytes.number();
    in.batteryVoltage = bytes.number();
    in.initialCharge = bytes.number();
    in.startDate = bytes.date();
    in.profileId = bytes.id();
    in.technologyId = bytes.id();
    in.cellArea = bytes.number();

    const SimulationResult result = EnergyBalance::compute(in);
    checkResult(in, result);
    checkSummary(in, result);
    checkBounds(result.monthlyHarvest, result.monthlyNet, in.batteryCapacity);

    // Equal inputs give equal results, bit for bit (NaN included).
    const SimulationResult again = EnergyBalance::compute(in);
    require(std::memcmp(&result, &again, sizeof result) == 0, "compute is repeatable");

    // The bound rules on their own take any values, not only those the model gives.
    MonthlyValues harvest{};
    MonthlyValues net{};
    for (double &v : harvest)
        v = bytes.number();
    for (double &v : net)
        v = bytes.number();
    checkBounds(harvest, net, bytes.number());

    // Only the sanitizers judge this one: any value with any step must stay defined.
    const double value = bytes.number();
    const int step = bytes.id();
    const int bound = ChartScale::boundAbove(value, step);
    if (step > 0 && std::isfinite(value) && std::fabs(value) < 2147483000.0)
        require(bound > value, "boundAbove lies above the value", step, value);

    const unsigned char sizing = bytes.raw<std::uint8_t>();
    const std::uint32_t probe = bytes.raw<std::uint32_t>();
    const Sizing::Criterion criterion =
        sizing & 4 ? Sizing::Criterion::RunsForever : Sizing::Criterion::Lasts36Months;
    if (sizing & 1)
        checkSizing(in, Sizing::Quantity::CellArea, criterion, probe);
    if (sizing & 2)
        checkSizing(in, Sizing::Quantity::Capacity, criterion, probe);

    const double retention = bytes.number();
    const unsigned char endurance = bytes.raw<std::uint8_t>();
    checkEndurance(in, result, Endurance::kLossless);
    checkEndurance(in, result, retention);
    if (endurance & 1) {
        checkArea(in, Endurance::noDeficitArea(in), [](const SimulationResult &r) {
            return std::all_of(r.monthlyNet.begin(), r.monthlyNet.end(),
                               [](double n) { return n >= 0; });
        });
        checkArea(in, Endurance::energyNeutralArea(in), [&](const SimulationResult &r) {
            return Summary::summarize(in, r).yearlyNet >= 0;
        });
    }
    if (endurance & 2) {
        const Endurance::MapRanges ranges = Endurance::mapRangesAround(in, 6, 4);
        const Endurance::FeasibilityMap map = Endurance::feasibilityMap(in, ranges, retention);
        require(map.outcomes.size() == map.cellAreas.size() * map.capacities.size(),
                "one outcome per point of the map");
        require(map.cellAreas.size() == 6 && map.capacities.size() == 4, "the map's size");
    }

    const SimulationInputs device = withDevice(in, bytes);
    checkDevice(device, bytes.raw<std::uint8_t>(), probe);

    SimulationInputs reserved = device;
    reserved.reserve = bytes.number();
    const unsigned char reservedSizing = bytes.raw<std::uint8_t>();
    if (reserved.reserve != 0)
        checkDevice(reserved, reservedSizing, probe);
    return 0;
}
