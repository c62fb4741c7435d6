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

} // namespace Schedule
