/*
 * Computes the answers about one design from a single set of inputs, so that the balance, the
 * summary, the verdict and the optional parts agree with each other. The balance comes first
 * because the summary and the verdict are read from it. A scope, built here for the window or for
 * a report, decides which optional parts are computed; the others stay empty or at their defaults.
 */
#include "assessment.h"

#include "supercapacitor.h"

QString DesignAssessment::verdictText() const
{
    return DesignFigures::verdictText(inputs, verdict);
}

namespace Assessment {

Scope windowScope(const SimulationInputs &inputs, bool sizingShown, bool hourlyShown)
{
    Scope scope;
    scope.sizing = sizingShown;
    if (sizingShown)
        scope.map = Endurance::mapRangesAround(inputs);
    scope.margins = sizingShown;
    scope.hourlyMargins = sizingShown;
    scope.hourly = hourlyShown;
    return scope;
}

Scope reportScope()
{
    // The sizing figures stay on by the scope's default, and the map stays unset.
    Scope scope;
    scope.margins = true;
    scope.hourly = true;
    scope.hourlyMargins = true;
    return scope;
}

} // namespace Assessment

DesignAssessment assess(const SimulationInputs &given, const Assessment::Scope &scope)
{
    // By the month a supercapacitor is the battery of its usable charge.
    const SimulationInputs inputs = Supercapacitor::monthlyBattery(given);
    DesignAssessment a;
    a.inputs = inputs;
    a.result = EnergyBalance::compute(inputs);
    a.summary = Summary::summarize(inputs, a.result);
    a.verdict = Endurance::assess(inputs, a.result);
    if (scope.sizing)
        a.sizing = SizingFigures::of(inputs);
    if (scope.map)
        a.map = Endurance::feasibilityMap(inputs, *scope.map);
    if (scope.margins)
        a.margins = Sizing::margins(inputs, Sizing::Resolution::Month);
    if (scope.hourly || scope.hourlyMargins) {
        // Set even when the run is refused, so that the reason reaches whoever shows the
        // assessment; result and margins then stay empty. With only the margins asked for, there
        // is no result either.
        HourlyAssessment &hourly = a.hourly.emplace();
        hourly.refusal = Hourly::refusal(inputs);
        if (hourly.refusal.isEmpty()) {
            if (scope.hourly)
                hourly.result = Hourly::compute(inputs, true);
            if (scope.hourlyMargins)
                hourly.margins = Sizing::margins(inputs, Sizing::Resolution::Hour);
        }
    }
    return a;
}
