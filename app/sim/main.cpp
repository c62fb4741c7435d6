// pellix-sim: the simulation of the window, on the command line. See --help.

#include "sim_options.h"
#include "sim_picture.h"
#include "sim_report.h"
#include "sizing.h"

#include <QApplication>
#include <QSaveFile>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int kBadInput = 2;
constexpr int kNothingSuffices = 3;

void write(std::FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

int badInput(const QString &error)
{
    write(stderr, QStringLiteral("pellix-sim: %1\n").arg(error).toUtf8());
    return kBadInput;
}

// Only a picture needs widgets, and widgets need a platform; drawing off screen needs no
// display, so the offscreen platform serves unless the caller chose another.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 || std::strncmp(argv[i], "--png=", 6) == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            return std::make_unique<QApplication>(argc, argv);
        }
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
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
        return badInput(error);
    case SimOptions::Outcome::Run:
        break;
    }

    // The picture goes to a temporary file beside the target that replaces it only when
    // complete; opening it first turns an unwritable path into bad input before anything
    // is computed or printed.
    QSaveFile picture(request.pngPath);
    if (!request.pngPath.isEmpty() && !picture.open(QIODevice::WriteOnly)) {
        return badInput(QStringLiteral("--png: '%1' is not allowed: cannot write it (%2)")
                            .arg(request.pngPath, picture.errorString()));
    }

    SimulationInputs inputs = request.inputs;
    std::optional<double> solved;
    if (request.solve != SolveFor::Nothing) {
        const bool area = request.solve == SolveFor::CellArea;
        solved = area ? Sizing::smallestCellArea(inputs) : Sizing::smallestCapacity(inputs);
        // Without an answer the summary shows the range's maximum, how far that falls short.
        (area ? inputs.cellArea : inputs.batteryCapacity) = solved ? *solved
                                                            : area ? Sizing::kMaxCellArea
                                                                   : Sizing::kMaxCapacity;
    }
    const SimulationResult result = EnergyBalance::compute(inputs);
    const QByteArray report =
        request.solve == SolveFor::Nothing
            ? SimReport::scenario(request.format, inputs, result)
            : SimReport::solution(request.format, request.solve, solved, inputs, result);
    if (request.solve != SolveFor::Nothing && !solved) {
        picture.cancelWriting();
        write(stdout, report);
        return kNothingSuffices;
    }

    if (!request.pngPath.isEmpty()) {
        const QImage image = SimPicture::render(inputs, result, request.pngSize);
        if (!image.save(&picture, "PNG") || !picture.commit()) {
            return badInput(QStringLiteral("--png: '%1' is not allowed: cannot write it (%2)")
                                .arg(request.pngPath, picture.errorString()));
        }
    }
    write(stdout, report);
    return 0;
}
