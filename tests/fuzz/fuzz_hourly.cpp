// Fuzz target for the hour-by-hour run: a few days of the exact event-to-event stepping
// against the slow one-second reference (tests/common/fine_steps.h), for inputs within
// physical bounds, plus the invariants of the answers. replay_main.cpp feeds it the
// corpus in the ordinary test suite. A broken invariant prints what broke and aborts.
//
// The bytes decode, each as one byte scaled into its range (missing bytes read as 0), into:
// consumption (0 to 1000 µA), capacity (0.01 to 50 mAh), voltage (1 to 5 V), the initial
// charge (a share of the capacity), the cell area (0 to 5 cm²), the profile and the
// technology (by index), the start month, self-discharge (0 to 50 %), standby current
// (0 to 20 µA), charge efficiency (50 to 100 %), minimum input power (0 to 100 µW), reserve
// and restart charge (shares of the capacity); then the storage's kind (a byte of 1: a
// supercapacitor) and, for a supercapacitor, its capacitance (0.05 to 20 F), maximum
// voltage (2.5 to 5.5 V), minimum voltage (a share of it), leakage current (0 to 20 µA),
// initial voltage (a share of the maximum) and restart voltage (between the two bounds).

#include "fine_steps.h"
#include "hourly.h"
#include "scenario.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class Bytes
{
public:
    Bytes(const std::uint8_t *data, std::size_t size) : data(data), size(size) {}

    // A value from `low` to `high` in 256 steps.
    double in(double low, double high)
    {
        const double share = (at < size ? data[at] : 0) / 255.0;
        ++at;
        return low + (high - low) * share;
    }

    std::size_t index(std::size_t count) { return std::size_t(in(0, 255)) % count; }

private:
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
};

void check(bool holds, const char *what, double a, double b)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_hourly: %s (%.17g against %.17g)\n", what, a, b);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Bytes bytes(data, size);
    SimulationInputs in = Scenario::defaultInputs();
    in.consumption = bytes.in(0, 1000);
    in.batteryCapacity = bytes.in(0.01, 50);
    in.batteryVoltage = bytes.in(1, 5);
    in.initialCharge = in.batteryCapacity * bytes.in(0, 1);
    in.cellArea = bytes.in(0, 5);
    in.profileId = Scenario::kProfiles[bytes.index(Scenario::kProfiles.size())].id;
    in.technologyId = Scenario::kTechnologies[bytes.index(Scenario::kTechnologies.size())].id;
    in.startDate = QDate(2016, int(bytes.index(12)) + 1, 1);
    in.selfDischarge = bytes.in(0, 50);
    in.standbyCurrent = bytes.in(0, 20);
    in.chargeEfficiency = bytes.in(50, 100);
    in.minimumInputPower = bytes.in(0, 100);
    in.reserve = in.batteryCapacity * bytes.in(0, 0.5);
    in.restartCharge = in.reserve + (in.batteryCapacity - in.reserve) * bytes.in(0, 1);
    const bool capacitor = bytes.in(0, 255) == 1;
    if (capacitor) {
        in.storageKind = kSupercapacitorStorage;
        in.capacitance = bytes.in(0.05, 20);
        in.maximumVoltage = bytes.in(2.5, 5.5);
        in.minimumVoltage = in.maximumVoltage * bytes.in(0, 0.9);
        in.leakageCurrent = bytes.in(0, 20);
        in.initialVoltage = in.maximumVoltage * bytes.in(0, 1);
        in.restartVoltage =
            in.minimumVoltage + (in.maximumVoltage - in.minimumVoltage) * bytes.in(0, 1);
    }

    constexpr int days = 3;
    constexpr double dt = 1.0 / 3600;
    const Hourly::Run run = Hourly::run(in, true);
    const Hourly::Answers &a = run.answers;
    double total = 0;
    for (double bin : a.histogram)
        total += bin;
    check(std::abs(total - 100) < 1e-6, "histogram adds up to 100 %", total, 100);
    check(a.availability >= 0 && a.availability <= 100, "availability in [0, 100]", a.availability,
          0);
    for (std::size_t i = 1; i < run.rows.size(); ++i)
        check(run.rows[i].time >= run.rows[i - 1].time, "rows in time order", run.rows[i].time,
              run.rows[i - 1].time);
    if (capacitor) {
        // Voltages: the reference steps its energy; near 0 V the voltage moves fastest, so
        // its steps err most there (0.05 V as the floor of the bound).
        const FineSteps::Reference reference = FineSteps::capacitor(in, days, dt);
        SimulationInputs atOneVolt = in;
        atOneVolt.batteryVoltage = 1;
        double brightest = 0;
        for (double c : EnergyBalance::categoryCurrents(atOneVolt))
            brightest = std::max(brightest, c / 1000);
        const double k = in.capacitance / 3.6;
        const double current =
            (EnergyBalance::applicationCurrent(in) + in.standbyCurrent + in.leakageCurrent) / 1000;
        const double fastest = (brightest / 0.05 + current) / k;
        const double slack =
            1e-3 * (in.maximumVoltage - in.minimumVoltage) * days + 50 * days * fastest * dt;
        double voltage = run.endCharge;
        for (const Hourly::Row &row : run.rows)
            if (row.time >= days * 24) {
                voltage = row.charge;
                break;
            }
        check(std::abs(voltage - reference.charge) <= slack, "voltage after three days", voltage,
              reference.charge);
        check(a.lowest.value >= 0 && a.lowest.value <= in.maximumVoltage, "lowest within bounds",
              a.lowest.value, in.maximumVoltage);
        return 0;
    }
    const FineSteps::Reference reference = FineSteps::run(in, days, dt);

    // Every step of the reference errs by at most its largest rate times dt at a bound; a
    // few dozen bounds a day.
    double brightest = 0;
    for (double c : EnergyBalance::categoryCurrents(in))
        brightest = std::max(brightest, c);
    const double fastest =
        (brightest + EnergyBalance::applicationCurrent(in) + in.standbyCurrent) / 1000;
    const double slack = 1e-3 * in.batteryCapacity + 50 * days * fastest * dt;
    double charge = run.endCharge;
    for (const Hourly::Row &row : run.rows)
        if (row.time >= days * 24) {
            charge = row.charge;
            break;
        }
    check(std::abs(charge - reference.charge) <= slack, "charge after three days", charge,
          reference.charge);

    // Answers within their bounds.
    check(a.hoursOff >= 0 && a.hoursOff <= a.hours * (1 + 1e-12), "hours off within the run",
          a.hoursOff, a.hours);
    check(a.lowest.value >= 0 && a.lowest.value <= in.batteryCapacity, "lowest within bounds",
          a.lowest.value, in.batteryCapacity);
    return 0;
}
