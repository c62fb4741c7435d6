#pragma once

// Everything the front ends show about one design, computed once: the result of
// EnergyBalance::compute, its summary, the verdict with the twelve months repeated for ever,
// the sizing figures and, when asked for, the feasibility map around the design. The
// window, its report and pellix-sim only display this value; DesignFigures words it.

#include "designfigures.h"
#include "endurance.h"
#include "sizing.h"
#include "summary.h"

#include <optional>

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
};

// The window's scope: the sizing figures and the map around the design only while the Sizing
// tab, which shows them, is; the verdict needs neither.
Scope windowScope(const SimulationInputs &inputs, bool sizingShown);

} // namespace Assessment

// For a supercapacitor everything here is of Supercapacitor::monthlyBattery(inputs), which
// the assessment's inputs then are.
DesignAssessment assess(const SimulationInputs &inputs, const Assessment::Scope &scope = {});
