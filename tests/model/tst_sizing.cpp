#include "default_inputs.h"
#include "endurance.h"
#include "sizing.h"

#include <QtTest>

#include <cmath>
#include <optional>

namespace {

using Sizing::Criterion;
using Sizing::Quantity;

SimulationInputs with(SimulationInputs in, Quantity q, double value)
{
    in.*Sizing::input(q).field = value;
    return in;
}

bool holds(const SimulationInputs &in, Criterion criterion = Criterion::Lasts36Months)
{
    const SimulationResult result = EnergyBalance::compute(in);
    // The whole verdict, not the shortcut that the search takes.
    return criterion == Criterion::RunsForever ? Endurance::assess(in, result).runsForever
                                               : Sizing::neverRunsEmpty(in, result);
}

} // namespace

Q_DECLARE_METATYPE(SimulationInputs)
Q_DECLARE_METATYPE(Quantity)
Q_DECLARE_METATYPE(Criterion)

class TestSizing : public QObject
{
    Q_OBJECT

private slots:
    void condition_data();
    void condition();
    void smallest_data();
    void smallest();
    void criterion_data();
    void criterion();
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

// Lasting the 36 months, the criterion of the first sizing search.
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

    const Sizing::Solution solution = Sizing::solve(inputs, quantity, Criterion::Lasts36Months);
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

void TestSizing::criterion_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<Quantity>("quantity");
    QTest::addColumn<Criterion>("criterion");
    QTest::addColumn<double>("expected"); // -1: none

    const Criterion ever = Criterion::RunsForever;
    const Criterion months = Criterion::Lasts36Months;
    // The year harvests 1286.586 mAh at 1.6 cm² against 12 * 93.6 = 1123.2 drawn:
    // 1.6 * 1123.2 / 1286.586 = 1.397, so 1.40 is the first area whose year is not in
    // deficit, and 220 mAh carries its winter. At 1.34 cm² the year loses 45.68 mAh, which
    // the initial charge covers for 36 months only.
    QTest::newRow("area, default, for ever")
        << defaultInputs() << Quantity::CellArea << ever << 1.40;
    QTest::newRow("area, default, 36 months")
        << defaultInputs() << Quantity::CellArea << months << 1.34;
    // A December start puts the initial charge in January, before the winter's deficit
    // rather than after it: a smaller cell lasts the 36 months, none lasts for ever sooner.
    SimulationInputs december = defaultInputs();
    december.startDate = QDate(2016, 12, 1);
    QTest::newRow("area, December start, 36 months")
        << december << Quantity::CellArea << months << 1.31;
    QTest::newRow("area, December start, for ever")
        << december << Quantity::CellArea << ever << 1.40;
    // At 1.6 cm² the year gains 163.39 mAh: the battery is full every summer and must
    // carry November to February, 66.049 mAh (see smallest), whatever the start.
    QTest::newRow("capacity, default, for ever")
        << defaultInputs() << Quantity::Capacity << ever << 66.05;
    QTest::newRow("capacity, default, 36 months")
        << defaultInputs() << Quantity::Capacity << months << 66.05;
    // At 1.39 cm² the year is in deficit: no battery runs for ever, yet 220 mAh lasts.
    SimulationInputs short139 = defaultInputs();
    short139.cellArea = 1.39;
    QTest::newRow("capacity, year in deficit, for ever: none")
        << short139 << Quantity::Capacity << ever << -1.0;
    QTest::newRow("capacity, year in deficit, 36 months")
        << short139 << Quantity::Capacity << months << -2.0;
    SimulationInputs drained = defaultInputs();
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("capacity, drained, for ever: none")
        << drained << Quantity::Capacity << ever << -1.0;
    QTest::newRow("area, drained, for ever") << drained << Quantity::CellArea << ever << -2.0;
    SimulationInputs hopeless = drained;
    hopeless.consumption = 1000000;
    QTest::newRow("area, 1 A, for ever: none") << hopeless << Quantity::CellArea << ever << -1.0;
    SimulationInputs idle = defaultInputs();
    idle.consumption = 0;
    QTest::newRow("area, nothing drawn, for ever: the minimum")
        << idle << Quantity::CellArea << ever << 0.0;
    // A battery of 0 is empty in every month.
    QTest::newRow("capacity, nothing drawn, for ever: the smallest battery")
        << idle << Quantity::Capacity << ever << 0.01;

    // With a reserve the battery must also keep it: 66.049 mAh of winter above 10 mAh
    // (full every summer, whatever the start), and the search holds to the verdict just
    // above and below the answer.
    SimulationInputs reserved = defaultInputs();
    reserved.reserve = 10;
    QTest::newRow("capacity, reserve 10, for ever")
        << reserved << Quantity::Capacity << ever << 76.05;
    QTest::newRow("capacity, reserve 10, 36 months")
        << reserved << Quantity::Capacity << months << 76.05;
    // At 1.40 cm² February 2017 is at 82.59 mAh: a reserve of 100 takes a larger cell.
    reserved.reserve = 100;
    QTest::newRow("area, reserve 100, for ever") << reserved << Quantity::CellArea << ever << -2.0;
    QTest::newRow("area, reserve 100, 36 months")
        << reserved << Quantity::CellArea << months << -2.0;
    // With self-discharge, 2 % a month of the reserve too.
    reserved.selfDischarge = 2;
    QTest::newRow("capacity, reserve 100, 2 % a month, for ever")
        << reserved << Quantity::Capacity << ever << -2.0;
    // A reserve above the range's largest battery leaves none.
    reserved.reserve = Scenario::kBatteryCapacity.range.maximum;
    QTest::newRow("capacity, reserve of the largest battery: none")
        << reserved << Quantity::Capacity << ever << -1.0;
}

// The answer x meets the criterion and x - 0.01 does not (or x is the range's minimum);
// with no answer even the range's maximum fails. A design that runs for ever lasts the 36
// months too, so the answer for ever is never below the one for 36 months.
void TestSizing::criterion()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(Quantity, quantity);
    QFETCH(Criterion, criterion);
    QFETCH(double, expected);

    const Sizing::Solution solution = Sizing::solve(inputs, quantity, criterion);
    const std::optional<double> x = solution.value;
    const double maximum = Sizing::input(quantity).range.maximum;
    QVERIFY(solution.inputs.*Sizing::input(quantity).field == x.value_or(maximum));
    if (expected == -1) {
        QVERIFY(!x);
        QVERIFY(!holds(with(inputs, quantity, maximum), criterion));
        return;
    }
    QVERIFY(x);
    if (expected >= 0)
        QVERIFY2(*x == expected, qPrintable(QString::number(*x)));
    QVERIFY(*x == std::round(*x * 100) / 100);
    QVERIFY(holds(with(inputs, quantity, *x), criterion));
    if (*x > 0)
        QVERIFY(!holds(with(inputs, quantity, std::round(*x * 100 - 1) / 100), criterion));
    if (criterion == Criterion::RunsForever) {
        QVERIFY(holds(with(inputs, quantity, *x), Criterion::Lasts36Months));
        const std::optional<double> months =
            Sizing::solve(inputs, quantity, Criterion::Lasts36Months).value;
        QVERIFY(months && *months <= *x);
    }
}

QTEST_GUILESS_MAIN(TestSizing)
#include "tst_sizing.moc"
