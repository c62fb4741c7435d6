// The supercapacitor as storage: the closed forms of its voltage, the hour-by-hour run
// against a one-second reference, the monthly battery it counts as, its sizing, and its
// scenario file members.

#include "assessment.h"
#include "crossings.h"
#include "default_inputs.h"
#include "fine_steps.h"
#include "hourly.h"
#include "scenario_file.h"
#include "sizing.h"
#include "supercapacitor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>

namespace {

// Starts from the default scenario, so the battery's own fields keep their defaults, and begins
// full, at the maximum voltage. A test that needs another start sets initialVoltage afterwards.
// Capacitance is in F, the bounds in V.
SimulationInputs capacitor(double capacitance, double high, double low)
{
    SimulationInputs in = defaultInputs();
    in.storageKind = kSupercapacitorStorage;
    in.capacitance = capacitance;
    in.maximumVoltage = high;
    in.minimumVoltage = low;
    in.initialVoltage = high;
    return in;
}

// Light all week long: one category, so a constant power.
SimulationInputs steadyLight(SimulationInputs in, double lux)
{
    // The mask 0x7f has seven bits set, one for each day of the week, and 0 to 24 covers the whole
    // day, so no dark hour interrupts the power.
    in.schedule = {{0x7f, 0, 24, lux}};
    return in;
}

// The first row from which the application is not on, or the first at the voltage.
double firstOff(const Hourly::Run &run)
{
    // Intermittent operation counts as not on, just as Off does, so the result is the time at
    // which continuous operation ends.
    for (const Hourly::Row &row : run.rows)
        if (row.application != Hourly::Application::On)
            return row.time;
    // No such row gives -1, which cannot match the positive time a caller expects, so the
    // comparison there fails.
    return -1;
}

// Compares doubles for equality: it finds a row only where the run records exactly this voltage,
// as is expected at a bound. A voltage passed between two rows is not found.
double firstAt(const Hourly::Run &run, double voltage)
{
    for (const Hourly::Row &row : run.rows)
        if (row.charge == voltage)
            return row.time;
    return -1;
}

// mW that the chip delivers in the category of `lux` (the schedule's only one).
double steadyPower(const SimulationInputs &in)
{
    // A category's current is its power divided by the battery voltage. At 1 V the number in µA is
    // therefore also the power in µW, and dividing by 1000 below gives mW.
    SimulationInputs atOneVolt = in;
    atOneVolt.batteryVoltage = 1;
    const CategoryValues power = EnergyBalance::categoryCurrents(atOneVolt);
    const IlluminationProfile hours = EnergyBalance::profileHours(in);
    // January stands for every month, because the weekly schedule does not depend on the month.
    // The first category with hours is the only one under steady light.
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        if (hours[0][c] > 0)
            return power[c] / 1000;
    // Without any lit category the power is 0. The caller checks for a positive power before it
    // divides by it.
    return 0;
}

} // namespace

// Lets a QtTest data table hold whole scenarios in a column and QFETCH read them back.
Q_DECLARE_METATYPE(SimulationInputs)

class TestSupercap : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls the slot with the _data suffix first to fill the table, then the test of the
    // same name once for each row. The suffix is what ties the two together.
    void closedForms_data();
    void closedForms();
    void mixedAgainstQuadrature_data();
    void mixedAgainstQuadrature();
    void constantCurrentInTheRun_data();
    void constantCurrentInTheRun();
    void constantPowerInTheRun();
    void againstOneSecond_data();
    void againstOneSecond();
    void rideThroughAndLowest();
    void monthlyBattery();
    void batteryUntouched();
    void sizingCapacitance();
    void chosenMonthlyCapacity_data();
    void chosenMonthlyCapacity();
    void scenarioFile();
    void scenarioFileErrors_data();
    void scenarioFileErrors();
};

void TestSupercap::closedForms_data()
{
    QTest::addColumn<double>("capacitance"); // F
    QTest::addColumn<double>("high");        // V
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("flow"); // mA drawn, or mW charged
    // Worked through: discharging takes 1 × 3 / 0.00013 s = 23077 s, or 6.41 h, and charging at
    // 0.13 mW takes 10.5 / 0.00013 s = 80769 s, or 22.4 h.
    QTest::newRow("1 F, 5 to 2 V, 0.13 mA") << 1.0 << 5.0 << 2.0 << 0.13;
    QTest::newRow("0.1 F, 3.6 to 1.8 V, 1 mA") << 0.1 << 3.6 << 1.8 << 1.0;
    // The lower bound of 0 V covers emptying the capacitor completely and charging it from
    // nothing.
    QTest::newRow("22 F, 2.7 to 0 V, 5 µA") << 22.0 << 2.7 << 0.0 << 0.005;
}

void TestSupercap::closedForms()
{
    QFETCH(double, capacitance);
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(double, flow);
    // The factor is in mAh per volt, C / 3.6, since 1 F at 1 V holds 1 As. With power in mW and
    // current in mA the times come out in hours, while the expected values are worked in SI units
    // and divided by 3600.
    const double k = Supercapacitor::chargePerVolt(capacitance);
    // A constant current from Vmax reaches Vmin after C (Vmax - Vmin) / I.
    const double discharge = capacitance * (high - low) / (flow / 1000) / 3600;
    QVERIFY(std::abs(Supercapacitor::timeTo(k, 0, flow, high, low) - discharge) <=
            1e-12 * discharge);
    // A constant power from Vmin reaches Vmax after ½C (Vmax² - Vmin²) / P.
    const double charge = capacitance * (high * high - low * low) / 2 / (flow / 1000) / 3600;
    QVERIFY(std::abs(Supercapacitor::timeTo(k, flow, 0, low, high) - charge) <= 1e-12 * charge);
    // Neither runs the other way, nor past the balance of power and current.
    QVERIFY(std::isinf(Supercapacitor::timeTo(k, 0, flow, low, high)));
    // With a current of 1 mA, power and current balance at as many volts as the power has mW,
    // which is the target itself. The voltage only creeps towards it, so the time is infinite.
    QVERIFY(std::isinf(Supercapacitor::timeTo(k, flow, 1, 0.5 * flow, flow)));
    // The voltage after a time inverts the time to a voltage.
    for (const double p : {0.0, 0.01, 1.0}) {
        // Halfway down is not reachable for every power. In the 1 F row 1 mW balances 0.13 mA at
        // 7.7 V, above the start of 5 V, so the voltage would rise and the time is infinite. Such
        // cases are skipped; a power of 0 always gives a finite time, so each row checks the
        // inverse at least once.
        const double t = Supercapacitor::timeTo(k, p, flow, high, (high + low) / 2);
        if (std::isfinite(t))
            QVERIFY(std::abs(Supercapacitor::voltageAfter(k, p, flow, high, t) - (high + low) / 2) <
                    1e-9);
    }
}

void TestSupercap::mixedAgainstQuadrature_data()
{
    QTest::addColumn<double>("power"); // mW
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    // Power over current is the voltage at which the two balance: 0.4 / 0.1 = 4 V here. The target
    // of 3.9 V stays short of it, as a target at or past the balance has no finite time.
    QTest::newRow("rising towards 4 V") << 0.4 << 0.1 << 2.0 << 3.9;
    // The balance is at 2 V, so the target lies only 1 mV above it, where the voltage changes very
    // slowly and the time depends strongly on the target.
    QTest::newRow("falling towards 2 V") << 0.2 << 0.1 << 5.0 << 2.001;
    // Written out, the integral has terms divided by the current and by its square, here 1e-6 and
    // 1e-12. They are huge and nearly cancel, so a plain evaluation would lose its digits; the
    // result has to approach the constant-power form.
    QTest::newRow("little current") << 1.0 << 1e-6 << 1.0 << 4.0;
    // The opposite limit: the power hardly counts, and the result has to approach the
    // constant-current form.
    QTest::newRow("little power") << 1e-7 << 0.13 << 4.0 << 1.0;
    // At 0 V a given power means an unbounded current, so the voltage starts with infinite slope,
    // yet the time to reach 1 V is finite.
    QTest::newRow("from 0 V") << 0.5 << 0.1 << 0.0 << 1.0;
}

void TestSupercap::mixedAgainstQuadrature()
{
    QFETCH(double, power);
    QFETCH(double, current);
    QFETCH(double, from);
    QFETCH(double, to);
    const double k = Supercapacitor::chargePerVolt(2);
    // dt = k V dV / (P - I V), by the midpoint rule on a fine grid.
    const int n = 2000000;
    // Negative when the voltage falls. The denominator P - I V is then negative too, so the steps
    // of time still add up to a positive sum.
    const double dv = (to - from) / n;
    double t = 0;
    for (int i = 0; i < n; ++i) {
        // The midpoint keeps the sum off the end points. Falling to 2.001 V, a step is about 1.5
        // µV, small against the 1 mV that remains to the balance, where the integrand grows
        // steeply.
        const double v = from + (i + 0.5) * dv;
        t += k * v * dv / (power - current * v);
    }
    const double exact = Supercapacitor::timeTo(k, power, current, from, to);
    QVERIFY2(std::abs(exact - t) <= 1e-6 * t, qPrintable(QString("%1 vs %2").arg(exact).arg(t)));
    // Uses the time from the quadrature, not the one from timeTo, so an error shared by the two
    // closed forms cannot cancel out here.
    const double v = Supercapacitor::voltageAfter(k, power, current, from, t);
    QVERIFY2(std::abs(v - to) <= 1e-6 * std::abs(to - from),
             qPrintable(QString("%1 vs %2").arg(v).arg(to)));
}

void TestSupercap::constantCurrentInTheRun_data()
{
    QTest::addColumn<double>("capacitance");
    QTest::addColumn<double>("consumption"); // µA
    QTest::addColumn<double>("leakage");
    QTest::newRow("1 F, 130 µA") << 1.0 << 130.0 << 0.0;
    // Consumption and leakage add up to 25 µA: 47 × 3 / 25e-6 s is about 1567 h, so this discharge
    // runs over many weeks of the simulation.
    QTest::newRow("47 F, 20 µA and 5 µA leakage") << 47.0 << 20.0 << 5.0;
}

void TestSupercap::constantCurrentInTheRun()
{
    QFETCH(double, capacitance);
    QFETCH(double, consumption);
    QFETCH(double, leakage);
    SimulationInputs in = capacitor(capacitance, 5, 2);
    // Without a cell nothing comes in, which leaves the constant current that the closed form
    // assumes.
    in.cellArea = 0;
    in.consumption = consumption;
    in.leakageCurrent = leakage;
    const double expected = capacitance * 3 / ((consumption + leakage) * 1e-6) / 3600;
    const Hourly::Run run = Hourly::run(in, true);
    QVERIFY(std::abs(firstOff(run) - expected) <= 1e-9 * expected);
    // The ride-through starts from a full storage. This run starts full as well and has no
    // harvest, so both have the same expected time.
    QVERIFY(std::abs(*Hourly::rideThrough(in) - expected) <= 1e-12 * expected);
    // Off, only the leakage draws on: the voltage never rises again.
    QCOMPARE(run.answers.lowest.value <= 2, true);
    QVERIFY(!Hourly::runsForever(in));
}

void TestSupercap::constantPowerInTheRun()
{
    // No load, steady light from Vmin: full after ½C (Vmax² - Vmin²) / P.
    SimulationInputs in = steadyLight(capacitor(10, 5, 2), 500);
    // With no load the whole power goes into the capacitor, and the start at the minimum voltage
    // below replaces the full start of the helper.
    in.consumption = 0;
    in.initialVoltage = 2;
    const double p = steadyPower(in);
    QVERIFY(p > 0);
    const double expected = 10 * (25.0 - 4.0) / 2 / (p / 1000) / 3600;
    const Hourly::Run run = Hourly::run(in, true);
    QVERIFY2(std::abs(firstAt(run, 5) - expected) <= 1e-9 * expected,
             qPrintable(QString("%1 vs %2").arg(firstAt(run, 5)).arg(expected)));
    // The light stays on after the maximum is reached, so the capacitor remains full and time at
    // full has to be counted.
    QVERIFY(run.answers.hoursFull > 0);
}

void TestSupercap::againstOneSecond_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<int>("days");
    // Full at 5 V, the capacitor carries the default 130 µA for about 6.4 h, less than a night.
    QTest::newRow("1 F, empty every night") << capacitor(1, 5, 2) << 3;
    SimulationInputs big = capacitor(20, 5, 2);
    big.cellArea = 2;
    big.initialVoltage = 3;
    QTest::newRow("20 F, never full nor empty") << big << 3;
    SimulationInputs leaky = capacitor(3, 4.2, 2.5);
    leaky.leakageCurrent = 15;
    leaky.standbyCurrent = 3;
    leaky.cellArea = 4;
    // The losses act at different places: efficiency on what is charged, leakage and standby
    // current on what is drawn, also while the application is off.
    leaky.chargeEfficiency = 80;
    QTest::newRow("3 F, leakage and standby") << leaky << 4;
    SimulationInputs hysteresis = capacitor(2, 5, 2);
    // Once off at 2 V, the application waits for 3 V before it starts again, so time off continues
    // while the voltage is already rising.
    hysteresis.restartVoltage = 3;
    hysteresis.cellArea = 2;
    QTest::newRow("2 F, restart at 3 V") << hysteresis << 3;
    SimulationInputs intermittent = capacitor(0.5, 5, 2.4);
    intermittent.cellArea = 1;
    intermittent.profileId = ReferenceData::kOutdoorId;
    QTest::newRow("0.5 F outdoors, intermittent at the minimum") << intermittent << 3;
}

void TestSupercap::againstOneSecond()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(int, days);
    SimulationInputs in = inputs;
    // Only the days compared: the run's first days are those of the months it starts with.
    const FineSteps::Reference reference = FineSteps::capacitor(in, days, 1.0 / 3600);
    const Hourly::Run run = Hourly::run(in, true);
    // A row holds the voltage at its start, so the first row at or after the last compared day
    // gives the voltage reached by then. The end of the run serves only if there is no such row.
    double voltage = run.endCharge;
    for (const Hourly::Row &row : run.rows)
        if (row.time >= days * 24.0) {
            voltage = row.charge;
            break;
        }
    // Under 0.1 % of the usable charge per day, as the charge k (V1 - V2).
    const double usable = in.maximumVoltage - in.minimumVoltage;
    // The tolerance grows with the days because deviations add up: for 5 to 2 V over 3 days it is
    // 9 mV.
    QVERIFY2(std::abs(voltage - reference.charge) <= 1e-3 * usable * days,
             qPrintable(QString("%1 V vs %2 V").arg(voltage).arg(reference.charge)));
    double off = 0;
    double full = 0;
    double lowest = inputs.initialVoltage;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        const Hourly::Row &row = run.rows[i];
        if (row.time >= days * 24.0)
            break;
        // A row lasts until the next one starts and is cut at the end of the compared days, so
        // that time beyond them does not count.
        const double end =
            i + 1 < run.rows.size() ? std::min(run.rows[i + 1].time, days * 24.0) : days * 24.0;
        const double length = end - row.time;
        // An intermittent row counts as off for part of its length. Its load is an average: take
        // away standby and leakage, divide by the application's current, and the share of time on
        // remains. For example, 52 µA left of 130 µA means on for 0.4 of the time, so one hour
        // adds 0.6 h off.
        if (row.application == Hourly::Application::Off)
            off += length;
        else if (row.application == Hourly::Application::Intermittent)
            off +=
                length * (1 - (row.load / 1000 - (in.standbyCurrent + in.leakageCurrent) / 1000) /
                                  (EnergyBalance::applicationCurrent(in) / 1000));
        // A row that starts at the maximum may be the beginning of a discharge. It counts as full
        // only if the next row starts at the maximum too, or if it is the last row.
        const bool stays = i + 1 == run.rows.size() || run.rows[i + 1].charge >= in.maximumVoltage;
        if (row.charge >= in.maximumVoltage && stays)
            full += length;
        // Looks only at the voltage at the start of a row, which is enough as long as the voltage
        // moves in one direction within a row.
        lowest = std::min(lowest, row.charge);
    }
    // Allows 0.01 h, or 36 s, for each day compared.
    QVERIFY2(std::abs(off - reference.hoursOff) <= 0.01 * days,
             qPrintable(QString("off %1 h vs %2 h").arg(off).arg(reference.hoursOff)));
    QVERIFY2(std::abs(full - reference.hoursFull) <= 0.01 * days,
             qPrintable(QString("full %1 h vs %2 h").arg(full).arg(reference.hoursFull)));
    QVERIFY2(std::abs(lowest - reference.lowest) <= 1e-3 * usable,
             qPrintable(QString("lowest %1 V vs %2 V").arg(lowest).arg(reference.lowest)));
    QVERIFY(Crossings::hoursAddUp(run.answers));
}

void TestSupercap::rideThroughAndLowest()
{
    SimulationInputs in = capacitor(30, 5, 2);
    in.cellArea = 3;
    const Hourly::Result result = Hourly::compute(in);
    QVERIFY(result.supercapacitor);
    // C (Vmax - Vmin) / I, in hours.
    QVERIFY(std::abs(*result.rideThrough - 30 * 3 / 130e-6 / 3600) < 1e-9);
    // The lowest is a voltage between the bounds, and the histogram covers all the time.
    for (const Hourly::Answers *a : {&result.run.answers, &result.period.answers}) {
        // The minimum itself is allowed but the maximum is not: the voltage must have dropped at
        // some time.
        QVERIFY(a->lowest.value >= 2 && a->lowest.value < 5);
        double total = 0;
        // The bins are percentages of the time, hence the sum of 100.
        for (double bin : a->histogram)
            total += bin;
        QVERIFY(std::abs(total - 100) < 1e-9);
        QVERIFY(Crossings::hoursAddUp(*a));
    }
    QVERIFY(result.period.startCharge >= 2 && result.period.startCharge <= 5);
}

void TestSupercap::monthlyBattery()
{
    SimulationInputs in = capacitor(2, 4.5, 1.5);
    in.initialVoltage = 3;
    in.restartVoltage = 2;
    in.leakageCurrent = 4;
    in.standbyCurrent = 1;
    in.reserve = 0.3; // a battery's input, unread for a supercapacitor
    in.selfDischarge = 10;
    SimulationInputs battery = in;
    battery.storageKind = kBatteryStorage;
    // Built by hand to check the conversion. The charge counts from the minimum voltage: 2 F ×
    // (4.5 - 1.5) V / 3.6 = 1.667 mAh of capacity, (3 - 1.5) V gives 0.833 mAh at the start and (2
    // - 1.5) V gives 0.278 mAh for the restart. The battery voltage is the middle of the bounds, 3
    // V.
    battery.batteryCapacity = 2 * 3 / 3.6;
    battery.batteryVoltage = 3;
    battery.initialCharge = 2 * 1.5 / 3.6;
    battery.restartCharge = 2 * 0.5 / 3.6;
    battery.reserve = 0;
    battery.selfDischarge = 0;
    // Leakage flows all the time, as the standby current does, so the two add up: 4 + 1 = 5 µA.
    // Self-discharge and reserve are set to 0, since they belong to a battery.
    battery.standbyCurrent = 5;
    const SimulationInputs equivalent = Supercapacitor::monthlyBattery(in);
    QVERIFY(std::abs(equivalent.batteryCapacity - battery.batteryCapacity) < 1e-15);
    QVERIFY(std::abs(equivalent.initialCharge - battery.initialCharge) < 1e-15);
    QVERIFY(std::abs(equivalent.restartCharge - battery.restartCharge) < 1e-15);
    QCOMPARE(equivalent.batteryVoltage, 3.0);
    QCOMPARE(equivalent.standbyCurrent, 5.0);
    QCOMPARE(equivalent.reserve, 0.0);
    const DesignAssessment design = assess(in);
    // The expected result comes from the battery built by hand, so a mistake in the conversion
    // cannot appear on both sides.
    const SimulationResult expected = EnergyBalance::compute(battery);
    for (std::size_t i = 0; i < kTrajectoryMonths; ++i)
        QVERIFY(std::abs(design.result.chargeTrajectory[i] - expected.chargeTrajectory[i]) < 1e-12);
    QCOMPARE(design.result.monthlyHarvest, expected.monthlyHarvest);
    // The equivalent is as the hour-by-hour run sees the same supercapacitor.
    QCOMPARE(Hourly::run(equivalent).endCharge, Hourly::run(in).endCharge);
}

void TestSupercap::batteryUntouched()
{
    // A battery reads none of a supercapacitor's inputs: its answers stay to the bit.
    const SimulationInputs plain = defaultInputs();
    SimulationInputs other = plain;
    other.capacitance = 7;
    // The values contradict each other, with a minimum above the maximum and a restart voltage
    // above both. If a battery's calculation or check read any of them, the answers would change
    // or the check below would report an error.
    other.maximumVoltage = 1;
    other.minimumVoltage = 3;
    other.leakageCurrent = 100;
    other.initialVoltage = 0;
    other.restartVoltage = 9;
    QCOMPARE(Supercapacitor::monthlyBattery(other).batteryCapacity, plain.batteryCapacity);
    QCOMPARE(assess(other).result.chargeTrajectory, assess(plain).result.chargeTrajectory);
    const Hourly::Result a = Hourly::compute(plain);
    const Hourly::Result b = Hourly::compute(other);
    QVERIFY(!a.supercapacitor);
    QCOMPARE(b.run.monthEnds, a.run.monthEnds);
    QCOMPARE(b.run.answers.hoursOff, a.run.answers.hoursOff);
    QCOMPARE(b.run.answers.histogram, a.run.answers.histogram);
    QCOMPARE(*b.rideThrough, *a.rideThrough);
    QVERIFY(Scenario::check(other).isNull());
    // Its file stays version 1 without a member of them.
    const QJsonObject file = ScenarioFile::toJson(other);
    QCOMPARE(file.value("version").toInt(), 1);
    // Goes through the vocabulary's own list, so an input added there is covered here as well.
    for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
        QVERIFY(!file.value("storage").toObject().contains(input->name));
    QVERIFY(!file.value("storage").toObject().contains("kind"));
}

void TestSupercap::sizingCapacitance()
{
    SimulationInputs in = capacitor(1, 5, 2);
    in.cellArea = 2;
    const Sizing::Solution hour =
        Sizing::solve(in, Sizing::Quantity::Capacitance, Sizing::Criterion::RunsForever,
                      Sizing::Resolution::Hour);
    QVERIFY(hour.value);
    SimulationInputs at = in;
    at.capacitance = *hour.value;
    QVERIFY(Hourly::runsForever(at));
    // Capacitance is sized in steps of 0.001 F. One step less must fail, which shows that the
    // solution is the smallest and not just one that is large enough.
    at.capacitance = *hour.value - 0.001;
    QVERIFY(!Hourly::runsForever(at));
    QCOMPARE(hour.inputs.capacitance, *hour.value);
    // By the month, the smallest whose equivalent battery runs for ever.
    const Sizing::Solution month =
        Sizing::solve(in, Sizing::Quantity::Capacitance, Sizing::Criterion::RunsForever,
                      Sizing::Resolution::Month);
    QVERIFY(month.value);
    at.capacitance = *month.value;
    // Asks by the month through Sizing::meets, because Hourly::runsForever answers for the
    // hour-by-hour run, whose smallest capacitance can differ.
    QVERIFY(Sizing::meets(at, Sizing::Criterion::RunsForever, Sizing::Resolution::Month));
    at.capacitance = *month.value - 0.001;
    QVERIFY(!Sizing::meets(at, Sizing::Criterion::RunsForever, Sizing::Resolution::Month));
}

void TestSupercap::chosenMonthlyCapacity_data()
{
    QTest::addColumn<SimulationInputs>("design");
    QTest::addColumn<double>("capacity");    // mAh chosen for the monthly battery
    // NaN marks the row of a battery, for which no capacitance is expected.
    QTest::addColumn<double>("capacitance"); // F that holds it, or NaN for a battery

    // 3 V between the voltages: 1 F holds 3 / 3.6 mAh.
    const SimulationInputs in = capacitor(4.7, 5, 2);
    QTest::newRow("a battery takes the capacity") << defaultInputs() << 44.0 << std::nan("");
    // 2.5 F is already on the grid, so rounding errors on the way from mAh to F must not push it
    // up to 2.501 F.
    QTest::newRow("a whole number of steps stays") << in << 2.5 * 3 / 3.6 << 2.5;
    // 44.0201 mAh × 3.6 / 3 V = 52.82412 F, which goes up to 52.825 F. Rounding down would hold
    // less than the chosen capacity.
    QTest::newRow("between steps, the one above") << in << 44.0201 << 52.825;
    QTest::newRow("below the range: its minimum") << in << 1e-6 << 0.001;
    QTest::newRow("above the range: its maximum") << in << 1e6 << 1000.0;
    // With both voltages at 2 V no capacitance holds any charge, and the conversion would divide
    // by zero, so the design has to keep its 4.7 F.
    QTest::newRow("no span between the voltages: unchanged") << capacitor(4.7, 2, 2) << 44.0 << 4.7;
}

void TestSupercap::chosenMonthlyCapacity()
{
    QFETCH(SimulationInputs, design);
    QFETCH(double, capacity);
    QFETCH(double, capacitance);
    const SimulationInputs chosen = Supercapacitor::withMonthlyCapacity(design, capacity);
    // NaN is not equal to itself, so the marker has to be tested with isnan and not by comparison.
    if (std::isnan(capacitance)) {
        QCOMPARE(chosen.batteryCapacity, capacity);
        QCOMPARE(chosen.capacitance, design.capacitance);
        return;
    }
    QCOMPARE(chosen.capacitance, capacitance);
    // Only the capacitance moves, and the battery's capacity stays unread.
    SimulationInputs rest = chosen;
    // The equivalent capacity depends on the capacitance and both voltage bounds. With the
    // capacitance put back, a difference below would come from a bound that had moved.
    rest.capacitance = design.capacitance;
    QCOMPARE(Supercapacitor::monthlyBattery(rest).batteryCapacity,
             Supercapacitor::monthlyBattery(design).batteryCapacity);
    QCOMPARE(chosen.batteryCapacity, design.batteryCapacity);
}

void TestSupercap::scenarioFile()
{
    SimulationInputs in = capacitor(0.47, 4.1, 2.3);
    in.leakageCurrent = 1.25;
    in.initialVoltage = 3.3;
    in.restartVoltage = 2.8;
    const QByteArray text = ScenarioFile::write(in);
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    // A supercapacitor raises the file to version 2, while a battery's file stays at version 1.
    QCOMPARE(root.value("version").toInt(), 2);
    QCOMPARE(root.value("storage").toObject().value("kind").toString(), QString("supercapacitor"));
    const ScenarioFile::ReadResult read = ScenarioFile::read(text);
    QVERIFY2(read.inputs, qPrintable(read.error()));
    QCOMPARE(read.inputs->storageKind, kSupercapacitorStorage);
    // Each input is reached through its member pointer in the vocabulary, so the list decides what
    // has to survive writing and reading.
    for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
        QCOMPARE((*read.inputs).*input->field, in.*input->field);
    // A file that gives only the kind takes the defaults of the rest.
    const ScenarioFile::ReadResult bare = ScenarioFile::read(
        R"({"format": "pellix-scenario", "version": 2, "storage": {"kind": "supercapacitor"}})");
    QVERIFY2(bare.inputs, qPrintable(bare.error()));
    QCOMPARE(bare.inputs->capacitance, Scenario::kCapacitance.range.defaultValue);
    QCOMPARE(bare.inputs->minimumVoltage, Scenario::kMinimumVoltage.range.defaultValue);
}

void TestSupercap::scenarioFileErrors_data()
{
    QTest::addColumn<QString>("storage");
    QTest::addColumn<QString>("error");
    // The error starts with the path of the member in the file, so that the user can find the
    // entry.
    QTest::newRow("unknown kind") << R"({"kind": "flywheel"})"
                                  << "storage.kind: give one of battery, supercapacitor";
    // Equal voltages are refused too, as they leave no usable charge between them.
    QTest::newRow("minimum at the maximum")
        << R"({"kind": "supercapacitor", "minimumVoltage": 5, "maximumVoltage": 5})"
        << "storage.minimumVoltage: give a voltage below the maximum voltage (5 V)";
    // The range in the message comes from the vocabulary, so changing the limits there does not
    // break this row.
    QTest::newRow("no capacitance")
        << R"({"kind": "supercapacitor", "capacitance": 0})"
        << "storage.capacitance: " + Scenario::allowedText(Scenario::kCapacitance);
    // A number in quotation marks is an error and is not converted.
    QTest::newRow("leakage as text")
        << R"({"kind": "supercapacitor", "leakageCurrent": "2"})"
        << "storage.leakageCurrent: " + Scenario::allowedText(Scenario::kLeakageCurrent);
}

void TestSupercap::scenarioFileErrors()
{
    QFETCH(QString, storage);
    QFETCH(QString, error);
    // The storage object is inserted as raw JSON, so each row has to be a complete object in
    // itself.
    const QByteArray text =
        R"({"format": "pellix-scenario", "version": 2, "storage": )" + storage.toUtf8() + "}";
    const ScenarioFile::ReadResult read = ScenarioFile::read(text);
    // A file with an error gives no inputs at all, not a scenario partly filled with defaults.
    QVERIFY(!read.inputs);
    QCOMPARE(read.error(), error);
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestSupercap)
#include "tst_supercap.moc"
