/*
 * Treats the twelve nets as a ring, adds up each run of negative months from its first month and
 * keeps the one with the largest drain.
 */
#include "deficit.h"

#include <algorithm>
#include <numeric>

namespace Deficit {

DeficitRun deepestRun(const MonthlyValues &monthlyNet)
{
    constexpr int months = int(kMonthCount);
    const auto inDeficit = [&](int month) { return monthlyNet[std::size_t(month % months)] < 0; };
    DeficitRun deepest;
    // With every month in deficit no month could count as the start of a run, and the loop below
    // would report none.
    if (std::all_of(monthlyNet.begin(), monthlyNet.end(), [](double net) { return net < 0; })) {
        deepest.firstMonth = 0;
        deepest.length = months;
        deepest.drain = -std::accumulate(monthlyNet.begin(), monthlyNet.end(), 0.0);
        return deepest;
    }
    // Some month has no deficit, so every run ends within a year of its start.
    for (int first = 0; first < months; ++first) {
        // A run starts where the month before has no deficit; adding 11 reaches that month without
        // a negative index. A deficit from November to January starts at 10 and is followed
        // through index 12, which is January again.
        if (!inDeficit(first) || inDeficit(first + months - 1))
            continue;
        DeficitRun run{first, 0, 0};
        for (int month = first; inDeficit(month); ++month) {
            run.drain -= monthlyNet[std::size_t(month % months)];
            ++run.length;
        }
        // Strictly greater, so the earliest of equal runs stays.
        if (run.drain > deepest.drain)
            deepest = run;
    }
    return deepest;
}

} // namespace Deficit
