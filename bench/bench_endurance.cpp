// Times the endurance answers against one EnergyBalance::compute: the "runs for ever"
// decision and the full verdict for designs that take each path of the decision, the
// feasibility map that the window redraws on a change of input, and the sizing searches
// for either criterion.

#include "default_inputs.h"
#include "endurance.h"
#include "sizing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// One case to time. retention is the share of the charge kept over a month: 0.98 for a loss of 2
// %, 1 for none. The name becomes part of the benchmark names.
struct Design
{
    const char *name;
    SimulationInputs inputs;
    double retention;
};

// Each case starts as a copy of the defaults and changes only what its path needs. The names must
// differ from each other, since main finds the times by name.
std::vector<Design> designs()
{
    const SimulationInputs d = defaultInputs();
    SimulationInputs winter = d; // full every summer, falling to its repeating year
    winter.startDate = QDate(2016, 11, 1);
    winter.initialCharge = 220;
    SimulationInputs draining = d; // -45.68 mAh a year
    draining.cellArea = 1.34;
    SimulationInputs balanced = d; // +2.56 mAh a year, never full after the start
    balanced.cellArea = 1.40;
    balanced.initialCharge = 220;
    balanced.startDate = QDate(2016, 11, 1);
    SimulationInputs large = d; // sinks from 10000 mAh towards its repeating year
    large.batteryCapacity = 10000;
    large.initialCharge = 10000;
    return {{"default", d, 1},
            {"full every summer, winter start", winter, 1},
            {"draining 45.68 mAh a year", draining, 1},
            {"1.40 cm2 from full in winter", balanced, 1},
            {"2 % a month, default", d, 0.98},
            {"2 % a month, sinking from 10000 mAh", large, 0.98}};
}

// The unit of the ratios: main divides the times of the other per-design benchmarks by this one,
// and finds it under the name that the macro gives it.
void BM_Compute(benchmark::State &state)
{
    SimulationInputs in = defaultInputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        SimulationResult r = EnergyBalance::compute(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Compute);

// The decision alone, from a result already computed, as the window has it.
void runsForever(benchmark::State &state, const Design &design)
{
    // The result is computed once, before the timed loop, so the time holds the decision without
    // the compute it builds on. r stays valid because nothing in the loop changes the inputs.
    SimulationInputs in = design.inputs;
    const SimulationResult r = EnergyBalance::compute(in);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        bool yes = Endurance::runsForever(in, r, design.retention);
        benchmark::DoNotOptimize(yes);
    }
}

// Set up like runsForever above, so the two times for a design differ only by what the full
// verdict costs beyond the decision.
void assess(benchmark::State &state, const Design &design)
{
    SimulationInputs in = design.inputs;
    const SimulationResult r = EnergyBalance::compute(in);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        Endurance::Verdict v = Endurance::assess(in, r, design.retention);
        benchmark::DoNotOptimize(v);
    }
}

void map(benchmark::State &state)
{
    SimulationInputs in = defaultInputs();
    // The ranges are fixed outside the loop here and rebuilt inside it in rangesAndMap, so the
    // difference between the two times is the price of choosing new ranges.
    const Endurance::MapRanges ranges = Endurance::mapRangesAround(in);
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        Endurance::FeasibilityMap m = Endurance::feasibilityMap(in, ranges);
        benchmark::DoNotOptimize(m);
    }
}

// What one change of input costs when the map is visible: new ranges around the design
// (they follow its energy-neutral area) and the map.
void rangesAndMap(benchmark::State &state)
{
    SimulationInputs in = defaultInputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        Endurance::FeasibilityMap m = Endurance::feasibilityMap(in, Endurance::mapRangesAround(in));
        benchmark::DoNotOptimize(m);
    }
}

// Both areas are timed together in one iteration, so the figure is their sum and does not show the
// share of either.
void areas(benchmark::State &state)
{
    SimulationInputs in = defaultInputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        auto noDeficit = Endurance::noDeficitArea(in);
        auto neutral = Endurance::energyNeutralArea(in);
        benchmark::DoNotOptimize(noDeficit);
        benchmark::DoNotOptimize(neutral);
    }
}

// The search starts from the default design in each iteration, so no iteration gains from the
// answer of the one before.
void solve(benchmark::State &state, Sizing::Quantity quantity, Sizing::Criterion criterion)
{
    SimulationInputs in = defaultInputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        Sizing::Solution solution = Sizing::solve(in, quantity, criterion);
        benchmark::DoNotOptimize(solution);
    }
}

// Keeps each run's time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> nsPerIteration;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // run_name leaves out the suffix of an aggregate, so the median lands under the same key
        // as the single runs and replaces them. The full name is kept because main looks up the
        // exact strings it registered.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                nsPerIteration[run.run_name.str()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Design> all = designs();
    for (const Design &design : all) {
        benchmark::RegisterBenchmark((std::string("RunsForever/") + design.name).c_str(),
                                     runsForever, design);
        benchmark::RegisterBenchmark((std::string("Assess/") + design.name).c_str(), assess,
                                     design);
    }
    // Built once and used again for the lookups at the end; a name spelled differently there would
    // find no time and print nothing.
    const std::string mapName = "FeasibilityMap/" + std::to_string(Endurance::kMapAreaPoints) +
                                "x" + std::to_string(Endurance::kMapCapacityPoints);
    benchmark::RegisterBenchmark(mapName.c_str(), map);
    benchmark::RegisterBenchmark((mapName + " with new ranges").c_str(), rangesAndMap);
    benchmark::RegisterBenchmark("NoDeficitAndEnergyNeutralAreas", areas);
    // Two quantities times two criteria register four searches, with names such as "Solve/area,
    // for ever". Their times appear only in the library's own table, not in the ratios below.
    for (const auto &[quantity, quantityName] : {std::pair{Sizing::Quantity::CellArea, "area"},
                                                 std::pair{Sizing::Quantity::Capacity, "capacity"}})
        for (const auto &[criterion, criterionName] :
             {std::pair{Sizing::Criterion::RunsForever, "for ever"},
              std::pair{Sizing::Criterion::Lasts36Months, "36 months"}})
            benchmark::RegisterBenchmark(
                (std::string("Solve/") + quantityName + ", " + criterionName).c_str(), solve,
                quantity, criterion);

    // Registration comes first because RunSpecifiedBenchmarks runs only what is registered by
    // then. Initialize reads the library's flags, among them the filter that can leave benchmarks
    // out.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto &ns = reporter.nsPerIteration;
    // operator[] inserts 0 for a name that did not run. Without the compute time there is nothing
    // to divide by, so the whole ratio table is skipped.
    const double compute = ns["BM_Compute"];
    if (compute > 0) {
        std::printf("\none compute: %.1f ns\n", compute);
        std::printf("%-42s %12s %12s\n", "ratio to one compute", "runs for ever", "verdict");
        double worst = 0;
        for (const Design &design : all) {
            // Both times are needed for a row. With one compute at 100 ns, a decision of 250 ns
            // prints as 2.50.
            const double decision = ns[std::string("RunsForever/") + design.name] / compute;
            const double verdict = ns[std::string("Assess/") + design.name] / compute;
            if (decision <= 0 || verdict <= 0)
                continue; // filtered out
            // Only the decision is held against the limit of 5; the verdict is shown for
            // information. Designs that were filtered out do not count towards the worst.
            worst = std::max(worst, decision);
            std::printf("%-42s %12.2f %12.2f\n", design.name, decision, verdict);
        }
        std::printf("worst runs-for-ever decision / compute: %.2f (target at most 5)\n", worst);
    }
    // Independent of the compute time, so it also prints when a filter selects only the map.
    // Dividing by 1e6 turns nanoseconds into milliseconds.
    if (const double mapNs = ns[mapName]; mapNs > 0)
        std::printf("%s: %.3f ms, %.3f ms with new ranges (window budget 16 ms per change)\n",
                    mapName.c_str(), mapNs / 1e6, ns[mapName + " with new ranges"] / 1e6);
    benchmark::Shutdown();
    return 0;
}
