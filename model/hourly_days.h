#pragma once

// The hour-by-hour run cut into days and weeks, as its charts show it: each day's lowest
// and highest charge, the weeks of the run and the week that holds its lowest charge. The
// charge between two rows of the run follows one exact solution with constant currents,
// which never turns, so a day's extremes are among the charges at its rows and at its end.

#include "hourly.h"

#include <QDate>

#include <vector>

namespace HourlyDays {

constexpr int kDaysPerWeek = 7;
constexpr double kHoursPerWeek = kDaysPerWeek * Hourly::kHoursPerDay;

struct Range
{
    double lowest = 0;
    double highest = 0;
};

// Days from day 0 to the end of the run.
int dayCount(const Hourly::Run &run);
// One range per day of the run; the run needs its rows.
std::vector<Range> dailyRanges(const Hourly::Run &run);

// Weeks of seven days from day 0, the last one possibly shorter.
int weekCount(const Hourly::Run &run);
// The week that holds the run's lowest charge.
int worstWeek(const Hourly::Run &run);

// The calendar days a week spans (its first and last day within the run).
struct Dates
{
    QDate first;
    QDate last;
};
Dates weekDates(const SimulationInputs &inputs, const Hourly::Run &run, int week);

// The charge through a week: a point at every row of it (each midnight has one) and one at
// its end, each with the harvest from it to the next point.
struct Point
{
    double time = 0; // h since day 0
    double charge = 0;
    double harvest = 0; // µA
};
std::vector<Point> weekPoints(const Hourly::Run &run, int week);

} // namespace HourlyDays
