#pragma once

// A weekly light schedule: rules of days, a time of day from and to, and an illuminance,
// repeated every week; a later rule overrides an earlier one where they overlap, and time
// that no rule covers is dark. The hour-by-hour run lays out each weekday from it; the
// monthly computation takes a profile of 720 h × its share of each category in every month.
// Illuminance maps to a category as a light log's readings do (LightLog::categoryOf).

#include "hourly.h"

#include <QString>

#include <vector>

namespace Schedule {

// The stretches of weekday `weekday` (1 = Monday ... 7 = Sunday), from midnight to midnight.
std::vector<Hourly::Stretch> dayLayout(const std::vector<ScheduleRule> &rules, int weekday);

// The hours of a 30-day month in each category, the same for every month.
IlluminationProfile profile(const std::vector<ScheduleRule> &rules);

// "days=mon-fri,from=08:00,to=18:00,lux=500[;...]": days a day ("mon") or a range of days
// ("mon-fri", "sat-sun", also across the week's end: "fri-mon"); from and to HH:MM from 00:00
// to 24:00, to after from; lux a number from 0. The rules, or why not in `error`.
std::vector<ScheduleRule> parse(const QString &text, QString &error);

// The parts of a rule as text, both ways, as the command line and scenario files write
// them: days as a mask (bit 0 Monday; 0 for no day or range of days) and times of day as
// hours (-1 for no time HH:MM from 00:00 to 24:00).
int daysFromText(const QString &text);
double hoursFromText(const QString &text);
// "mon", "mon-fri", "fri-mon", "mon-sun" for a run of days; nothing for a mask of more runs.
QString daysText(int days);
QString timeText(double hours); // "08:30"
// The runs of days of a mask, each as a mask, in week order from Monday.
std::vector<int> dayRuns(int days);

} // namespace Schedule
