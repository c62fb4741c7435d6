/*
 * Checks EnergyBalance::compute, which turns one set of inputs into monthly harvest and net
 * values, a monthly consumption and a three-year charge trajectory. Tests begin with
 * defaultInputs() and overwrite the fields under study, so they lean on its April start, initial
 * charge of 120 and monthly consumption of 93.6. Trajectory index 0 is January of the first year:
 * months up to the start month hold 0, the next holds the initial charge, and later ones add the
 * net of their calendar month, kept between 0 and the capacity.
 */
#include "default_inputs.h"
#include "energy_balance.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// The worked example is given to three decimals.
constexpr double kThreeDecimals = 0.0005 + 1e-9;

// Catches both infinity and NaN. Range checks alone would not do, since minus infinity still
// satisfies an upper bound.
bool allFinite(const SimulationResult &r)
{
    auto finite = [](double v) { return std::isfinite(v); };
    return std::all_of(r.monthlyHarvest.begin(), r.monthlyHarvest.end(), finite) &&
           std::all_of(r.monthlyNet.begin(), r.monthlyNet.end(), finite) &&
           std::all_of(r.chargeTrajectory.begin(), r.chargeTrajectory.end(), finite) &&
           std::isfinite(r.monthlyConsumption);
}

} // namespace

// Qt Test finds the private slots through moc and runs a slot once for each row that the slot of
// the same name plus _data supplies. Renaming one of such a pair without the other leaves the test
// without its rows.
class TestEnergyBalance : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleMonths_data();
    void workedExampleMonths();
    void trajectoryCases_data();
    void trajectoryCases();
    void drainedBatteryStaysEmpty();
    void noHarvest_data();
    void noHarvest();
    void zeroConsumption();
    void dayAndYearChangeNothing();
    void lowerClampOnlyAfterStart();
    void finiteInputsGiveFiniteResults_data();
    void finiteInputsGiveFiniteResults();
};

// The year columns follow from the net column. With the start in April, May holds 120, June 120 +
// 45.945 = 165.945 and July 207.529; August would reach 240.101 and is cut to 220. December's
// 189.686 carries into the second year: 189.686 - 18.018 = 171.668.
void TestEnergyBalance::workedExampleMonths_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<double>("harvest");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("year1");
    QTest::addColumn<double>("year2");
    QTest::addColumn<double>("year3");
    // Streamed values must match the column types exactly, so doubles need a decimal point: 0.0,
    // not 0.
    QTest::newRow("January") << 0 << 75.582 << -18.018 << 0.0 << 171.668 << 171.668;
    QTest::newRow("February") << 1 << 75.883 << -17.717 << 0.0 << 153.951 << 153.951;
    QTest::newRow("March") << 2 << 109.309 << 15.709 << 0.0 << 169.660 << 169.660;
    QTest::newRow("April") << 3 << 122.102 << 28.502 << 0.0 << 198.162 << 198.162;
    QTest::newRow("May") << 4 << 135.184 << 41.584 << 120.0 << 220.0 << 220.0;
    QTest::newRow("June") << 5 << 139.545 << 45.945 << 165.945 << 220.0 << 220.0;
    QTest::newRow("July") << 6 << 135.184 << 41.584 << 207.529 << 220.0 << 220.0;
    QTest::newRow("August") << 7 << 126.172 << 32.572 << 220.0 << 220.0 << 220.0;
    QTest::newRow("September") << 8 << 109.862 << 16.262 << 220.0 << 220.0 << 220.0;
    QTest::newRow("October") << 9 << 100.877 << 7.277 << 220.0 << 220.0 << 220.0;
    QTest::newRow("November") << 10 << 81.304 << -12.296 << 207.704 << 207.704 << 207.704;
    QTest::newRow("December") << 11 << 75.582 << -18.018 << 189.686 << 189.686 << 189.686;
}

void TestEnergyBalance::workedExampleMonths()
{
    QFETCH(int, month);
    QFETCH(double, harvest);
    QFETCH(double, net);
    QFETCH(double, year1);
    QFETCH(double, year2);
    QFETCH(double, year3);
    const SimulationResult r = EnergyBalance::compute(defaultInputs());
    const std::size_t m = std::size_t(month);
    QCOMPARE(r.monthlyConsumption, 93.6);
    QVERIFY(qAbs(r.monthlyHarvest[m] - harvest) < kThreeDecimals);
    QVERIFY(qAbs(r.monthlyNet[m] - net) < kThreeDecimals);
    // Ties net to harvest at full precision, which the rounded table values cannot do.
    QCOMPARE(r.monthlyNet[m], r.monthlyHarvest[m] - r.monthlyConsumption);
    // A month's trajectory index is its number plus 12 for each year passed, so December of the
    // third year is 11 + 24 = 35.
    QVERIFY(qAbs(r.chargeTrajectory[m] - year1) < kThreeDecimals);
    QVERIFY(qAbs(r.chargeTrajectory[m + 12] - year2) < kThreeDecimals);
    QVERIFY(qAbs(r.chargeTrajectory[m + 24] - year3) < kThreeDecimals);
}

void TestEnergyBalance::trajectoryCases_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<double>("initialCharge");
    QTest::addColumn<double>("capacity");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("zerosBefore"); // indices 0 .. zerosBefore-1 hold 0

    QTest::newRow("January start: initial charge in February")
        << QDate(2016, 1, 15) << 120.0 << 220.0 << 1 << 120.0 << 1;
    // The first net applied is that of the month after the initial charge: 120 + 15.709 (March) =
    // 135.709.
    QTest::newRow("January start: March")
        << QDate(2016, 1, 15) << 120.0 << 220.0 << 2 << 135.709 << 1;
    QTest::newRow("December start: next January holds the initial charge")
        << QDate(2016, 12, 31) << 120.0 << 220.0 << 12 << 120.0 << 12;
    // The start month's position carries over the year boundary: December is index 11, so the
    // charge appears at 12 and February gives 120 - 17.717 = 102.283.
    QTest::newRow("December start: next February")
        << QDate(2016, 12, 1) << 120.0 << 220.0 << 13 << 102.283 << 12;
    QTest::newRow("initial charge above capacity is cut")
        << QDate(2016, 4, 1) << 300.0 << 220.0 << 4 << 220.0 << 4;
    // With no capacity even the initial charge is cut to 0, so zerosBefore covers all 36 months.
    QTest::newRow("capacity 0: start") << QDate(2016, 4, 1) << 120.0 << 0.0 << 4 << 0.0 << 36;
    QTest::newRow("capacity 0: end") << QDate(2016, 4, 1) << 120.0 << 0.0 << 35 << 0.0 << 36;
    QTest::newRow("charge equal to capacity stays")
        << QDate(2016, 4, 1) << 220.0 << 220.0 << 4 << 220.0 << 4;
}

void TestEnergyBalance::trajectoryCases()
{
    QFETCH(QDate, start);
    QFETCH(double, initialCharge);
    QFETCH(double, capacity);
    QFETCH(int, index);
    QFETCH(double, expected);
    QFETCH(int, zerosBefore);
    SimulationInputs in = defaultInputs();
    in.startDate = start;
    in.initialCharge = initialCharge;
    in.batteryCapacity = capacity;
    const Trajectory t = EnergyBalance::compute(in).chargeTrajectory;
    // On failure the message shows the value with 17 significant digits, enough to identify a
    // double exactly.
    QVERIFY2(qAbs(t[std::size_t(index)] - expected) < kThreeDecimals,
             qPrintable(QString::number(t[std::size_t(index)], 'g', 17)));
    for (int i = 0; i < zerosBefore; ++i)
        QCOMPARE(t[std::size_t(i)], 0.0);
}

// Here consumption outweighs harvest: June falls from 120 to 32.891, a net of -87.109, and July
// reaches the floor. The loop to the end shows that no later month, summers included, lifts the
// charge again.
void TestEnergyBalance::drainedBatteryStaysEmpty()
{
    SimulationInputs in = defaultInputs();
    in.profileId = ReferenceData::kIndoorOfficeId;
    in.technologyId = ReferenceData::kAmorphousSiliconId;
    const Trajectory t = EnergyBalance::compute(in).chargeTrajectory;
    QCOMPARE(t[4], 120.0);
    QVERIFY(qAbs(t[5] - 32.891) < kThreeDecimals);
    for (std::size_t i = 6; i < kTrajectoryMonths; ++i)
        QCOMPARE(t[i], 0.0);
}

// Every way of harvesting nothing: each net is minus the consumption, and the trajectory
// loses 93.6 mAh a month from the initial charge until it is empty.
void TestEnergyBalance::noHarvest_data()
{
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("voltage");
    QTest::addColumn<int>("technologyId");
    QTest::addColumn<int>("profileId");
    QTest::newRow("cell area 0") << 0.0 << 3.0 << -4 << -3;
    QTest::newRow("voltage 0") << 1.6 << 0.0 << -4 << -3;
    // A plain 0 / 0 would give NaN rather than 0, so this pair is tested as well as the single
    // zeros.
    QTest::newRow("voltage 0 and area 0") << 0.0 << 0.0 << -4 << -3;
    QTest::newRow("voltage 0 and largest area") << 100000.0 << 0.0 << -2 << -2;
    QTest::newRow("negative voltage") << 1.6 << -3.0 << -4 << -3;
    // NaN compares false with every number, so a test such as voltage <= 0 alone would let it
    // through.
    QTest::newRow("voltage NaN") << 1.6 << std::numeric_limits<double>::quiet_NaN() << -4 << -3;
    QTest::newRow("no technology checked") << 1.6 << 3.0 << -1 << -3;
    // Usable ids are negative too, such as technology -4, so the sign alone does not tell a known
    // id from an unknown one.
    QTest::newRow("technology id -5") << 1.6 << 3.0 << -5 << -3;
    QTest::newRow("unknown profile, valid technology") << 1.6 << 3.0 << -4 << -1;
    QTest::newRow("profile id -6") << 1.6 << 3.0 << -2 << -6;
}

void TestEnergyBalance::noHarvest()
{
    QFETCH(double, area);
    QFETCH(double, voltage);
    QFETCH(int, technologyId);
    QFETCH(int, profileId);
    SimulationInputs in = defaultInputs();
    in.cellArea = area;
    in.batteryVoltage = voltage;
    in.technologyId = technologyId;
    in.profileId = profileId;
    const SimulationResult r = EnergyBalance::compute(in);
    QVERIFY(allFinite(r));
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        QCOMPARE(r.monthlyHarvest[m], 0.0);
        QCOMPARE(r.monthlyNet[m], -93.6);
    }
    QCOMPARE(r.chargeTrajectory[4], 120.0);
    // 120 - 93.6 = 26.4; the next month would be -67.2 and is raised to 0.
    QVERIFY(qAbs(r.chargeTrajectory[5] - 26.4) < 1e-9);
    QCOMPARE(r.chargeTrajectory[6], 0.0);
    QCOMPARE(r.chargeTrajectory[35], 0.0);
}

void TestEnergyBalance::zeroConsumption()
{
    SimulationInputs in = defaultInputs();
    in.consumption = 0;
    const SimulationResult r = EnergyBalance::compute(in);
    QCOMPARE(r.monthlyConsumption, 0.0);
    QCOMPARE(r.monthlyNet, r.monthlyHarvest);
}

// Only the month of the start date may matter. The dates vary day and year but stay in April, so
// all three results must equal the reference.
void TestEnergyBalance::dayAndYearChangeNothing()
{
    const SimulationResult reference = EnergyBalance::compute(defaultInputs());
    for (const QDate &date : {QDate(2016, 4, 30), QDate(2020, 4, 1), QDate(1752, 4, 14)}) {
        SimulationInputs in = defaultInputs();
        in.startDate = date;
        const SimulationResult r = EnergyBalance::compute(in);
        QCOMPARE(r.monthlyHarvest, reference.monthlyHarvest);
        QCOMPARE(r.monthlyNet, reference.monthlyNet);
        QCOMPARE(r.chargeTrajectory, reference.chargeTrajectory);
    }
}

// The month after the start holds the initial charge as given (cut only to the capacity);
// the floor at 0 applies from the month after that.
void TestEnergyBalance::lowerClampOnlyAfterStart()
{
    SimulationInputs in = defaultInputs();
    in.initialCharge = -50;
    const Trajectory t = EnergyBalance::compute(in).chargeTrajectory;
    QCOMPARE(t[4], -50.0);
    QCOMPARE(t[5], 0.0); // -50 + 139.545 - 93.6 is below 0
}

// Finite inputs can still overflow on the way: a huge area can push a product to infinity, and
// dividing by the smallest positive double does the same although that voltage passes a check for
// being above 0. Two infinities subtracted would then give NaN.
void TestEnergyBalance::finiteInputsGiveFiniteResults_data()
{
    constexpr double huge = std::numeric_limits<double>::max();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("voltage");
    QTest::addColumn<double>("consumption");
    QTest::addColumn<double>("capacity");
    QTest::newRow("largest area, 0.01 V") << 100000.0 << 0.01 << 0.0 << 10000.0;
    QTest::newRow("huge area") << huge << 3.0 << 130.0 << 220.0;
    QTest::newRow("tiny voltage") << 1.6 << tiny << 130.0 << 220.0;
    QTest::newRow("huge area, tiny voltage") << huge << tiny << 130.0 << huge;
    QTest::newRow("huge consumption") << 1.6 << 3.0 << huge << 220.0;
    QTest::newRow("huge negative consumption") << huge << tiny << -huge << huge;
    QTest::newRow("negative area") << -huge << tiny << huge << 220.0;
    // With a capacity below 0 the two limits conflict, and the capacity wins: even months that
    // would otherwise hold 0 must not exceed it.
    QTest::newRow("negative capacity") << 1.6 << 3.0 << 130.0 << -huge;
}

void TestEnergyBalance::finiteInputsGiveFiniteResults()
{
    QFETCH(double, area);
    QFETCH(double, voltage);
    QFETCH(double, consumption);
    QFETCH(double, capacity);
    SimulationInputs in = defaultInputs();
    in.cellArea = area;
    in.batteryVoltage = voltage;
    in.consumption = consumption;
    in.batteryCapacity = capacity;
    const SimulationResult r = EnergyBalance::compute(in);
    QVERIFY(allFinite(r));
    for (std::size_t i = 0; i < kTrajectoryMonths; ++i) {
        QVERIFY(r.chargeTrajectory[i] <= capacity);
        // The floor can only be demanded when the capacity allows it. It also relies on the
        // default initial charge not being negative, since the month after the start is not raised
        // to 0.
        if (capacity >= 0)
            QVERIFY(r.chargeTrajectory[i] >= 0);
    }
}

// Supplies a main without a GUI application, so the test needs no display. The .moc include below
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestEnergyBalance)
#include "tst_energybalance.moc"
