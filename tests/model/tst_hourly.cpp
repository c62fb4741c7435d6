// The hour-by-hour run: the day's layout worked out by hand, the month ends against the
// monthly trajectory, closed forms, the headline design whose monthly answer hides its
// nights, the chip's thresholds, and the exact stepping against a slow fine-step reference.

#include "crossings.h"
#include "default_inputs.h"
#include "fine_steps.h"
#include "hourly.h"
#include "hourly_days.h"
#include "light_log.h"
#include "schedule.h"
#include "sizing.h"
#include "supercapacitor.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kLow = int(IlluminationCategory::Low);
constexpr int kNormal = int(IlluminationCategory::Normal);
constexpr int kGood = int(IlluminationCategory::Good);
constexpr int kSunny = int(IlluminationCategory::Sunny);

SimulationInputs headline(double capacity)
{
    SimulationInputs in = defaultInputs();
    in.cellArea = 2.0;
    in.batteryCapacity = capacity;
    return in;
}

// A log of a reading every 15 minutes from `first` for `minutes`, the lux of each from
// `lux(minute)`, with no reading in [gapFrom, gapTo) minutes.
QByteArray quarterHourLog(const QDateTime &first, int minutes,
                          const std::function<double(int)> &lux, int gapFrom, int gapTo)
{
    QByteArray text = "Time,Temperature (C),Illuminance (lx),Battery (V)\n";
    for (int minute = 0; minute < minutes; minute += 15) {
        if (minute >= gapFrom && minute < gapTo)
            continue;
        text += first.addSecs(60 * minute).toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1() +
                ",21.5," + QByteArray::number(lux(minute)) + ",3.0\n";
    }
    return text;
}

// A plain reference of the replay, minute by minute, from the log's readings (whole
// minutes, no offsets) rather than the reader's stretches: each reading holds until the
// next, at most an hour, the last for the median hold; the log wraps round its period.
struct MinuteReference
{
    std::vector<double> monthEnds;
    double lowest = 0;
    int periodDays = 0;
};

// A day of readings `seconds` apart from midnight, the last one's hold ending by the next
// midnight, 5000 lux and 50 lux in turn: a change of light category at every reading.
QByteArray flickeringDay(int seconds)
{
    QByteArray text = "timestamp,lux\n";
    const QDateTime midnight(QDate(2026, 3, 2), QTime(0, 0));
    for (int at = 0, n = 0; at + seconds <= 86400; at += seconds, ++n)
        text +=
            midnight.addSecs(at).toString(Qt::ISODate).toLatin1() + (n % 2 ? ",50\n" : ",5000\n");
    return text;
}

MinuteReference minuteByMinute(const SimulationInputs &in, const QByteArray &log)
{
    struct Reading
    {
        qint64 minute; // from the first reading's midnight
        double lux;
    };
    std::vector<Reading> readings;
    QDateTime midnight;
    for (const QByteArray &line : log.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() < 3 || !std::isdigit(static_cast<unsigned char>(line.at(0))))
            continue;
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(fields[0]),
                                                   QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!midnight.isValid())
            midnight = QDateTime(at.date(), QTime(0, 0));
        readings.push_back({midnight.secsTo(at) / 60, fields[2].toDouble()});
    }
    std::vector<qint64> holds;
    for (std::size_t i = 0; i + 1 < readings.size(); ++i)
        holds.push_back(std::min<qint64>(readings[i + 1].minute - readings[i].minute, 60));
    std::vector<qint64> sorted = holds;
    std::sort(sorted.begin(), sorted.end());
    holds.push_back(sorted[sorted.size() / 2]); // an odd count in every case below
    const qint64 length = readings.back().minute + holds.back() - readings.front().minute;
    const qint64 unit = length >= 7 * 1440 ? 7 * 1440 : 1440;
    const qint64 period = (length + unit - 1) / unit * unit;

    std::vector<int> category(std::size_t(period), Hourly::kDark);
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const std::optional<IlluminationCategory> c = LightLog::categoryOf(readings[i].lux);
        for (qint64 m = readings[i].minute; m < readings[i].minute + holds[i]; ++m)
            category[std::size_t(m % period)] = c ? int(*c) : Hourly::kDark;
    }

    const CategoryValues current = EnergyBalance::categoryCurrents(in);
    const double stored = EnergyBalance::percentFraction(in.chargeEfficiency);
    const double load = (EnergyBalance::applicationCurrent(in) + in.standbyCurrent) / 1000;
    const QDate zero = Hourly::dayZero(in);
    const int shift = unit > 1440 ? ((zero.dayOfWeek() - midnight.date().dayOfWeek()) + 7) % 7 : 0;
    const int days = (int(kTrajectoryMonths) - in.startDate.month() - 1) * 30;
    MinuteReference r;
    r.periodDays = int(period / 1440);
    double q = std::min(in.initialCharge, in.batteryCapacity);
    r.lowest = q;
    for (int d = 0; d < days; ++d) {
        const qint64 day = (d + shift) % r.periodDays;
        for (int m = 0; m < 1440; ++m) {
            const int c = category[std::size_t(day * 1440 + m)];
            const double harvest = c == Hourly::kDark ? 0 : stored * current[std::size_t(c)] / 1000;
            q = std::clamp(q + (harvest - load) / 60, 0.0, in.batteryCapacity);
            r.lowest = std::min(r.lowest, q);
        }
        if (d % 30 == 29)
            r.monthEnds.push_back(q);
    }
    return r;
}

} // namespace

Q_DECLARE_METATYPE(SimulationInputs)

class TestHourly : public QObject
{
    Q_OBJECT

private slots:
    void januaryIndoorLayout();
    void everyDayIsWhole_data();
    void everyDayIsWhole();
    void monthEndsFollowTheTrajectory();
    void dayZero();
    void rideThrough();
    void headlineCapacity();
    void defaultDesignRunsForeverBothWays();
    void minimumInputPowerCutsLowLight();
    void reserveAndRestart();
    void intermittentAtTheReserve();
    void monthlyHoldsToTheReserve();
    void fullStorageLosesHarvest();
    void againstFineSteps_data();
    void againstFineSteps();
    void repeatedDaysAddUp_data();
    void repeatedDaysAddUp();
    void cyclesAgainstCrossings_data();
    void cyclesAgainstCrossings();
    void period();
    void margins();
    void refusesTotalSelfDischarge();
    void refusesALogTooLongToReplay_data();
    void refusesALogTooLongToReplay();
    void refusesALogThatChangesTooOften_data();
    void refusesALogThatChangesTooOften();
    void scheduleText_data();
    void scheduleText();
    void scheduleLayout();
    void weekdaysLowestOnMondayMorning();
    void csvRows();
    void csvEndsAtTheRunsEnd_data();
    void csvEndsAtTheRunsEnd();
    void replayAgainstMinuteSteps_data();
    void replayAgainstMinuteSteps();
    void shortPeriodFollowedForYears();
};

void TestHourly::januaryIndoorLayout()
{
    const std::vector<Hourly::Stretch> day = Hourly::dayLayout(ReferenceData::kIndoorProfile, 0);
    // 49.6, 310, 49.6 and 24.8 hours a month: 1.6533, 10.3333, 1.6533 and 0.8267 a day,
    // 14.4667 lit hours from 4.7667 to 19.2333.
    const std::vector<std::pair<int, double>> expected{
        {Hourly::kDark, 4.7667}, {kLow, 0.8267},   {kNormal, 5.1667},
        {kGood, 0.8267},         {kSunny, 0.8267}, {kGood, 0.8267},
        {kNormal, 5.1667},       {kLow, 0.8267},   {Hourly::kDark, 4.7667}};
    QCOMPARE(day.size(), expected.size());
    for (std::size_t i = 0; i < day.size(); ++i) {
        QCOMPARE(day[i].category, expected[i].first);
        QVERIFY2(std::abs(day[i].end - day[i].begin - expected[i].second) < 5e-5,
                 qPrintable(QString::number(i)));
    }
    // Sunny is centred on noon.
    QVERIFY(std::abs((day[4].begin + day[4].end) / 2 - 12) < 1e-12);
}

void TestHourly::everyDayIsWhole_data()
{
    QTest::addColumn<int>("profile");
    for (const Scenario::Choice &choice : Scenario::kProfiles)
        QTest::newRow(choice.key) << choice.id;
}

void TestHourly::everyDayIsWhole()
{
    QFETCH(int, profile);
    SimulationInputs in = defaultInputs();
    in.profileId = profile;
    const IlluminationProfile hours = EnergyBalance::profileHours(in);
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        const std::vector<Hourly::Stretch> day = Hourly::dayLayout(hours, m);
        QCOMPARE(day.front().begin, 0.0);
        QCOMPARE(day.back().end, 24.0);
        CategoryValues lit{};
        for (std::size_t i = 0; i < day.size(); ++i) {
            if (i > 0)
                QCOMPARE(day[i].begin, day[i - 1].end);
            if (day[i].category != Hourly::kDark)
                lit[std::size_t(day[i].category)] += day[i].end - day[i].begin;
        }
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            QVERIFY(std::abs(lit[c] * 30 - hours[m][c]) < 1e-9);
    }
}

void TestHourly::monthEndsFollowTheTrajectory()
{
    // A battery far from both bounds: every 720 h the run stands where the month does.
    SimulationInputs in = defaultInputs();
    in.batteryCapacity = 10000;
    in.initialCharge = 5000;
    const SimulationResult monthly = EnergyBalance::compute(in);
    const Hourly::Run run = Hourly::run(in);
    const int s = in.startDate.month();
    QCOMPARE(int(run.monthEnds.size()), 35 - s);
    for (std::size_t j = 0; j < run.monthEnds.size(); ++j)
        QVERIFY2(std::abs(run.monthEnds[j] - monthly.chargeTrajectory[std::size_t(s) + 1 + j]) <
                     1e-9,
                 qPrintable(QString::number(j)));
    QCOMPARE(run.answers.hours, double(35 - s) * 720);
    QCOMPARE(run.answers.availability, 100.0);
}

void TestHourly::dayZero()
{
    const SimulationInputs in = defaultInputs();
    QCOMPARE(Hourly::dayZero(in), QDate(2016, 6, 1));
    QCOMPARE(Hourly::dayZero(in).dayOfWeek(), 3); // a Wednesday
    const Hourly::Run run = Hourly::run(in, true);
    QCOMPARE(run.rows.front().weekday, 3);
    QCOMPARE(run.rows.front().monthIndex, 5);
    QCOMPARE(run.rows.front().day, 1);
    QCOMPARE(run.rows.back().monthIndex, 35);
    QCOMPARE(run.rows.back().day, 30);
}

void TestHourly::rideThrough()
{
    SimulationInputs in = defaultInputs();
    QCOMPARE(*Hourly::rideThrough(in), 220 / 0.130);
    in.standbyCurrent = 20;
    in.reserve = 20;
    QCOMPARE(*Hourly::rideThrough(in), 200 / 0.150);
    // With self-discharge the exponential: q(t) = -L/k + (C + L/k) e^(-kt) reaches the reserve.
    in.selfDischarge = 5;
    const double k = -std::log(0.95) / 720;
    const double l = 0.150 / k;
    QVERIFY(std::abs(*Hourly::rideThrough(in) - std::log((220 + l) / (20 + l)) / k) < 1e-9);
    in.consumption = 0;
    in.standbyCurrent = 0;
    in.selfDischarge = 0;
    QVERIFY(!Hourly::rideThrough(in));
}

void TestHourly::headlineCapacity()
{
    // The month says a hundredth of a mAh will do; the nights of February want 2.5823.
    const SimulationInputs in = headline(220);
    const Sizing::Solution monthly =
        Sizing::solve(in, Sizing::Quantity::Capacity, Sizing::Criterion::RunsForever);
    QCOMPARE(*monthly.value, 0.01);
    const Sizing::Solution hourly = Sizing::solve(
        in, Sizing::Quantity::Capacity, Sizing::Criterion::RunsForever, Sizing::Resolution::Hour);
    QCOMPARE(*hourly.value, 2.59);
    QVERIFY(Hourly::runsForever(headline(2.5824)));
    QVERIFY(!Hourly::runsForever(headline(2.5822)));
    // At 1 mAh the battery is empty about 12 hours of the day.
    const Hourly::Result one = Hourly::compute(headline(1));
    QVERIFY(!one.runsForever);
    QVERIFY(one.period.repeats);
    const double offPerDay = one.period.answers.hoursOff / 360;
    QVERIFY2(offPerDay > 10 && offPerDay < 14, qPrintable(QString::number(offPerDay)));
    // Its lowest charge first stands in February (the model's month of day 0 is June).
    const Hourly::Result fit = Hourly::compute(headline(2.59));
    QVERIFY(fit.runsForever);
    QCOMPARE(fit.period.answers.availability, 100.0);
    QCOMPARE((5 + fit.period.answers.lowest.day / 30) % 12, 1);
}

void TestHourly::defaultDesignRunsForeverBothWays()
{
    const SimulationInputs in = defaultInputs();
    const Hourly::Result result = Hourly::compute(in);
    QVERIFY(result.runsForever);
    QCOMPARE(result.run.answers.hoursOff, 0.0);
    QCOMPARE(result.run.answers.daysWithOutage, 0.0);
    QVERIFY(result.run.answers.hoursFull > 0);
    double total = 0;
    for (double bin : result.run.answers.histogram)
        total += bin;
    QVERIFY(std::abs(total - 100) < 1e-9);
    // The Indoor Office profile on amorphous silicon runs empty in the month and by the hour.
    SimulationInputs drained = in;
    drained.profileId = ReferenceData::kIndoorOfficeId;
    drained.technologyId = ReferenceData::kAmorphousSiliconId;
    QVERIFY(!Hourly::runsForever(drained));
    QVERIFY(!Hourly::lasts36Months(drained));
    QVERIFY(Hourly::run(drained).answers.availability < 50);
}

void TestHourly::minimumInputPowerCutsLowLight()
{
    // 1.6 cm² of monocrystalline silicon gives 5.2 µW under Low light and 63.856 under Normal.
    SimulationInputs in = defaultInputs();
    const CategoryValues all = EnergyBalance::categoryCurrents(in);
    in.minimumInputPower = 10;
    const CategoryValues cut = EnergyBalance::categoryCurrents(in);
    QCOMPARE(cut[kLow], 0.0);
    for (int c : {kNormal, kGood, kSunny})
        QVERIFY(cut[std::size_t(c)] == all[std::size_t(c)]);
    // The month loses exactly the Low hours' charge.
    const SimulationResult before = EnergyBalance::compute(defaultInputs());
    const SimulationResult after = EnergyBalance::compute(in);
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        const double low = all[kLow] * ReferenceData::kIndoorProfile[m][kLow] / 1000;
        QVERIFY(std::abs(before.monthlyHarvest[m] - after.monthlyHarvest[m] - low) < 1e-9);
    }
    // Hour by hour, the Low stretches bring nothing.
    const Hourly::Run run = Hourly::run(in, true);
    for (const Hourly::Row &row : run.rows)
        if (row.category == kLow)
            QCOMPARE(row.harvest, 0.0);
    // At exactly the cell's power the chip still harvests.
    in.minimumInputPower = in.cellArea * ReferenceData::kMonocrystallineSiliconYield[kLow];
    QVERIFY(EnergyBalance::categoryCurrents(in)[kLow] == all[kLow]);
}

void TestHourly::reserveAndRestart()
{
    // 1 mAh at 2.0 cm²: at night the application stops at the reserve, and only starts
    // again once the light has charged the battery to the restart level.
    SimulationInputs in = headline(1);
    in.initialCharge = 1;
    in.reserve = 0.2;
    in.restartCharge = 0.6;
    const Hourly::Run run = Hourly::run(in, true);
    bool stopped = false;
    for (std::size_t i = 1; i < run.rows.size(); ++i) {
        const Hourly::Row &row = run.rows[i];
        const Hourly::Row &before = run.rows[i - 1];
        // Without standby or self-discharge a stopped application leaves the charge alone
        // at night, so it never falls below the reserve.
        QVERIFY(row.charge >= 0.2 - 1e-12);
        if (row.application == Hourly::Application::Off &&
            before.application == Hourly::Application::On) {
            QVERIFY(std::abs(row.charge - 0.2) < 1e-12);
            stopped = true;
        }
        if (row.application == Hourly::Application::On &&
            before.application == Hourly::Application::Off)
            QVERIFY(std::abs(row.charge - 0.6) < 1e-12);
    }
    QVERIFY(stopped);
    QVERIFY(run.answers.hoursOff > 0);
    QVERIFY(std::abs(run.answers.lowest.value - 0.2) < 1e-12);
    QCOMPARE(run.answers.chargeMissed, run.answers.hoursOff * 0.130);
    QVERIFY(!Hourly::runsForever(in));
}

void TestHourly::intermittentAtTheReserve()
{
    // Restart at the reserve: under Normal light (about 23 µA at 2.0 cm²) the application
    // runs for that share of its 130 µA and the charge stays at the reserve.
    SimulationInputs in = headline(1);
    in.reserve = 0.3;
    const double normal = EnergyBalance::categoryCurrents(in)[kNormal];
    QVERIFY(normal > 22 && normal < 24);
    const Hourly::Run run = Hourly::run(in, true);
    int intermittent = 0;
    bool intermittentNormal = false;
    for (const Hourly::Row &row : run.rows) {
        if (row.application != Hourly::Application::Intermittent)
            continue;
        ++intermittent;
        QCOMPARE(row.charge, 0.3);
        // Only the dim light brings less than the application draws.
        QVERIFY(row.category == kLow || row.category == kNormal);
        QVERIFY(std::abs(row.load - row.harvest) < 1e-9);
        intermittentNormal = intermittentNormal || row.category == kNormal;
    }
    QVERIFY(intermittent > 0);
    QVERIFY(intermittentNormal);
}

void TestHourly::monthlyHoldsToTheReserve()
{
    // The default design's lowest charge after the start is 153.95 mAh, each February.
    using Sizing::Criterion;
    using Sizing::Resolution;
    SimulationInputs in = defaultInputs();
    in.reserve = 153;
    QVERIFY(Sizing::meets(in, Criterion::RunsForever, Resolution::Month));
    QVERIFY(Sizing::meets(in, Criterion::Lasts36Months, Resolution::Month));
    in.reserve = 154;
    QVERIFY(!Sizing::meets(in, Criterion::RunsForever, Resolution::Month));
    QVERIFY(!Sizing::meets(in, Criterion::Lasts36Months, Resolution::Month));
    // Without self-discharge the smallest area is the one that keeps the reserve's worth
    // above empty; the search steps by full runs then.
    SimulationInputs small = headline(50);
    const auto area = [](const SimulationInputs &inputs) {
        return *Sizing::solve(inputs, Sizing::Quantity::CellArea, Criterion::RunsForever).value;
    };
    SimulationInputs shifted = small;
    shifted.batteryCapacity = 40;
    shifted.initialCharge = small.initialCharge - 10;
    small.reserve = 10;
    QCOMPARE(area(small), area(shifted));
}

void TestHourly::fullStorageLosesHarvest()
{
    // What comes in while full is lost: the run's books balance.
    SimulationInputs in = defaultInputs();
    const Hourly::Run run = Hourly::run(in, true);
    double harvested = 0;
    double drawn = 0;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        const double end = i + 1 < run.rows.size() ? run.rows[i + 1].time : run.answers.hours;
        harvested += run.rows[i].harvest * (end - run.rows[i].time) / 1000;
        drawn += run.rows[i].load * (end - run.rows[i].time) / 1000;
    }
    const double start = std::min(in.initialCharge, in.batteryCapacity);
    QVERIFY(std::abs(start + harvested - drawn - run.answers.chargeLostAtFull - run.endCharge) <
            1e-6);
    QVERIFY(run.answers.chargeLostAtFull > 0);
}

void TestHourly::againstFineSteps_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::newRow("default") << defaultInputs();
    QTest::newRow("1 mAh, empty at night") << headline(1);
    SimulationInputs leaky = headline(3);
    leaky.selfDischarge = 30;
    leaky.standbyCurrent = 5;
    QTest::newRow("self-discharge and standby") << leaky;
    SimulationInputs hysteresis = headline(1);
    hysteresis.reserve = 0.2;
    hysteresis.restartCharge = 0.5;
    hysteresis.standbyCurrent = 2;
    QTest::newRow("reserve and restart") << hysteresis;
    SimulationInputs narrow = headline(1);
    narrow.reserve = 0.3;
    narrow.selfDischarge = 10;
    QTest::newRow("intermittent") << narrow;
    SimulationInputs outdoor = defaultInputs();
    outdoor.profileId = ReferenceData::kOutdoorId;
    outdoor.batteryCapacity = 5;
    outdoor.initialCharge = 0;
    outdoor.minimumInputPower = 10;
    QTest::newRow("outdoor, from empty") << outdoor;
}

void TestHourly::againstFineSteps()
{
    QFETCH(SimulationInputs, inputs);
    // A week in one-second steps.
    constexpr int days = 7;
    const FineSteps::Reference reference = FineSteps::run(inputs, days, 1.0 / 3600);
    SimulationInputs week = inputs;
    Hourly::Run run = Hourly::run(week, true);
    // The state at the end of day 7: the first row at that midnight.
    double charge = run.endCharge;
    for (const Hourly::Row &row : run.rows)
        if (row.time >= days * 24) {
            charge = row.charge;
            break;
        }
    const double scale = std::max(inputs.batteryCapacity, 1e-3);
    QVERIFY2(std::abs(charge - reference.charge) < 1e-3 * scale,
             qPrintable(QStringLiteral("%1 against %2").arg(charge).arg(reference.charge)));

    // The first week's time off and lowest charge, from the rows.
    double off = 0;
    double lowest = std::min(inputs.initialCharge, inputs.batteryCapacity);
    for (std::size_t i = 0; i < run.rows.size() && run.rows[i].time < days * 24; ++i) {
        const Hourly::Row &row = run.rows[i];
        const double end = run.rows[i + 1].time;
        const double share = row.application == Hourly::Application::On ? 1
                             : row.application == Hourly::Application::Off
                                 ? 0
                                 : (row.load / 1000 - inputs.standbyCurrent / 1000) /
                                       (EnergyBalance::applicationCurrent(inputs) / 1000);
        off += (1 - share) * (end - row.time);
        lowest = std::min({lowest, row.charge, run.rows[i + 1].charge});
    }
    QVERIFY2(std::abs(off - reference.hoursOff) < 0.01,
             qPrintable(QStringLiteral("%1 h against %2 h").arg(off).arg(reference.hoursOff)));
    QVERIFY(std::abs(lowest - reference.lowest) < 1e-3 * scale);
    QVERIFY(Crossings::hoursAddUp(run.answers));
}

void TestHourly::repeatedDaysAddUp_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::newRow("default") << defaultInputs();
    QTest::newRow("full every day") << headline(2.59);
    QTest::newRow("empty every night") << headline(1);
    SimulationInputs hysteresis = headline(1);
    hysteresis.reserve = 0.2;
    hysteresis.restartCharge = 0.5;
    QTest::newRow("reserve and restart") << hysteresis;
    // Self-discharge: no day repeats; days that meet no bound are taken whole.
    SimulationInputs sinking = defaultInputs();
    sinking.batteryCapacity = 10000;
    sinking.initialCharge = 5000;
    sinking.selfDischarge = 5;
    QTest::newRow("sinking with self-discharge") << sinking;
    SimulationInputs leaky = headline(3);
    leaky.selfDischarge = 20;
    leaky.reserve = 0.5;
    QTest::newRow("self-discharge, full by day, the reserve by night") << leaky;
    SimulationInputs crossing = defaultInputs();
    crossing.batteryCapacity = 30;
    crossing.initialCharge = 30;
    crossing.selfDischarge = 10;
    QTest::newRow("self-discharge through every tenth") << crossing;
    // Full by Friday evening, so that each week from the second on starts as the one before:
    // its days are taken from those a week before, whose light is the same.
    SimulationInputs weekly = headline(2.59);
    weekly.schedule = {{0x1f, 8, 18, 500}};
    QTest::newRow("a week's days taken from the week before") << weekly;
    // Full in October, never in winter: the winter of each later year is taken from the
    // first one, its voltage curving through every tenth of the span.
    SimulationInputs capacitor = defaultInputs();
    capacitor.storageKind = kSupercapacitorStorage;
    capacitor.capacitance = 4.7;
    capacitor.cellArea = 2;
    QTest::newRow("a supercapacitor's winter taken from the year before") << capacitor;
}

// Without rows the run takes a day that repeats the one before from its result; with rows
// it follows every day. Both give the same answers.
void TestHourly::repeatedDaysAddUp()
{
    QFETCH(SimulationInputs, inputs);
    const Hourly::Run fast = Hourly::run(inputs);
    const Hourly::Run full = Hourly::run(inputs, true);
    QCOMPARE(fast.endCharge, full.endCharge);
    QCOMPARE(fast.monthEnds, full.monthEnds);
    const Hourly::Answers &a = fast.answers;
    const Hourly::Answers &b = full.answers;
    auto near = [](double x, double y) { return std::abs(x - y) <= 1e-9 * (1 + std::abs(y)); };
    QCOMPARE(a.hours, b.hours);
    QVERIFY(near(a.hoursOff, b.hoursOff));
    QVERIFY(near(a.availability, b.availability));
    QCOMPARE(a.daysWithOutage, b.daysWithOutage);
    QCOMPARE(a.longestOutage, b.longestOutage);
    QVERIFY(near(a.chargeMissed, b.chargeMissed));
    QVERIFY(near(a.hoursFull, b.hoursFull));
    QVERIFY(near(a.chargeLostAtFull, b.chargeLostAtFull));
    QCOMPARE(a.lowest.value, b.lowest.value);
    QCOMPARE(a.lowest.day, b.lowest.day);
    QCOMPARE(a.lowest.hour, b.lowest.hour);
    for (std::size_t i = 0; i < a.histogram.size(); ++i)
        QVERIFY(near(a.histogram[i], b.histogram[i]));
    QVERIFY(Crossings::hoursAddUp(a));
    QVERIFY(Crossings::hoursAddUp(b));
    QVERIFY(Crossings::hoursAddUp(Hourly::compute(inputs).period.answers));
}

// The two designs that cycle between the reserve and a restart level just above it through
// every lit stretch, which each have thousands of turns; a leaky battery and a leaky
// supercapacitor beside them.
void TestHourly::cyclesAgainstCrossings_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    SimulationInputs tight = defaultInputs();
    tight.consumption = 5000;
    tight.cellArea = 10;
    tight.reserve = 20;
    tight.restartCharge = 20.01;
    tight.initialCharge = 20;
    QTest::newRow("restart 0.01 mAh above the reserve") << tight;
    SimulationInputs leaky = tight;
    leaky.selfDischarge = 20;
    leaky.standbyCurrent = 20;
    leaky.restartCharge = 20.3;
    QTest::newRow("self-discharge and standby") << leaky;
    SimulationInputs capacitor = withSupercapacitor(defaultInputs(), 0.1, 5);
    capacitor.restartVoltage = 3.6;
    capacitor.minimumVoltage = 2.2;
    capacitor.consumption = 2000;
    capacitor.cellArea = 10;
    QTest::newRow("supercapacitor, from 2.2 V to 3.6 V") << capacitor;
    SimulationInputs leakyCapacitor = capacitor;
    leakyCapacitor.leakageCurrent = 15;
    leakyCapacitor.restartVoltage = 2.3;
    QTest::newRow("supercapacitor with leakage") << leakyCapacitor;
}

// Every turn is in the time off, and every hour in the run: against a reference that
// follows each crossing on its own, within 1e-6 of the run's hours.
void TestHourly::cyclesAgainstCrossings()
{
    QFETCH(SimulationInputs, inputs);
    const Crossings::Reference reference =
        Supercapacitor::isUsed(inputs) ? Crossings::capacitor(inputs) : Crossings::battery(inputs);
    QVERIFY2(reference.turns > 1000, qPrintable(QString::number(reference.turns)));
    const double runHours = Crossings::runDays(inputs) * 24.0;
    QVERIFY(std::abs(reference.hours - runHours) < 1e-6 * runHours);
    for (const bool rows : {false, true}) {
        const Hourly::Answers answers = Hourly::run(inputs, rows).answers;
        QCOMPARE(answers.hours, runHours);
        QVERIFY2(std::abs(answers.hoursOff - reference.hoursOff) < 1e-6 * runHours,
                 qPrintable(QStringLiteral("%1 h off against %2 h")
                                .arg(answers.hoursOff, 0, 'f', 4)
                                .arg(reference.hoursOff, 0, 'f', 4)));
        QVERIFY(Crossings::hoursAddUp(answers));
    }
    QVERIFY(Crossings::hoursAddUp(Hourly::compute(inputs).period.answers));
}

void TestHourly::period()
{
    // Self-discharge lets the yearly start sink towards a limit that meets no bound: the
    // period found there repeats.
    SimulationInputs in = defaultInputs();
    in.batteryCapacity = 10000;
    in.initialCharge = 5000;
    in.selfDischarge = 5;
    const Hourly::Result result = Hourly::compute(in);
    QVERIFY(result.period.repeats);
    QVERIFY(std::abs(result.period.answers.hours - 360 * 24) < 1e-9);
    QCOMPARE(result.period.year, -1);
    QVERIFY(result.period.startCharge < 5000);
    QVERIFY(result.runsForever);
    // The default design repeats from the first year on: its lowest is the run's.
    const Hourly::Result fit = Hourly::compute(defaultInputs());
    QVERIFY(fit.period.repeats);
    QVERIFY(fit.period.answers.lowest.value >= fit.run.answers.lowest.value);
}

void TestHourly::margins()
{
    // At the default design the month allows a light about 10 % dimmer; the hour far less
    // at 2.59 mAh and 2.0 cm², where the nights set the size.
    const Sizing::Margins monthly = Sizing::margins(defaultInputs(), Sizing::Resolution::Month);
    QVERIFY(monthly.light && monthly.load);
    SimulationInputs dimmer = defaultInputs();
    dimmer.cellArea *= 1 - *monthly.light / 100;
    QVERIFY(Sizing::meets(dimmer, Sizing::Criterion::RunsForever, Sizing::Resolution::Month));
    dimmer.cellArea = defaultInputs().cellArea * (1 - (*monthly.light + 0.1) / 100);
    QVERIFY(!Sizing::meets(dimmer, Sizing::Criterion::RunsForever, Sizing::Resolution::Month));
    SimulationInputs heavier = defaultInputs();
    heavier.consumption *= 1 + (*monthly.load + 0.1) / 100;
    QVERIFY(!Sizing::meets(heavier, Sizing::Criterion::RunsForever, Sizing::Resolution::Month));

    const Sizing::Margins tight = Sizing::margins(headline(2.59), Sizing::Resolution::Hour);
    QVERIFY(tight.light && tight.load);
    QVERIFY(*tight.load < 1);
    QVERIFY(!Sizing::margins(headline(1), Sizing::Resolution::Hour).light);
}

void TestHourly::refusesTotalSelfDischarge()
{
    SimulationInputs in = defaultInputs();
    QVERIFY(Hourly::refusal(in).isEmpty());
    in.selfDischarge = 100;
    QVERIFY(Hourly::refusal(in).contains(QStringLiteral("100")));
    in.selfDischarge = 99.99;
    QVERIFY(Hourly::refusal(in).isEmpty());
    // 5 % a month compounds back to 5 % over 720 hours.
    QVERIFY(std::abs(std::exp(-*Hourly::decayRate(5) * 720) - 0.95) < 1e-15);
}

// A log of two readings years apart gives its months, but is too long to replay: the limit
// is 210 weeks, and a log of exactly that many days still replays.
void TestHourly::refusesALogTooLongToReplay_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("replayed");
    QTest::newRow("five years") << QByteArray("2020-03-02T08:00,500\n2025-03-02T08:00,500\n")
                                << false;
    // 2022-03-07 08:00 + 1469 days 23 h, the last reading holding its hour: 1470 days.
    QTest::newRow("210 weeks") << QByteArray("2022-03-07T08:00,500\n2026-03-16T07:00,500\n")
                               << true;
    QTest::newRow("210 weeks and a minute")
        << QByteArray("2022-03-07T08:00,500\n2026-03-16T07:01,500\n") << false;
}

void TestHourly::refusesALogTooLongToReplay()
{
    QFETCH(QByteArray, log);
    QFETCH(bool, replayed);
    const LightLogResult read = LightLog::read(log, QStringLiteral("years"));
    QVERIFY2(read.profile, qPrintable(read.error));
    QCOMPARE(read.profile->replay->replayable(), replayed);
    SimulationInputs in = defaultInputs();
    in.customProfile = LightLog::customProfile(*read.profile);
    if (replayed) {
        QVERIFY(Hourly::refusal(in).isEmpty());
        QCOMPARE(read.profile->replay->periodDays, LightLog::kLongestReplayDays);
        QCOMPARE(Hourly::light(in).periodDays, LightLog::kLongestReplayDays);
        return;
    }
    QVERIFY(read.profile->replay->stretches.empty());
    QCOMPARE(Hourly::refusal(in),
             QStringLiteral("the light log spans %1 days, more than the 1470 that are replayed "
                            "hour by hour")
                 .arg(read.profile->replay->periodDays));
    // A schedule in its place runs.
    QString error;
    in.schedule = Schedule::parse("days=mon,from=08:00,to=09:00,lux=500", error);
    QVERIFY(Hourly::refusal(in).isEmpty());
}

// The run keeps a row per stretch: a log whose light changes more often than once a minute
// on average is refused, not replayed in memory without bound.
void TestHourly::refusesALogThatChangesTooOften_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("changesPerDay");
    QTest::newRow("every second for a day") << flickeringDay(1) << 86399;
    // 1464 readings, the last one's hold ending 24 s before the dark of midnight.
    QTest::newRow("every 59 s") << flickeringDay(59) << 1464;
    QTest::newRow("every minute, replayed") << flickeringDay(60) << 1439;
}

void TestHourly::refusesALogThatChangesTooOften()
{
    QFETCH(QByteArray, log);
    QFETCH(int, changesPerDay);
    const LightLogResult read = LightLog::read(log, QStringLiteral("flicker"));
    QVERIFY2(read.profile, qPrintable(read.error));
    const LightLogReplay &replay = *read.profile->replay;
    QCOMPARE(replay.periodDays, 1);
    QCOMPARE(replay.changesPerDay(), double(changesPerDay));
    SimulationInputs in = defaultInputs();
    in.customProfile = LightLog::customProfile(*read.profile);
    if (changesPerDay <= LightLog::kMostChangesPerDay) {
        QVERIFY(Hourly::refusal(in).isEmpty());
        return;
    }
    QCOMPARE(Hourly::refusal(in),
             QStringLiteral("the light log changes its light %1 times a day on average, more "
                            "than the 1440 (one a minute) that are replayed hour by hour")
                 .arg(changesPerDay));
    // The months take its profile as ever.
    QVERIFY(EnergyBalance::compute(in).monthlyHarvest[2] > 0);
}

void TestHourly::csvRows()
{
    const SimulationInputs in = defaultInputs();
    const Hourly::Run run = Hourly::run(in, true);
    const QStringList lines = Hourly::csv(run, in).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The header, the rows and the end row.
    QCOMPARE(lines.size(), int(run.rows.size()) + 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("time_h,")));
    // A row at every midnight, 720 k reading back exactly.
    bool monthStart = false;
    for (const QString &line : lines)
        monthStart = monthStart || line.startsWith(QStringLiteral("720,6,1,Fri,dark,"));
    QVERIFY(monthStart);
}

void TestHourly::csvEndsAtTheRunsEnd_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<QString>("application"); // at the end

    QTest::newRow("battery, the default") << defaultInputs() << "on";
    SimulationInputs empty = defaultInputs();
    empty.profileId = ReferenceData::kIndoorOfficeId;
    empty.technologyId = ReferenceData::kAmorphousSiliconId;
    QTest::newRow("battery, off at the end") << empty << "off";
    SimulationInputs december = headline(20);
    december.startDate = QDate(2016, 12, 24);
    QTest::newRow("December start, a shorter run") << december << "on";
    SimulationInputs capacitor = defaultInputs();
    capacitor.storageKind = kSupercapacitorStorage;
    capacitor.cellArea = 2.3;
    capacitor.capacitance = 1.254;
    QTest::newRow("supercapacitor, off at the end") << capacitor << "off";
    SimulationInputs larger = capacitor;
    larger.capacitance = 20;
    QTest::newRow("supercapacitor") << larger << "on";
    // Light at midnight, so that the end has a harvest.
    SimulationInputs lit = capacitor;
    QString error;
    lit.schedule = Schedule::parse("days=mon-sun,from=00:00,to=24:00,lux=300", error);
    QTest::newRow("supercapacitor, lit day and night") << lit << "intermittent";
    SimulationInputs weekly = defaultInputs();
    weekly.schedule = Schedule::parse("days=mon-fri,from=08:00,to=18:00,lux=20000", error);
    QTest::newRow("schedule") << weekly << "on";
}

// The CSV's last line is the state that the run ends in, at the chart's last point; every
// row before it is as the run has it.
void TestHourly::csvEndsAtTheRunsEnd()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(QString, application);
    const Hourly::Run run = Hourly::run(inputs, true);
    QVERIFY(!run.rows.empty());
    const QStringList lines = Hourly::csv(run, inputs).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), int(run.rows.size()) + 2);
    const QStringList last = lines.back().split(QLatin1Char(','));
    const QStringList before = lines[lines.size() - 2].split(QLatin1Char(','));
    QCOMPARE(last.size(), 9);
    QCOMPARE(before.size(), 9);
    auto number = [](double value) {
        return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    };

    // The midnight that closes month index 35, which opens the day after it.
    const Hourly::Row &lastRow = run.rows.back();
    QCOMPARE(before[0], number(lastRow.time));
    QCOMPARE(lastRow.monthIndex, 35);
    QCOMPARE(lastRow.day, 30);
    QCOMPARE(last[0], number(run.answers.hours));
    QCOMPARE(run.answers.hours, (int(kTrajectoryMonths) - inputs.startDate.month() - 1) * 720.0);
    QCOMPARE(last[1], QStringLiteral("36"));
    QCOMPARE(last[2], QStringLiteral("1"));
    QCOMPARE(last[3],
             QString::fromLatin1(Hourly::weekdayKey(
                 Hourly::dayZero(inputs).addDays(qint64(run.answers.hours / 24)).dayOfWeek())));

    // The charge the run ends with: its last month end, and the charts' last point.
    QCOMPARE(last[7], number(run.endCharge));
    QVERIFY(run.endCharge == run.monthEnds.back());
    const HourlyDays::Point chartEnd =
        HourlyDays::weekPoints(run, HourlyDays::weekCount(run) - 1).back();
    QVERIFY(chartEnd.time == run.answers.hours);
    QVERIFY(chartEnd.charge == run.endCharge);

    // The last stretch's light, load and application carried to the end, the harvest at the
    // end's level: a battery's as in the stretch, a supercapacitor's power at its voltage.
    QCOMPARE(last[4], before[4]);
    QCOMPARE(last[6], before[6]);
    QCOMPARE(last[8], application);
    QCOMPARE(last[8], before[8]);
    QCOMPARE(run.endOn, application != QStringLiteral("off"));
    const double harvest = last[5].toDouble();
    if (inputs.storageKind == kSupercapacitorStorage)
        QVERIFY2(std::abs(harvest * run.endCharge - lastRow.harvest * lastRow.charge) <=
                     1e-12 * lastRow.harvest * lastRow.charge,
                 qPrintable(last[5]));
    else
        QCOMPARE(last[5], before[5]);
}

void TestHourly::scheduleText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("working days") << "days=mon-fri,from=08:00,to=18:00,lux=500"
                                  << "";
    QTest::newRow("two rules, across the week's end")
        << "days=mon-fri,from=08:00,to=18:00,lux=500;days=sat-sun,from=00:00,to=24:00,lux=20"
        << "";
    QTest::newRow("no such day") << "days=mon-fry,from=08:00,to=18:00,lux=500"
                                 << "rule 1: give days=mon-fri (a day or a range of days), "
                                    "from=HH:MM, to=HH:MM (00:00 to 24:00) and lux=N (from 0)";
    QTest::newRow("after midnight") << "days=mon,from=08:00,to=24:01,lux=5"
                                    << "rule 1: give days=mon-fri (a day or a range of days), "
                                       "from=HH:MM, to=HH:MM (00:00 to 24:00) and lux=N (from 0)";
    QTest::newRow("backwards") << "days=mon,from=08:00,to=18:00,lux=5;days=tue,from=10:00,to="
                                  "09:00,lux=5"
                               << "rule 2: give a time to after the time from";
    QTest::newRow("unknown member") << "days=mon,from=08:00,to=18:00,lx=5"
                                    << "rule 1: 'lx' is no member: give days, from, to and lux";
}

void TestHourly::scheduleText()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString why;
    const std::vector<ScheduleRule> rules = Schedule::parse(text, why);
    QCOMPARE(why, error);
    QCOMPARE(rules.empty(), !error.isEmpty());
    if (rules.empty())
        return;
    QCOMPARE(rules[0].days, 0x1f);
    QCOMPARE(rules[0].from, 8.0);
    QCOMPARE(rules[0].to, 18.0);
    QCOMPARE(rules[0].lux, 500.0);
    if (rules.size() > 1)
        QCOMPARE(rules[1].days, 0x60);
}

void TestHourly::scheduleLayout()
{
    // A bright hour over the working day: the later rule wins where they overlap.
    QString error;
    const std::vector<ScheduleRule> rules = Schedule::parse(
        "days=mon-fri,from=08:00,to=18:00,lux=500;days=mon-fri,from=12:00,to=13:00,lux=5000",
        error);
    const std::vector<Hourly::Stretch> monday = Schedule::dayLayout(rules, 1);
    const std::vector<std::tuple<double, double, int>> expected{{0, 8, Hourly::kDark},
                                                                {8, 12, kNormal},
                                                                {12, 13, kGood},
                                                                {13, 18, kNormal},
                                                                {18, 24, Hourly::kDark}};
    QCOMPARE(monday.size(), expected.size());
    for (std::size_t i = 0; i < monday.size(); ++i) {
        QCOMPARE(monday[i].begin, std::get<0>(expected[i]));
        QCOMPARE(monday[i].end, std::get<1>(expected[i]));
        QCOMPARE(monday[i].category, std::get<2>(expected[i]));
    }
    QCOMPARE(Schedule::dayLayout(rules, 6).size(), std::size_t(1));
    QCOMPARE(Schedule::dayLayout(rules, 6).front().category, Hourly::kDark);
    // The month takes 720 h × the week's share: 45 h of Normal and 5 of Good in 168.
    const IlluminationProfile hours = Schedule::profile(rules);
    for (const CategoryValues &month : hours) {
        QVERIFY(std::abs(month[kNormal] - 720.0 * 45 / 168) < 1e-9);
        QVERIFY(std::abs(month[kGood] - 720.0 * 5 / 168) < 1e-9);
        QCOMPARE(month[kLow] + month[kSunny], 0.0);
    }
    SimulationInputs in = defaultInputs();
    in.schedule = rules;
    QVERIFY(EnergyBalance::profileHours(in) == hours);
}

void TestHourly::weekdaysLowestOnMondayMorning()
{
    // Sunlight on working days fills the battery by Friday; the weekend drains it until the
    // light comes back on Monday at 08:00.
    QString error;
    SimulationInputs in = defaultInputs();
    in.schedule = Schedule::parse("days=mon-fri,from=08:00,to=18:00,lux=20000", error);
    const Hourly::Result result = Hourly::compute(in);
    QVERIFY(result.runsForever);
    QVERIFY(result.period.repeats);
    QVERIFY(std::abs(result.period.answers.hours - 7 * 24) < 1e-9);
    QCOMPARE(result.period.answers.lowest.weekday, 1);
    QCOMPARE(result.period.answers.lowest.hour, 8.0);
    // From Friday 18:00 to Monday 08:00 at 130 µA: 62 h below full.
    QVERIFY(std::abs(result.period.answers.lowest.value - (220 - 62 * 0.130)) < 1e-9);
}

void TestHourly::replayAgainstMinuteSteps_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<int>("periodDays");
    // Daylight from 07:00 to 19:00, brightest at noon; lamps at 300 lux in the evening.
    const auto office = [](int minute) {
        const int clock = minute % 1440;
        if (clock >= 7 * 60 && clock < 19 * 60)
            return 200 + 30000 * std::sin(M_PI * (clock - 420) / 720.0);
        return clock >= 19 * 60 && clock < 22 * 60 ? 300.0 : 2.0;
    };
    // 3.5 days from 20:00, so its last 20 hours wrap round to before the start; a gap of
    // four hours on the second day.
    QTest::newRow("3.5 days from 20:00, a gap: 4 days by time of day")
        << quarterHourLog(QDateTime(QDate(2026, 3, 2), QTime(20, 0)), int(3.5 * 1440) - 15, office,
                          1440 + 600, 1440 + 840)
        << 4;
    // 10 days from a Thursday, dark at the weekend: two weeks by weekday.
    const auto weekdays = [office](int minute) {
        const int day = minute / 1440; // 0 = Thursday
        return day % 7 == 2 || day % 7 == 3 ? 0.0 : office(minute);
    };
    QTest::newRow("10 days from a Thursday: 14 days by weekday")
        << quarterHourLog(QDateTime(QDate(2026, 3, 5), QTime(9, 30)), 10 * 1440 - 15, weekdays, -1,
                          -1)
        << 14;
}

void TestHourly::replayAgainstMinuteSteps()
{
    QFETCH(QByteArray, log);
    QFETCH(int, periodDays);
    const LightLogResult read = LightLog::read(log, QStringLiteral("office"));
    QVERIFY2(read.profile, qPrintable(read.error));
    SimulationInputs in = defaultInputs();
    in.customProfile = LightLog::customProfile(*read.profile);
    // Five dark days in the 14 of the second log: 15.6 mAh.
    in.batteryCapacity = 30;
    in.initialCharge = 20;
    in.cellArea = 10;
    // The months take the binned profile: the replay leaves them as they are, to the bit.
    SimulationInputs binned = in;
    binned.customProfile->log.reset();
    const SimulationResult withLog = EnergyBalance::compute(in);
    const SimulationResult without = EnergyBalance::compute(binned);
    QVERIFY(std::memcmp(&withLog.chargeTrajectory, &without.chargeTrajectory,
                        sizeof withLog.chargeTrajectory) == 0);
    QVERIFY(std::memcmp(&withLog.monthlyHarvest, &without.monthlyHarvest,
                        sizeof withLog.monthlyHarvest) == 0);
    QCOMPARE(QString::fromLatin1(Hourly::light(binned).source), QStringLiteral("profile"));

    const MinuteReference reference = minuteByMinute(in, log);
    QCOMPARE(reference.periodDays, periodDays);
    // Full at times and never empty: what the comparison covers is the light.
    QVERIFY(reference.lowest > 0.5);
    QVERIFY(reference.lowest < in.initialCharge);

    const Hourly::Result result = Hourly::compute(in);
    QCOMPARE(result.light.periodDays, periodDays);
    QCOMPARE(QString::fromLatin1(result.light.source), QStringLiteral("log"));
    QCOMPARE(QString::fromLatin1(result.light.alignedBy),
             periodDays % 7 == 0 ? QStringLiteral("weekday") : QStringLiteral("time of day"));
    QCOMPARE(result.run.monthEnds.size(), reference.monthEnds.size());
    for (std::size_t i = 0; i < reference.monthEnds.size(); ++i)
        QVERIFY2(std::abs(result.run.monthEnds[i] - reference.monthEnds[i]) < 1e-9,
                 qPrintable(QStringLiteral("month end %1: %2 against %3")
                                .arg(i)
                                .arg(result.run.monthEnds[i], 0, 'g', 17)
                                .arg(reference.monthEnds[i], 0, 'g', 17)));
    QVERIFY(std::abs(result.run.answers.lowest.value - reference.lowest) < 1e-9);
    QCOMPARE(result.run.answers.hoursOff, 0.0);
    QVERIFY(result.run.answers.hoursFull > 0);
    // The repeating period is the log's.
    QVERIFY(result.period.repeats);
    QCOMPARE(result.period.answers.hours, periodDays * 24.0);
    QVERIFY(Crossings::hoursAddUp(result.run.answers));
    QVERIFY(Crossings::hoursAddUp(result.period.answers));
}

// A log of one day repeats daily; a charge that climbs by a little each day is followed for
// as many days as the years of a profile, not for as many periods.
void TestHourly::shortPeriodFollowedForYears()
{
    QByteArray log = "timestamp,lux\n";
    for (int h = 0; h < 24; ++h)
        log += QStringLiteral("2026-03-02T%1:00,%2\n")
                   .arg(h, 2, 10, QLatin1Char('0'))
                   .arg(h >= 8 && h < 18 ? 5000 : 0)
                   .toLatin1();
    const LightLogResult read = LightLog::read(log, QStringLiteral("day"));
    QVERIFY2(read.profile, qPrintable(read.error));
    SimulationInputs in = defaultInputs();
    in.customProfile = LightLog::customProfile(*read.profile);
    in.initialCharge = 2; // through the first night
    in.cellArea = 1;
    // Ten hours of Good light a day bring 1 mAh more than the day's 3.12 mAh.
    const double good = EnergyBalance::categoryCurrents(in)[kGood] / 1000; // mA per cm²
    const double net = 1;
    in.cellArea = (24 * 0.130 + net) / (10 * good);
    const Hourly::Result result = Hourly::compute(in);
    QCOMPARE(result.light.periodDays, 1);
    QVERIFY(result.runsForever);
    QVERIFY(result.period.repeats);
    QVERIFY2(result.period.year > Hourly::kMostYears,
             qPrintable(QString::number(result.period.year)));
    // The charge at midnight climbs by `net` a day; a day's highest, at 18:00, stands
    // `rise` above its midnight (8 dark hours, then 10 of Good light). The first day that
    // meets the capacity there ends as every later one: the day after it repeats.
    const double rise = 10 * (good * in.cellArea - 0.130) - 8 * 0.130;
    const int full = int(std::ceil((in.batteryCapacity - rise - in.initialCharge) / net));
    QCOMPARE(result.period.year, full + 1);
}

QTEST_APPLESS_MAIN(TestHourly)
#include "tst_hourly.moc"
