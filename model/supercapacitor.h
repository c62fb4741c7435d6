#pragma once

// The supercapacitor as a store: its energy ½CV² between a minimum and a maximum voltage,
// charged by the chip with a power whatever its voltage, and drained by currents drawn at
// its voltage. With the capacitance k = C / 3.6 in mAh/V, a power P in mW and a current I
// in mA the voltage obeys k V dV/dt = P - I V (t in hours), whose time from one voltage to
// another has a closed form; the voltage after a time is found from it by a root search.
// For the monthly computation a supercapacitor counts as the battery of its usable charge
// at its mean voltage (monthlyBattery).

#include "energy_balance.h"
#include "scenario.h"

#include <cmath>
#include <limits>

namespace Supercapacitor {

constexpr double kSecondsPerHour = 3600;

// mAh per V of a capacitance in F.
inline double chargePerVolt(double capacitance)
{
    return capacitance * 1000 / kSecondsPerHour;
}

// mWh stored at a voltage, and back; k in mAh/V.
inline double energy(double k, double voltage)
{
    return k * voltage * voltage / 2;
}
inline double voltage(double k, double energy)
{
    return k > 0 && energy > 0 ? std::sqrt(2 * energy / k) : 0;
}

// A power p (mW) into a capacitor of k mAh/V and a current i (mA) out of it, with the
// factors of the units in which its voltage follows one curve (see timeTo), worked out
// once for a stretch of constant light.
struct Flow
{
    Flow() = default;
    Flow(double k, double p, double i)
        : k(k), p(p), i(i), perVolt(p > 0 ? i / p : 0), volts(i > 0 ? p / i : 0),
          perHour(i * perVolt / k), hoursPer(k / (i * perVolt))
    {}

    double k = 0;
    double p = 0;
    double i = 0;
    double perVolt = 0;  // x = i V / p per V
    double volts = 0;    // V per x, the balance p / i
    double perHour = 0;  // tau = t i² / (k p) per hour
    double hoursPer = 0; // and hours per tau
};

// Hours from v0 to v1 under the power p (mW) and the current i (mA); infinity where the
// voltage never gets there (it moves the other way, or tends to p / i before).
double timeTo(const Flow &flow, double v0, double v1);
inline double timeTo(double k, double p, double i, double v0, double v1)
{
    return timeTo(Flow(k, p, i), v0, v1);
}

// The voltage after `hours` from v0; at 0 V without power it stays at 0.
double voltageAfter(const Flow &flow, double v0, double hours);
inline double voltageAfter(double k, double p, double i, double v0, double hours)
{
    return voltageAfter(Flow(k, p, i), v0, hours);
}

bool isUsed(const SimulationInputs &inputs);

// mAh between the minimum and the maximum voltage: C (Vmax - Vmin) / 3.6.
double usableCharge(const SimulationInputs &inputs);

// The record the monthly computation takes: for a supercapacitor, a battery of its usable
// charge at its mean voltage (Vmax + Vmin) / 2, its charge counted from the minimum voltage
// up (initial and restart charge likewise, no reserve), without self-discharge and with its
// leakage joining the standby current (both are currents drawn at its voltage, so the hour
// by hour run of this record is the same). A battery's record comes back unchanged.
SimulationInputs monthlyBattery(const SimulationInputs &inputs);
// The battery's inputs that monthlyBattery sets from the supercapacitor's (the rest it leaves
// at nothing: no reserve, no self-discharge, no leakage of its own).
inline constexpr std::array<const Scenario::NumberInput *, 5> kMonthlyBatteryInputs{
    {&Scenario::kBatteryCapacity, &Scenario::kBatteryVoltage, &Scenario::kInitialCharge,
     &Scenario::kRestartCharge, &Scenario::kStandbyCurrent}};

// The design whose monthly battery has `capacity` mAh, for a choice made on the monthly
// battery (a cell of the feasibility map): a battery of that capacity; a supercapacitor of
// the capacitance whose usable charge it is, rounded up to the capacitance's decimals and
// kept within its range.
SimulationInputs withMonthlyCapacity(const SimulationInputs &inputs, double capacity);

} // namespace Supercapacitor
