// Times the hour-by-hour answers against one monthly EnergyBalance::compute: one run of the
// 36 months, the "runs for ever" decision, the whole result with its repeating period, the
// sizing searches and the margins, and prints each median against its target.

#include "default_inputs.h"
#include "hourly.h"
#include "sizing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// A battery design small enough for single nights to matter, which a monthly balance does not see.
// solve and margins use it as well as the per-design runs.
SimulationInputs headline()
{
    SimulationInputs in = defaultInputs(); // 2.0 cm², 2.59 mAh: the nights set the size
    in.cellArea = 2.0;
    in.batteryCapacity = 2.59;
    return in;
}

// Starts half full, at 5000 of 10000 mAh, with 5 % lost a month, so the charge has a long way to
// sink.
SimulationInputs leaky()
{
    SimulationInputs in = defaultInputs(); // self-discharge, sinking towards a limit
    in.batteryCapacity = 10000;
    in.initialCharge = 5000;
    in.selfDischarge = 5;
    return in;
}

// Between those two voltages 4.7 F gives up 4.7 × 3 = 14.1 coulombs, about 3.92 mAh, so this store
// is of the same order as the 2.59 mAh battery of headline.
SimulationInputs supercapacitor()
{
    SimulationInputs in = defaultInputs(); // 4.7 F from 5 V down to 2 V, 2.0 cm²
    in.storageKind = kSupercapacitorStorage;
    in.capacitance = 4.7;
    in.cellArea = 2.0;
    return in;
}

void monthly(benchmark::State &state)
{
    SimulationInputs in = defaultInputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        SimulationResult r = EnergyBalance::compute(in);
        benchmark::DoNotOptimize(r);
    }
}

// The inputs come by value, so each call has its own copy to hand to DoNotOptimize, made before
// the timed loop begins.
void run(benchmark::State &state, SimulationInputs in)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        Hourly::Run r = Hourly::run(in);
        benchmark::DoNotOptimize(r);
    }
}

void runsForever(benchmark::State &state, SimulationInputs in)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        bool yes = Hourly::runsForever(in);
        benchmark::DoNotOptimize(yes);
    }
}

// Times the complete result, repeating period included, where run above covers the 36 months
// alone.
void whole(benchmark::State &state, SimulationInputs in)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        Hourly::Result r = Hourly::compute(in);
        benchmark::DoNotOptimize(r);
    }
}

void solve(benchmark::State &state, Sizing::Quantity quantity)
{
    // A search for capacitance needs a design that stores in a supercapacitor; the searches for
    // area and capacity start from the small battery instead.
    SimulationInputs in = quantity == Sizing::Quantity::Capacitance ? supercapacitor() : headline();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        Sizing::Solution s =
            Sizing::solve(in, quantity, Sizing::Criterion::RunsForever, Sizing::Resolution::Hour);
        benchmark::DoNotOptimize(s);
    }
}

// Registered once for each resolution on the same design, so the two times show what going from
// months to hours costs.
void margins(benchmark::State &state, Sizing::Resolution resolution)
{
    SimulationInputs in = headline();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        Sizing::Margins m = Sizing::margins(in, resolution);
        benchmark::DoNotOptimize(m);
    }
}

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> ns;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions the median arrives after the single runs and overwrites them under the
        // same key. Without repetitions the single run itself is the figure printed.
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                ns[r.run_name.str()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("Monthly/compute", monthly);
    // The names here serve twice, in the registration and in the lookups after the run, so both
    // loops must build the same prefixes.
    const std::vector<std::pair<std::string, SimulationInputs>> designs{
        {"default", defaultInputs()},
        {"2.0 cm2, 2.59 mAh", headline()},
        {"5 % a month", leaky()},
        {"4.7 F supercap", supercapacitor()}};
    for (const auto &[name, in] : designs) {
        benchmark::RegisterBenchmark(("Run/" + name).c_str(), run, in);
        benchmark::RegisterBenchmark(("RunsForever/" + name).c_str(), runsForever, in);
        benchmark::RegisterBenchmark(("Whole/" + name).c_str(), whole, in);
    }
    benchmark::RegisterBenchmark("Solve/area", solve, Sizing::Quantity::CellArea);
    benchmark::RegisterBenchmark("Solve/capacity", solve, Sizing::Quantity::Capacity);
    benchmark::RegisterBenchmark("Solve/capacitance", solve, Sizing::Quantity::Capacitance);
    benchmark::RegisterBenchmark("Margins/month", margins, Sizing::Resolution::Month);
    benchmark::RegisterBenchmark("Margins/hour", margins, Sizing::Resolution::Hour);

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto &ns = reporter.ns;
    // Reads 0 if a filter left the monthly benchmark out. The line below then shows 0.0, and the
    // rows per design are skipped because they divide by it.
    const double compute = ns["Monthly/compute"];
    std::printf("\none monthly compute: %.1f ns\n", compute);
    for (const auto &[name, in] : designs) {
        const double r = ns["Run/" + name];
        const double f = ns["RunsForever/" + name];
        // Times are in nanoseconds and divided by 1e3 for microseconds: a run of 85,000 ns prints
        // as 85.0 us, and as 850 computes if one compute takes 100 ns.
        if (r > 0 && compute > 0)
            std::printf("%-20s run %8.1f us (target 100, %6.0f computes), runs for ever "
                        "%8.1f us (target 1000), whole %8.1f us\n",
                        name.c_str(), r / 1e3, r / compute, f / 1e3, ns["Whole/" + name] / 1e3);
    }
    // The keys must match the registered names exactly. A search that did not run reads as 0 and
    // gets no line.
    for (const char *name : {"Solve/area", "Solve/capacity", "Solve/capacitance"})
        if (ns[name] > 0)
            std::printf("%-20s %8.2f ms (target 20)\n", name, ns[name] / 1e6);
    for (const char *name : {"Margins/month", "Margins/hour"})
        if (ns[name] > 0)
            std::printf("%-20s %8.2f ms\n", name, ns[name] / 1e6);
    benchmark::Shutdown();
    return 0;
}
