// Inputs at and beyond the bounds of the vocabulary and of scenario files, timed with plain
// timers (medians of a few runs): a weekly schedule of Scenario::kMostScheduleRules
// overlapping rules, laid out, computed by the month, run hour by hour and assessed as the
// window's Sizing tab does; the same for 2.5 times as many rules, which only the model takes,
// to show how the time grows (n log n: about 2.5 to 3 times, where n squared gave 6.25); and
// scenario files of 40,000 and 80,000 members in one object, refused by their bound, beside
// the largest load a file holds, read. The goal: a schedule at the bound assessed in under
// a second, and a file of any shape read or refused in under 0.1 s.

#include "assessment.h"
#include "energy_balance.h"
#include "hourly.h"
#include "scenario.h"
#include "scenario_file.h"
#include "schedule.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double medianMs(const std::function<void()> &work, int runs = 5)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Rules that begin a minute apart on working days and overlap to midnight, each with its
// own light: every rule cuts the day, and each piece is covered by many of them.
std::vector<ScheduleRule> overlappingRules(int count)
{
    std::vector<ScheduleRule> rules;
    for (int i = 0; i < count; ++i)
        rules.push_back({0x1f, (i % 1440) / 60.0, 24, 5.0 + 7 * i});
    return rules;
}

struct ScheduleTimes
{
    double layout, month, hour, sizing;
};

ScheduleTimes timeSchedule(int count)
{
    SimulationInputs inputs = Scenario::defaultInputs();
    inputs.schedule = overlappingRules(count);
    ScheduleTimes t{};
    t.layout = medianMs([&] { (void)Schedule::profile(inputs.schedule); });
    t.month = medianMs([&] { (void)EnergyBalance::compute(inputs); });
    t.hour = medianMs([&] { (void)Hourly::run(inputs); });
    t.sizing =
        medianMs([&] { (void)assess(inputs, Assessment::windowScope(inputs, true, false)); }, 3);
    return t;
}

QByteArray membersFile(int count)
{
    QByteArray members;
    for (int i = 0; i < count; ++i)
        members += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
    return R"({"format": "pellix-scenario", "version": 1, "inputs": {)" + members + "}}";
}

} // namespace

int main()
{
    std::printf("Schedules (ms, medians)   rules  layout  month  hour  Sizing tab\n");
    const int bound = Scenario::kMostScheduleRules;
    const ScheduleTimes atBound = timeSchedule(bound);
    const ScheduleTimes beyond = timeSchedule(bound * 5 / 2);
    for (const auto &[count, t] : {std::pair{bound, atBound}, std::pair{bound * 5 / 2, beyond}})
        std::printf("                          %5d  %6.2f  %5.2f  %4.2f  %10.1f\n", count, t.layout,
                    t.month, t.hour, t.sizing);
    std::printf("  ratio %d / %d rules: layout %.2f, Sizing tab %.2f (n squared: 6.25)\n",
                bound * 5 / 2, bound, beyond.layout / atBound.layout,
                beyond.sizing / atBound.sizing);

    std::printf("Scenario files (ms, medians)          bytes   read\n");
    for (const int count : {40000, 80000}) {
        const QByteArray file = membersFile(count);
        const double ms = medianMs([&] { (void)ScenarioFile::read(file); });
        std::printf("  %5d members in one object  %9lld  %6.2f  %s\n", count,
                    static_cast<long long>(file.size()), ms,
                    qPrintable(ScenarioFile::read(file).error().left(60)));
    }
    // The largest load that a file holds, indented as this program writes it.
    SimulationInputs load = Scenario::defaultInputs();
    load.load.assign(1, {QString(), 1, 1});
    const qint64 one = ScenarioFile::write(load).size();
    load.load.assign(2, {QString(), 1, 1});
    const qint64 perState = ScenarioFile::write(load).size() - one;
    load.load.assign(std::size_t(1 + (ScenarioFile::kLargestFile - one) / perState),
                     {QString(), 1, 1});
    const QByteArray largest = ScenarioFile::write(load);
    const double ms = medianMs([&] { (void)ScenarioFile::read(largest); });
    std::printf("  a load of %zu states          %9lld  %6.2f  %s\n", load.load.size(),
                static_cast<long long>(largest.size()), ms,
                ScenarioFile::read(largest).inputs ? "read" : "refused");
    return 0;
}
