/*
 * Checks Deficit::deepestRun(), which finds the run of consecutive negative months that drains the
 * most, with the year taken as a circle. A table of made-up years covers ties, the turn of the
 * year and a year without surplus; a last test feeds in the nets of the default design.
 */
#include "default_inputs.h"
#include "deficit.h"

#include <QtTest>

// Lets a QVariant hold the type, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(MonthlyValues)

namespace {

// Twelve nets of 1 mAh with the given months (0 = January) set to the given values.
MonthlyValues nets(std::initializer_list<std::pair<int, double>> months)
{
    // Filled at once, since the array's values are indeterminate until then.
    MonthlyValues values;
    values.fill(1);
    for (const auto &month : months)
        values[std::size_t(month.first)] = month.second;
    return values;
}

} // namespace

class TestDeficit : public QObject
{
    Q_OBJECT

private slots:
    void deepestRun_data();
    void deepestRun();
    void defaultScenario();
};

// Nets of whole and half mAh, so that every drain is exact.
void TestDeficit::deepestRun_data()
{
    QTest::addColumn<MonthlyValues>("net");
    QTest::addColumn<int>("firstMonth");
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("drain");

    // Where no month is negative, the result is first month -1, length 0 and drain 0.
    QTest::newRow("every month in surplus") << nets({}) << -1 << 0 << 0.0;
    QTest::newRow("a net of 0 is no deficit") << nets({{3, 0.0}, {4, -0.0}}) << -1 << 0 << 0.0;
    QTest::newRow("one month") << nets({{6, -2.5}}) << 6 << 1 << 2.5;
    // Three months drain 3 in all, the single September 5.
    QTest::newRow("the deepest, not the longest")
        << nets({{1, -1}, {2, -1}, {3, -1}, {8, -5}}) << 8 << 1 << 5.0;
    QTest::newRow("of two as deep, the earlier")
        << nets({{4, -1}, {5, -1}, {9, -2}}) << 4 << 2 << 2.0;
    // 0.5 + 2 + 3 + 1 = 6.5 from November to February beats June's 6 only if the run wraps.
    QTest::newRow("a winter across the turn of the year")
        << nets({{10, -0.5}, {11, -2}, {0, -3}, {1, -1}, {5, -6}}) << 10 << 4 << 6.5;
    QTest::newRow("a run from January with December in surplus")
        << nets({{0, -4}, {1, -4}, {11, 0.0}}) << 0 << 2 << 8.0;
    QTest::newRow("a run up to December with January in surplus")
        << nets({{10, -4}, {11, -4.5}}) << 10 << 2 << 8.5;
    // With no surplus month to start after, the run starts at 0: 11 times 0.5 plus 2 is 7.5.
    MonthlyValues everyMonth;
    everyMonth.fill(-0.5);
    everyMonth[7] = -2;
    QTest::newRow("every month in deficit: the year from January") << everyMonth << 0 << 12 << 7.5;
}

void TestDeficit::deepestRun()
{
    QFETCH(MonthlyValues, net);
    QFETCH(int, firstMonth);
    QFETCH(int, length);
    QFETCH(double, drain);
    const DeficitRun run = Deficit::deepestRun(net);
    QCOMPARE(run.firstMonth, firstMonth);
    QCOMPARE(run.length, length);
    // Compared with == because QCOMPARE lets doubles differ slightly.
    QVERIFY2(run.drain == drain, qPrintable(QString::number(run.drain, 'g', 17)));
    QCOMPARE(run.exists(), length > 0);
}

// November to February, worked by hand from the three-decimal nets: 12.296 + 18.018 +
// 18.018 + 17.717.
void TestDeficit::defaultScenario()
{
    const DeficitRun run = Deficit::deepestRun(EnergyBalance::compute(defaultInputs()).monthlyNet);
    QCOMPARE(run.firstMonth, 10);
    QCOMPARE(run.length, 4);
    // Four nets rounded to three decimals can each be off by 0.0005, hence 0.002.
    QVERIFY2(std::fabs(run.drain - 66.049) < 0.002,
             qPrintable(QString::number(run.drain, 'g', 17)));
}

QTEST_GUILESS_MAIN(TestDeficit)
#include "tst_deficit.moc"
