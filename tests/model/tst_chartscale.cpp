/*
 * Table-driven checks of the axis bounds that ChartScale computes. Each test is a pair of slots:
 * the one ending in _data fills a table, and Qt Test runs its partner once per row. The bounds lie
 * strictly above the value, so a value already on a step moves up one more. Results are int, and
 * the extreme rows pin down what happens to NaN, infinity and magnitudes beyond the int range.
 */
#include "chart_scale.h"

#include <QtTest>

#include <climits>
#include <limits>

namespace {

MonthlyValues monthsWith(double lo, double hi)
{
    // The empty braces zero the other months, so zeros compete with lo and hi in every search for
    // the largest value.
    MonthlyValues values{};
    values[2] = lo;
    values[7] = hi;
    return values;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHuge = std::numeric_limits<double>::max();

} // namespace

class TestChartScale : public QObject
{
    Q_OBJECT

private slots:
    void boundAbove_data();
    void boundAbove();
    void harvestUpper_data();
    void harvestUpper();
    void netBound_data();
    void netBound();
    void trajectoryUpper_data();
    void trajectoryUpper();
};

void TestChartScale::boundAbove_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("bound");
    // The expected bound is (value / step, truncated, plus 1) times step: 123.4 / 10 gives 12,
    // then 13, then 130.
    QTest::newRow("123.4 in steps of 10") << 123.4 << 10 << 130;
    QTest::newRow("40 in steps of 20") << 40.0 << 20 << 60;
    // -1.5 truncates to -1, and adding 1 gives 0. Rounding down instead would give -10.
    QTest::newRow("negative value truncates toward 0") << -15.0 << 10 << 0;
    // Found by the fuzz target: 0 / 0 made the bound NaN before its conversion to int.
    QTest::newRow("step 0, value 0") << 0.0 << 0 << 0;
    QTest::newRow("step 0, value 55") << 55.0 << 0 << 0;
    QTest::newRow("step 0, NaN") << kNaN << 0 << 0;
    // 5 / -10 truncates to 0, and one step of -10 gives -10.
    QTest::newRow("negative step") << 5.0 << -10 << -10;
    QTest::newRow("largest step is held") << kHuge << INT_MAX << INT_MAX;
    QTest::newRow("lowest bound is held") << -kHuge << 10 << INT_MIN;
}

void TestChartScale::boundAbove()
{
    QFETCH(double, value);
    QFETCH(int, step);
    QFETCH(int, bound);
    QCOMPARE(ChartScale::boundAbove(value, step), bound);
}

void TestChartScale::harvestUpper_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<int>("bound");
    QTest::newRow("every harvest 0") << 0.0 << 10;
    QTest::newRow("29.99") << 29.99 << 30;
    QTest::newRow("30 moves up a step") << 30.0 << 40;
    QTest::newRow("123.4") << 123.4 << 130;
    QTest::newRow("NaN never wins") << kNaN << 10;
    // 214748363 steps plus one make 2147483640, seven short of INT_MAX, so this bound is still
    // computed and not held.
    QTest::newRow("just below the int range") << 2147483630.0 << 2147483640;
    QTest::newRow("above the int range is held") << 2.2e9 << INT_MAX;
    QTest::newRow("largest double is held") << kHuge << INT_MAX;
    QTest::newRow("infinity counts as 0") << kInf << 10;
}

void TestChartScale::harvestUpper()
{
    QFETCH(double, largest);
    QFETCH(int, bound);
    // March gets half of the largest value and August all of it, so taking the first nonzero month
    // would fail.
    QCOMPARE(ChartScale::harvestUpper(monthsWith(largest / 2, largest)), bound);
}

void TestChartScale::netBound_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("bound");
    // The bound covers magnitudes: 123.7 outweighs 50 and rounds up to 130.
    QTest::newRow("deficit wins: -123.7, 50") << -123.7 << 50.0 << 130;
    QTest::newRow("every month negative: -123.7, 0") << -123.7 << 0.0 << 130;
    QTest::newRow("equal magnitudes: -40, 40") << -40.0 << 40.0 << 50;
    QTest::newRow("surplus only: 0, 55") << 0.0 << 55.0 << 60;
    QTest::newRow("all zero") << 0.0 << 0.0 << 10;
    QTest::newRow("small deficit truncates: -9.9, 0") << -9.9 << 0.0 << 10;
    QTest::newRow("huge deficit is held") << -kHuge << 0.0 << INT_MAX;
    QTest::newRow("NaN never wins") << kNaN << 55.0 << 60;
    QTest::newRow("infinite deficit counts as 0") << -kInf << 0.0 << 10;
}

void TestChartScale::netBound()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, bound);
    QCOMPARE(ChartScale::netBound(monthsWith(lo, hi)), bound);
}

void TestChartScale::trajectoryUpper_data()
{
    QTest::addColumn<double>("capacity");
    QTest::addColumn<int>("bound");
    // 220 / 20 is 11, plus one is 12, and 12 steps of 20 are 240.
    QTest::newRow("220, the default") << 220.0 << 240;
    QTest::newRow("230") << 230.0 << 240;
    QTest::newRow("10000, the maximum") << 10000.0 << 10020;
    QTest::newRow("0") << 0.0 << 20;
    QTest::newRow("19.99") << 19.99 << 20;
    QTest::newRow("negative counts as 0") << -500.0 << 20;
    QTest::newRow("NaN counts as 0") << kNaN << 20;
    QTest::newRow("beyond the int range is held") << 1e12 << INT_MAX;
}

void TestChartScale::trajectoryUpper()
{
    QFETCH(double, capacity);
    QFETCH(int, bound);
    QCOMPARE(ChartScale::trajectoryUpper(capacity), bound);
}

QTEST_GUILESS_MAIN(TestChartScale)
#include "tst_chartscale.moc"
