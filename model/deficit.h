#pragma once

// The darkest stretch of the year: the run of consecutive months in deficit that drains the
// battery most, taken round the year so that a winter spans December and January. A battery
// that starts the run with at least that charge carries the device through it. Read off the
// twelve monthly nets of one SimulationResult; nothing here keeps state or fails.

#include "energy_balance.h"

struct DeficitRun
{
    int firstMonth = -1; // 0 = January; -1 when no month is in deficit
    int length = 0;      // months, 0 to 12
    double drain = 0;    // mAh, the deficits of the run added, 0 or more

    bool exists() const { return length > 0; }
};

namespace Deficit {

// A month is in deficit when its net is below 0. Of several runs that drain the same, the
// one that starts earliest in the calendar counts; when every month is in deficit the run
// is the whole year from January.
DeficitRun deepestRun(const MonthlyValues &monthlyNet);

} // namespace Deficit
