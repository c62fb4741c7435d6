#pragma once

// A duty-cycled load: the states an application runs through in one repeating period
// (sleep, measure, send), each a current drawn for a duration. What matters to the battery
// is its average current, Σ(current × duration) / Σ duration, which takes the place of a
// single average consumption.

#include <QString>

#include <optional>
#include <vector>

struct LoadState
{
    QString name;       // free text, may be empty
    double current = 0; // µA, from 0
    double seconds = 0; // s, above 0
};

namespace Load {

// Whether a single value may stand in a state; the front ends phrase their own messages.
bool isValidCurrent(double microamperes);
bool isValidDuration(double seconds);

// Why these states make no load, naming the first bad state by its number from 1
// ("state 2: ..."), or an empty string.
QString check(const std::vector<LoadState> &states);

// The average current of a load that check() accepts, µA; otherwise nothing, with the
// reason in *error when it is given.
std::optional<double> averageCurrent(const std::vector<LoadState> &states,
                                     QString *error = nullptr);

} // namespace Load
