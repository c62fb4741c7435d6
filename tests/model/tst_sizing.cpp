#include "default_inputs.h"
#include "sizing.h"

#include <QtTest>

#include <cmath>
#include <optional>

namespace {

using Sizing::Quantity;

SimulationInputs with(SimulationInputs in, Quantity q, double value)
{
    in.*Sizing::input(q).field = value;
    return in;
}

bool holds(const SimulationInputs &in)
{
    return Sizing::neverRunsEmpty(in, EnergyBalance::compute(in));
}

} // namespace

Q_DECLARE_METATYPE(SimulationInputs)
Q_DECLARE_METATYPE(Quantity)

class TestSizing : public QObject
{
    Q_OBJECT

private slots:
    void condition_data();
    void condition();
    void smallest_data();
    void smallest();
};

void TestSizing::condition_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<bool>("neverEmpty");
    QTest::newRow("default scenario") << defaultInputs() << true;
    SimulationInputs drained = defaultInputs();
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("drained in July") << drained << false;
    // The months before the start hold 0 and do not count.
    SimulationInputs december = defaultInputs();
    december.startDate = QDate(2016, 12, 1);
    QTest::newRow("December start") << december << true;
    // Only the months after the start count: an empty battery at the start is fine as
    // long as the next month brings charge.
    SimulationInputs emptyStart = defaultInputs();
    emptyStart.initialCharge = 0;
    QTest::newRow("empty at the start, charged in June") << emptyStart << true;
    SimulationInputs noBattery = defaultInputs();
    noBattery.batteryCapacity = 0;
    QTest::newRow("capacity 0") << noBattery << false;
}

void TestSizing::condition()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(bool, neverEmpty);
    QCOMPARE(holds(inputs), neverEmpty);
}

void TestSizing::smallest_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<Quantity>("quantity");
    QTest::addColumn<bool>("found");
    QTest::addColumn<double>("expected"); // -1: not worked out by hand

    QTest::newRow("area, default scenario")
        << defaultInputs() << Quantity::CellArea << true << -1.0;
    // Once full, the battery must carry the winter: Nov -12.296, Dec -18.018, Jan -18.018,
    // Feb -17.717, together 66.049 mAh (66.0487 unrounded), so 66.05 is the first grid
    // value that keeps February above 0.
    QTest::newRow("capacity, default scenario")
        << defaultInputs() << Quantity::Capacity << true << 66.05;

    SimulationInputs drained = defaultInputs();
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("area, drained scenario") << drained << Quantity::CellArea << true << -1.0;
    // Every month's net is negative there, so no battery is big enough.
    QTest::newRow("capacity, drained scenario: none")
        << drained << Quantity::Capacity << false << 0.0;

    // Nothing is drawn: the initial charge lasts for ever, even without a cell.
    SimulationInputs idle = defaultInputs();
    idle.consumption = 0;
    QTest::newRow("area, nothing drawn: the minimum") << idle << Quantity::CellArea << true << 0.0;

    // 1 A, 720 Ah a month, is more than 10 m² of amorphous cell harvest in an office
    // (about 0.4 Ah in June, its best month, at 100000 cm²).
    SimulationInputs hopeless = drained;
    hopeless.consumption = 1000000;
    QTest::newRow("area, 1 A: none") << hopeless << Quantity::CellArea << false << 0.0;
    // Through a 0 V battery the cell delivers no current.
    SimulationInputs noVoltage = defaultInputs();
    noVoltage.batteryVoltage = 0;
    QTest::newRow("area, 0 V: none") << noVoltage << Quantity::CellArea << false << 0.0;

    SimulationInputs december = defaultInputs();
    december.startDate = QDate(2016, 12, 1);
    december.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("area, December start, amorphous")
        << december << Quantity::CellArea << true << -1.0;
    QTest::newRow("capacity, December start, amorphous, large cell")
        << with(december, Quantity::CellArea, 10) << Quantity::Capacity << true << -1.0;
}

void TestSizing::smallest()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(Quantity, quantity);
    QFETCH(bool, found);
    QFETCH(double, expected);

    const Sizing::Solution solution = Sizing::solve(inputs, quantity);
    const std::optional<double> x = solution.value;
    const double maximum = Sizing::input(quantity).range.maximum;
    QCOMPARE(x.has_value(), found);
    // The scenario it was found for: the inputs as given but for the quantity, which holds
    // the answer, or the range's maximum when there is none.
    const SimulationInputs expectedInputs = with(inputs, quantity, found ? *x : maximum);
    QVERIFY(solution.inputs.consumption == expectedInputs.consumption);
    QVERIFY(solution.inputs.batteryCapacity == expectedInputs.batteryCapacity);
    QVERIFY(solution.inputs.batteryVoltage == expectedInputs.batteryVoltage);
    QVERIFY(solution.inputs.initialCharge == expectedInputs.initialCharge);
    QCOMPARE(solution.inputs.startDate, expectedInputs.startDate);
    QCOMPARE(solution.inputs.profileId, expectedInputs.profileId);
    QCOMPARE(solution.inputs.technologyId, expectedInputs.technologyId);
    QVERIFY(solution.inputs.cellArea == expectedInputs.cellArea);
    if (!found) {
        QVERIFY(!holds(with(inputs, quantity, maximum)));
        return;
    }
    if (expected >= 0)
        QCOMPARE(*x, expected);
    // On the grid, inside the range, sufficient, and the grid value below is not.
    QCOMPARE(*x, std::round(*x * 100) / 100);
    QVERIFY(*x >= 0 && *x <= maximum);
    QVERIFY(holds(with(inputs, quantity, *x)));
    if (*x > 0)
        QVERIFY(!holds(with(inputs, quantity, std::round(*x * 100 - 1) / 100)));
}

QTEST_GUILESS_MAIN(TestSizing)
#include "tst_sizing.moc"
