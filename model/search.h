#pragma once

// The smallest whole number in a range at which a condition holds, for a condition that,
// once it holds, holds for every larger number too: a bisection of about log2(high - low)
// tests. For the grid values of sizing and for the sizes of pictures.

#include <optional>

namespace Search {

// Nothing when the condition does not hold even at high.
template <typename Holds> std::optional<long> smallest(long low, long high, Holds holds)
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

} // namespace Search
