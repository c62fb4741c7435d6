#pragma once

// Everything the front ends show about one design, computed once: the result of
// EnergyBalance::compute, its summary, the verdict with the twelve months repeated for ever,
// the sizing figures and, when asked for, the feasibility map around the design, the margins
// and the hour-by-hour answers. The window, its report and pellix-sim only display this
// value; DesignFigures words it.

#include "designfigures.h"
#include "endurance.h"
#include "hourly.h"
#include "sizing.h"
#include "summary.h"

#include <optional>

// The design followed hour by hour (Hourly), or why it cannot be.
struct HourlyAssessment
{
    QString refusal;                      // Hourly::refusal; empty where it runs
    std::optional<Hourly::Result> result; // with the rows of the run; none where refused
    // By the hourly criterion; only where they were asked for.
    Sizing::Margins margins;

    // Whether the answers were asked for: the result, or the refusal that stands for them.
    bool answered() const { return result || !refusal.isEmpty(); }
};

struct DesignAssessment
{
    SimulationInputs inputs;
    SimulationResult result;
    SimulationSummary summary;
    Endurance::Verdict verdict;
    // The smallest cell area and capacity that run for ever, and the balance areas.
    SizingFigures sizing;
    // Only where it was asked for: it costs more than all the rest.
    std::optional<Endurance::FeasibilityMap> map;
    // How much all light may fall and the application's current rise, by the month, still
    // running for ever; only where it was asked for.
    Sizing::Margins margins;
    // Only where it was asked for.
    std::optional<HourlyAssessment> hourly;

    // DesignFigures::verdictText of this verdict.
    QString verdictText() const;
};

namespace Assessment {

// What assess() computes beyond the result, the summary and the verdict.
struct Scope
{
    bool sizing = true;
    // The map over these ranges; the window's own are Endurance::mapRangesAround(inputs).
    std::optional<Endurance::MapRanges> map;
    bool margins = false;
    // The hour-by-hour run with its rows and answers; and its margins, which cost more.
    bool hourly = false;
    bool hourlyMargins = false;
};

// The window's scope: the sizing figures, the margins at both resolutions and the map around
// the design only while the Sizing tab, which shows them, is; the hour-by-hour answers only
// while the Hour-by-hour tab is; the verdict needs none of them.
Scope windowScope(const SimulationInputs &inputs, bool sizingShown, bool hourlyShown = false);
// Everything a report shows: the sizing figures, the margins and the hour-by-hour answers
// (the map it computes at its own size).
Scope reportScope();

} // namespace Assessment

// For a supercapacitor everything here is of Supercapacitor::monthlyBattery(inputs), which
// the assessment's inputs then are.
DesignAssessment assess(const SimulationInputs &inputs, const Assessment::Scope &scope = {});
