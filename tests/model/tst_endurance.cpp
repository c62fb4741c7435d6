#include "default_inputs.h"
#include "endurance.h"
#include "sizing.h"
#include "summary.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>

namespace {

// The trajectory rule written out once more and followed month after month for as long as
// it takes: no structure, only the observation that a repeated charge at the same month
// repeats everything after it. Empty is a charge at the reserve or below it.
struct Reference
{
    std::int64_t firstEmptyIndex = -1;
    double emptyCharge = 0; // the charge there
    double lowestCharge = 0;
    std::int64_t lowestChargeIndex = -1;
    bool periodic = false;            // the charge at the start's month repeated
    std::int64_t lastIndex = 0;       // the last index followed
    std::array<double, 36> first36{}; // the indices 0 to 35, as the computation has them

    bool conclusive() const { return firstEmptyIndex >= 0 || periodic; }
};

Reference follow(const SimulationInputs &in, const SimulationResult &r, double retention,
                 std::int64_t years)
{
    Reference ref;
    const double capacity = in.batteryCapacity;
    const double reserve = in.reserve;
    const int s = in.startDate.month();
    double q = std::min(in.initialCharge, capacity);
    ref.first36[std::size_t(s)] = q;
    double anchor = q;
    for (std::int64_t i = s + 1; i <= s + 12 * years; ++i) {
        q = (q * retention + r.monthlyHarvest[std::size_t(i % 12)]) - r.monthlyConsumption;
        if (q < 0)
            q = 0;
        if (q > capacity)
            q = capacity;
        ref.lastIndex = i;
        if (i < 36)
            ref.first36[std::size_t(i)] = q;
        if (ref.lowestChargeIndex < 0 || q < ref.lowestCharge) {
            ref.lowestCharge = q;
            ref.lowestChargeIndex = i;
        }
        if (!(q > reserve) && ref.firstEmptyIndex < 0) {
            ref.firstEmptyIndex = i;
            ref.emptyCharge = q;
            if (i >= 35)
                return ref;
        }
        if ((i - s) % 12 == 0) {
            if (q == anchor && ref.firstEmptyIndex < 0 && i >= 35) {
                ref.periodic = true;
                return ref;
            }
            anchor = q;
        }
        if (ref.firstEmptyIndex >= 0 && i >= 35)
            return ref;
    }
    return ref;
}

double yearlyNet(const SimulationResult &r)
{
    return Summary::summarize(SimulationInputs{}, r).yearlyNet;
}

QString describe(const SimulationInputs &in, double retention)
{
    return QStringLiteral("consumption %1, capacity %2, voltage %3, initial %4, start %5, "
                          "profile %6, technology %7, area %8, retention %9, reserve %10")
        .arg(in.consumption, 0, 'g', 17)
        .arg(in.batteryCapacity, 0, 'g', 17)
        .arg(in.batteryVoltage, 0, 'g', 17)
        .arg(in.initialCharge, 0, 'g', 17)
        .arg(in.startDate.toString(Qt::ISODate))
        .arg(in.profileId)
        .arg(in.technologyId)
        .arg(in.cellArea, 0, 'g', 17)
        .arg(retention, 0, 'g', 17)
        .arg(in.reserve, 0, 'g', 17);
}

// Which way a comparison with the reference went, so a test can show that its designs
// reach every case.
enum class Case
{
    EmptyWithin36,
    EmptyLater,
    Forever,
    ForeverApproached,
    Inconclusive
};

// The verdict against the reference followed for `years` years. With retention 1 every
// figure is the same double; with self-discharge the month the battery runs empty and the
// limit it sinks to come from the recurrences and are compared as such.
Case compareWithReference(const SimulationInputs &in, double retention, std::int64_t years,
                          const QString &what, bool &ok)
{
    ok = false;
    const SimulationResult result = EnergyBalance::compute(in);
    const Endurance::Verdict v = Endurance::assess(in, result, retention);
    const Reference ref = follow(in, result, retention, years);
    const QByteArray context = (what + QStringLiteral(": ") + describe(in, retention)).toUtf8();
    const char *where = context.constData();

    [&] {
        QCOMPARE(Endurance::runsForever(in, result, retention), v.runsForever);
        QCOMPARE(Endurance::outcome(in, result, retention), v.outcome());
        QVERIFY2(v.yearlyNet == yearlyNet(result), where);
        QVERIFY2(v.runsForever == (v.firstEmptyIndex < 0), where);
        if (retention == 1) {
            // The reference is the computation's trajectory for the first 36 months.
            for (int i = in.startDate.month(); i < 36; ++i)
                QVERIFY2(ref.first36[std::size_t(i)] == result.chargeTrajectory[std::size_t(i)],
                         where);
            QCOMPARE(v.lasts36Months, Sizing::neverRunsEmpty(in, result));
            // The summary holds to the same criterion within the 36 months.
            const int summaryEmpty = Summary::summarize(in, result).firstEmptyIndex;
            QCOMPARE(summaryEmpty, ref.firstEmptyIndex >= 0 && ref.firstEmptyIndex < 36
                                       ? int(ref.firstEmptyIndex)
                                       : -1);
        }
        QCOMPARE(v.lasts36Months, ref.firstEmptyIndex < 0 || ref.firstEmptyIndex >= 36);
        if (ref.firstEmptyIndex >= 0) {
            QVERIFY2(v.firstEmptyIndex == ref.firstEmptyIndex, where);
            QVERIFY2(v.lowestChargeIndex == ref.firstEmptyIndex, where);
            // The charge where it runs empty: 0 without a reserve; with one, that month's,
            // by its recurrence where the verdict did not simulate that far.
            if (in.reserve == 0)
                QVERIFY2(v.lowestCharge == 0, where);
            else
                QVERIFY2(v.lowestCharge >= 0 && v.lowestCharge <= in.reserve &&
                             std::abs(v.lowestCharge - ref.emptyCharge) <=
                                 1e-9 * std::max(1.0, in.batteryCapacity),
                         where);
            QVERIFY2(!v.runsForever, where);
        } else if (ref.periodic) {
            QVERIFY2(v.runsForever == (v.yearlyNet >= 0), where);
            if (v.runsForever && v.lowestChargeIndex >= 0) {
                QVERIFY2(v.lowestCharge == ref.lowestCharge, where);
                QVERIFY2(v.lowestChargeIndex == ref.lowestChargeIndex, where);
            }
        } else {
            // Still moving after all those years: whatever the verdict says happens later.
            QVERIFY2(v.firstEmptyIndex < 0 || v.firstEmptyIndex > ref.lastIndex, where);
            if (retention == 1 && v.runsForever) {
                QVERIFY2(v.lowestCharge == ref.lowestCharge, where);
                QVERIFY2(v.lowestChargeIndex == ref.lowestChargeIndex, where);
            }
        }
        if (v.runsForever && v.lowestChargeIndex < 0) {
            // Sinking towards the repeating year: the reference gets there in the end.
            QVERIFY2(retention < 1, where);
            QVERIFY2(v.lowestCharge <= ref.lowestCharge * (1 + 1e-9), where);
            if (ref.periodic)
                QVERIFY2(std::abs(v.lowestCharge - ref.lowestCharge) <=
                             1e-9 * std::max(1.0, ref.lowestCharge),
                         where);
            if (ref.periodic)
                QCOMPARE(v.lowestChargeMonth, int(ref.lowestChargeIndex % 12));
        } else if (v.lowestChargeIndex >= 0) {
            QCOMPARE(v.lowestChargeMonth, int(v.lowestChargeIndex % 12));
        }
        ok = true;
    }();

    if (v.firstEmptyIndex >= 0)
        return v.firstEmptyIndex < 36 ? Case::EmptyWithin36 : Case::EmptyLater;
    if (!ref.conclusive())
        return Case::Inconclusive;
    return v.lowestChargeIndex < 0 ? Case::ForeverApproached : Case::Forever;
}

SimulationInputs modified(SimulationInputs in, double area, double capacity)
{
    in.cellArea = area;
    in.batteryCapacity = capacity;
    return in;
}

double onGrid(double value)
{
    return std::round(value * 100) / 100;
}

// A design the form could hold, whose area is often close to the energy-neutral one so
// that the year's net is near 0 and the drain or the climb takes years to decades.
SimulationInputs randomDesign(std::mt19937 &rng)
{
    std::uniform_real_distribution<double> unit(0, 1);
    auto logUniform = [&](double lo, double hi) {
        return onGrid(lo * std::pow(hi / lo, unit(rng)));
    };
    static constexpr int profiles[] = {ReferenceData::kOutdoorId, ReferenceData::kIndoorId,
                                       ReferenceData::kIndoorOfficeId,
                                       ReferenceData::kIndoorHomeId};
    static constexpr int technologies[] = {ReferenceData::kGalliumArsenideId,
                                           ReferenceData::kAmorphousSiliconId,
                                           ReferenceData::kMonocrystallineSiliconId};
    SimulationInputs in;
    in.consumption = logUniform(1, 1000);
    in.batteryCapacity = logUniform(1, 2000);
    in.batteryVoltage = onGrid(1.2 + 3 * unit(rng));
    in.initialCharge = onGrid(1.2 * in.batteryCapacity * unit(rng));
    in.startDate = QDate(2016, 1 + int(unit(rng) * 12) % 12, 1);
    in.profileId = profiles[std::size_t(unit(rng) * 4) % 4];
    in.technologyId = technologies[std::size_t(unit(rng) * 3) % 3];
    in.cellArea = 1;
    const std::optional<double> neutral = Endurance::energyNeutralArea(in);
    if (neutral && unit(rng) < 0.7)
        in.cellArea = std::max(0.01, onGrid(*neutral * std::exp(0.1 * (unit(rng) - 0.5))));
    else
        in.cellArea = logUniform(0.01, 100);
    return in;
}

} // namespace

Q_DECLARE_METATYPE(SimulationInputs)
Q_DECLARE_METATYPE(Endurance::Outcome)

class TestEndurance : public QObject
{
    Q_OBJECT

private slots:
    void decisionAgreesOnAChargeThatStopsFalling();
    void verdict_data();
    void verdict();
    void randomDesigns_data();
    void randomDesigns();
    void areas_data();
    void areas();
    void monthOf_data();
    void monthOf();
    void mapRanges_data();
    void mapRanges();
    void map();
    void mapCsv();
};

void TestEndurance::verdict_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<double>("retention");
    QTest::addColumn<bool>("runsForever");
    QTest::addColumn<bool>("lasts36Months");
    QTest::addColumn<qint64>("firstEmptyIndex");
    QTest::addColumn<double>("lowestCharge"); // NaN: not worked out by hand
    QTest::addColumn<qint64>("lowestChargeIndex");
    QTest::addColumn<bool>("reference"); // also compared with the trajectory followed

    const SimulationInputs d = defaultInputs();
    const double unworked = std::numeric_limits<double>::quiet_NaN();

    // Full from August to October every year; February of the second year, 153.951, is
    // the lowest, and every later February the same.
    QTest::newRow("default scenario: runs for ever")
        << d << 1.0 << true << true << qint64(-1) << 153.95127164063 << qint64(13) << true;

    // The yearly net is 1286.586 * area / 1.6 - 1123.2: +2.562 at 1.40 cm², -5.479 at
    // 1.39 and -45.685 at 1.34, so the charge of a month falls by that much from one year
    // to the next. At 1.39 February 2018 holds 71.363: 14 years later (71.363 / 5.479 =
    // 13.02) it is at 0, in February 2032.
    QTest::newRow("1.40 cm²: runs for ever") << modified(d, 1.40, 220) << 1.0 << true << true
                                             << qint64(-1) << unworked << qint64(13) << true;
    QTest::newRow("1.39 cm²: runs empty in Feb-2032")
        << modified(d, 1.39, 220) << 1.0 << false << true << qint64(193) << 0.0 << qint64(193)
        << true;
    // Loses 45.68 mAh a year: February 2018 holds 0.354, so January 2019, one month past
    // the 36, is the first at 0.
    QTest::newRow("1.34 cm²: lasts 36 months, runs empty in Jan-2019")
        << modified(d, 1.34, 220) << 1.0 << false << true << qint64(36) << 0.0 << qint64(36)
        << true;
    // The four months from November to February draw 66.0487 mAh from the full battery.
    QTest::newRow("66.05 mAh: runs for ever") << modified(d, 1.6, 66.05) << 1.0 << true << true
                                              << qint64(-1) << unworked << qint64(13) << true;
    QTest::newRow("66.04 mAh: runs empty in Feb-2017")
        << modified(d, 1.6, 66.04) << 1.0 << false << false << qint64(13) << 0.0 << qint64(13)
        << true;

    // Nothing harvested and 0.01 µA drawn: 0.0072 mAh a month from 100 mAh, 0 after
    // 100 / 0.0072 = 13888.9, so 13889 months after May 2016: October 3173.
    SimulationInputs slow = modified(d, 0, 100);
    slow.consumption = 0.01;
    slow.initialCharge = 100;
    QTest::newRow("0.01 µA from 100 mAh: runs empty in Oct-3173")
        << slow << 1.0 << false << true << qint64(13893) << 0.0 << qint64(13893) << true;
    // From 10000 mAh: 1388889 months after May 2016.
    SimulationInputs slower = modified(slow, 0, 10000);
    slower.initialCharge = 10000;
    QTest::newRow("0.01 µA from 10000 mAh: 115741 years on")
        << slower << 1.0 << false << true << qint64(1388893) << 0.0 << qint64(1388893) << true;

    QTest::newRow("capacity 0: empty in the first month")
        << modified(d, 1.6, 0) << 1.0 << false << false << qint64(5) << 0.0 << qint64(5) << true;

    // Cut to the capacity at the start, the same as starting full.
    SimulationInputs above = d;
    above.initialCharge = 300;
    QTest::newRow("initial charge above the capacity")
        << above << 1.0 << true << true << qint64(-1) << 153.95127164063 << qint64(13) << true;

    // The initial charge stands in January 2017 (index 12); February holds 102.283.
    SimulationInputs december = d;
    december.startDate = QDate(2016, 12, 1);
    QTest::newRow("December start")
        << december << 1.0 << true << true << qint64(-1) << 102.283 << qint64(13) << true;

    // Only the months after the start count: June brings 45.945, the lowest charge.
    SimulationInputs emptyStart = d;
    emptyStart.initialCharge = 0;
    QTest::newRow("initial charge 0, spring start")
        << emptyStart << 1.0 << true << true << qint64(-1) << 45.945 << qint64(5) << true;
    // November holds 0 and December's net is -18.018.
    emptyStart.startDate = QDate(2016, 10, 1);
    QTest::newRow("initial charge 0, autumn start")
        << emptyStart << 1.0 << false << false << qint64(11) << 0.0 << qint64(11) << true;

    // Starting full in December, the battery sinks to 184.3 in February 2017 and is full
    // again from April to October; the next December starts from 189.686, not from full,
    // so February 2018 drops to 153.951, and then every year repeats.
    SimulationInputs winter = d;
    winter.startDate = QDate(2016, 11, 1);
    winter.initialCharge = 220;
    QTest::newRow("full every summer, starting full in winter")
        << winter << 1.0 << true << true << qint64(-1) << 153.95127164063 << qint64(25) << true;
    // 60 mAh is full every summer but cannot carry the 66.05 mAh of winter.
    QTest::newRow("full every summer, too small for the winter")
        << modified(d, 1.6, 60) << 1.0 << false << false << qint64(13) << 0.0 << qint64(13) << true;

    // 3 % a month with nothing harvested and 1 µA (0.72 mAh a month) drawn from 220 mAh:
    // q(k) = -24 + 244 * 0.97^k, at 0 once k >= ln(24 / 244) / ln 0.97 = 76.1, so 77
    // months after May 2016: October 2022.
    SimulationInputs selfDischarge = modified(d, 0, 220);
    selfDischarge.consumption = 1;
    selfDischarge.initialCharge = 220;
    QTest::newRow("3 % a month, 1 µA, no harvest: runs empty in Oct-2022")
        << selfDischarge << 0.97 << false << true << qint64(81) << 0.0 << qint64(81) << true;
    // Nothing drawn either: the charge sinks towards 0 for ever without reaching it.
    selfDischarge.consumption = 0;
    QTest::newRow("3 % a month, nothing drawn, no harvest: sinks towards 0")
        << selfDischarge << 0.97 << false << true << qint64(Endurance::kLatestIndex) << 0.0
        << qint64(Endurance::kLatestIndex) << false;
    // From a full 10000 mAh the self-discharge of 2 % (200 mAh a month at first) outweighs
    // the harvest until the charge has sunk towards a repeating year of about 680 mAh
    // (13.6 mAh of net a month / 0.02), which it approaches for ever.
    SimulationInputs large = modified(d, 1.6, 10000);
    large.initialCharge = 10000;
    QTest::newRow("2 % a month from 10000 mAh: sinks towards its repeating year")
        << large << 0.98 << true << true << qint64(-1) << unworked << qint64(-1) << true;
    QTest::newRow("2 % a month, default scenario")
        << d << 0.98 << true << true << qint64(-1) << unworked << qint64(13) << true;
    // 100 % a month: each month holds its own net.
    QTest::newRow("100 % a month, default scenario: empty in November")
        << d << 0.0 << false << false << qint64(10) << 0.0 << qint64(10) << true;

    // With a reserve, running empty is falling to it. The default design's lowest charge,
    // 153.951 in February 2017, is just above a reserve of 153.95 and below one of 154.
    const auto reserved = [](SimulationInputs in, double reserve) {
        in.reserve = reserve;
        return in;
    };
    QTest::newRow("reserve 153.95: runs for ever")
        << reserved(d, 153.95) << 1.0 << true << true << qint64(-1) << 153.95127164063 << qint64(13)
        << true;
    QTest::newRow("reserve 154: falls to it in Feb-2017")
        << reserved(d, 154) << 1.0 << false << false << qint64(13) << 153.95127164063 << qint64(13)
        << true;
    // Only the months after the start count, as without a reserve: May's 120 mAh, below
    // it, is where the application starts.
    QTest::newRow("initial charge below the reserve: runs for ever")
        << reserved(d, 130) << 1.0 << true << true << qint64(-1) << 153.95127164063 << qint64(13)
        << true;
    // No charge is above a reserve as large as the battery: June's 165.945 is the first.
    QTest::newRow("reserve of the whole capacity: at it in the first month")
        << reserved(d, 220) << 1.0 << false << false << qint64(5) << 165.945 << qint64(5) << true;
    // At 1.39 cm² February loses 5.479 mAh a year from 71.363 in 2018: 12 years later it
    // holds about 5.62, below 10, in February 2030; by the drain from the last year
    // simulated, as without a reserve.
    QTest::newRow("1.39 cm², reserve 10: falls to it in Feb-2030")
        << reserved(modified(d, 1.39, 220), 10) << 1.0 << false << true << qint64(169) << unworked
        << qint64(169) << true;
    // q(k) = -24 + 244 * 0.97^k (see above) is at 10 once k >= ln(34 / 244) / ln 0.97 =
    // 64.7: 65 months after May 2016, October 2021, at 9.694.
    selfDischarge.consumption = 1;
    QTest::newRow("3 % a month, 1 µA, no harvest, reserve 10: falls to it in Oct-2021")
        << reserved(selfDischarge, 10) << 0.97 << false << true << qint64(69) << 9.693998612586647
        << qint64(69) << true;
    // Nothing drawn: 220 * 0.97^k is at 10 once k >= ln(10 / 220) / ln 0.97 = 101.5, 102
    // months after May 2016, November 2024, at 9.843: what sinks towards 0 for ever
    // reaches a reserve.
    selfDischarge.consumption = 0;
    QTest::newRow("3 % a month, nothing drawn, reserve 10: falls to it in Nov-2024")
        << reserved(selfDischarge, 10) << 0.97 << false << true << qint64(106) << 9.843274035543114
        << qint64(106) << true;
}

void TestEndurance::verdict()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(double, retention);
    QFETCH(bool, runsForever);
    QFETCH(bool, lasts36Months);
    QFETCH(qint64, firstEmptyIndex);
    QFETCH(double, lowestCharge);
    QFETCH(qint64, lowestChargeIndex);
    QFETCH(bool, reference);

    const SimulationResult result = EnergyBalance::compute(inputs);
    const Endurance::Verdict v = Endurance::assess(inputs, result, retention);
    QCOMPARE(v.runsForever, runsForever);
    QCOMPARE(Endurance::runsForever(inputs, result, retention), runsForever);
    QCOMPARE(v.lasts36Months, lasts36Months);
    QCOMPARE(qint64(v.firstEmptyIndex), firstEmptyIndex);
    QCOMPARE(qint64(v.lowestChargeIndex), lowestChargeIndex);
    if (!std::isnan(lowestCharge))
        QVERIFY2(std::abs(v.lowestCharge - lowestCharge) < 5e-4,
                 qPrintable(QString::number(v.lowestCharge, 'g', 17)));
    if (lowestChargeIndex < 0)
        QVERIFY(v.lowestCharge > 0 && v.lowestCharge < inputs.batteryCapacity);
    else if (lowestChargeIndex < 36)
        QVERIFY(v.lowestCharge == result.chargeTrajectory[std::size_t(lowestChargeIndex)] ||
                retention != 1);

    if (reference) {
        const std::int64_t years =
            firstEmptyIndex >= 0 ? std::max<std::int64_t>(3, firstEmptyIndex / 12 + 2) : 3000;
        bool ok = false;
        const Case c = compareWithReference(inputs, retention, years, QTest::currentDataTag(), ok);
        QVERIFY(ok);
        QVERIFY(c != Case::Inconclusive);
    }
}

void TestEndurance::randomDesigns_data()
{
    QTest::addColumn<double>("retention");
    QTest::addColumn<int>("designs");
    // Each design with a reserve of up to this share of its capacity, on the grid.
    QTest::addColumn<double>("reserveShare");
    QTest::newRow("lossless") << 1.0 << 400 << 0.0;
    QTest::newRow("0.5 % a month") << 0.995 << 150 << 0.0;
    QTest::newRow("2 % a month") << 0.98 << 150 << 0.0;
    QTest::newRow("10 % a month") << 0.9 << 150 << 0.0;
    QTest::newRow("50 % a month") << 0.5 << 150 << 0.0;
    QTest::newRow("100 % a month") << 0.0 << 150 << 0.0;
    QTest::newRow("lossless, reserve") << 1.0 << 400 << 0.5;
    QTest::newRow("2 % a month, reserve") << 0.98 << 150 << 0.5;
    QTest::newRow("10 % a month, reserve") << 0.9 << 150 << 0.5;
}

// The fast verdict against the trajectory followed for 3000 years, on random designs around
// the energy-neutral area. PELLIX_ENDURANCE_SEED=<n> replays a run.
void TestEndurance::randomDesigns()
{
    QFETCH(double, retention);
    QFETCH(int, designs);
    QFETCH(double, reserveShare);
    const QByteArray seedText = qgetenv("PELLIX_ENDURANCE_SEED");
    const unsigned seed = seedText.isEmpty() ? 20160401u : seedText.toUInt();
    qInfo("seed %u (replay with PELLIX_ENDURANCE_SEED=%u)", seed, seed);
    std::mt19937 rng(seed);

    std::map<Case, int> cases;
    for (int n = 0; n < designs; ++n) {
        SimulationInputs in = randomDesign(rng);
        if (reserveShare > 0)
            in.reserve = onGrid(in.batteryCapacity * reserveShare *
                                std::uniform_real_distribution<double>(0, 1)(rng));
        bool ok = false;
        const Case c =
            compareWithReference(in, retention, 3000, QStringLiteral("design %1").arg(n), ok);
        if (!ok)
            return;
        ++cases[c];
    }
    qInfo("empty within 36 months %d, later %d, for ever %d (approached %d), inconclusive %d",
          cases[Case::EmptyWithin36], cases[Case::EmptyLater], cases[Case::Forever],
          cases[Case::ForeverApproached], cases[Case::Inconclusive]);
    // The designs reach every case that the retention allows.
    QVERIFY(cases[Case::EmptyWithin36] > 0);
    QVERIFY(cases[Case::Forever] + cases[Case::ForeverApproached] > 0);
    if (retention > 0.5)
        QVERIFY(cases[Case::EmptyLater] > 0);
    if (retention > 0 && retention < 1)
        QVERIFY(cases[Case::ForeverApproached] > 0);
}

void TestEndurance::areas_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<double>("noDeficit");     // -1: none
    QTest::addColumn<double>("energyNeutral"); // -1: none

    // January and December harvest 75.582 mAh at 1.6 cm² against 93.6 drawn:
    // 1.6 * 93.6 / 75.582 = 1.981. The year harvests 1286.586 against 1123.2:
    // 1.6 * 1123.2 / 1286.586 = 1.397.
    QTest::newRow("default scenario") << defaultInputs() << 1.99 << 1.40;
    SimulationInputs idle = defaultInputs();
    idle.consumption = 0;
    QTest::newRow("nothing drawn: the minimum") << idle << 0.0 << 0.0;
    SimulationInputs noVoltage = defaultInputs();
    noVoltage.batteryVoltage = 0;
    QTest::newRow("0 V: none") << noVoltage << -1.0 << -1.0;
    SimulationInputs unknown = defaultInputs();
    unknown.technologyId = -1;
    QTest::newRow("no technology: none") << unknown << -1.0 << -1.0;
    // The office profile has no sun and no good light in winter: amorphous cells there
    // need far more area than for the year.
    SimulationInputs office = defaultInputs();
    office.profileId = ReferenceData::kIndoorOfficeId;
    office.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("office, amorphous") << office << -2.0 << -2.0;
    SimulationInputs hopeless = office;
    hopeless.consumption = 1000000;
    QTest::newRow("1 A: none") << hopeless << -1.0 << -1.0;
}

void TestEndurance::areas()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(double, noDeficit);
    QFETCH(double, energyNeutral);

    const auto noMonthInDeficit = [](const SimulationInputs &in) {
        const SimulationResult r = EnergyBalance::compute(in);
        return *std::min_element(r.monthlyNet.begin(), r.monthlyNet.end()) >= 0;
    };
    const auto yearNotNegative = [](const SimulationInputs &in) {
        return yearlyNet(EnergyBalance::compute(in)) >= 0;
    };
    const auto check = [&](std::optional<double> found, double expected, auto holds) {
        const SimulationInputs at = modified(
            inputs, found.value_or(Scenario::kCellArea.range.maximum), inputs.batteryCapacity);
        if (expected == -1) {
            QVERIFY(!found);
            QVERIFY(!holds(at));
            return;
        }
        QVERIFY(found);
        if (expected >= 0)
            QCOMPARE(*found, expected);
        QCOMPARE(*found, onGrid(*found));
        QVERIFY(holds(at));
        if (*found > 0)
            QVERIFY(!holds(modified(inputs, onGrid(*found - 0.01), inputs.batteryCapacity)));
    };
    check(Endurance::noDeficitArea(inputs), noDeficit, noMonthInDeficit);
    check(Endurance::energyNeutralArea(inputs), energyNeutral, yearNotNegative);
    const std::optional<double> nd = Endurance::noDeficitArea(inputs);
    const std::optional<double> en = Endurance::energyNeutralArea(inputs);
    // A year without a month in deficit has no deficit either.
    if (nd)
        QVERIFY(en && *en <= *nd);
}

void TestEndurance::monthOf_data()
{
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QDate>("month");
    QTest::newRow("the start year's January") << qint64(0) << QDate(2016, 1, 1);
    QTest::newRow("February of the second year") << qint64(13) << QDate(2017, 2, 1);
    QTest::newRow("one past the 36 months") << qint64(36) << QDate(2019, 1, 1);
    QTest::newRow("centuries on") << qint64(13893) << QDate(3173, 10, 1);
    QTest::newRow("beyond the calendar") << qint64(Endurance::kLatestIndex) << QDate();
}

void TestEndurance::monthOf()
{
    QFETCH(qint64, index);
    QFETCH(QDate, month);
    QCOMPARE(Endurance::monthOf(QDate(2016, 4, 1), index), month);
    if (index < 36)
        QCOMPARE(Endurance::monthOf(QDate(2016, 4, 17), index),
                 Summary::trajectoryMonth(QDate(2016, 4, 17), int(index)));
}

void TestEndurance::mapRanges_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    const SimulationInputs d = defaultInputs();
    QTest::newRow("default scenario") << d;
    QTest::newRow("area far above the energy-neutral one") << modified(d, 500, 220);
    QTest::newRow("area 0") << modified(d, 0, 220);
    QTest::newRow("capacity 0") << modified(d, 1.6, 0);
    QTest::newRow("the form's largest values")
        << modified(d, Scenario::kCellArea.range.maximum, Scenario::kBatteryCapacity.range.maximum);
    QTest::newRow("the form's smallest values") << modified(d, 0.01, 0.01);
}

void TestEndurance::mapRanges()
{
    QFETCH(SimulationInputs, inputs);
    const Endurance::MapRanges ranges = Endurance::mapRangesAround(inputs);
    const Endurance::MapAxis &area = ranges.cellArea;
    const Endurance::MapAxis &capacity = ranges.capacity;
    QCOMPARE(area.points, Endurance::kMapAreaPoints);
    QCOMPARE(capacity.points, Endurance::kMapCapacityPoints);

    // Inside the form's ranges, on its grid, and as wide as two decades where they allow.
    for (const auto &[axis, maximum] :
         {std::pair{area, Scenario::kCellArea.range.maximum},
          std::pair{capacity, Scenario::kBatteryCapacity.range.maximum}}) {
        QVERIFY(axis.lowest >= 0.01 && axis.highest <= maximum);
        QCOMPARE(axis.lowest, onGrid(axis.lowest));
        QCOMPARE(axis.highest, onGrid(axis.highest));
        QVERIFY(axis.highest / axis.lowest >= 99);
    }
    // The design and the energy-neutral area are on the map.
    if (inputs.cellArea > 0)
        QVERIFY(area.lowest <= inputs.cellArea && inputs.cellArea <= area.highest);
    if (inputs.batteryCapacity > 0)
        QVERIFY(capacity.lowest <= inputs.batteryCapacity &&
                inputs.batteryCapacity <= capacity.highest);
    if (const std::optional<double> neutral = Endurance::energyNeutralArea(inputs);
        neutral && *neutral > 0)
        QVERIFY(area.lowest <= *neutral && *neutral <= area.highest);

    const std::vector<double> values = Endurance::axisValues(area);
    QCOMPARE(int(values.size()), area.points);
    QCOMPARE(values.front(), area.lowest);
    QCOMPARE(values.back(), area.highest);
    for (std::size_t i = 1; i < values.size(); ++i) {
        QVERIFY(values[i] >= values[i - 1]);
        QCOMPARE(values[i], onGrid(values[i]));
    }
}

// Each point is the outcome of its own design, a larger cell or battery never does worse,
// and sizing draws the same border; with a reserve too.
void TestEndurance::map()
{
    SimulationInputs d = defaultInputs();
    for (const auto &[retention, reserve] : {std::pair{1.0, 0.0}, {0.98, 0.0}, {1.0, 30.0}}) {
        d.reserve = reserve;
        const Endurance::MapRanges ranges = Endurance::mapRangesAround(d, 30, 20);
        const Endurance::FeasibilityMap map = Endurance::feasibilityMap(d, ranges, retention);
        QCOMPARE(map.cellAreas, Endurance::axisValues(ranges.cellArea));
        QCOMPARE(map.capacities, Endurance::axisValues(ranges.capacity));
        QCOMPARE(map.outcomes.size(), std::size_t(30 * 20));
        std::map<Endurance::Outcome, int> seen;
        for (std::size_t row = 0; row < map.capacities.size(); ++row) {
            for (std::size_t column = 0; column < map.cellAreas.size(); ++column) {
                const SimulationInputs point =
                    modified(d, map.cellAreas[column], map.capacities[row]);
                const Endurance::Outcome o = map.at(column, row);
                QCOMPARE(
                    o,
                    Endurance::assess(point, EnergyBalance::compute(point), retention).outcome());
                ++seen[o];
                if (column > 0)
                    QVERIFY(o >= map.at(column - 1, row));
                if (row > 0)
                    QVERIFY(o >= map.at(column, row - 1));
            }
        }
        QVERIFY(seen[Endurance::Outcome::RunsEmpty] > 0);
        QVERIFY(seen[Endurance::Outcome::Lasts36Months] > 0);
        QVERIFY(seen[Endurance::Outcome::RunsForever] > 0);
        if (retention != 1)
            continue;
        // Where the region that runs for ever begins, up each column and along each row, is
        // what sizing finds for that area or capacity.
        const auto smallest = [&](double area, double capacity, Sizing::Quantity quantity) {
            return Sizing::solve(modified(d, area, capacity), quantity,
                                 Sizing::Criterion::RunsForever)
                .value;
        };
        for (std::size_t column = 0; column < map.cellAreas.size(); ++column) {
            const std::optional<double> capacity =
                smallest(map.cellAreas[column], d.batteryCapacity, Sizing::Quantity::Capacity);
            for (std::size_t row = 0; row < map.capacities.size(); ++row)
                QCOMPARE(map.at(column, row) == Endurance::Outcome::RunsForever,
                         capacity && map.capacities[row] >= *capacity);
        }
        for (std::size_t row = 0; row < map.capacities.size(); ++row) {
            const std::optional<double> area =
                smallest(d.cellArea, map.capacities[row], Sizing::Quantity::CellArea);
            for (std::size_t column = 0; column < map.cellAreas.size(); ++column)
                QCOMPARE(map.at(column, row) == Endurance::Outcome::RunsForever,
                         area && map.cellAreas[column] >= *area);
        }
    }
}

// One row per point in the map's order, every number the map's double to the last bit,
// every outcome by its key; the keys are three distinct words.
void TestEndurance::mapCsv()
{
    const SimulationInputs d = defaultInputs();
    const Endurance::FeasibilityMap map =
        Endurance::feasibilityMap(d, Endurance::mapRangesAround(d, 30, 20));
    const QStringList rows = Endurance::mapCsv(map).split('\n');
    QCOMPARE(rows.size(), 1 + 30 * 20 + 1);
    QCOMPARE(rows.front(), QString("cell_area_cm2,battery_capacity_mAh,outcome"));
    QVERIFY(rows.back().isEmpty());
    std::map<QString, Endurance::Outcome> keys;
    for (std::size_t row = 0; row < 20; ++row) {
        for (std::size_t column = 0; column < 30; ++column) {
            const QStringList cells = rows[int(1 + row * 30 + column)].split(',');
            QCOMPARE(cells.size(), 3);
            QVERIFY(cells[0].toDouble() == map.cellAreas[column]);
            QVERIFY(cells[1].toDouble() == map.capacities[row]);
            QCOMPARE(cells[2], QString(Endurance::outcomeKey(map.at(column, row))));
            keys.emplace(cells[2], map.at(column, row));
        }
    }
    QCOMPARE(keys.size(), std::size_t(3));
    QCOMPARE(QString(Endurance::outcomeKey(Endurance::Outcome::RunsForever)),
             QString("runs-for-ever"));
    QCOMPARE(QString(Endurance::outcomeKey(Endurance::Outcome::Lasts36Months)),
             QString("lasts-36-months"));
    QCOMPARE(QString(Endurance::outcomeKey(Endurance::Outcome::RunsEmpty)), QString("runs-empty"));
}

// Nothing harvested or drawn, and a charge so small that 2 % a month stops lowering it after
// a couple of years: the doubles never reach 0, so it runs for ever, and the decision alone
// must simulate as far as the verdict does to see it (it once stopped a year earlier and
// said no).
void TestEndurance::decisionAgreesOnAChargeThatStopsFalling()
{
    SimulationInputs in = defaultInputs();
    in.consumption = 0;
    in.cellArea = 0;
    in.selfDischarge = 2;
    in.initialCharge = 2.2727019708697341e-322;
    const SimulationResult r = EnergyBalance::compute(in);
    QVERIFY(r.chargeTrajectory[35] > 0);
    QVERIFY(Endurance::assess(in, r).runsForever);
    QVERIFY(Endurance::runsForever(in, r));
    QCOMPARE(Endurance::outcome(in, r), Endurance::Outcome::RunsForever);
}

QTEST_GUILESS_MAIN(TestEndurance)
#include "tst_endurance.moc"
