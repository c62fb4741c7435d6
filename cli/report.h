#pragma once

// What pellix-sim prints: one computed scenario, or the answer of the sizing solver, as an
// aligned table, as CSV or as JSON, always with the summary of the scenario; and the
// feasibility map it writes. One list of summary fields gives all three formats their
// names, labels and values.

#include "assessment.h"
#include "hourly.h"
#include "options.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <vector>

namespace SimReport {

// Everything a summary field may be read from: the scenario's assessment.
using Facts = DesignAssessment;

// The hour-by-hour answers under --resolution hour, with the margins by the hour.
struct HourlyFacts
{
    Hourly::Result result;
    Sizing::Margins margins;
    // Where a replayed light log and the months differ (LightLog::replayWarnings).
    QStringList lightWarnings;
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
