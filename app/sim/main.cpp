// pellix-sim: the simulation of the window, on the command line. See --help.

#include "sim_options.h"
#include "sim_report.h"
#include "sizing.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kBadInput = 2;
constexpr int kNothingSuffices = 3;

void write(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pellix-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELLIX_VERSION));

    QCommandLineParser parser;
    SimOptions::define(parser);
    SimRequest request;
    QString error;
    switch (SimOptions::parse(parser, QCoreApplication::arguments(), request, error)) {
    case SimOptions::Outcome::ShowHelp:
        write(stdout, parser.helpText().toUtf8());
        return 0;
    case SimOptions::Outcome::ShowVersion:
        write(stdout,
              QStringLiteral("pellix-sim %1\n").arg(QStringLiteral(PELLIX_VERSION)).toUtf8());
        return 0;
    case SimOptions::Outcome::Error:
        write(stderr, QStringLiteral("pellix-sim: %1\n").arg(error).toUtf8());
        return kBadInput;
    case SimOptions::Outcome::Run:
        break;
    }

    SimulationInputs inputs = request.inputs;
    if (request.solve == SolveFor::Nothing) {
        write(stdout, SimReport::scenario(request.format, inputs, EnergyBalance::compute(inputs)));
        return 0;
    }

    const bool area = request.solve == SolveFor::CellArea;
    const std::optional<double> value =
        area ? Sizing::smallestCellArea(inputs) : Sizing::smallestCapacity(inputs);
    // Without an answer the summary shows the range's maximum, how far that falls short.
    const double used = value ? *value : area ? Sizing::kMaxCellArea : Sizing::kMaxCapacity;
    (area ? inputs.cellArea : inputs.batteryCapacity) = used;
    write(stdout, SimReport::solution(request.format, request.solve, value, inputs,
                                      EnergyBalance::compute(inputs)));
    return value ? 0 : kNothingSuffices;
}
