/*
 * Cuts a finished run's rows into days and weeks counted from 0, keeping no state. The week
 * functions take the run's length from dayCount, or from the same answers.hours, so they agree on
 * its end. Ranges and points come from run.rows: without rows the ranges stay zero and the points
 * empty.
 */
#include "hourly_days.h"

#include <algorithm>
#include <cmath>

namespace HourlyDays {

int dayCount(const Hourly::Run &run)
{
    // Rounded, since truncating would lose a day to a sum a hair short: 239.9999 h is 10 days.
    return int(std::lround(run.answers.hours / Hourly::kHoursPerDay));
}

std::vector<Range> dailyRanges(const Hourly::Run &run)
{
    const int days = dayCount(run);
    std::vector<Range> ranges(std::size_t(std::max(days, 0)));
    std::vector<bool> seen(ranges.size(), false);
    auto note = [&](int day, double charge) {
        if (day < 0 || day >= days)
            return;
        Range &range = ranges[std::size_t(day)];
        // The first charge replaces the zeros, which would otherwise stay as the lowest.
        if (!seen[std::size_t(day)]) {
            range = {charge, charge};
            seen[std::size_t(day)] = true;
        }
        range.lowest = std::min(range.lowest, charge);
        range.highest = std::max(range.highest, charge);
    };
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        const Hourly::Row &row = run.rows[i];
        const int day = int(std::floor(row.time / Hourly::kHoursPerDay));
        note(day, row.charge);
        // A stretch ends with the next row's charge, or the run's: in this day, or at the
        // midnight that closes it.
        const double next = i + 1 < run.rows.size() ? run.rows[i + 1].charge : run.endCharge;
        note(day, next);
    }
    return ranges;
}

int weekCount(const Hourly::Run &run)
{
    // Rounds up: 30 days give 36 / 7 = 5 weeks, the last of two days.
    return (dayCount(run) + kDaysPerWeek - 1) / kDaysPerWeek;
}

int worstWeek(const Hourly::Run &run)
{
    // A lowest charge at the closing midnight of 210 days would give week 30; the clamp keeps it
    // in week 29, the last.
    return std::clamp(run.answers.lowest.day / kDaysPerWeek, 0, std::max(weekCount(run) - 1, 0));
}

Dates weekDates(const SimulationInputs &inputs, const Hourly::Run &run, int week)
{
    const QDate zero = Hourly::dayZero(inputs);
    const int first = week * kDaysPerWeek;
    const int last = std::min(first + kDaysPerWeek, dayCount(run)) - 1;
    return {zero.addDays(first), zero.addDays(std::max(first, last))};
}

std::vector<Point> weekPoints(const Hourly::Run &run, int week)
{
    const double begin = week * kHoursPerWeek;
    const double end = std::min(begin + kHoursPerWeek, run.answers.hours);
    std::vector<Point> points;
    // The binary search relies on rows in ascending time.
    const auto first =
        std::lower_bound(run.rows.begin(), run.rows.end(), begin,
                         [](const Hourly::Row &row, double time) { return row.time < time; });
    for (auto row = first; row != run.rows.end() && row->time < end; ++row)
        points.push_back({row->time, row->charge, row->harvest});
    if (points.empty())
        return points;
    // The row where the loop stopped; its charge closes the week.
    const auto next = first + std::ptrdiff_t(points.size());
    points.push_back(
        {end, next != run.rows.end() ? next->charge : run.endCharge, points.back().harvest});
    return points;
}

} // namespace HourlyDays
