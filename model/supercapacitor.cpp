#include "supercapacitor.h"

#include <algorithm>
#include <cmath>

namespace Supercapacitor {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// -x - ln(1 - x), the time in units of k P / I² from 0 to x = I V / P near 0 (|x| < 0.1),
// as a series: the two terms would cancel.
double timeShape(double x)
{
    double sum = 0;
    double power = x;
    for (int n = 2; n < 24; ++n) {
        power *= x;
        sum += power / n;
    }
    return sum;
}

// dV/dt at v.
double slope(double k, double p, double i, double v)
{
    return (p - i * v) / (k * v);
}

} // namespace

double voltage(double k, double energy)
{
    return k > 0 && energy > 0 ? std::sqrt(2 * energy / k) : 0;
}

double timeTo(double k, double p, double i, double v0, double v1)
{
    if (v1 == v0)
        return 0;
    const double drift = p - i * v0; // mW, the sign of dV/dt
    const bool rising = drift > 0;
    if ((v1 > v0) != rising || drift == 0)
        return kInfinity;
    if (i <= 0) // rising under power alone
        return k * (v1 * v1 - v0 * v0) / (2 * p);
    if (p <= 0) { // falling under current alone
        return v1 >= 0 ? k * (v0 - v1) / i : kInfinity;
    }
    const double balance = p / i; // the voltage it tends to
    if (rising ? v1 >= balance : v1 <= balance)
        return kInfinity;
    const double x0 = i * v0 / p;
    const double x1 = i * v1 / p;
    if (std::abs(x0) < 0.1 && std::abs(x1) < 0.1)
        return std::max(0.0, k * p / (i * i) * (timeShape(x1) - timeShape(x0)));
    // k [(v0 - v1) / i + (p / i²) ln((p - i v0) / (p - i v1))], the ratio's log near 1 exact.
    return std::max(0.0,
                    k * ((v0 - v1) / i + p / (i * i) * std::log1p(i * (v1 - v0) / (p - i * v1))));
}

double voltageAfter(double k, double p, double i, double v0, double hours)
{
    if (!(hours > 0))
        return v0;
    if (p <= 0) {
        if (i <= 0)
            return v0;
        return std::max(0.0, v0 - i * hours / k);
    }
    if (i <= 0)
        return std::sqrt(v0 * v0 + 2 * p * hours / k);
    const double balance = p / i;
    if (v0 == balance)
        return v0;
    // Newton's steps on timeTo(v) = hours, kept inside the bracket [low, high] of the
    // voltages passed before and after `hours`.
    const bool rising = v0 < balance;
    double low = rising ? v0 : balance;
    double high = rising ? balance : v0;
    double v = std::clamp(v0 + hours * slope(k, p, i, std::max(v0, 1e-300)), low, high);
    for (int step = 0; step < 200; ++step) {
        const double t = timeTo(k, p, i, v0, v);
        if ((t < hours) == rising)
            low = v;
        else
            high = v;
        const double newton = std::isfinite(t) ? v - (t - hours) * slope(k, p, i, v) : low;
        if (std::isfinite(t) && std::abs(newton - v) <= 1e-13 * v)
            return newton;
        const double next = newton > low && newton < high ? newton : low + (high - low) / 2;
        if (!(low < high))
            return next;
        v = next;
    }
    return v;
}

bool isUsed(const SimulationInputs &inputs)
{
    return inputs.storageKind == kSupercapacitorStorage;
}

double usableCharge(const SimulationInputs &inputs)
{
    return chargePerVolt(inputs.capacitance) *
           std::max(inputs.maximumVoltage - inputs.minimumVoltage, 0.0);
}

SimulationInputs monthlyBattery(const SimulationInputs &inputs)
{
    if (!isUsed(inputs))
        return inputs;
    SimulationInputs battery = inputs;
    const double k = chargePerVolt(inputs.capacitance);
    const double minimum = inputs.minimumVoltage;
    battery.batteryCapacity = usableCharge(inputs);
    battery.batteryVoltage = (inputs.maximumVoltage + minimum) / 2;
    battery.initialCharge = k * std::max(inputs.initialVoltage - minimum, 0.0);
    battery.reserve = 0;
    battery.restartCharge = k * std::max(inputs.restartVoltage - minimum, 0.0);
    battery.selfDischarge = 0;
    battery.standbyCurrent = inputs.standbyCurrent + inputs.leakageCurrent;
    battery.leakageCurrent = 0;
    return battery;
}

} // namespace Supercapacitor
