// pellix-sim: the simulation of the window, on the command line. See --help.

#include "chartimage.h"
#include "mapimage.h"
#include "options.h"
#include "output.h"
#include "report.h"
#include "scenario_file.h"
#include "values.h"

#include <QApplication>
#include <QBuffer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>

namespace {

int fail(const QString &line, int code)
{
    const QByteArray bytes = QStringLiteral("pellix-sim: %1\n").arg(line).toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
    return code;
}

// The last output of every run; exit code 1 when the standard output takes it not.
int print(const QByteArray &bytes, int code)
{
    QString error;
    if (!SimOutput::writeStandardOutput(bytes, error))
        return fail(QStringLiteral("cannot write the standard output: ") + error,
                    SimOptions::kCannotWrite);
    return code;
}

// Whether the arguments ask for a picture: --png, or --map with a .png file.
bool drawsPicture(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 || std::strncmp(argv[i], "--png=", 6) == 0)
            return true;
        const char *map = nullptr;
        if (std::strncmp(argv[i], "--map=", 6) == 0)
            map = argv[i] + 6;
        else if (std::strcmp(argv[i], "--map") == 0 && i + 1 < argc)
            map = argv[i + 1];
        if (map && SimOptions::isPictureName(QString::fromLocal8Bit(map)))
            return true;
    }
    return false;
}

// Only a picture needs widgets, and widgets need a platform; drawing off screen needs no
// display, so the offscreen platform serves unless the caller chose another.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    if (!drawsPicture(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

// Not an error: the picture is written, but the user learns how large it needs to be.
void noteShortenedLabels(const ChartImage::Request &drawing, int count)
{
    const QSize size = drawing.size;
    const int width = ChartImage::fullLabelWidth(drawing, SimValues::kMaxImageSide);
    const QString remedy =
        width > 0 ? QStringLiteral("they show in full from %1x%2").arg(width).arg(size.height())
                  : QStringLiteral("no width up to %1 shows them in full at this height")
                        .arg(SimValues::kMaxImageSide);
    const QByteArray line = QStringLiteral("pellix-sim: at %1x%2 the charts shorten %3 of their "
                                           "labels; %4\n")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(count)
                                .arg(remedy)
                                .toUtf8();
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, "PNG") ? bytes : QByteArray();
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
        return print(parser.helpText().toUtf8(), SimOptions::kDone);
    case SimOptions::Outcome::ShowVersion:
        return print(QStringLiteral("pellix-sim %1\n").arg(QStringLiteral(PELLIX_VERSION)).toUtf8(),
                     SimOptions::kDone);
    case SimOptions::Outcome::Error:
        return fail(error, SimOptions::kBadInput);
    case SimOptions::Outcome::Run:
        break;
    }

    // Opening the files first turns an unwritable path into bad input before anything is
    // computed or printed.
    OutputFile picture(request.pngPath);
    OutputFile map(request.mapPath);
    OutputFile scenario(request.scenarioPath);
    OutputFile hourly(request.hourlyCsvPath);
    const auto cancelAll = [&] {
        picture.cancel();
        map.cancel();
        scenario.cancel();
        hourly.cancel();
    };
    for (const auto &[option, path, file] :
         {std::tuple{"png", request.pngPath, &picture}, std::tuple{"map", request.mapPath, &map},
          std::tuple{"save-scenario", request.scenarioPath, &scenario},
          std::tuple{"hourly-csv", request.hourlyCsvPath, &hourly}}) {
        if (!path.isEmpty() && !file->open()) {
            cancelAll();
            return fail(SimOptions::rejected(
                            QString::fromLatin1(option), path,
                            QStringLiteral("cannot write it (%1)").arg(file->errorString())),
                        SimOptions::kBadInput);
        }
    }

    // The scenario is the run's inputs as given, whatever a solver makes of them; it is
    // saved even when the solver finds nothing, when there is no picture and no map.
    const QByteArray scenarioBytes =
        request.scenarioPath.isEmpty() ? QByteArray() : ScenarioFile::write(request.inputs);
    const SimReport::Report report = SimReport::forRequest(request);
    const bool answered = report.answered();
    if (!answered) {
        picture.cancel();
        map.cancel();
        hourly.cancel();
    }

    ChartImage::Request drawing;
    drawing.inputs = report.inputs;
    drawing.result = report.result;
    drawing.size = request.pngSize;
    drawing.caption = true;
    ChartImage::Picture charts;
    if (answered && !request.pngPath.isEmpty())
        charts = ChartImage::draw(drawing);
    const QByteArray pictureBytes =
        answered && !request.pngPath.isEmpty() ? png(charts.image) : QByteArray();
    QByteArray mapBytes;
    if (answered && report.map)
        mapBytes = request.mapIsPicture
                       ? png(MapImage::render(*report.map, report.inputs, request.pngSize))
                       : Endurance::mapCsv(*report.map).toUtf8();
    const QByteArray hourlyBytes =
        answered && report.hourly ? Hourly::csv(report.hourly->result.run, report.inputs).toUtf8()
                                  : QByteArray();
    for (const auto &[path, file, bytes, what] :
         {std::tuple{answered ? request.pngPath : QString(), &picture, pictureBytes, "the picture"},
          std::tuple{answered ? request.mapPath : QString(), &map, mapBytes, "the map"},
          std::tuple{request.scenarioPath, &scenario, scenarioBytes, "the scenario"},
          std::tuple{answered ? request.hourlyCsvPath : QString(), &hourly, hourlyBytes,
                     "the hour-by-hour run"}}) {
        if (path.isEmpty())
            continue;
        if (bytes.isEmpty() || !file->write(bytes)) {
            cancelAll();
            return fail(QStringLiteral("cannot write '%1': %2")
                            .arg(SimValues::printable(path),
                                 bytes.isEmpty() ? QStringLiteral("%1 cannot be encoded").arg(what)
                                                 : file->errorString()),
                        SimOptions::kCannotWrite);
        }
    }
    if (!answered)
        return print(report.text, SimOptions::kNothingSuffices);
    if (!charts.shortened.isEmpty())
        noteShortenedLabels(drawing, int(charts.shortened.size()));
    return print(report.text, SimOptions::kDone);
}
