#include "supercapacitor.h"

#include <algorithm>
#include <cmath>

namespace Supercapacitor {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// -x - ln(1 - x), the time in units of k P / I² from 0 to x = I V / P near 0 (|x| < 1e-3),
// as a series: the two terms would cancel. Above that the logarithm's form loses no more
// than a few hundred ulps to the cancellation.
double timeShape(double x)
{
    return x * x *
           (1.0 / 2 + x * (1.0 / 3 + x * (1.0 / 4 + x * (1.0 / 5 + x * (1.0 / 6 + x / 7)))));
}

// dV/dt at v.
double slope(double k, double p, double i, double v)
{
    return (p - i * v) / (k * v);
}

} // namespace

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
    if (std::abs(x0) < 1e-3 && std::abs(x1) < 1e-3)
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
    // Halley's steps on timeTo(v) = hours, kept inside the bracket [low, high] of the
    // voltages passed before and after `hours`. The first guess is a step of Heun's in the
    // energy, exact under power alone and close under current alone, so that one or two
    // steps do.
    const bool rising = v0 < balance;
    double low = rising ? v0 : balance;
    double high = rising ? balance : v0;
    const double e0 = energy(k, v0);
    const double predicted = voltage(k, e0 + hours * (p - i * v0));
    double v = std::clamp(voltage(k, e0 + hours * (p - i * (v0 + predicted) / 2)), low, high);
    for (int step = 0; step < 100; ++step) {
        const double t = timeTo(k, p, i, v0, v);
        if ((t < hours) == rising)
            low = v;
        else
            high = v;
        if (std::isfinite(t) && v > 0) {
            const double miss = t - hours;
            const double newton = -miss * slope(k, p, i, v);
            const double halley = 1 - miss * p / (2 * k * v * v);
            const double change = halley > 0.5 ? newton / halley : newton;
            // The error left after a step of Halley's is of the order of its cube.
            if (std::abs(change) <= 1e-6 * v)
                return std::clamp(v + change, low, high);
            const double next = v + change;
            if (next > low && next < high) {
                v = next;
                continue;
            }
        }
        if (!(low < high))
            return v;
        v = low + (high - low) / 2;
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
