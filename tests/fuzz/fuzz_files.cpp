// Fuzz target for the readers of outside files: scenario files and light logs get the same
// arbitrary bytes. Neither may crash or hang; each gives a record or one line of error;
// a scenario it reads passes the checks, computes finite values and reads back as written;
// a light log's profile passes the checks of a custom profile, so it can be saved and read
// again. replay_main.cpp feeds it the files of its corpus in the ordinary test suite.

#include "light_log.h"
#include "scenario_file.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

bool oneLine(const QString &text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('\n')) &&
           !text.contains(QLatin1Char('\r')) && !text.contains(QChar(0x1b));
}

void checkScenario(const QByteArray &bytes)
{
    const ScenarioFile::ReadResult read = ScenarioFile::read(bytes);
    if (!read.inputs) {
        require(oneLine(read.error()), "a refused scenario says why in one line");
        return;
    }
    require(read.error().isEmpty(), "a scenario read has no error");
    const SimulationInputs &in = *read.inputs;
    require(Scenario::check(in).isNull(), "a scenario read passes the checks");
    const SimulationResult r = EnergyBalance::compute(in);
    for (std::size_t m = 0; m < kMonthCount; ++m)
        require(std::isfinite(r.monthlyHarvest[m]) && std::isfinite(r.monthlyNet[m]),
                "a scenario read gives finite months");
    for (double charge : r.chargeTrajectory)
        require(charge >= 0 && charge <= in.batteryCapacity, "its charge lies in the battery");
    const QByteArray written = ScenarioFile::write(in);
    const ScenarioFile::ReadResult again = ScenarioFile::read(written);
    require(again.inputs && ScenarioFile::write(*again.inputs) == written,
            "a scenario read is written and read back the same");
}

void checkLightLog(const QByteArray &bytes)
{
    const LightLogResult log = LightLog::read(bytes, QStringLiteral("log\x1b[2J"));
    if (!log.profile) {
        require(oneLine(log.error), "a refused log says why in one line");
        return;
    }
    require(log.error.isEmpty(), "a log read has no error");
    const CustomProfile profile = LightLog::customProfile(*log.profile);
    require(Scenario::checkCustomProfile(profile).isNull(),
            "a log's profile passes the checks of a custom profile");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    checkScenario(bytes);
    checkLightLog(bytes);
    return 0;
}
