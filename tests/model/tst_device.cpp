// The device's own inputs in the model: at their defaults the computation, the summary, the
// verdict and the solver give exactly what they gave without them; each input's effect on
// its own, worked out by hand; and the trajectory, the verdict and the solver stepping with
// one and the same month step.

#include "default_inputs.h"
#include "endurance.h"
#include "sizing.h"
#include "summary.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// The computation as it was before the device's inputs, written out plainly for inputs the
// form gives (a voltage above 0, a known profile and technology): each formula in the
// order in which it is written, no guards.
SimulationResult specified(const SimulationInputs &in)
{
    const TableView<double> yields = ReferenceData::technologyYields(in.technologyId);
    const TableView<CategoryValues> hours = ReferenceData::profileHours(in.profileId);
    const TableView<double> efficiency = ReferenceData::converterEfficiency();
    SimulationResult r;
    double current[4];
    for (std::size_t c = 0; c < 4; ++c)
        current[c] = (in.cellArea * yields[c]) * efficiency[c] / in.batteryVoltage;
    for (std::size_t m = 0; m < 12; ++m) {
        r.monthlyHarvest[m] = 0;
        for (std::size_t c = 0; c < 4; ++c)
            r.monthlyHarvest[m] += current[c] * hours[m][c] / 1000;
    }
    r.monthlyConsumption = in.consumption * 720 / 1000;
    for (std::size_t m = 0; m < 12; ++m)
        r.monthlyNet[m] = r.monthlyHarvest[m] - r.monthlyConsumption;
    const int s = in.startDate.month();
    for (int i = 0; i < 36; ++i) {
        double value;
        if (i < s) {
            value = 0;
        } else if (i == s) {
            value = in.initialCharge;
        } else {
            value =
                (r.chargeTrajectory[std::size_t(i - 1)] + r.monthlyHarvest[std::size_t(i % 12)]) -
                r.monthlyConsumption;
            if (value < 0)
                value = 0;
        }
        if (value > in.batteryCapacity)
            value = in.batteryCapacity;
        r.chargeTrajectory[std::size_t(i)] = value;
    }
    return r;
}

// The month step with the device's inputs as the issue of the model writes them:
// q_i = (q_{i-1} * (1 - selfDischarge / 100) + harvest) - consumption, then held.
Trajectory withSelfDischarge(const SimulationInputs &in, const SimulationResult &r)
{
    Trajectory t{};
    const int s = in.startDate.month();
    t[std::size_t(s)] = std::min(in.initialCharge, in.batteryCapacity);
    for (int i = s + 1; i < 36; ++i) {
        double q = (t[std::size_t(i - 1)] * (1 - in.selfDischarge / 100) +
                    r.monthlyHarvest[std::size_t(i % 12)]) -
                   r.monthlyConsumption;
        if (q < 0)
            q = 0;
        if (q > in.batteryCapacity)
            q = in.batteryCapacity;
        t[std::size_t(i)] = q;
    }
    return t;
}

// Bit for bit: == would take -0 for 0.
bool identical(const SimulationResult &a, const SimulationResult &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QString firstDifference(const SimulationResult &actual, const SimulationResult &expected)
{
    auto show = [](const char *what, std::size_t i, double a, double e) {
        return QStringLiteral("%1[%2]: %3, expected %4")
            .arg(QLatin1String(what))
            .arg(i)
            .arg(a, 0, 'g', 17)
            .arg(e, 0, 'g', 17);
    };
    for (std::size_t m = 0; m < 12; ++m) {
        if (std::memcmp(&actual.monthlyHarvest[m], &expected.monthlyHarvest[m], 8) != 0)
            return show("harvest", m, actual.monthlyHarvest[m], expected.monthlyHarvest[m]);
        if (std::memcmp(&actual.monthlyNet[m], &expected.monthlyNet[m], 8) != 0)
            return show("net", m, actual.monthlyNet[m], expected.monthlyNet[m]);
    }
    for (std::size_t i = 0; i < 36; ++i)
        if (std::memcmp(&actual.chargeTrajectory[i], &expected.chargeTrajectory[i], 8) != 0)
            return show("charge", i, actual.chargeTrajectory[i], expected.chargeTrajectory[i]);
    return show("consumption", 0, actual.monthlyConsumption, expected.monthlyConsumption);
}

SimulationInputs idleAndFull(double selfDischarge)
{
    // Nothing harvested and nothing drawn: every month's net is 0.
    SimulationInputs in = defaultInputs();
    in.cellArea = 0;
    in.consumption = 0;
    in.initialCharge = 220;
    in.selfDischarge = selfDischarge;
    return in;
}

LoadState state(double current, double seconds)
{
    LoadState s;
    s.current = current;
    s.seconds = seconds;
    return s;
}

// Whether the design with `quantity` at `value` meets the criterion, decided from the
// computation (its trajectory, or the verdict for ever) rather than by the solver.
bool meetsAt(SimulationInputs in, Sizing::Quantity quantity, double value,
             Sizing::Criterion criterion)
{
    in.*Sizing::input(quantity).field = value;
    const SimulationResult r = EnergyBalance::compute(in);
    return criterion == Sizing::Criterion::RunsForever ? Endurance::assess(in, r).runsForever
                                                       : Sizing::neverRunsEmpty(in, r);
}

// One light level every month: a cell of 100 µW/cm² at Normal light only, lit 100 hours a
// month, so that 1 cm² at 3 V gives (1 × 100) × 0.88 / 3 µA for 100 hours: 2.9333 mAh in
// every month alike.
SimulationInputs evenYear(double consumption, double capacity, double initialCharge,
                          double selfDischarge)
{
    SimulationInputs in = defaultInputs();
    CustomProfile even;
    even.name = QStringLiteral("Even");
    for (CategoryValues &month : even.hours)
        month = {0, 100, 0, 0};
    in.customProfile = even;
    in.customTechnology = CustomTechnology{QStringLiteral("Even"), {{0, 100, 0, 0}}};
    in.cellArea = 1;
    in.consumption = consumption;
    in.batteryCapacity = capacity;
    in.initialCharge = initialCharge;
    in.selfDischarge = selfDischarge;
    return in;
}

// The trajectory followed month by month for `years` years with the formula as the model's
// issue writes it, from the inputs alone: the first index at 0 after the start (-1 for
// none), and whether the charge at the start's month came back to the same double.
struct ManyYears
{
    std::int64_t firstEmptyIndex = -1;
    bool repeats = false;
    double lowestCharge = 0;
};

ManyYears followForYears(const SimulationInputs &in, const SimulationResult &r, int years)
{
    ManyYears ref;
    const int s = in.startDate.month();
    const double keeps = 1 - in.selfDischarge / 100;
    double q = std::min(in.initialCharge, in.batteryCapacity);
    double anchor = q;
    ref.lowestCharge = std::numeric_limits<double>::infinity();
    for (std::int64_t i = s + 1; i <= s + 12 * std::int64_t(years); ++i) {
        q = (q * keeps + r.monthlyHarvest[std::size_t(i % 12)]) - r.monthlyConsumption;
        q = std::min(std::max(q, 0.0), in.batteryCapacity);
        ref.lowestCharge = std::min(ref.lowestCharge, q);
        if (!(q > 0)) {
            ref.firstEmptyIndex = i;
            return ref;
        }
        if ((i - s) % 12 == 0) {
            if (q == anchor) {
                ref.repeats = true;
                return ref;
            }
            anchor = q;
        }
    }
    return ref;
}

double onGrid(double value)
{
    return std::round(value * 100) / 100;
}

// A design with every one of the device's inputs drawn at random, often near the area at
// which the year's net turns, where the charge takes years to settle.
SimulationInputs randomDevice(std::mt19937 &rng)
{
    std::uniform_real_distribution<double> unit(0, 1);
    auto logUniform = [&](double lo, double hi) {
        return onGrid(lo * std::pow(hi / lo, unit(rng)));
    };
    SimulationInputs in = defaultInputs();
    in.batteryCapacity = logUniform(1, 2000);
    in.initialCharge = onGrid(1.2 * in.batteryCapacity * unit(rng));
    in.startDate = QDate(2016, 1 + int(unit(rng) * 12) % 12, 1);
    in.profileId = Scenario::kProfiles[std::size_t(unit(rng) * 4) % 4].id;
    in.technologyId = Scenario::kTechnologies[std::size_t(unit(rng) * 3) % 3].id;
    static constexpr double losses[] = {0.5, 1, 2, 3, 10, 50, 100};
    in.selfDischarge = losses[std::size_t(unit(rng) * 7) % 7];
    in.standbyCurrent = unit(rng) < 0.5 ? 0 : logUniform(0.1, 5);
    in.chargeEfficiency = onGrid(70 + 30 * unit(rng));
    if (unit(rng) < 0.5)
        in.load = {state(logUniform(1, 20), logUniform(10, 600)),
                   state(logUniform(100, 20000), logUniform(0.1, 5))};
    else
        in.consumption = logUniform(1, 1000);
    if (unit(rng) < 0.3)
        in.customTechnology = CustomTechnology{QStringLiteral("Random"),
                                               {{logUniform(1, 10), logUniform(10, 100),
                                                 logUniform(100, 1000), logUniform(1000, 10000)}}};
    in.cellArea = 1;
    const std::optional<double> neutral = Endurance::energyNeutralArea(in);
    if (neutral && unit(rng) < 0.7)
        in.cellArea = std::max(0.01, onGrid(*neutral * std::exp(0.4 * unit(rng))));
    else
        in.cellArea = logUniform(0.01, 100);
    return in;
}

} // namespace

Q_DECLARE_METATYPE(SimulationInputs)
Q_DECLARE_METATYPE(Sizing::Quantity)
Q_DECLARE_METATYPE(Sizing::Criterion)

class TestDevice : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAreTheVocabularys();
    void defaultsGiveTheSpecifiedResult_data();
    void defaultsGiveTheSpecifiedResult();
    void defaultsChangeNoAnswer_data();
    void defaultsChangeNoAnswer();
    void selfDischarge();
    void standbyCurrent();
    void chargeEfficiency();
    void load();
    void customProfile();
    void customTechnology();
    void orderOfOperations();
    void verdictTakesTheInputsRetention_data();
    void verdictTakesTheInputsRetention();
    void batteryThatKeepsNothing();
    void solverHonoursTheDevice_data();
    void solverHonoursTheDevice();
    void runsForeverWithSelfDischarge_data();
    void runsForeverWithSelfDischarge();
    void selfDischargeOverManyYears();

private:
    void designs();
};

// A record made without the vocabulary (as the window fills one) has the defaults too.
void TestDevice::defaultsAreTheVocabularys()
{
    const SimulationInputs blank;
    const SimulationInputs defaults = defaultInputs();
    for (const Scenario::NumberInput *input : Scenario::kStorageInputs) {
        QVERIFY2(blank.*input->field == input->range.defaultValue, input->name);
        QVERIFY2(defaults.*input->field == input->range.defaultValue, input->name);
        QVERIFY(Scenario::isDefault(*input, defaults));
    }
    QVERIFY(blank.load.empty() && !blank.customProfile && !blank.customTechnology);
    QVERIFY(!Scenario::hasDeviceInputs(defaults));
    QVERIFY(!Scenario::hasDeviceInputs(blank));
    QVERIFY(Scenario::check(defaults).isNull());
}

void TestDevice::defaultsGiveTheSpecifiedResult_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    const SimulationInputs d = defaultInputs();
    for (const Scenario::Choice &profile : Scenario::kProfiles) {
        for (const Scenario::Choice &technology : Scenario::kTechnologies) {
            SimulationInputs in = d;
            in.profileId = profile.id;
            in.technologyId = technology.id;
            QTest::addRow("%s, %s", profile.key, technology.key) << in;
        }
    }
    auto row = [&](const char *name, auto change) {
        SimulationInputs in = d;
        change(in);
        QTest::newRow(name) << in;
    };
    row("January start", [](SimulationInputs &in) { in.startDate = QDate(2016, 1, 15); });
    row("December start", [](SimulationInputs &in) { in.startDate = QDate(2016, 12, 1); });
    row("initial charge above the capacity", [](SimulationInputs &in) { in.initialCharge = 300; });
    row("capacity 0", [](SimulationInputs &in) { in.batteryCapacity = 0; });
    row("cell area 0", [](SimulationInputs &in) { in.cellArea = 0; });
    row("consumption 0", [](SimulationInputs &in) { in.consumption = 0; });
    row("consumption -0", [](SimulationInputs &in) { in.consumption = -0.0; });
    row("every maximum", [](SimulationInputs &in) {
        in.consumption = 1000000;
        in.batteryVoltage = 99.99;
        in.batteryCapacity = 10000;
        in.initialCharge = 100000;
        in.cellArea = 100000;
    });
    row("smallest voltage, largest area", [](SimulationInputs &in) {
        in.batteryVoltage = 0.01;
        in.cellArea = 100000;
        in.consumption = 0.01;
    });
    row("two decimals everywhere", [](SimulationInputs &in) {
        in.consumption = 77.77;
        in.batteryVoltage = 2.73;
        in.batteryCapacity = 133.33;
        in.initialCharge = 66.67;
        in.cellArea = 3.21;
    });
}

// Every device input at its default: the result is the specified arithmetic to the bit.
void TestDevice::defaultsGiveTheSpecifiedResult()
{
    QFETCH(SimulationInputs, inputs);
    const SimulationResult r = EnergyBalance::compute(inputs);
    const SimulationResult expected = specified(inputs);
    QVERIFY2(identical(r, expected), qPrintable(firstDifference(r, expected)));
    // Set to the vocabulary's defaults explicitly, as a file or an option would.
    SimulationInputs given = inputs;
    for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
        given.*input->field = input->range.defaultValue;
    QVERIFY(identical(EnergyBalance::compute(given), expected));
}

void TestDevice::defaultsChangeNoAnswer_data()
{
    defaultsGiveTheSpecifiedResult_data();
}

// The summary, the verdict and the solver at the defaults: as for a lossless battery.
void TestDevice::defaultsChangeNoAnswer()
{
    QFETCH(SimulationInputs, inputs);
    const SimulationResult r = EnergyBalance::compute(inputs);
    const SimulationSummary s = Summary::summarize(inputs, r);
    QVERIFY(s.chargeLostToSelfDischarge == 0);

    const Endurance::Verdict own = Endurance::assess(inputs, r);
    const Endurance::Verdict lossless = Endurance::assess(inputs, r, Endurance::kLossless);
    QCOMPARE(own.runsForever, lossless.runsForever);
    QCOMPARE(own.lasts36Months, lossless.lasts36Months);
    QCOMPARE(own.firstEmptyIndex, lossless.firstEmptyIndex);
    QVERIFY(own.lowestCharge == lossless.lowestCharge);
    QCOMPARE(own.lowestChargeIndex, lossless.lowestChargeIndex);
    QCOMPARE(own.lasts36Months, Sizing::neverRunsEmpty(inputs, r));
}

// 3 % a month of a full 220 mAh battery in months with a net of 0: 6.6 mAh in the first
// month, then 3 % of what is left; the losses add up to the charge at the start less the
// charge at the end.
void TestDevice::selfDischarge()
{
    const SimulationInputs in = idleAndFull(3);
    const SimulationResult r = EnergyBalance::compute(in);
    const Trajectory &t = r.chargeTrajectory;
    QCOMPARE(t[4], 220.0);
    QVERIFY2(qAbs(t[5] - 213.4) < 1e-12, qPrintable(QString::number(t[5], 'g', 17)));
    QVERIFY(qAbs(t[6] - 206.998) < 1e-12); // 213.4 - 6.402
    for (int i = 6; i < 36; ++i)
        QVERIFY(t[std::size_t(i)] < t[std::size_t(i - 1)]);
    const SimulationSummary s = Summary::summarize(in, r);
    QVERIFY(qAbs(s.chargeLostToSelfDischarge - (220 - t[35])) < 1e-9);
    QVERIFY(qAbs((220 - t[35]) - 220 * (1 - std::pow(0.97, 31))) < 1e-9);

    const EnergyBalance::MonthStep step = EnergyBalance::monthStep(in, r);
    QVERIFY(qAbs(step.selfDischarge(220) - 6.6) < 1e-12);
    QVERIFY(step.retention == 1 - 0.03);

    // Where the battery is full, the loss comes off what the capacity cuts: the default
    // scenario's August adds 32.572 mAh to a full battery, of which 2 % of 220 mAh, 4.4 mAh,
    // now makes up for the loss and only the rest is cut.
    SimulationInputs full = defaultInputs();
    full.initialCharge = 220;
    const SimulationSummary lossless = Summary::summarize(full, EnergyBalance::compute(full));
    full.selfDischarge = 2;
    const SimulationResult withLoss = EnergyBalance::compute(full);
    const SimulationSummary lossy = Summary::summarize(full, withLoss);
    QVERIFY(lossy.chargeLostToSelfDischarge > 0);
    QVERIFY(lossy.chargeLostToFullBattery < lossless.chargeLostToFullBattery);
    QCOMPARE(withLoss.chargeTrajectory[7], 220.0);
    QVERIFY(qAbs(withLoss.chargeTrajectory[8] -
                 std::min(220.0, 220 * 0.98 + withLoss.monthlyNet[8])) < 1e-12);
}

// 0.5 µA besides the 130 µA: (130 + 0.5) × 720 h = 93.96 mAh a month, 0.36 mAh more.
void TestDevice::standbyCurrent()
{
    SimulationInputs in = defaultInputs();
    in.standbyCurrent = 0.5;
    const SimulationResult r = EnergyBalance::compute(in);
    QVERIFY(r.monthlyConsumption == (130 + 0.5) * 720 / 1000);
    QVERIFY(qAbs(r.monthlyConsumption - 93.96) < 1e-12);
    const SimulationResult plain = specified(defaultInputs());
    for (std::size_t m = 0; m < 12; ++m) {
        QVERIFY(r.monthlyHarvest[m] == plain.monthlyHarvest[m]);
        QVERIFY(r.monthlyNet[m] == plain.monthlyHarvest[m] - r.monthlyConsumption);
    }
    // With nothing else drawn, the standby current alone is the consumption.
    in.consumption = 0;
    QVERIFY(qAbs(EnergyBalance::compute(in).monthlyConsumption - 0.36) < 1e-15);
}

// 95 % of the converter's charge is stored: January's 75.582 mAh becomes 71.803 mAh.
void TestDevice::chargeEfficiency()
{
    SimulationInputs in = defaultInputs();
    in.chargeEfficiency = 95;
    const SimulationResult r = EnergyBalance::compute(in);
    const SimulationResult plain = specified(defaultInputs());
    for (std::size_t m = 0; m < 12; ++m)
        QVERIFY(r.monthlyHarvest[m] == (95.0 / 100) * plain.monthlyHarvest[m]);
    QVERIFY(qAbs(r.monthlyHarvest[0] - 71.803) < 0.0005);
    QVERIFY(r.monthlyConsumption == plain.monthlyConsumption);

    in.chargeEfficiency = 0;
    for (double harvest : EnergyBalance::compute(in).monthlyHarvest)
        QCOMPARE(harvest, 0.0);
}

// Sleep 59 s at 2 µA, send 1 s at 5 mA: (2 × 59 + 5000 × 1) / 60 = 85.3 µA, 61.416 mAh a
// month, whatever the consumption says.
void TestDevice::load()
{
    SimulationInputs in = defaultInputs();
    in.load = {state(2, 59), state(5000, 1)};
    QVERIFY(EnergyBalance::applicationCurrent(in) == 5118.0 / 60);
    const SimulationResult r = EnergyBalance::compute(in);
    QVERIFY(r.monthlyConsumption == 5118.0 / 60 * 720 / 1000);
    QVERIFY(qAbs(r.monthlyConsumption - 61.416) < 1e-12);
    in.consumption = 999;
    QVERIFY(identical(EnergyBalance::compute(in), r));

    // A standby current adds to the load's average: (85.3 + 0.5) × 0.72 = 61.776 mAh.
    in.standbyCurrent = 0.5;
    QVERIFY(EnergyBalance::compute(in).monthlyConsumption == (5118.0 / 60 + 0.5) * 720 / 1000);

    // A load that no front end would pass on leaves the consumption in place.
    in.load = {state(2, 0)};
    QVERIFY(EnergyBalance::applicationCurrent(in) == 999);
}

// A warehouse lit 240 hours a month at Normal light: the monocrystalline cell's 1.6 cm²
// give (1.6 × 39.91) × 0.88 / 3 = 18.731 µA there, 4.4955 mAh a month.
void TestDevice::customProfile()
{
    SimulationInputs in = defaultInputs();
    CustomProfile warehouse;
    warehouse.name = QStringLiteral("Warehouse");
    for (CategoryValues &month : warehouse.hours)
        month = {0, 240, 0, 0};
    in.customProfile = warehouse;
    in.profileId = ReferenceData::kOutdoorId; // replaced
    const SimulationResult r = EnergyBalance::compute(in);
    const double normal = (1.6 * 39.91) * 0.88 / 3;
    for (double harvest : r.monthlyHarvest) {
        QVERIFY(harvest == normal * 240 / 1000);
        QVERIFY(qAbs(harvest - 4.4955) < 0.0001);
    }
}

// The data sheet's cell [3.1, 35, 420, 5900] µW/cm² in the indoor January (49.6, 310, 49.6
// and 24.8 hours): 1.124, 16.427, 197.12 and 2202.67 µA, 69.551 mAh in the month.
void TestDevice::customTechnology()
{
    SimulationInputs in = defaultInputs();
    in.customTechnology = CustomTechnology{QStringLiteral("My cell"), {{3.1, 35, 420, 5900}}};
    in.technologyId = ReferenceData::kGalliumArsenideId; // replaced
    const SimulationResult r = EnergyBalance::compute(in);
    const double efficiency[4] = {0.68, 0.88, 0.88, 0.7};
    const double yields[4] = {3.1, 35, 420, 5900};
    const double hours[4] = {49.6, 310, 49.6, 24.8};
    double january = 0;
    for (int c = 0; c < 4; ++c)
        january += (1.6 * yields[c]) * efficiency[c] / 3 * hours[c] / 1000;
    QVERIFY(r.monthlyHarvest[0] == january);
    QVERIFY2(qAbs(r.monthlyHarvest[0] - 69.551) < 0.001,
             qPrintable(QString::number(r.monthlyHarvest[0], 'g', 17)));
}

// Every device input at once, against the formulas in their written order.
void TestDevice::orderOfOperations()
{
    SimulationInputs in = defaultInputs();
    in.selfDischarge = 2;
    in.standbyCurrent = 0.5;
    in.chargeEfficiency = 95;
    in.load = {state(2, 59), state(5000, 1)};
    const SimulationResult r = EnergyBalance::compute(in);
    const SimulationResult plain = specified(defaultInputs());
    const double consumption = (5118.0 / 60 + 0.5) * 720 / 1000;
    QVERIFY(r.monthlyConsumption == consumption);
    for (std::size_t m = 0; m < 12; ++m) {
        QVERIFY(r.monthlyHarvest[m] == (95.0 / 100) * plain.monthlyHarvest[m]);
        QVERIFY(r.monthlyNet[m] == r.monthlyHarvest[m] - consumption);
    }
    const Trajectory expected = withSelfDischarge(in, r);
    for (std::size_t i = 0; i < 36; ++i)
        QVERIFY2(r.chargeTrajectory[i] == expected[i], qPrintable(QString::number(i)));
}

void TestDevice::runsForeverWithSelfDischarge_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<bool>("runsForever");
    QTest::addColumn<qint64>("firstEmptyIndex");
    QTest::addColumn<double>("lowestCharge");
    QTest::addColumn<qint64>("lowestChargeIndex");

    // 2.9333 mAh harvested and 1.8 mAh drawn (2.5 µA) every month: a net of 1.1333 mAh, so
    // that with 2 % a month the charge settles where the loss makes up for the net,
    // 1.1333 / 0.02 = 56.667 mAh, from above; never at 0.
    const double even = (1 * 100.0) * 0.88 / 3 * 100 / 1000;
    QTest::newRow("settles at 56.67 mAh from 120 mAh")
        << evenYear(2.5, 220, 120, 2) << true << qint64(-1) << (even - 1.8) / 0.02 << qint64(-1);
    // 2.52 mAh drawn (3.5 µA): a net of 0.41333 mAh, settling at 20.667 mAh from below; the
    // lowest charge is the first month's, 10 × 0.98 + 0.41333.
    QTest::newRow("climbs to 20.67 mAh from 10 mAh")
        << evenYear(3.5, 220, 10, 2) << true << qint64(-1) << 10 * 0.98 + (even - 2.52)
        << qint64(5);
    // Full for ever: 40 × 0.98 + 1.1333 is more than 40.
    QTest::newRow("full for ever at 40 mAh")
        << evenYear(2.5, 40, 120, 2) << true << qint64(-1) << 40.0 << qint64(5);
    // Nothing harvested and 0.9 mAh drawn (1.25 µA) from 120 mAh at 2 % a month:
    // q_k = -45 + 165 × 0.98^k, 0.30 mAh after 64 months and below 0 after 65: empty at
    // index 4 + 65 = 69 (the start's index is its month number), long after the 36 months.
    SimulationInputs drained = evenYear(1.25, 220, 120, 2);
    drained.cellArea = 0;
    QTest::newRow("empty 65 months after the start")
        << drained << false << qint64(69) << 0.0 << qint64(69);
    // The repeating year of the default design at 2 % a month stays above 0 (from a full
    // battery it runs for ever), but the way to it does not: 1 mAh in November is gone in
    // December.
    SimulationInputs full = defaultInputs();
    full.selfDischarge = 2;
    full.initialCharge = 220;
    full.startDate = QDate(2016, 11, 1);
    SimulationInputs lowStart = full;
    lowStart.initialCharge = 1;
    QTest::newRow("default from full in November, 2 %")
        << full << true << qint64(-1) << -1.0 << qint64(-2);
    QTest::newRow("default from 1 mAh in November, 2 %")
        << lowStart << false << qint64(12) << 0.0 << qint64(12);
}

// Hand-worked designs whose charge settles into a repeating year, decided without stepping
// through the years: the fixed point of the year's contraction, or the month that its
// recurrence reaches 0. A lowest charge of -1 is not checked; an index of -2 not either.
void TestDevice::runsForeverWithSelfDischarge()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(bool, runsForever);
    QFETCH(qint64, firstEmptyIndex);
    QFETCH(double, lowestCharge);
    QFETCH(qint64, lowestChargeIndex);
    QVERIFY(Scenario::check(inputs).isNull());
    const SimulationResult r = EnergyBalance::compute(inputs);
    const Endurance::Verdict v = Endurance::assess(inputs, r);
    QCOMPARE(v.runsForever, runsForever);
    QCOMPARE(Endurance::runsForever(inputs, r), runsForever);
    QCOMPARE(Sizing::meets(inputs, r, Sizing::Criterion::RunsForever), runsForever);
    QCOMPARE(qint64(v.firstEmptyIndex), firstEmptyIndex);
    if (lowestCharge >= 0)
        QVERIFY2(std::abs(v.lowestCharge - lowestCharge) < 1e-9,
                 qPrintable(QString::number(v.lowestCharge, 'g', 17)));
    if (lowestChargeIndex >= -1)
        QCOMPARE(qint64(v.lowestChargeIndex), lowestChargeIndex);
    // The same answer as the month-by-month trajectory over 300 years.
    const ManyYears ref = followForYears(inputs, r, 300);
    QCOMPARE(qint64(ref.firstEmptyIndex), firstEmptyIndex);
    if (runsForever && lowestChargeIndex == -1)
        QVERIFY(std::abs(ref.lowestCharge - lowestCharge) < 1e-9);
}

// Random designs with every device input, the verdict read from the inputs alone against
// the trajectory followed for 3000 years; the solver's criterion and the map agree with the
// verdict. PELLIX_DEVICE_SEED=<n> replays a run.
void TestDevice::selfDischargeOverManyYears()
{
    const QByteArray seedText = qgetenv("PELLIX_DEVICE_SEED");
    const unsigned seed = seedText.isEmpty() ? 20160401u : seedText.toUInt();
    qInfo("seed %u (replay with PELLIX_DEVICE_SEED=%u)", seed, seed);
    std::mt19937 rng(seed);
    int emptyLater = 0;
    int settled = 0;
    for (int n = 0; n < 300; ++n) {
        const SimulationInputs in = randomDevice(rng);
        QVERIFY(Scenario::check(in).isNull());
        const SimulationResult r = EnergyBalance::compute(in);
        const Endurance::Verdict v = Endurance::assess(in, r);
        const ManyYears ref = followForYears(in, r, 3000);
        const QByteArray where = QByteArray::number(n);
        if (ref.firstEmptyIndex >= 0) {
            QVERIFY2(!v.runsForever, where);
            QVERIFY2(v.firstEmptyIndex == ref.firstEmptyIndex, where);
            QVERIFY2(v.lasts36Months == (ref.firstEmptyIndex >= 36), where);
            emptyLater += ref.firstEmptyIndex >= 36;
        } else {
            // Settled for ever: self-discharge leaves no negative year's net that holds.
            QVERIFY2(v.runsForever && v.lasts36Months, where);
            settled += 1;
        }
        QCOMPARE(Endurance::runsForever(in, r), v.runsForever);
        QCOMPARE(Sizing::meets(in, r, Sizing::Criterion::RunsForever), v.runsForever);
        QCOMPARE(Sizing::meets(in, r, Sizing::Criterion::Lasts36Months), v.lasts36Months);
        QCOMPARE(Endurance::outcome(in, r), v.outcome());
        // A map of one point is the verdict at that point.
        const Endurance::FeasibilityMap map = Endurance::feasibilityMap(
            in, {{in.cellArea, in.cellArea, 1}, {in.batteryCapacity, in.batteryCapacity, 1}});
        if (map.cellAreas == std::vector<double>{in.cellArea} &&
            map.capacities == std::vector<double>{in.batteryCapacity})
            QVERIFY2(map.at(0, 0) == v.outcome(), where);
    }
    qInfo("empty after the 36 months %d, for ever %d", emptyLater, settled);
    QVERIFY(emptyLater > 0);
    QVERIFY(settled > 0);
}

void TestDevice::designs()
{
    QTest::addColumn<SimulationInputs>("inputs");
    const SimulationInputs d = defaultInputs();
    auto row = [&](const char *name, double selfDischarge, auto change) {
        SimulationInputs in = d;
        in.selfDischarge = selfDischarge;
        change(in);
        QTest::newRow(name) << in;
    };
    auto same = [](SimulationInputs &) {};
    row("default, 2 %", 2, same);
    row("default, 3 %, standby 2 µA", 3, [](SimulationInputs &in) { in.standbyCurrent = 2; });
    row("1.40 cm2 from full in winter, 1 %", 1, [](SimulationInputs &in) {
        in.cellArea = 1.40;
        in.initialCharge = 220;
        in.startDate = QDate(2016, 11, 1);
    });
    row("10000 mAh, 2 %", 2, [](SimulationInputs &in) {
        in.batteryCapacity = 10000;
        in.initialCharge = 10000;
    });
    row("office, empty in the first months, 1 %", 1, [](SimulationInputs &in) {
        in.profileId = ReferenceData::kIndoorOfficeId;
        in.technologyId = ReferenceData::kAmorphousSiliconId;
    });
    row("a load that empties it in the second year, 5 %", 5, [](SimulationInputs &in) {
        in.load = {state(20, 50), state(800, 10)};
        in.cellArea = 1.2;
        in.chargeEfficiency = 90;
    });
    row("December start, 100 %", 100,
        [](SimulationInputs &in) { in.startDate = QDate(2016, 12, 1); });
}

void TestDevice::verdictTakesTheInputsRetention_data()
{
    designs();
}

// Without a retention given, the verdict steps with the inputs' own, which is the
// trajectory's: "lasts 36 months" and the month it runs empty are the trajectory's.
void TestDevice::verdictTakesTheInputsRetention()
{
    QFETCH(SimulationInputs, inputs);
    const SimulationResult r = EnergyBalance::compute(inputs);
    const Endurance::Verdict own = Endurance::assess(inputs, r);
    const Endurance::Verdict given = Endurance::assess(inputs, r, 1 - inputs.selfDischarge / 100);
    QCOMPARE(own.runsForever, given.runsForever);
    QCOMPARE(own.lasts36Months, given.lasts36Months);
    QCOMPARE(own.firstEmptyIndex, given.firstEmptyIndex);
    QVERIFY(own.lowestCharge == given.lowestCharge);
    QCOMPARE(own.lowestChargeIndex, given.lowestChargeIndex);
    QCOMPARE(Endurance::runsForever(inputs, r), own.runsForever);
    QCOMPARE(Endurance::outcome(inputs, r), own.outcome());

    const SimulationSummary s = Summary::summarize(inputs, r);
    QCOMPARE(own.lasts36Months, Sizing::neverRunsEmpty(inputs, r));
    QCOMPARE(own.lasts36Months, !s.runsEmpty());
    if (s.runsEmpty())
        QCOMPARE(own.firstEmptyIndex, std::int64_t(s.firstEmptyIndex));
    if (own.lowestChargeIndex >= 0 && own.lowestChargeIndex < 36)
        QVERIFY(own.lowestCharge == r.chargeTrajectory[std::size_t(own.lowestChargeIndex)]);
}

// A battery that loses all its charge within the month holds only the month's net: the
// default scenario's first negative net after the start, November's, empties it.
void TestDevice::batteryThatKeepsNothing()
{
    SimulationInputs in = defaultInputs();
    in.selfDischarge = 100;
    const SimulationResult r = EnergyBalance::compute(in);
    QVERIFY(qAbs(r.chargeTrajectory[5] - 45.945) < 0.0005); // June's net
    QVERIFY(qAbs(r.chargeTrajectory[9] - 7.277) < 0.0005);  // October's
    QCOMPARE(r.chargeTrajectory[10], 0.0);
    const Endurance::Verdict v = Endurance::assess(in, r);
    QVERIFY(!v.runsForever);
    QVERIFY(!v.lasts36Months);
    QCOMPARE(v.firstEmptyIndex, std::int64_t(10));
    QCOMPARE(Endurance::monthOf(in.startDate, v.firstEmptyIndex), QDate(2016, 11, 1));
}

void TestDevice::solverHonoursTheDevice_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<Sizing::Quantity>("quantity");
    const SimulationInputs d = defaultInputs();
    QTest::addColumn<Sizing::Criterion>("criterion");
    auto rows = [&](const char *name, auto change) {
        SimulationInputs in = d;
        change(in);
        for (auto [criterion, horizon] :
             {std::pair(Sizing::Criterion::RunsForever, "for ever"),
              std::pair(Sizing::Criterion::Lasts36Months, "36 months")}) {
            QTest::addRow("area, %s, %s", horizon, name)
                << in << Sizing::Quantity::CellArea << criterion;
            QTest::addRow("capacity, %s, %s", horizon, name)
                << in << Sizing::Quantity::Capacity << criterion;
        }
    };
    rows("3 % self-discharge", [](SimulationInputs &in) { in.selfDischarge = 3; });
    rows("2 µA standby", [](SimulationInputs &in) { in.standbyCurrent = 2; });
    rows("90 % charge efficiency", [](SimulationInputs &in) { in.chargeEfficiency = 90; });
    rows("a load of 140 µA on average", [](SimulationInputs &in) {
        in.consumption = 0;
        in.load = {state(100, 30), state(180, 30)};
    });
}

// The answer for a device that loses more is larger than for the plain one, and it is the
// smallest on the grid for the device itself.
void TestDevice::solverHonoursTheDevice()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(Sizing::Quantity, quantity);
    QFETCH(Sizing::Criterion, criterion);
    const Sizing::Solution plain = Sizing::solve(defaultInputs(), quantity, criterion);
    const Sizing::Solution device = Sizing::solve(inputs, quantity, criterion);
    QVERIFY(plain.value && device.value);
    const double x = *device.value;
    QVERIFY2(x > *plain.value, qPrintable(QString::number(x)));
    QVERIFY(meetsAt(inputs, quantity, x, criterion));
    QVERIFY(!meetsAt(inputs, quantity, std::round(x * 100 - 1) / 100, criterion));
    const SimulationResult r = EnergyBalance::compute(device.inputs);
    QVERIFY(Sizing::meets(device.inputs, r, criterion));
    QVERIFY(device.inputs.selfDischarge == inputs.selfDischarge);
    QCOMPARE(device.inputs.load.size(), inputs.load.size());
}

QTEST_GUILESS_MAIN(TestDevice)
#include "tst_device.moc"
