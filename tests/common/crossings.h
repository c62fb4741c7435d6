#pragma once

// A second slow reference for the hour-by-hour run, for storage that cycles between the
// reserve and the restart level: it goes crossing by crossing through the profile's days,
// follows every turn of the cycle on its own and has no pass limit. Closed forms of its own
// give the time between two levels; a supercapacitor's voltage at a stretch's end is found
// by bisection. Only for a restart level above the reserve (no intermittent running).

#include "energy_balance.h"
#include "hourly.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Crossings {

struct Reference
{
    double hours = 0;
    double hoursOff = 0;
    long turns = 0; // times the application started again
};

// On and off hours make the run's hours: availability is the share of all of them.
inline bool hoursAddUp(const Hourly::Answers &answers)
{
    const double on = answers.hours * answers.availability / 100;
    return std::abs(on + answers.hoursOff - answers.hours) <= 1e-9 * std::max(answers.hours, 1.0);
}

// The storage as a level x (mAh, or V) with its bounds, and the times between levels.
struct Storage
{
    double capacity = 0;
    double reserve = 0;
    double restart = 0;
    double initial = 0;
    // dx/dt with the application on or off under the harvest h, at x.
    virtual double drift(double h, bool on, double x) const = 0;
    // Hours from x0 to x1, infinity where it never gets there.
    virtual double timeTo(double h, bool on, double x0, double x1) const = 0;
    // The level after `hours` from x0, which meets no bound in that time.
    virtual double after(double h, bool on, double x0, double hours) const = 0;
    virtual ~Storage() = default;
};

constexpr double kNever = std::numeric_limits<double>::infinity();

struct Battery : Storage
{
    double app = 0;     // mA
    double standby = 0; // mA
    double k = 0;       // 1/h

    double rate(double h, bool on) const { return h - standby - (on ? app : 0); }
    double drift(double h, bool on, double x) const override { return rate(h, on) - k * x; }
    double timeTo(double h, bool on, double x0, double x1) const override
    {
        if (k > 0) {
            const double limit = rate(h, on) / k;
            const double ratio = (x1 - limit) / (x0 - limit);
            return ratio > 0 && ratio <= 1 ? -std::log(ratio) / k : kNever;
        }
        const double t = (x1 - x0) / rate(h, on);
        return t >= 0 ? t : kNever;
    }
    double after(double h, bool on, double x0, double hours) const override
    {
        if (k > 0) {
            const double limit = rate(h, on) / k;
            return limit + (x0 - limit) * std::exp(-k * hours);
        }
        return x0 + rate(h, on) * hours;
    }
};

// k V dV/dt = P - I V, the energy k V² / 2 in mWh.
struct Capacitor : Storage
{
    double kPerVolt = 0; // mAh/V
    double app = 0;      // mA
    double standby = 0;  // mA, with the leakage

    double current(bool on) const { return standby + (on ? app : 0); }
    double drift(double p, bool on, double v) const override
    {
        return (p - current(on) * v) / (kPerVolt * v);
    }
    double timeTo(double p, bool on, double v0, double v1) const override
    {
        const double i = current(on);
        if ((v1 - v0) * (p - i * v0) < 0)
            return kNever;
        if (i * std::max(v0, v1) <= 1e-9 * p)
            return kPerVolt * (v1 * v1 - v0 * v0) / (2 * p);
        // The balance p / i is never reached.
        if ((p - i * v1) * (p - i * v0) <= 0)
            return kNever;
        return kPerVolt / i * (v0 - v1 + p / i * std::log1p(i * (v1 - v0) / (p - i * v1)));
    }
    double after(double p, bool on, double v0, double hours) const override
    {
        const double i = current(on);
        // Between v0 and the level it heads for (a bound beyond, or the balance).
        const double far =
            drift(p, on, v0) > 0 ? (i > 0 ? p / i : 1e6) : (i > 0 && p > 0 ? p / i : 0);
        double low = std::min(v0, far);
        double high = std::max(v0, far);
        for (int n = 0; n < 200 && high - low > 1e-15 * high; ++n) {
            const double mid = low + (high - low) / 2;
            const bool before = timeTo(p, on, v0, mid) < hours;
            ((mid > v0) == before ? low : high) = mid;
        }
        return low + (high - low) / 2;
    }
};

// `days` days of the profile from day 0, as Hourly::run lays them out.
inline Reference follow(const SimulationInputs &in, const Storage &storage,
                        const CategoryValues &harvest, int days)
{
    const IlluminationProfile hours = EnergyBalance::profileHours(in);
    const double stored = EnergyBalance::percentFraction(in.chargeEfficiency);
    const int firstMonth = in.startDate.month() + 1;
    Reference r;
    double x = storage.initial;
    bool on = x > storage.reserve;
    auto spend = [&](double length) {
        r.hours += length;
        r.hoursOff += on ? 0 : length;
    };
    for (int day = 0; day < days; ++day) {
        const std::size_t month = std::size_t(firstMonth + day / 30) % kMonthCount;
        for (const Hourly::Stretch &s : Hourly::dayLayout(hours, month)) {
            const double h =
                s.category == Hourly::kDark ? 0 : stored * harvest[std::size_t(s.category)] / 1000;
            double left = s.end - s.begin;
            while (left > 0) {
                if (on && x <= storage.reserve && storage.drift(h, true, x) < 0)
                    on = false;
                if (!on && x >= storage.restart) {
                    on = true;
                    ++r.turns;
                }
                const double d = storage.drift(h, on, x);
                if ((x >= storage.capacity && d >= 0) || (!on && x <= 0 && d <= 0) || d == 0) {
                    spend(left);
                    break;
                }
                const double target =
                    d > 0 ? (on ? storage.capacity : storage.restart) : (on ? storage.reserve : 0);
                const double t = storage.timeTo(h, on, x, target);
                if (t >= left) {
                    x = storage.after(h, on, x, left);
                    spend(left);
                    break;
                }
                x = target;
                spend(t);
                left -= t;
            }
        }
    }
    return r;
}

inline int runDays(const SimulationInputs &in)
{
    return std::max(0, int(kTrajectoryMonths) - (in.startDate.month() + 1)) * 30;
}

inline Reference battery(const SimulationInputs &in)
{
    Battery b;
    b.capacity = in.batteryCapacity;
    b.reserve = std::min(in.reserve, b.capacity);
    b.restart = std::min(std::max(in.restartCharge, b.reserve), b.capacity);
    b.initial = std::min(in.initialCharge, b.capacity);
    b.app = EnergyBalance::applicationCurrent(in) / 1000;
    b.standby = in.standbyCurrent / 1000;
    b.k = -std::log(1 - in.selfDischarge / 100) / 720;
    return follow(in, b, EnergyBalance::categoryCurrents(in), runDays(in));
}

inline Reference capacitor(const SimulationInputs &in)
{
    SimulationInputs atOneVolt = in;
    atOneVolt.batteryVoltage = 1; // the converter's current at 1 V is its power in µW
    Capacitor c;
    c.kPerVolt = in.capacitance / 3.6;
    c.capacity = in.maximumVoltage;
    c.reserve = in.minimumVoltage;
    c.restart = std::min(std::max(in.restartVoltage, c.reserve), c.capacity);
    c.initial = std::min(in.initialVoltage, in.maximumVoltage);
    c.app = EnergyBalance::applicationCurrent(in) / 1000;
    c.standby = (in.standbyCurrent + in.leakageCurrent) / 1000;
    return follow(in, c, EnergyBalance::categoryCurrents(atOneVolt), runDays(in));
}

} // namespace Crossings
