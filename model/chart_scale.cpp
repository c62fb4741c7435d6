#include "chart_scale.h"

#include <climits>
#include <cmath>

namespace ChartScale {

int boundAbove(double value, int step)
{
    // With no step there is nothing to count, and 0 / 0 would make the bound NaN, whose
    // conversion to int is undefined.
    if (step == 0)
        return 0;
    if (!std::isfinite(value))
        value = 0;
    const double bound = step * std::trunc(value / step) + step;
    if (bound >= double(INT_MAX))
        return INT_MAX;
    if (bound <= double(INT_MIN))
        return INT_MIN;
    return int(bound);
}

int harvestUpper(const MonthlyValues &monthlyHarvest)
{
    // A value that is not a number never wins the comparison.
    double hi = 0;
    for (double v : monthlyHarvest)
        if (v > hi)
            hi = v;
    return boundAbove(hi, 10);
}

int netBound(const MonthlyValues &monthlyNet)
{
    double lo = 0;
    double hi = 0;
    for (double v : monthlyNet) {
        if (lo > v)
            lo = v;
        if (v > hi)
            hi = v;
    }
    const double m = -lo > hi ? std::fabs(std::trunc(lo)) : hi;
    return boundAbove(m, 10);
}

int trajectoryUpper(double batteryCapacity)
{
    return boundAbove(batteryCapacity > 0 ? batteryCapacity : 0, 20);
}

} // namespace ChartScale
