#pragma once

// What pellix-sim prints: one computed scenario, or the answer of the sizing solver, as an
// aligned table, as CSV or as JSON, always with the summary of the scenario; and the
// feasibility map it writes. One list of summary fields gives all three formats their
// names, labels and values.

#include "endurance.h"
#include "hourly.h"
#include "options.h"
#include "summary.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <vector>

namespace SimReport {

// Everything a summary field may be read from, worked out once for a scenario.
struct Facts
{
    // `result` must be what EnergyBalance::compute gave for `inputs`.
    Facts(const SimulationInputs &inputs, const SimulationResult &result);

    const SimulationInputs &inputs;
    const SimulationResult &result;
    SimulationSummary summary;
    // The verdict with the twelve months repeated for ever, and the areas at which the
    // balance turns.
    Endurance::Verdict verdict;
    std::optional<double> energyNeutralArea;
    std::optional<double> noDeficitArea;
    // How much all light may fall and the application's current rise, by the month.
    Sizing::Margins margins;
};

// The hour-by-hour answers under --resolution hour, with the margins by the hour.
struct HourlyFacts
{
    Hourly::Result result;
    Sizing::Margins margins;
};

struct SummaryField
{
    const char *key;   // the JSON member and the CSV row: "lowestCharge"
    const char *label; // the table's: "Lowest charge after the start"
    // The value at full precision for JSON and CSV; null where there is none.
    std::function<QJsonValue(const Facts &)> exact;
    // The value for people: two decimals, the unit, the month; none when the table shows
    // it with another field.
    std::function<QString(const Facts &)> human;
    const char *none = ""; // what CSV writes for null: "never"
    // Whether the table and CSV show the field; always when empty. A field of the device's
    // own inputs shows only where its input is given, so that a summary without them stays
    // as it was. JSON shows every field.
    std::function<bool(const Facts &)> shown = nullptr;
};

// In the order in which every format lists them; in the table and CSV a field with `shown`
// only where it says, in JSON every field.
const std::vector<SummaryField> &summaryFields();

// The months, the harvest and net of each, the charge, and the summary; with `hourly`
// also the hour-by-hour answers.
QByteArray scenario(OutputFormat format, const SimulationInputs &inputs,
                    const SimulationResult &result, const HourlyFacts *hourly = nullptr);

// The answer of Sizing::solve for `quantity` and `criterion`, and the summary of the
// scenario it was found for; `result` is what EnergyBalance::compute gives for
// solution.inputs.
QByteArray solution(OutputFormat format, Sizing::Quantity quantity, Sizing::Criterion criterion,
                    const Sizing::Solution &solution, const SimulationResult &result,
                    const HourlyFacts *hourly = nullptr);

// What a request computes: under --solve the solution, and in any case the scenario shown
// (the solved one under --solve), its result and the report in the requested format; under
// --map the feasibility map around the scenario shown.
struct Report
{
    std::optional<Sizing::Solution> solution;
    SimulationInputs inputs;
    SimulationResult result;
    QByteArray text;
    // Under --map, unless --solve found no value.
    std::optional<Endurance::FeasibilityMap> map;
    // Under --resolution hour or --hourly-csv; with its rows for the latter.
    std::optional<HourlyFacts> hourly;

    // False when --solve found no value in range.
    bool answered() const { return !solution || solution->value; }
};

Report forRequest(const SimRequest &request);

} // namespace SimReport
