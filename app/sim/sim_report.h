#pragma once

// What pellix-sim prints: one computed scenario, or the answer of the sizing solver, as an
// aligned table, as CSV or as JSON, always with the summary of the scenario.

#include "sim_options.h"
#include "summary.h"

#include <QByteArray>

#include <optional>

namespace SimReport {

// The months, the harvest and net of each, the charge, and the summary.
QByteArray scenario(OutputFormat format, const SimulationInputs &inputs,
                    const SimulationResult &result);

// The smallest value of `quantity` that keeps the battery from running empty, or nothing;
// `inputs` holds that value (or the range's maximum when there is none) and the summary is
// of that scenario.
QByteArray solution(OutputFormat format, SolveFor quantity, const std::optional<double> &value,
                    const SimulationInputs &inputs, const SimulationResult &result);

} // namespace SimReport
