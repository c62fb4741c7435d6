#pragma once

// The one search behind every "smallest value that will do" of the model: on a number
// input's grid (whole multiples of its last decimal) within its range, for a condition
// that once true stays true as the value grows. A bisection finds the exact grid value in
// about 25 tests of the condition. Sizing and the endurance areas both search with it.

#include "scenario.h"

#include <cmath>
#include <optional>

namespace GridSearch {

// 10^decimals, built by multiplication so that it is exact.
inline double scale(const Scenario::NumberInput &input)
{
    double scale = 1;
    for (int i = 0; i < input.range.decimals; ++i)
        scale *= 10;
    return scale;
}

// Grid point k: k / 100 for two decimals is the double nearest to the two-decimal value,
// the same double that parsing its text gives.
inline double value(const Scenario::NumberInput &input, long k)
{
    return double(k) / scale(input);
}

// The smallest whole number in [low, high] for which holds(k) is true, or nothing when not
// even holds(high) is. Pictures search their sizes with it too.
template <typename Holds> std::optional<long> smallestIndex(long low, long high, Holds holds)
{
    if (holds(low))
        return low;
    if (low >= high || !holds(high))
        return std::nullopt;
    // The condition fails at low and holds at high.
    while (high - low > 1) {
        const long middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle;
    }
    return high;
}

// The smallest grid value of `input` within its range for which holds(value) is true, or
// nothing when not even the range's maximum does.
template <typename Holds>
std::optional<double> smallest(const Scenario::NumberInput &input, Holds holds)
{
    const double s = scale(input);
    const std::optional<long> k =
        smallestIndex(std::lround(input.range.minimum * s), std::lround(input.range.maximum * s),
                      [&](long index) { return holds(value(input, index)); });
    return k ? std::optional<double>(value(input, *k)) : std::nullopt;
}

} // namespace GridSearch
