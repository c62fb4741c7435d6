// Times EnergyBalance::compute against the same arithmetic written inline over local
// arrays, and counts heap allocations made during one call.

#include "default_inputs.h"
#include "energy_balance.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

namespace {

// Counts calls of the replaced operator new below; atomic because any thread of the program may
// allocate.
std::atomic<long> allocations{0};

// The same steps with the tables already picked and no guards: the floor for compute.
SimulationResult baseline(const SimulationInputs &in, const double (&yields)[4],
                          const double (&efficiency)[4], const double (&hours)[12][4])
{
    SimulationResult r;
    double current[4];
    for (int c = 0; c < 4; ++c)
        current[c] = (in.cellArea * yields[c]) * efficiency[c] / in.batteryVoltage;
    for (int m = 0; m < 12; ++m) {
        double h = 0;
        for (int c = 0; c < 4; ++c)
            h += current[c] * hours[m][c] / 1000;
        r.monthlyHarvest[m] = h;
    }
    // Microamperes times hours give µAh, and the division by 1000 turns them into mAh: 1000 µA for
    // one hour is 1 mAh.
    r.monthlyConsumption = in.consumption * kHoursPerMonth / 1000;
    for (int m = 0; m < 12; ++m)
        r.monthlyNet[m] = r.monthlyHarvest[m] - r.monthlyConsumption;
    // month() runs from 1 to 12, so entry 0 lies before the start and entry i - 1 is written
    // before it is read. For a start in March, entries 0 to 2 are zero and entry 3 takes the
    // initial charge.
    const int s = in.startDate.month();
    for (int i = 0; i < 36; ++i) {
        double v;
        if (i < s) {
            v = 0;
        } else if (i == s) {
            v = in.initialCharge;
        } else {
            v = (r.chargeTrajectory[i - 1] + r.monthlyHarvest[i % 12]) - r.monthlyConsumption;
            if (v < 0)
                v = 0;
        }
        // The cap applies to the start entry as well: an initial charge of 300 in a battery of 220
        // begins at 220.
        if (v > in.batteryCapacity)
            v = in.batteryCapacity;
        r.chargeTrajectory[i] = v;
    }
    return r;
}

void BM_Compute(benchmark::State &state)
{
    SimulationInputs in = defaultInputs();
    for (auto _ : state) {
        // Makes the compiler assume that the inputs may have changed, so it cannot compute the
        // result once and move the call out of the loop.
        benchmark::DoNotOptimize(in);
        SimulationResult r = EnergyBalance::compute(in);
        benchmark::DoNotOptimize(r);
    }
}

void BM_InlineBaseline(benchmark::State &state)
{
    SimulationInputs in = defaultInputs();
    // The tables of the default scenario, copied once.
    const TableView<double> technology = ReferenceData::technologyYields(in.technologyId);
    const TableView<CategoryValues> profile = ReferenceData::profileHours(in.profileId);
    // Filled before the timed loop, so the baseline's time holds no table lookups.
    double yields[4], efficiency[4], hours[12][4];
    for (int c = 0; c < 4; ++c) {
        yields[c] = technology[std::size_t(c)];
        efficiency[c] = ReferenceData::converterEfficiency()[std::size_t(c)];
        for (int m = 0; m < 12; ++m)
            hours[m][c] = profile[std::size_t(m)][std::size_t(c)];
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(yields);
        SimulationResult r = baseline(in, yields, efficiency, hours);
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(BM_Compute);
BENCHMARK(BM_InlineBaseline);

// Keeps each run's time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> nsPerIteration;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // A later run overwrites an earlier one under the same key, so with repetitions the
        // median, reported after the single runs, is what remains. function_name is the bare name
        // that main looks up.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                nsPerIteration[run.run_name.function_name] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// Replaces the global operator new for the whole program, so library allocations count too. A size
// of 0 becomes 1 because malloc(0) may return null, which would wrongly end in bad_alloc.
void *operator new(std::size_t size)
{
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

int main(int argc, char **argv)
{
    // Counted before the benchmark library starts, so that its own allocations stay out of the
    // difference.
    const SimulationInputs in = defaultInputs();
    const long before = allocations.load();
    SimulationResult r = EnergyBalance::compute(in);
    benchmark::DoNotOptimize(r);
    const long perCall = allocations.load() - before;

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // operator[] yields 0 for a benchmark that a filter left out, and the ratio is then not
    // printed.
    const double compute = reporter.nsPerIteration["BM_Compute"];
    const double inlined = reporter.nsPerIteration["BM_InlineBaseline"];
    std::printf("\nheap allocations in one compute call: %ld (target 0)\n", perCall);
    if (compute > 0 && inlined > 0)
        std::printf("compute / inline baseline: %.2f (target at most 1.5)\n", compute / inlined);
    benchmark::Shutdown();
    return 0;
}
