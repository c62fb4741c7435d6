#pragma once

// What pellix-sim prints: one computed scenario, or the answer of the sizing solver, as an
// aligned table, as CSV or as JSON, always with the summary of the scenario; and the
// feasibility map it writes. The answers are the rows of the design's DesignReport, which
// the three formats only lay out.

#include "assessment.h"
#include "designreport.h"
#include "hourly.h"
#include "options.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace SimReport {

// The hour-by-hour answers under --resolution hour, with the margins by the hour.
using HourlyFacts = ::HourlyFacts;

// The design as given (in JSON its member "design", a scenario file's content; in CSV the
// same under the same names; in the table the same values) and what the months take from it
// ("monthlyEquivalent"), the months, the harvest and net of each, the charge, and the
// summary; with a light log, what its profile rests on (readings, longest gap, hours logged
// per month); with `hourly` also the hour-by-hour answers.
QByteArray scenario(OutputFormat format, const SimulationInputs &design,
                    const DesignAssessment &assessment, const LightLogProfile *lightLog = nullptr,
                    const HourlyFacts *hourly = nullptr);

// The answer of Sizing::solve for `quantity` and `criterion`, and the design it was found
// for (`design`, at the value found) as scenario() shows one, with its summary, whose
// assessment is given.
QByteArray solution(OutputFormat format, const SimulationInputs &design, Sizing::Quantity quantity,
                    Sizing::Criterion criterion, const Sizing::Solution &solution,
                    const DesignAssessment &assessment, const LightLogProfile *lightLog = nullptr,
                    const HourlyFacts *hourly = nullptr);

// What a request computes: under --solve the solution, and in any case the assessment of
// the scenario shown (the solved one under --solve) and its report in the requested format;
// under --map the assessment holds the feasibility map around the scenario shown, unless
// --solve found no value.
struct Report
{
    std::optional<Sizing::Solution> solution;
    DesignAssessment assessment;
    QByteArray text;
    // Under --resolution hour or --hourly-csv; with its rows for the latter.
    std::optional<HourlyFacts> hourly;

    // False when --solve found no value in range.
    bool answered() const { return !solution || solution->value; }
};

Report forRequest(const SimRequest &request);

} // namespace SimReport
