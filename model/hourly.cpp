#include "hourly.h"

#include "light_log.h"
#include "schedule.h"
#include "supercapacitor.h"

#include <QDate>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

// Why a few simulated years decide for ever, hour by hour.
//
// The charge obeys one scalar equation dq/dt = f(t, q) whose right side depends on the time
// (the light) and the charge (the bounds, the reserve); its solutions never cross, so the
// map from a year's starting charge to its end (the year map) is monotone, and a trajectory
// that starts higher lies above one that starts lower at every moment. With x(k) the charge
// at the start of year k (day 360 k):
//  - the first year off at some time: the design does not run for ever;
//  - x(1) >= x(0): every later year lies above the first, which never reaches the reserve;
//  - x(1) < x(0): every year lies below the one before. A year that meets the capacity
//    repeats the one before from there on; one that meets no bound follows the equation
//    without clamping, so the year map is x -> rho x + b (rho = e^(-8640 k)) from then on,
//    and the charges sink towards the year that starts at its fixed point b / (1 - rho):
//    that limiting year decides. Without self-discharge such a year can only come from
//    rounding (its net is not negative), and it counts as a charge that does not fall.
//
// A supercapacitor's energy obeys one such equation too, dE/dt = P - I sqrt(2E/C), whose
// right side falls as E grows: two years never draw apart, so the year map is monotone and
// takes no two starts further apart, and the starts sink towards its one fixed point. That
// limiting year is found by following the years while they close in fast, and otherwise by
// bisection for the start whose year ends no lower.

namespace Hourly {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The inputs as rates: charges in mAh, currents in mA, times in hours. A supercapacitor's
// state is its energy in mWh (capacity, reserve and restart too), and its harvest a power
// in mW.
struct Device
{
    double capacity = 0;
    double reserve = 0;
    double restart = 0;
    double initial = 0;
    double application = 0; // mA
    double standby = 0;     // mA, a supercapacitor's leakage with it
    double decay = 0;       // 1/h
    bool capacitor = false;
    double perVolt = 0;     // mAh/V of a supercapacitor
    double lowVoltage = 0;  // V, its minimum
    double highVoltage = 0; // V, its maximum
    // The stretches of a day in each calendar month, with the harvest (mA) of each.
    struct Piece
    {
        double begin = 0; // h after midnight
        double length = 0;
        double harvest = 0;
        int category = kDark;
        // With self-discharge, the application on and no bound met, the charge at the end
        // is limit + (start - limit) retained.
        double limit = 0;
        double retained = 1;
        // A supercapacitor's flows with the application on and off.
        Supercapacitor::Flow flowOn;
        Supercapacitor::Flow flowOff;
    };
    // Under a profile one per calendar month, under a schedule one per weekday, under a
    // light log one per day of its period.
    std::vector<std::vector<Piece>> days;
    std::vector<double> dailyNet; // mAh harvested minus drawn in each of those days
    bool weekly = false;
    const LightLogReplay *log = nullptr;
    int periodDays = kDaysPerPeriod; // after which the light repeats

    // The light of day `day` of a stretch that begins at a multiple of periodDays from day 0.
    std::size_t layoutOf(int day, int monthIndex, int weekday) const
    {
        if (log)
            return std::size_t(log->dayOf(day, firstWeekday));
        return weekly ? std::size_t(weekday - 1) : std::size_t(monthIndex) % kMonthCount;
    }
    int firstMonth = 0; // the model's month index of day 0
    int firstWeekday = 1;
    int runDays = 0;

    double voltageOf(double energy) const { return Supercapacitor::voltage(perVolt, energy); }
    // What the front ends show of a state: the charge, or a supercapacitor's voltage.
    double level(double state) const { return capacitor ? voltageOf(state) : state; }

    double drift(double harvest, bool on, double charge) const
    {
        if (capacitor)
            return harvest - (standby + (on ? application : 0)) * voltageOf(charge);
        return harvest - standby - (on ? application : 0) - decay * charge;
    }
    // The state that one mAh drawn at `charge` takes: 1, or a supercapacitor's voltage.
    double perCharge(double charge) const { return capacitor ? voltageOf(charge) : 1; }
    // The application's share of the time at the reserve with the restart level there.
    double intermittentShare(double harvest) const
    {
        const double spare = capacitor ? harvest / voltageOf(reserve) - standby
                                       : harvest - standby - decay * reserve;
        return std::clamp(spare / application, 0.0, 1.0);
    }
    // µA into the storage at `charge`, or at a level (a supercapacitor's voltage).
    double harvestCurrent(double harvest, double charge) const
    {
        return harvestAtLevel(harvest, level(charge));
    }
    double harvestAtLevel(double harvest, double level) const
    {
        if (!capacitor)
            return harvest * 1000;
        return level > 0 ? harvest / level * 1000 : 0;
    }
};

Device deviceOf(const SimulationInputs &inputs)
{
    Device device;
    device.capacity = inputs.batteryCapacity;
    device.reserve = std::min(inputs.reserve, device.capacity);
    // A chip restarts when full at the latest.
    device.restart = std::min(std::max(inputs.restartCharge, device.reserve), device.capacity);
    device.initial = std::min(inputs.initialCharge, inputs.batteryCapacity);
    device.application = EnergyBalance::applicationCurrent(inputs) / 1000;
    device.standby = inputs.standbyCurrent / 1000;
    device.decay = decayRate(inputs.selfDischarge).value_or(0);

    SimulationInputs harvesting = inputs;
    if (Supercapacitor::isUsed(inputs)) {
        const double k = Supercapacitor::chargePerVolt(inputs.capacitance);
        device.capacitor = true;
        device.perVolt = k;
        device.highVoltage = inputs.maximumVoltage;
        device.lowVoltage = std::min(inputs.minimumVoltage, inputs.maximumVoltage);
        device.capacity = Supercapacitor::energy(k, device.highVoltage);
        device.reserve = Supercapacitor::energy(k, device.lowVoltage);
        device.restart =
            std::min(Supercapacitor::energy(k, std::max(inputs.restartVoltage, device.lowVoltage)),
                     device.capacity);
        device.initial =
            Supercapacitor::energy(k, std::min(inputs.initialVoltage, inputs.maximumVoltage));
        device.standby = (inputs.standbyCurrent + inputs.leakageCurrent) / 1000;
        device.decay = 0;
        // The converter's current at 1 V is its power in µW, whatever the voltage.
        harvesting.batteryVoltage = 1;
    }

    const CategoryValues current = EnergyBalance::categoryCurrents(harvesting);
    const double stored = EnergyBalance::percentFraction(inputs.chargeEfficiency);
    const IlluminationProfile hours = EnergyBalance::profileHours(inputs);
    // A supercapacitor draws at least this much energy, at its minimum voltage.
    const double drawn = (device.application + device.standby) * kHoursPerDay *
                         (device.capacitor ? device.lowVoltage : 1);
    device.weekly = !inputs.schedule.empty();
    device.log = !device.weekly && inputs.customProfile && inputs.customProfile->log &&
                         inputs.customProfile->log->replayable()
                     ? inputs.customProfile->log.get()
                     : nullptr;
    device.periodDays = device.log ? device.log->periodDays : device.weekly ? 7 : kDaysPerPeriod;
    const std::size_t layouts = device.log      ? std::size_t(device.periodDays)
                                : device.weekly ? 7
                                                : kMonthCount;
    device.days.resize(layouts);
    device.dailyNet.resize(layouts);
    for (std::size_t m = 0; m < layouts; ++m) {
        double harvested = 0;
        const std::vector<Stretch> laidOut = device.log ? std::vector<Stretch>()
                                             : device.weekly
                                                 ? Schedule::dayLayout(inputs.schedule, int(m) + 1)
                                                 : dayLayout(hours, m);
        const Stretch *first = laidOut.data();
        const Stretch *last = first + laidOut.size();
        if (device.log) {
            first = device.log->stretches.data() + device.log->dayBegins[m];
            last = device.log->stretches.data() + device.log->dayBegins[m + 1];
        }
        device.days[m].reserve(std::size_t(last - first));
        for (const Stretch *it = first; it != last; ++it) {
            const Stretch &stretch = *it;
            Device::Piece piece;
            piece.begin = stretch.begin;
            piece.length = stretch.end - stretch.begin;
            piece.category = stretch.category;
            if (stretch.category != kDark)
                piece.harvest = stored * current[std::size_t(stretch.category)] / 1000;
            harvested += piece.harvest * piece.length;
            if (device.decay > 0 && !device.capacitor) {
                piece.limit = (piece.harvest - device.standby - device.application) / device.decay;
                piece.retained = std::exp(-device.decay * piece.length);
            }
            if (device.capacitor) {
                piece.flowOn = Supercapacitor::Flow(device.perVolt, piece.harvest,
                                                    device.standby + device.application);
                piece.flowOff = Supercapacitor::Flow(device.perVolt, piece.harvest, device.standby);
            }
            device.days[m].push_back(piece);
        }
        device.dailyNet[m] = harvested - drawn;
    }

    const int s = inputs.startDate.month();
    device.firstMonth = s + 1;
    device.runDays = std::max(0, int(kTrajectoryMonths) - device.firstMonth) * kDaysPerMonth;
    // A start date that no calendar holds (which no check lets through) starts on a Monday.
    const QDate zero = dayZero(inputs);
    device.firstWeekday = zero.isValid() ? zero.dayOfWeek() : 1;
    return device;
}

// Hours for a battery's charge to go from q0 to `level` at the net current `rate` (mA),
// or with the decay k (1/h) towards `limit` (rate / k); infinity where it never gets there.
double timeToCharge(double q0, double level, double rate, double k, double limit)
{
    if (k > 0) {
        const double ratio = (q0 - limit) / (level - limit);
        return ratio >= 1 ? std::log(ratio) / k : kInfinity;
    }
    const double t = (level - q0) / rate;
    return t >= 0 ? t : kInfinity;
}

// What a stretch of time adds to the answers.
class Tally
{
public:
    // The histogram counts tenths of the capacity, or of a supercapacitor's voltage from its
    // minimum to its maximum (the time below the minimum in the lowest).
    explicit Tally(const Device &device) : device(device), capacity(device.capacity)
    {
        const double low = device.lowVoltage;
        const double span = device.highVoltage - low;
        for (int i = 0; i <= kHistogramBins; ++i)
            edges[std::size_t(i)] =
                device.capacitor ? low + span * i / kHistogramBins : capacity * i / kHistogramBins;
        bottom = device.capacitor ? low : 0;
        scale = device.capacitor ? (span > 0 ? kHistogramBins / span : 0)
                                 : (capacity > 0 ? kHistogramBins / capacity : 0);
    }

    void begin(double charge, double time)
    {
        answers.lowest.value = charge;
        lowestTime = time;
    }

    // `share` of the time on; the state goes to q1, its level (see Device::level) from
    // level0 to level1 as `timeTo` says.
    template <typename TimeTo>
    void add(double time, double length, double share, double application, double q1, double level0,
             double level1, TimeTo timeTo)
    {
        answers.hours += length;
        const double off = 1 - share;
        if (off > 0) {
            answers.hoursOff += off * length;
            answers.chargeMissed += off * application * length;
            outage += length;
            longest = std::max(longest, outage);
            dayOff = true;
        } else {
            outage = 0;
        }
        if (q1 < answers.lowest.value) {
            answers.lowest.value = q1;
            lowestTime = time + length;
        }
        bins(length, level0, level1, timeTo);
    }

    // Whether the level stays in one bin from `start` through `ends` (the bins rise with it,
    // so the lowest and the highest tell).
    bool withinOneBin(double start, const std::vector<double> &ends) const
    {
        double lowest = start;
        double highest = start;
        for (double end : ends) {
            lowest = std::min(lowest, end);
            highest = std::max(highest, end);
        }
        return binOf(lowest) == binOf(highest);
    }

    // A day's stretches, all on and within the bin of `level`, as add() takes them one by
    // one; `ends` are the states they end in.
    template <typename Piece>
    void addWithinBin(double midnight, const std::vector<Piece> &pieces,
                      const std::vector<double> &ends, double level)
    {
        double &bin = answers.histogram[std::size_t(binOf(level))];
        outage = 0;
        double hours = answers.hours;
        double inBin = bin;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            hours += pieces[i].length;
            if (ends[i] < answers.lowest.value) {
                answers.lowest.value = ends[i];
                lowestTime = midnight + pieces[i].begin + pieces[i].length;
            }
            inBin += pieces[i].length;
        }
        answers.hours = hours;
        bin = inBin;
    }

    // `count` whole turns of the cycle between the reserve and the restart level, from the
    // reserve: off for `offLength` up to `high`, then on for `onLength` back down to `low`
    // (levels); `timeOff` and `timeOn` give the times to a level in each half.
    template <typename TimeOff, typename TimeOn>
    void cycles(double time, double count, double offLength, double onLength, double application,
                double reserve, double low, double high, TimeOff timeOff, TimeOn timeOn)
    {
        const double length = count * (offLength + onLength);
        answers.hours += length;
        answers.hoursOff += count * offLength;
        answers.chargeMissed += count * offLength * application;
        // The first time off runs on from an outage before it; each turn ends on.
        longest = std::max(longest, outage + offLength);
        outage = 0;
        dayOff = true;
        if (reserve < answers.lowest.value) {
            answers.lowest.value = reserve;
            lowestTime = time + offLength + onLength;
        }
        std::array<double, kHistogramBins> turn{};
        binTimes(turn, offLength, binOf(low), binOf(high), timeOff);
        binTimes(turn, onLength, binOf(high), binOf(low), timeOn);
        for (std::size_t i = 0; i < turn.size(); ++i)
            answers.histogram[i] += count * turn[i];
        lastLevel = low;
        lastBin = binOf(low);
    }

    void full(double length, double lost)
    {
        answers.hoursFull += length;
        answers.chargeLostAtFull += lost;
    }

    const Answers &sofar() const { return answers; }

    // What a day without time off adds to the answers, from `before` to `after`. Plain
    // numbers without a default, so that room for many is not filled in before its use.
    struct DayAdded
    {
        double hours;
        double hoursFull;
        double chargeLostAtFull;
        std::array<double, kHistogramBins> histogram;
    };

    // The sums that a day adds to, as they stand.
    DayAdded sums() const
    {
        return {answers.hours, answers.hoursFull, answers.chargeLostAtFull, answers.histogram};
    }

    DayAdded addedSince(const DayAdded &before) const
    {
        DayAdded day;
        day.hours = answers.hours - before.hours;
        day.hoursFull = answers.hoursFull - before.hoursFull;
        day.chargeLostAtFull = answers.chargeLostAtFull - before.chargeLostAtFull;
        for (std::size_t i = 0; i < day.histogram.size(); ++i)
            day.histogram[i] = answers.histogram[i] - before.histogram[i];
        return day;
    }

    // A day without time off that repeats one that added `day` exactly: it can set no new
    // lowest charge and leaves no outage running.
    void repeatDay(const DayAdded &day)
    {
        answers.hours += day.hours;
        answers.hoursFull += day.hoursFull;
        answers.chargeLostAtFull += day.chargeLostAtFull;
        for (std::size_t i = 0; i < answers.histogram.size(); ++i)
            answers.histogram[i] += day.histogram[i];
        days += 1;
    }

    void endDay()
    {
        days += 1;
        daysOff += dayOff ? 1 : 0;
        dayOff = false;
    }

    Answers finish(int firstWeekday)
    {
        Answers result = answers;
        result.longestOutage = longest;
        result.hours = days * kHoursPerDay; // whole days, so that 720 k hours stay exact
        result.availability =
            answers.hours > 0 ? 100 * (1 - answers.hoursOff / answers.hours) : 100;
        result.daysWithOutage = days > 0 ? 100 * daysOff / days : 0;
        for (double &bin : result.histogram)
            bin = answers.hours > 0 ? 100 * bin / answers.hours : 0;
        result.lowest.value = device.level(answers.lowest.value);
        const double day = std::floor(lowestTime / kHoursPerDay);
        result.lowest.day = int(day);
        result.lowest.hour = lowestTime - day * kHoursPerDay;
        result.lowest.weekday = (firstWeekday - 1 + int(day)) % 7 + 1;
        return result;
    }

private:
    int binOf(double level) const
    {
        if (!(capacity > 0))
            return 0;
        const double scaled = (level - bottom) * scale;
        if (!(scaled >= 0))
            return 0; // also what is not a number
        int bin = scaled < kHistogramBins ? int(scaled) : kHistogramBins - 1;
        if (device.capacitor) {
            // The voltage edges decide, as the times to them do (rounding may put the
            // scaled level a bin off).
            while (bin < kHistogramBins - 1 && level >= edges[std::size_t(bin + 1)])
                ++bin;
            while (bin > 0 && level < edges[std::size_t(bin)])
                --bin;
        }
        return bin;
    }

    // Time spent in each tenth while the level moves monotonically from level0 to level1;
    // `timeTo(level)` is the time after which it stands at `level`.
    template <typename TimeTo> void bins(double length, double level0, double level1, TimeTo timeTo)
    {
        // A stretch mostly starts where the one before ended.
        int from = level0 == lastLevel ? lastBin : binOf(level0);
        const int to = binOf(level1);
        lastLevel = level1;
        lastBin = to;
        binTimes(answers.histogram, length, from, to, timeTo);
    }

    template <typename TimeTo>
    void binTimes(std::array<double, kHistogramBins> &histogram, double length, int from, int to,
                  TimeTo timeTo) const
    {
        if (from == to) {
            histogram[std::size_t(from)] += length;
            return;
        }
        const int direction = to > from ? 1 : -1;
        double last = 0;
        for (; from != to; from += direction) {
            const double edge = edges[std::size_t(direction > 0 ? from + 1 : from)];
            const double at = std::clamp(timeTo(edge), last, length);
            histogram[std::size_t(from)] += at - last;
            last = at;
        }
        histogram[std::size_t(to)] += length - last;
    }

    const Device &device;
    double capacity;
    std::array<double, kHistogramBins + 1> edges{}; // as levels: mAh, or a supercapacitor's V
    double bottom = 0;                              // the level of the lowest edge
    double lastLevel = std::numeric_limits<double>::quiet_NaN(); // the last stretch's end
    int lastBin = 0;                                             // and its bin
    double scale = 0;                                            // bins per mAh, or per V
    Answers answers;
    double lowestTime = 0;
    double outage = 0;
    double longest = 0;
    bool dayOff = false;
    double days = 0;
    double daysOff = 0;
};

// The state carried through the days, with what it passes to a tally and the rows.
class Simulation
{
public:
    Simulation(const Device &device, double charge, bool on) : device(device), on(on)
    {
        set(charge);
    }

    Tally *tally = nullptr;
    std::vector<Row> *rows = nullptr;
    bool wentOff = false;
    bool wasFull = false;
    bool metBound = false; // full, off, empty or intermittent at some time
    double time = 0;       // h since the start of day 0 of this simulation

    bool dayWentOff = false; // time off in the day just followed

    double chargeNow() const { return charge; }
    double voltsNow() const { return volts; }
    bool isOn() const { return on; }
    void resume(double value, double voltage, bool running)
    {
        set(value, voltage);
        on = running;
    }

    // Day `day` of the model's month index `monthIndex`, with the light of `layout`.
    void day(std::size_t layout, int monthIndex, int dayInMonth, int weekday)
    {
        const std::vector<Device::Piece> &pieces = device.days[layout];
        const double midnight = time;
        dayWentOff = false;
        if (!rows && quietDay(pieces, midnight)) {
            if (tally)
                tally->endDay();
            return;
        }
        for (const Device::Piece &piece : pieces) {
            time = midnight + piece.begin;
            stretch(piece, monthIndex, dayInMonth, weekday);
        }
        if (tally)
            tally->endDay();
    }

private:
    // A day that stays on and well inside its bounds: each stretch is one exact step, taken
    // as move() takes it but without searching for a bound (the straight line, the
    // exponential or a supercapacitor's voltage never turns, so the ends show that none is
    // met).
    bool quietDay(const std::vector<Device::Piece> &pieces, double midnight)
    {
        if (!on || pieces.empty())
            return false;
        const double margin = 1e-9 * device.capacity;
        const double low = device.reserve + margin;
        const double high = device.capacity - margin;
        double q = charge;
        double v = volts;
        if (!(q > low && q < high))
            return false;
        const double k = device.decay;
        ends.resize(pieces.size());
        if (device.capacitor)
            endVolts.resize(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Device::Piece &piece = pieces[i];
            if (device.capacitor) {
                v = Supercapacitor::voltageAfter(piece.flowOn, v, piece.length);
                q = Supercapacitor::energy(device.perVolt, v);
                endVolts[i] = v;
            } else if (k > 0)
                q = piece.limit + (q - piece.limit) * piece.retained;
            else
                q = q + (piece.harvest - device.standby - device.application) * piece.length;
            if (!(q > low && q < high))
                return false;
            ends[i] = q;
        }
        const std::vector<double> &levels = device.capacitor ? endVolts : ends;
        if (tally && tally->withinOneBin(levelNow(), levels)) {
            tally->addWithinBin(midnight, pieces, ends, levelNow());
        } else if (tally) {
            double q0 = charge;
            double v0 = volts;
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                const Device::Piece &piece = pieces[i];
                const double rate = piece.harvest - device.standby - device.application;
                tally->add(midnight + piece.begin, piece.length, 1, device.application, ends[i],
                           i > 0 ? levels[i - 1] : levelNow(), levels[i], [&](double level) {
                               if (device.capacitor)
                                   return Supercapacitor::timeTo(piece.flowOn, v0, level);
                               return timeToCharge(q0, level, rate, k, piece.limit);
                           });
                q0 = ends[i];
                if (device.capacitor)
                    v0 = endVolts[i];
            }
        }
        set(ends.back(), device.capacitor ? endVolts.back() : 0);
        time = midnight + pieces.back().begin + pieces.back().length;
        return true;
    }

    void row(const Device::Piece &piece, int monthIndex, int dayInMonth, int weekday, double share,
             Application application)
    {
        Row r;
        r.time = time;
        r.monthIndex = monthIndex;
        r.day = dayInMonth + 1;
        r.weekday = weekday;
        r.category = piece.category;
        r.harvest = device.harvestCurrent(piece.harvest, charge);
        r.load = (device.standby + share * device.application) * 1000;
        r.charge = device.level(charge);
        r.application = application;
        rows->push_back(r);
    }

    void stretch(const Device::Piece &piece, int monthIndex, int dayInMonth, int weekday)
    {
        const double h = piece.harvest;
        double left = piece.length;
        // Each pass ends at the end of the stretch or at a bound, where the state changes.
        // Only the cycle between the reserve and the restart level comes round again, and its
        // whole turns are taken at once, so a few passes reach the end.
        while (left > 0) {
            const double reserve = device.reserve;
            if (!on && charge >= device.restart &&
                !(charge <= reserve && device.drift(h, false, reserve) <= 0))
                on = true;
            if (on && charge <= reserve && device.drift(h, true, charge) < 0) {
                if (device.restart <= reserve && device.drift(h, false, reserve) > 0) {
                    const double share = device.intermittentShare(h);
                    hold(piece, monthIndex, dayInMonth, weekday, left, share,
                         Application::Intermittent);
                    return;
                }
                on = false;
            }
            if (charge >= device.capacity && device.drift(h, on, device.capacity) >= 0) {
                set(device.capacity);
                wasFull = true;
                if (tally)
                    tally->full(left,
                                device.drift(h, on, charge) * left / device.perCharge(charge));
                hold(piece, monthIndex, dayInMonth, weekday, left, on ? 1 : 0,
                     on ? Application::On : Application::Off);
                return;
            }
            if (!on && charge <= 0 && device.drift(h, false, 0) <= 0) {
                set(0);
                hold(piece, monthIndex, dayInMonth, weekday, left, 0, Application::Off);
                return;
            }
            if (!on && charge == reserve) {
                left -= cycle(piece, monthIndex, dayInMonth, weekday, left);
                if (!(left > 0))
                    return;
            }
            left -= move(piece, monthIndex, dayInMonth, weekday, left);
        }
    }

    // Off at the reserve, with light that lifts the charge to the restart level and a load
    // that brings it back: the whole turns of that cycle within `left`, as one intermittent
    // row with the application's share of the time on. The time they took.
    double cycle(const Device::Piece &piece, int monthIndex, int dayInMonth, int weekday,
                 double left)
    {
        const double h = piece.harvest;
        const double low = device.reserve;
        const double high = device.restart;
        if (!(high > low && device.drift(h, false, high) > 0 && device.drift(h, true, low) < 0))
            return 0;
        const double lowLevel = device.level(low);
        const double highLevel = device.level(high);
        const double k = device.decay;
        const double rateOff = h - device.standby;
        const double rateOn = rateOff - device.application;
        // As move() and moveCapacitor() time each half.
        auto timeOff = [&](double level) {
            if (device.capacitor)
                return Supercapacitor::timeTo(piece.flowOff, lowLevel, level);
            return timeToCharge(low, level, rateOff, k, k > 0 ? rateOff / k : kInfinity);
        };
        auto timeOn = [&](double level) {
            if (device.capacitor)
                return Supercapacitor::timeTo(piece.flowOn, highLevel, level);
            return timeToCharge(high, level, rateOn, k, k > 0 ? rateOn / k : -kInfinity);
        };
        const double offLength = timeOff(highLevel);
        const double onLength = timeOn(lowLevel);
        const double turn = offLength + onLength;
        if (!(turn < kInfinity))
            return 0;
        const double count = turn > 0 ? std::floor(left / turn) : 0;
        if (!(count >= 1)) {
            if (turn > 0)
                return 0;
            // The levels too close to tell apart: the chip flickers at the reserve.
            hold(piece, monthIndex, dayInMonth, weekday, left, device.intermittentShare(h),
                 Application::Intermittent);
            return left;
        }
        const double share = onLength / turn;
        metBound = wentOff = dayWentOff = true;
        if (rows)
            row(piece, monthIndex, dayInMonth, weekday, share, Application::Intermittent);
        if (tally)
            tally->cycles(time, count, offLength, onLength, device.application, low, lowLevel,
                          highLevel, timeOff, timeOn);
        const double length = count * turn;
        time += length;
        return length;
    }

    // The charge stays where it is for the rest of the stretch.
    void hold(const Device::Piece &piece, int monthIndex, int dayInMonth, int weekday,
              double length, double share, Application application)
    {
        metBound = metBound || application != Application::On || charge >= device.capacity;
        dayWentOff = dayWentOff || share < 1;
        wentOff = wentOff || share < 1;
        if (rows)
            row(piece, monthIndex, dayInMonth, weekday, share, application);
        if (tally)
            tally->add(time, length, share, device.application, charge, levelNow(), levelNow(),
                       [](double) { return 0.0; });
        time += length;
    }

    // The exact solution up to the next bound or for `left`; the time it took.
    double move(const Device::Piece &piece, int monthIndex, int dayInMonth, int weekday,
                double left)
    {
        if (device.capacitor)
            return moveCapacitor(piece, monthIndex, dayInMonth, weekday, left);
        const double rate = piece.harvest - device.standby - (on ? device.application : 0);
        const double k = device.decay;
        const double q0 = charge;
        const double limit = k > 0 ? rate / k : (rate > 0 ? kInfinity : -kInfinity);
        auto timeTo = [&](double level) { return timeToCharge(q0, level, rate, k, limit); };
        auto at = [&](double t) {
            return k > 0 ? limit + (q0 - limit) * std::exp(-k * t) : q0 + rate * t;
        };

        return advance(piece, monthIndex, dayInMonth, weekday, left, rate - k * q0, timeTo, at);
    }

    // The same for a supercapacitor, whose voltage follows k V dV/dt = P - I V.
    double moveCapacitor(const Device::Piece &piece, int monthIndex, int dayInMonth, int weekday,
                         double left)
    {
        const Supercapacitor::Flow &flow = on ? piece.flowOn : piece.flowOff;
        const double v0 = volts;
        auto timeTo = [&](double level) { return Supercapacitor::timeTo(flow, v0, level); };
        auto at = [&](double t) {
            reached = Supercapacitor::voltageAfter(flow, v0, t);
            return Supercapacitor::energy(flow.k, reached);
        };
        return advance(piece, monthIndex, dayInMonth, weekday, left, flow.p - flow.i * v0, timeTo,
                       at);
    }

    // Up to the bound that the drift heads for, where it is met within `left`.
    template <typename TimeTo, typename At>
    double advance(const Device::Piece &piece, int monthIndex, int dayInMonth, int weekday,
                   double left, double drift, TimeTo timeTo, At at)
    {
        const double q0 = charge;
        const double level0 = levelNow();
        double target = 0;
        bool bounded = false;
        if (drift > 0) {
            target = device.capacity;
            if (!on && device.restart < target)
                target = device.restart;
            bounded = q0 < target;
        } else if (drift < 0) {
            target = on ? device.reserve : 0;
            bounded = q0 > target;
        }
        double length = left;
        double q1 = 0;
        bool stopped = false; // at the target
        if (device.capacitor) {
            // The end first: it costs a root search either way, and most stretches meet no
            // bound, so that the time to one is seldom wanted.
            q1 = at(left);
            if (bounded && (drift > 0 ? q1 >= target : q1 <= target)) {
                length = std::min(timeTo(device.level(target)), left);
                q1 = target;
                stopped = true;
            }
        } else {
            if (bounded) {
                const double t = timeTo(target);
                if (t <= left)
                    length = t;
                else
                    bounded = false;
            }
            q1 = bounded ? target : at(length);
        }
        if (rows)
            row(piece, monthIndex, dayInMonth, weekday, on ? 1 : 0,
                on ? Application::On : Application::Off);
        if (!on)
            metBound = wentOff = dayWentOff = true;
        // A supercapacitor keeps the voltage it came to, not one taken back from the energy,
        // as a quiet day does.
        if (device.capacitor && !stopped)
            set(q1, reached);
        else
            set(q1);
        if (tally)
            tally->add(time, length, on ? 1 : 0, device.application, q1, level0, levelNow(),
                       timeTo);
        time += length;
        return length;
    }

    // The state, with a supercapacitor's voltage at it.
    void set(double value) { set(value, device.capacitor ? device.voltageOf(value) : 0); }
    void set(double value, double voltage)
    {
        charge = value;
        volts = voltage;
    }

    double levelNow() const { return device.capacitor ? volts : charge; }

    const Device &device;
    double charge = 0;
    double volts = 0;   // of a supercapacitor at `charge`
    double reached = 0; // the voltage that moveCapacitor's last step came to
    bool on;
    std::vector<double> ends;     // of the stretches of a quiet day
    std::vector<double> endVolts; // and a supercapacitor's voltages there
};

struct Span
{
    double endCharge = 0;
    bool endOn = true;
    bool wentOff = false;
    bool wasFull = false;
    bool metBound = false;
};

// `days` days from the model's month index `firstMonth`, day 0 on weekday `weekday`.
Span follow(const Device &device, double charge, bool on, int firstMonth, int weekday, int days,
            Tally *tally, std::vector<Row> *rows, std::vector<double> *monthEnds)
{
    Simulation simulation(device, charge, on);
    simulation.tally = tally;
    simulation.rows = rows;
    if (tally)
        tally->begin(charge, 0);
    // A day of the same light that starts in the state one of the few days before started in,
    // or the one a period of the light before, and had no time off, ends as that one did and
    // adds what it added (without rows to write). Days of the same light that settle towards
    // one state come to it exactly, or to a short cycle of roundings about it, within weeks;
    // a period later the state is often the same again: after a day at the capacity, or after
    // a month that was.
    struct Day
    {
        // Filled in when the day is followed, and read only after (room for a period of
        // them is taken at each run).
        int layout; // of the day's light; -1 where it had time off
        double start;
        double startVolts;
        bool startOn;
        double end;
        double endVolts;
        bool endOn;
        Tally::DayAdded added; // with a tally

        bool repeats(int light, double charge, double volts, bool running) const
        {
            return light == layout && charge == start && volts == startVolts && running == startOn;
        }
    };
    // The days followed, each kept in the slot of its place in the period, and for each place
    // the slot of the day there a period before (a repeated day names the one it repeats).
    // A day followed later may take a slot over: what the slot then holds is still a day of
    // this run, with its light and start, which is all that a repeat asks of it.
    const int period = device.periodDays;
    const bool reuse = !rows;
    const bool byPeriod = reuse && period < days;
    constexpr int kRecent = 4; // the days before that a day may repeat
    const std::unique_ptr<Day[]> kept(
        new Day[reuse ? std::size_t(byPeriod ? period : kRecent) : 0]);
    std::vector<int> before(byPeriod ? std::size_t(period) : 0);
    std::array<int, kRecent> recent; // the slots of the days before, in a ring
    recent.fill(-1);
    std::size_t newest = 0; // the day before's place in it
    const double settled = 1e-9 * std::max(device.capacity, 0.0);
    // The calendar by counting, without a division a day.
    int month = firstMonth;
    int dayInMonth = 0;
    int dayOfWeek = weekday;
    int slot = 0; // d % period
    for (int d = 0; d < days; ++d) {
        // Midnight by count, so that 720 k hours is exact.
        simulation.time = d * kHoursPerDay;
        const int layout = int(device.layoutOf(d, month, dayOfWeek));
        const double start = simulation.chargeNow();
        const double startVolts = simulation.voltsNow();
        const bool startOn = simulation.isOn();
        // The day before first, then the one a period before, then the other recent ones.
        auto repeated = [&](int candidate) {
            return candidate >= 0 &&
                   kept[std::size_t(candidate)].repeats(layout, start, startVolts, startOn);
        };
        int same = -1;
        if (reuse && repeated(recent[newest]))
            same = recent[newest];
        else if (byPeriod && d >= period && repeated(before[std::size_t(slot)]))
            same = before[std::size_t(slot)];
        // Only where the days settle: the day before started close by.
        const bool settling = same < 0 && reuse && recent[newest] >= 0 &&
                              std::abs(kept[std::size_t(recent[newest])].start - start) <= settled;
        for (std::size_t r = 1; settling && same < 0 && r < kRecent; ++r) {
            const int candidate = recent[(newest + kRecent - r) % kRecent];
            if (repeated(candidate))
                same = candidate;
        }
        int last = same;
        if (same >= 0) {
            const Day &day = kept[std::size_t(same)];
            if (tally)
                tally->repeatDay(day.added);
            simulation.resume(day.end, day.endVolts, day.endOn);
        } else {
            Tally::DayAdded sums{};
            if (tally)
                sums = tally->sums();
            simulation.day(std::size_t(layout), month, dayInMonth, dayOfWeek);
            if (reuse) {
                last = byPeriod ? slot : d % kRecent;
                Day &day = kept[std::size_t(last)];
                day.layout = simulation.dayWentOff ? -1 : layout;
                day.start = start;
                day.startVolts = startVolts;
                day.startOn = startOn;
                day.end = simulation.chargeNow();
                day.endVolts = simulation.voltsNow();
                day.endOn = simulation.isOn();
                if (tally)
                    day.added = tally->addedSince(sums);
            }
        }
        if (byPeriod)
            before[std::size_t(slot)] = last;
        newest = (newest + 1) % kRecent;
        recent[newest] = last;
        if (monthEnds && dayInMonth == kDaysPerMonth - 1)
            monthEnds->push_back(device.level(simulation.chargeNow()));
        if (++dayInMonth == kDaysPerMonth) {
            dayInMonth = 0;
            ++month;
        }
        dayOfWeek = dayOfWeek % 7 + 1;
        if (++slot == period)
            slot = 0;
    }
    return {simulation.chargeNow(), simulation.isOn(), simulation.wentOff, simulation.wasFull,
            simulation.metBound};
}

bool startsOn(const Device &device, double charge)
{
    return charge > device.reserve || (device.capacity <= 0 && device.reserve <= 0);
}

int periodWeekday(const Device &device, int year)
{
    return (device.firstWeekday - 1 + year * device.periodDays) % 7 + 1;
}

bool yearlyNetHolds(const Device &device)
{
    double net = 0;
    for (double daily : device.dailyNet)
        net += daily;
    return net >= 0;
}

// The fixed point of the year map x -> rho x + b through one unclamped year from x1 to x2.
double limitStart(const Device &device, double x1, double x2)
{
    const double rho = std::exp(-device.decay * device.periodDays * kHoursPerDay);
    return (x2 - rho * x1) / (1 - rho);
}

// A supercapacitor's starts sinking from x: the start of the year they tend to, or the
// start of a year that goes off or meets the capacity (and so decides). Below the fixed
// point a year ends higher than it starts, above it lower: the gap (end - start) falls as
// the start rises, and where the years close in slowly the secant of the gap finds its zero
// in a few years, kept inside the bracket of starts above and below it.
template <typename Year> double sinkLimit(const Device &device, double x, Year year)
{
    const double tolerance = 1e-12 * device.capacity;
    double a = x;
    double gapA = 0;
    for (int k = 0; k < 8; ++k) {
        const Span span = year(x);
        if (span.wentOff || span.wasFull || span.endCharge >= x)
            return x;
        if (x - span.endCharge <= tolerance)
            return span.endCharge;
        a = x;
        gapA = span.endCharge - x;
        x = span.endCharge;
    }
    double low = 0;
    double high = a;
    double b = x;
    double gapB = year(b).endCharge - b;
    for (int k = 0; k < 100 && high - low > tolerance; ++k) {
        (gapB >= 0 ? low : high) = b;
        double next = gapB != gapA ? b - gapB * (b - a) / (gapB - gapA) : low;
        if (!(next > low && next < high))
            next = low + (high - low) / 2;
        const double gap = year(next).endCharge - next;
        if (std::abs(next - b) <= tolerance)
            return next;
        a = b;
        gapA = gapB;
        b = next;
        gapB = gap;
    }
    return b;
}

} // namespace

std::vector<Stretch> dayLayout(const IlluminationProfile &hours, std::size_t month)
{
    // Half of each category before noon and half after, the brightest nearest to it.
    std::array<double, kCategoryCount> length{};
    double lit = 0;
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        length[c] = std::max(hours[month][c], 0.0) / kDaysPerMonth;
        lit += length[c];
    }
    // More than a day's worth of light is cut from the dimmest category up.
    double excess = lit - kHoursPerDay;
    for (std::size_t c = 0; c < kCategoryCount && excess > 0; ++c) {
        const double cut = std::min(length[c], excess);
        length[c] -= cut;
        excess -= cut;
        lit -= cut;
    }
    std::vector<Stretch> day;
    day.reserve(2 * kCategoryCount + 1); // dark, each category twice but the brightest, dark
    auto add = [&](double begin, double end, int category) {
        if (end > begin)
            day.push_back({begin, end, category});
    };
    const double noon = kHoursPerDay / 2;
    double edge = noon - lit / 2;
    add(0, edge, kDark);
    for (int c = 0; c < int(kCategoryCount); ++c) {
        const double half =
            c == int(kCategoryCount) - 1 ? length[std::size_t(c)] : length[std::size_t(c)] / 2;
        add(edge, edge + half, c);
        edge += half;
    }
    for (int c = int(kCategoryCount) - 2; c >= 0; --c) {
        const double half = length[std::size_t(c)] / 2;
        add(edge, edge + half, c);
        edge += half;
    }
    add(edge, kHoursPerDay, kDark);
    return day;
}

std::optional<double> decayRate(double selfDischargePercent)
{
    const double share = EnergyBalance::percentFraction(selfDischargePercent);
    if (share >= 1)
        return std::nullopt;
    return -std::log1p(-share) / kHoursPerMonth;
}

QString refusal(const SimulationInputs &inputs)
{
    if (!Supercapacitor::isUsed(inputs) && !decayRate(inputs.selfDischarge))
        return QStringLiteral("a self-discharge of 100 % per month has no rate hour by hour: "
                              "give less than 100");
    if (inputs.schedule.empty() && inputs.customProfile && inputs.customProfile->log &&
        !inputs.customProfile->log->replayable())
        return QStringLiteral("the light log spans %1 days, more than the %2 that are replayed "
                              "hour by hour")
            .arg(inputs.customProfile->log->periodDays)
            .arg(LightLog::kLongestReplayDays);
    if (inputs.schedule.empty() && inputs.customProfile && inputs.customProfile->log &&
        inputs.customProfile->log->changesPerDay() > LightLog::kMostChangesPerDay)
        return QStringLiteral("the light log changes its light %1 times a day on average, more "
                              "than the %2 (one a minute) that are replayed hour by hour")
            .arg(qint64(std::ceil(inputs.customProfile->log->changesPerDay())))
            .arg(LightLog::kMostChangesPerDay);
    return {};
}

const char *weekdayKey(int weekday)
{
    static const char *const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return names[((weekday - 1) % 7 + 7) % 7];
}

const char *applicationKey(Application application)
{
    switch (application) {
    case Application::On:
        return "on";
    case Application::Off:
        return "off";
    case Application::Intermittent:
        return "intermittent";
    }
    return "on";
}

QDate dayZero(const SimulationInputs &inputs)
{
    const QDate start = inputs.startDate;
    return QDate(start.year(), 1, 1).addMonths(start.month() + 1);
}

Run run(const SimulationInputs &inputs, bool rows)
{
    const Device device = deviceOf(inputs);
    Run result;
    Tally tally(device);
    const double charge = device.initial;
    result.monthEnds.reserve(std::size_t(device.runDays / kDaysPerMonth));
    const Span span =
        follow(device, charge, startsOn(device, charge), device.firstMonth, device.firstWeekday,
               device.runDays, &tally, rows ? &result.rows : nullptr, &result.monthEnds);
    result.answers = tally.finish(device.firstWeekday);
    result.endCharge = device.level(span.endCharge);
    result.endOn = span.endOn;
    return result;
}

bool runsForever(const SimulationInputs &inputs)
{
    const Device device = deviceOf(inputs);
    const double x0 = device.initial;
    if (!startsOn(device, x0) || !yearlyNetHolds(device))
        return false;
    auto year = [&](double charge) {
        return follow(device, charge, true, device.firstMonth, device.firstWeekday,
                      device.periodDays, nullptr, nullptr, nullptr);
    };
    const Span first = year(x0);
    if (first.wentOff)
        return false;
    if (first.endCharge >= x0)
        return true;
    const Span second = year(first.endCharge);
    if (second.wentOff)
        return false;
    if (device.capacitor && !second.wasFull && second.endCharge < first.endCharge)
        return !year(sinkLimit(device, second.endCharge, year)).wentOff;
    if (second.wasFull || second.endCharge >= first.endCharge || !(device.decay > 0))
        return true;
    return !year(limitStart(device, first.endCharge, second.endCharge)).wentOff;
}

bool lasts36Months(const SimulationInputs &inputs)
{
    const Device device = deviceOf(inputs);
    const double charge = device.initial;
    if (!startsOn(device, charge))
        return false;
    return !follow(device, charge, true, device.firstMonth, device.firstWeekday, device.runDays,
                   nullptr, nullptr, nullptr)
                .wentOff;
}

std::optional<double> rideThrough(const SimulationInputs &inputs)
{
    const Device device = deviceOf(inputs);
    const double load = device.application + device.standby;
    const double above = device.capacity - device.reserve;
    if (!(above > 0))
        return 0.0;
    if (!(load > 0))
        return std::nullopt;
    if (device.capacitor)
        return Supercapacitor::timeTo(device.perVolt, 0, load, device.highVoltage,
                                      device.lowVoltage);
    if (!(device.decay > 0))
        return above / load;
    const double limit = -load / device.decay;
    return std::log((device.capacity - limit) / (device.reserve - limit)) / device.decay;
}

Light light(const SimulationInputs &inputs)
{
    Light light;
    if (!inputs.schedule.empty()) {
        light.source = "schedule";
        light.periodDays = 7;
        light.alignedBy = "weekday";
    } else if (inputs.customProfile && inputs.customProfile->log &&
               inputs.customProfile->log->replayable()) {
        light.source = "log";
        light.periodDays = inputs.customProfile->log->periodDays;
        light.alignedBy = inputs.customProfile->log->byWeekday ? "weekday" : "time of day";
    }
    return light;
}

Result compute(const SimulationInputs &inputs, bool rows)
{
    Result result;
    result.supercapacitor = Supercapacitor::isUsed(inputs);
    result.light = light(inputs);
    result.runsForever = runsForever(inputs);
    result.rideThrough = rideThrough(inputs);
    result.run = run(inputs, rows);

    // The repeating period.
    const Device device = deviceOf(inputs);
    const double tolerance = 1e-9 * std::max(device.capacity, 0.0);
    double charge = device.initial;
    bool on = startsOn(device, charge);
    Period &period = result.period;
    bool limit = false;
    // As many days as kMostYears years, whatever the light's period.
    const int periods = std::max(kMostYears, kMostYears * kDaysPerPeriod / device.periodDays);
    for (int year = 0; year < periods; ++year) {
        Tally tally(device);
        const Span span = follow(device, charge, on, device.firstMonth, periodWeekday(device, year),
                                 device.periodDays, &tally, nullptr, nullptr);
        period.answers = tally.finish(periodWeekday(device, year));
        period.year = limit ? -1 : year;
        period.startCharge = device.level(charge);
        if (std::abs(span.endCharge - charge) <= tolerance && span.endOn == on) {
            period.repeats = true;
            return result;
        }
        // A year that meets no bound tends towards its limit for ever: go there.
        if (!limit && !span.metBound && device.capacitor && span.endCharge < charge) {
            charge = sinkLimit(device, span.endCharge, [&](double x) {
                return follow(device, x, true, device.firstMonth, device.firstWeekday,
                              device.periodDays, nullptr, nullptr, nullptr);
            });
            limit = true;
            continue;
        }
        if (!limit && !span.metBound && device.decay > 0) {
            charge = std::clamp(limitStart(device, charge, span.endCharge), 0.0, device.capacity);
            limit = true;
            continue;
        }
        charge = span.endCharge;
        on = span.endOn;
    }
    return result;
}

Row endRow(const Run &run, const SimulationInputs &inputs)
{
    const Device device = deviceOf(inputs);
    Row end = run.rows.empty() ? Row() : run.rows.back();
    // The last day of the run, whose last stretch the last row is.
    const int lastDay = device.runDays - 1;
    const int lastMonth = device.firstMonth + lastDay / kDaysPerMonth;
    const int lastWeekday = (device.firstWeekday - 1 + lastDay) % 7 + 1;
    end.time = device.runDays * kHoursPerDay;
    end.monthIndex = lastMonth + 1;
    end.day = 1;
    end.weekday = lastWeekday % 7 + 1;
    end.charge = run.endCharge;
    if (lastDay < 0)
        return end;
    const std::vector<Device::Piece> &pieces =
        device.days[device.layoutOf(lastDay, lastMonth, lastWeekday)];
    if (!pieces.empty())
        end.harvest = device.harvestAtLevel(pieces.back().harvest, run.endCharge);
    return end;
}

QString csv(const Run &run, const SimulationInputs &inputs)
{
    static const char *const categories[] = {"low", "normal", "good", "sunny"};
    QString text;
    QTextStream out(&text);
    out << "time_h,month_index,day,weekday,light,harvest_uA,load_uA,"
        << (Supercapacitor::isUsed(inputs) ? "voltage_V" : "charge_mAh") << ",application\n";
    const QLocale c = QLocale::c();
    auto number = [&](double value) {
        return c.toString(value, 'g', QLocale::FloatingPointShortest);
    };
    auto write = [&](const Row &row) {
        out << number(row.time) << ',' << row.monthIndex << ',' << row.day << ','
            << weekdayKey(row.weekday) << ','
            << (row.category == kDark ? "dark" : categories[row.category]) << ','
            << number(row.harvest) << ',' << number(row.load) << ',' << number(row.charge) << ','
            << applicationKey(row.application) << '\n';
    };
    for (const Row &row : run.rows)
        write(row);
    if (!run.rows.empty())
        write(endRow(run, inputs));
    return text;
}

} // namespace Hourly
