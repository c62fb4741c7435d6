#include "supercapacitor.h"

#include "scenario.h"

#include <algorithm>
#include <cmath>

namespace Supercapacitor {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// -x - ln(1 - x), the time in units of k P / I² from 0 to x = I V / P near 0 (|x| < 1e-3),
// as a series: the two terms would cancel. Above that the logarithm's form loses no more
// than a few hundred ulps to the cancellation.
inline double timeShape(double x)
{
    return x * x *
           (1.0 / 2 + x * (1.0 / 3 + x * (1.0 / 4 + x * (1.0 / 5 + x * (1.0 / 6 + x / 7)))));
}

// In the units x = I V / P (the balance at 1) and tau = t I² / (k P) the voltage obeys
// dx/dtau = (1 - x) / x, and the time from x0 to x1 (both on the same side of 1) is
// (x0 - x1) + ln((1 - x0) / (1 - x1)), the ratio's log near 1 exact.
inline double shapeTime(double x0, double x1)
{
    if (std::abs(x0) < 1e-3 && std::abs(x1) < 1e-3)
        return timeShape(x1) - timeShape(x0);
    return (x0 - x1) + std::log1p((x1 - x0) / (1 - x1));
}

} // namespace

double timeTo(const Flow &flow, double v0, double v1)
{
    const double k = flow.k;
    const double p = flow.p;
    const double i = flow.i;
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
    const double x1 = v1 * flow.perVolt;
    if (rising ? x1 >= 1 : x1 <= 1)
        return kInfinity; // at or past the balance p / i, which it only tends to
    return std::max(0.0, shapeTime(v0 * flow.perVolt, x1) * flow.hoursPer);
}

double voltageAfter(const Flow &flow, double v0, double hours)
{
    const double k = flow.k;
    const double p = flow.p;
    const double i = flow.i;
    if (!(hours > 0))
        return v0;
    if (p <= 0) {
        if (i <= 0)
            return v0;
        return std::max(0.0, v0 - i * hours / k);
    }
    if (i <= 0)
        return std::sqrt(v0 * v0 + 2 * p * hours / k);
    const double volts = flow.volts;
    const double x0 = v0 * flow.perVolt;
    if (x0 == 1)
        return v0;
    const double tau = hours * flow.perHour;
    // Steps on shapeTime(x0, x) = tau, kept inside the bracket [low, high] of the x passed
    // before and after tau. The first guess is a step of Heun's in x² / 2, whose
    // rate is 1 - x: exact under power alone and close under current alone, so that one
    // step mostly does; its corrector's root is taken to first order from the predictor's.
    const bool rising = x0 < 1;
    double low = rising ? x0 : 1;
    double high = rising ? 1 : x0;
    // The time's shape at x as (x0 - x) + ln((1 - x0) / (1 - x)), its ratio's log near 1
    // exact as -ln(1 + (x0 - x) / (1 - x0)), whose divisor is known before the steps.
    const bool nearZero = std::abs(x0) < 1e-3;
    const double perGap0 = 1 / (1 - x0);
    auto missAt = [&](double x) {
        if (nearZero && std::abs(x) < 1e-3)
            return timeShape(x) - timeShape(x0) - tau;
        return (x0 - x) - std::log1p((x0 - x) * perGap0) - tau;
    };
    const double u0 = x0 * x0 / 2;
    const double predicted = std::sqrt(std::max(0.0, 2 * (u0 + tau * (1 - x0))));
    const double lessBy = tau * (predicted - x0); // under the predictor's square
    double x = std::clamp(predicted > 0 ? predicted - lessBy / (2 * predicted) : 0.0, low, high);
    for (int step = 0; step < 100; ++step) {
        if (x > low && x < high) {
            const double miss = missAt(x);
            if (miss == 0)
                return x * volts;
            if ((miss < 0) == rising)
                low = x;
            else
                high = x;
            // With tau' = x / (1 - x), tau'' = 1 / (1 - x)² and tau''' = 2 / (1 - x)³, the
            // step to the root as a series in Newton's step h = miss (1 - x) / x up to its
            // cube, h (1 + m / 2 + m² (1 / 2 - x / 3)) with m = miss / x², in one division
            // (Newton's alone where the function bends too far for the series).
            const double gap = 1 - x;
            const double inverse = 1 / x;
            const double newton = -miss * gap * inverse;
            const double m = miss * inverse * inverse;
            const double change =
                std::abs(m) < 0.25 ? newton * (1 + m * (0.5 + m * (0.5 - x / 3))) : newton;
            // Its error is of the order of the fourth power of the step: below 1e-12 of x
            // here.
            if (std::abs(change) <= 5e-4 * std::min(x, std::abs(gap)))
                return std::clamp(x + change, low, high) * volts;
            x += change;
            if (x > low && x < high)
                continue;
        }
        const double middle = low + (high - low) / 2;
        if (!(middle > low && middle < high))
            return middle * volts;
        x = middle;
    }
    return x * volts;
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

SimulationInputs withMonthlyCapacity(const SimulationInputs &inputs, double capacity)
{
    SimulationInputs chosen = inputs;
    if (!isUsed(inputs)) {
        chosen.batteryCapacity = capacity;
        return chosen;
    }
    const double perFarad = chargePerVolt(1) * (inputs.maximumVoltage - inputs.minimumVoltage);
    if (!(perFarad > 0))
        return chosen;
    const Scenario::NumberRange &range = Scenario::kCapacitance.range;
    const double scale = std::pow(10.0, range.decimals);
    // Up, so that the capacitance holds at least the charge chosen; the tolerance keeps a
    // quotient a rounding above a whole step on that step.
    const double steps = std::ceil(capacity / perFarad * scale * (1 - 1e-12));
    chosen.capacitance = std::clamp(steps / scale, range.minimum, range.maximum);
    return chosen;
}

} // namespace Supercapacitor
