#include "load.h"

#include "scenario.h"

#include <cmath>

namespace {

// By number only: a name is free text and could break the one line of a message.
QString stateLabel(std::size_t index)
{
    return QStringLiteral("state %1").arg(QString::number(index + 1));
}

struct Sums
{
    double charge = 0;  // µA·s
    double seconds = 0; // s
};

Sums sums(const std::vector<LoadState> &states)
{
    Sums s;
    for (const LoadState &state : states) {
        s.charge += state.current * state.seconds;
        s.seconds += state.seconds;
    }
    return s;
}

} // namespace

namespace Load {

bool isValidCurrent(double microamperes)
{
    return microamperes >= 0 && microamperes <= Scenario::kLargestLoadCurrent;
}

bool isValidDuration(double seconds)
{
    return std::isfinite(seconds) && seconds > 0;
}

QString check(const std::vector<LoadState> &states)
{
    if (states.empty())
        return QStringLiteral("no state: a load needs at least one");
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!isValidCurrent(states[i].current)) {
            return QStringLiteral("%1: the current must be a number from 0 to %2 µA, not %3")
                .arg(stateLabel(i), Scenario::plainNumber(Scenario::kLargestLoadCurrent),
                     QString::number(states[i].current));
        }
        if (!isValidDuration(states[i].seconds)) {
            return QStringLiteral("%1: the duration must be a number above 0 s, not %2")
                .arg(stateLabel(i), QString::number(states[i].seconds));
        }
    }
    // Each state is fine, but huge ones can still overflow the sums.
    const Sums s = sums(states);
    if (!std::isfinite(s.charge) || !std::isfinite(s.seconds))
        return QStringLiteral("the currents and durations are too large to average");
    return {};
}

std::optional<double> averageCurrent(const std::vector<LoadState> &states, QString *error)
{
    const QString problem = check(states);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    const Sums s = sums(states);
    return s.charge / s.seconds;
}

} // namespace Load
