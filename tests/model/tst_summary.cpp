#include "default_inputs.h"
#include "summary.h"

#include <QtTest>

namespace {

// The expected figures are worked by hand from the three-decimal monthly values of the
// default scenario, so sums of n of them are good to about n × 0.0005.
constexpr double kHandWorked = 0.01;

} // namespace

Q_DECLARE_METATYPE(SimulationInputs)

class TestSummary : public QObject
{
    Q_OBJECT

private slots:
    void handWorked_data();
    void handWorked();
    void yearlyFigures();
    void trajectoryMonth_data();
    void trajectoryMonth();
};

// Nets of the default scenario, May to October: 41.584, 45.945, 41.584, 32.572, 16.262,
// 7.277. From the second year on the battery is full from May to October, and what the
// full battery refuses over such a year equals the year's net of 163.386: the charge is
// the same at the end of each year, so every surplus mAh is lost.
void TestSummary::handWorked_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<double>("lowestCharge");
    QTest::addColumn<int>("lowestIndex");
    QTest::addColumn<int>("firstEmptyIndex");
    QTest::addColumn<int>("monthsFull");
    QTest::addColumn<double>("lost");

    // Full in Aug-Oct of 2016, May-Oct of 2017 and 2018. Lost in 2016: 207.529 + 32.572
    // - 220 = 20.101 in August, then 16.262 and 7.277. The lowest charge, February
    // 2017's 153.951, comes again in February 2018; the earlier one counts.
    QTest::newRow("default scenario")
        << defaultInputs() << 153.951 << 13 << -1 << 15 << 20.101 + 16.262 + 7.277 + 2 * 163.386;

    // 300 mAh into a 220 mAh battery: 80 lost at once, full from May 2016 on, and June
    // to October 2016 lose their whole nets.
    SimulationInputs overfull = defaultInputs();
    overfull.initialCharge = 300;
    QTest::newRow("initial charge above capacity")
        << overfull << 153.951 << 13 << -1 << 18
        << 80 + 45.945 + 41.584 + 32.572 + 16.262 + 7.277 + 2 * 163.386;

    // Starts in January 2017 with 120: February 102.283, March 117.992, April 146.494,
    // May 188.078, June 234.023 (14.023 lost), then full to October; 2018 as usual.
    SimulationInputs december = defaultInputs();
    december.startDate = QDate(2016, 12, 1);
    QTest::newRow("December start") << december << 102.283 << 13 << -1 << 11
                                    << 14.023 + 41.584 + 32.572 + 16.262 + 7.277 + 163.386;

    // Nets stay below the drain: 120 in May, 32.891 in June, empty from July 2016.
    SimulationInputs drained = defaultInputs();
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("drained in July") << drained << 0.0 << 6 << 6 << 0 << 0.0;

    // A battery of 0 mAh is empty and full at once from the start month on (32 months),
    // and refuses all 120 mAh of initial charge and every positive net: June to October
    // 2016, then March to October (229.435) in 2017 and 2018.
    SimulationInputs noBattery = defaultInputs();
    noBattery.batteryCapacity = 0;
    QTest::newRow("capacity 0") << noBattery << 0.0 << 5 << 5 << 32
                                << 120 + 45.945 + 41.584 + 32.572 + 16.262 + 7.277 + 2 * 229.435;

    // Without harvest 93.6 mAh a month drain the 120 mAh: 26.4 in June, 0 in July.
    SimulationInputs dark = defaultInputs();
    dark.cellArea = 0;
    QTest::newRow("no cell") << dark << 0.0 << 6 << 6 << 0 << 0.0;

    // Nothing comes in and nothing goes out: the charge stays at 120 mAh.
    SimulationInputs idle = defaultInputs();
    idle.consumption = 0;
    idle.cellArea = 0;
    QTest::newRow("neither harvest nor consumption") << idle << 120.0 << 5 << -1 << 0 << 0.0;

    // With a reserve the battery runs empty where it falls to it; the charge itself, its
    // lowest value and the months at full stay as they are. February 2017's 153.951 is
    // below a reserve of 154, and June 2016's 165.945 below one of 166.
    for (const auto &[reserve, firstEmpty] : {std::pair{153.95, -1}, {154.0, 13}, {166.0, 5}}) {
        SimulationInputs reserved = defaultInputs();
        reserved.reserve = reserve;
        QTest::addRow("reserve %.2f", reserve) << reserved << 153.951 << 13 << firstEmpty << 15
                                               << 20.101 + 16.262 + 7.277 + 2 * 163.386;
    }
    // Without harvest the 120 mAh fall to 26.4 in June, below a reserve of 30.
    dark.reserve = 30;
    QTest::newRow("no cell, reserve 30") << dark << 0.0 << 6 << 5 << 0 << 0.0;
}

void TestSummary::handWorked()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(double, lowestCharge);
    QFETCH(int, lowestIndex);
    QFETCH(int, firstEmptyIndex);
    QFETCH(int, monthsFull);
    QFETCH(double, lost);
    const SimulationSummary s = Summary::summarize(inputs, EnergyBalance::compute(inputs));
    QVERIFY2(qAbs(s.lowestCharge - lowestCharge) < kHandWorked,
             qPrintable(QString::number(s.lowestCharge, 'g', 17)));
    QCOMPARE(s.lowestChargeIndex, lowestIndex);
    QCOMPARE(s.firstEmptyIndex, firstEmptyIndex);
    QCOMPARE(s.runsEmpty(), firstEmptyIndex >= 0);
    QCOMPARE(s.monthsAtFullCapacity, monthsFull);
    QVERIFY2(qAbs(s.chargeLostToFullBattery - lost) < kHandWorked,
             qPrintable(QString::number(s.chargeLostToFullBattery, 'g', 17)));
}

void TestSummary::yearlyFigures()
{
    // Sum of the twelve harvests of the worked example; the net is 12 × 93.6 less.
    const SimulationSummary s =
        Summary::summarize(defaultInputs(), EnergyBalance::compute(defaultInputs()));
    QVERIFY(qAbs(s.yearlyHarvest - 1286.586) < kHandWorked);
    QVERIFY(qAbs(s.yearlyNet - 163.386) < kHandWorked);

    SimulationInputs dark = defaultInputs();
    dark.cellArea = 0;
    const SimulationSummary d = Summary::summarize(dark, EnergyBalance::compute(dark));
    QCOMPARE(d.yearlyHarvest, 0.0);
    QVERIFY(qAbs(d.yearlyNet + 1123.2) < 1e-9);
}

void TestSummary::trajectoryMonth_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("month");
    QTest::newRow("index 0 is January of the start year")
        << QDate(2016, 4, 17) << 0 << QDate(2016, 1, 1);
    QTest::newRow("index 4 is May") << QDate(2016, 4, 1) << 4 << QDate(2016, 5, 1);
    QTest::newRow("index 13 is February next year") << QDate(2016, 4, 1) << 13 << QDate(2017, 2, 1);
    QTest::newRow("index 35 is December two years on")
        << QDate(2016, 12, 31) << 35 << QDate(2018, 12, 1);
}

void TestSummary::trajectoryMonth()
{
    QFETCH(QDate, start);
    QFETCH(int, index);
    QFETCH(QDate, month);
    QCOMPARE(Summary::trajectoryMonth(start, index), month);
}

QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
