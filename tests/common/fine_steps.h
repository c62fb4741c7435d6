#pragma once

// A slow reference for the hour-by-hour run: plain forward steps of a fixed length with the
// model's rules applied at every step, independent of the exact event-to-event stepping.
// The unit tests and the hourly fuzz target compare against it.

#include "energy_balance.h"
#include "hourly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace FineSteps {

// What the reference needs to know of a reading of the state.
struct Reference
{
    double charge = 0;
    double hoursOff = 0;
    double lowest = 0;
    double hoursFull = 0;
};

// Plain forward steps of `dt` hours through `days` days from day 0, with the rules of the
// model applied at every step: slow, and independent of the exact stepping.
inline Reference run(const SimulationInputs &in, int days, double dt)
{
    const CategoryValues current = EnergyBalance::categoryCurrents(in);
    const IlluminationProfile hours = EnergyBalance::profileHours(in);
    const double stored = EnergyBalance::percentFraction(in.chargeEfficiency);
    const double app = EnergyBalance::applicationCurrent(in) / 1000;
    const double standby = in.standbyCurrent / 1000;
    const double k = -std::log(1 - in.selfDischarge / 100) / 720;
    const double capacity = in.batteryCapacity;
    const double reserve = std::min(in.reserve, capacity);
    const double restart = std::min(std::max(in.restartCharge, reserve), capacity);
    const int firstMonth = in.startDate.month() + 1;
    std::array<std::vector<Hourly::Stretch>, kMonthCount> layouts;
    for (std::size_t m = 0; m < kMonthCount; ++m)
        layouts[m] = Hourly::dayLayout(hours, m);

    Reference r;
    r.charge = std::min(in.initialCharge, capacity);
    r.lowest = r.charge;
    bool on = r.charge > reserve;
    const long steps = std::lround(days * 24 / dt);
    for (long i = 0; i < steps; ++i) {
        const double t = (double(i) + 0.5) * dt;
        const int day = int(t / 24);
        const double clock = t - 24 * day;
        const std::size_t month = std::size_t(firstMonth + day / 30) % 12;
        double harvest = 0;
        for (const Hourly::Stretch &s : layouts[month])
            if (s.category != Hourly::kDark && clock >= s.begin && clock < s.end)
                harvest = stored * current[std::size_t(s.category)] / 1000;
        // As the model: on again at the restart level (which may be the capacity), unless
        // the charge sits at the reserve with nothing to lift it.
        if (!on && r.charge >= restart - 1e-12 &&
            !(r.charge <= reserve + 1e-9 && harvest - standby - k * reserve <= 0))
            on = true;
        double share = on ? 1 : 0;
        if (on && r.charge <= reserve + 1e-9 && harvest - standby - app - k * r.charge < 0) {
            if (restart <= reserve && harvest - standby - k * reserve > 0)
                share = std::clamp((harvest - standby - k * reserve) / app, 0.0, 1.0);
            else
                on = false, share = 0;
        }
        r.charge += (harvest - standby - share * app - k * r.charge) * dt;
        if (share < 1 && share > 0)
            r.charge = std::max(r.charge, reserve);
        if (r.charge >= capacity) {
            r.charge = capacity;
            r.hoursFull += dt;
        }
        r.charge = std::max(r.charge, 0.0);
        r.hoursOff += (1 - share) * dt;
        r.lowest = std::min(r.lowest, r.charge);
    }
    return r;
}

// The same for a supercapacitor: its energy ½CV² stepped with the harvested power in and the
// currents drawn at its voltage out; `charge` and `lowest` are voltages.
inline Reference capacitor(const SimulationInputs &in, int days, double dt)
{
    SimulationInputs atOneVolt = in;
    atOneVolt.batteryVoltage = 1; // the converter's current at 1 V is its power in µW
    const CategoryValues power = EnergyBalance::categoryCurrents(atOneVolt);
    const IlluminationProfile hours = EnergyBalance::profileHours(in);
    const double stored = EnergyBalance::percentFraction(in.chargeEfficiency);
    const double app = EnergyBalance::applicationCurrent(in) / 1000;
    const double standby = (in.standbyCurrent + in.leakageCurrent) / 1000;
    const double k = in.capacitance / 3.6; // mAh/V
    auto energy = [k](double v) { return k * v * v / 2; };
    auto voltage = [k](double e) { return std::sqrt(std::max(2 * e / k, 0.0)); };
    const double vMin = in.minimumVoltage;
    const double capacity = energy(in.maximumVoltage);
    const double reserve = energy(vMin);
    const double restart = std::min(energy(std::max(in.restartVoltage, vMin)), capacity);
    const int firstMonth = in.startDate.month() + 1;
    std::array<std::vector<Hourly::Stretch>, kMonthCount> layouts;
    for (std::size_t m = 0; m < kMonthCount; ++m)
        layouts[m] = Hourly::dayLayout(hours, m);

    Reference r;
    double e = energy(std::min(in.initialVoltage, in.maximumVoltage));
    r.lowest = voltage(e);
    bool on = e > reserve;
    const long steps = std::lround(days * 24 / dt);
    for (long i = 0; i < steps; ++i) {
        const double t = (double(i) + 0.5) * dt;
        const int day = int(t / 24);
        const double clock = t - 24 * day;
        const std::size_t month = std::size_t(firstMonth + day / 30) % 12;
        double harvest = 0; // mW
        for (const Hourly::Stretch &s : layouts[month])
            if (s.category != Hourly::kDark && clock >= s.begin && clock < s.end)
                harvest = stored * power[std::size_t(s.category)] / 1000;
        const double v = voltage(e);
        if (!on && e >= restart * (1 - 1e-12) &&
            !(e <= reserve * (1 + 1e-9) && harvest - standby * vMin <= 0))
            on = true;
        double share = on ? 1 : 0;
        if (on && e <= reserve * (1 + 1e-9) && harvest - (standby + app) * v < 0) {
            if (restart <= reserve && harvest - standby * vMin > 0)
                share = std::clamp((harvest / vMin - standby) / app, 0.0, 1.0);
            else
                on = false, share = 0;
        }
        e += (harvest - (standby + share * app) * v) * dt;
        if (share < 1 && share > 0)
            e = std::max(e, reserve);
        if (e >= capacity) {
            e = capacity;
            r.hoursFull += dt;
        }
        e = std::max(e, 0.0);
        r.hoursOff += (1 - share) * dt;
        r.lowest = std::min(r.lowest, voltage(e));
    }
    r.charge = voltage(e);
    return r;
}

} // namespace FineSteps
