// pellix-sim: the simulation of the window, on the command line. See --help.

#include "chartimage.h"
#include "light_log.h"
#include "mapimage.h"
#include "options.h"
#include "output.h"
#include "output_set.h"
#include "report.h"
#include "resultexport.h"
#include "scenario_file.h"
#include "values.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Interrupted, terminated or hung up: the named temporary files go, then the signal's own
// action ends the run, so that the caller sees the signal in the exit status.
extern "C" void removeTemporariesAndStop(int number)
{
    OutputSet::removeTemporariesNow();
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void removeTemporariesOnSignals()
{
    struct sigaction action = {};
    action.sa_handler = removeTemporariesAndStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old = {};
        // A signal that the caller ignores (nohup, a background job) stays ignored.
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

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

// Whether the arguments ask for a picture: --png, --report, or --map with a picture's name.
bool drawsPicture(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"--png", "--report"}) {
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 &&
                (argv[i][length] == '\0' || argv[i][length] == '='))
                return true;
        }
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

// The toolkit's own messages (such as a missing XDG_RUNTIME_DIR) are kept back and shown
// only when the run fails; a fatal one shows at once.
QStringList &toolkitMessages()
{
    static QStringList messages;
    return messages;
}

void keepToolkitMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        toolkitMessages() << message;
        return;
    }
    const QByteArray line = message.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
}

// Only a picture needs widgets, and widgets need a platform; drawing off screen needs no
// display, so the offscreen platform serves unless the caller chose another. The toolkit
// gets the program's name alone: every argument is ours, none an option of the toolkit's.
std::unique_ptr<QCoreApplication> makeApplication(int argc, char **argv)
{
    static int toolkitArgc = 1;
    static char *toolkitArgv[] = {argv[0], nullptr};
    const bool picture = drawsPicture(argc, argv);
    if (picture && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app =
        picture ? std::make_unique<QApplication>(toolkitArgc, toolkitArgv)
                : std::make_unique<QCoreApplication>(toolkitArgc, toolkitArgv);
    // The suffixes that the toolkit's writers take here, so that messages list them alike
    // with and without a picture.
    QStringList suffixes;
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const QString &suffix : SimOptions::pictureSuffixes())
        if (writable.contains(suffix.toLatin1()))
            suffixes << suffix;
    SimOptions::setPictureSuffixes(suffixes);
    return app;
}

// The arguments as our parser reads them; an argument whose bytes do not come back from
// its text (not UTF-8, say) is refused, since no file could be named by it.
bool decodeArguments(int argc, char **argv, QStringList &arguments, QString &error)
{
    for (int i = 0; i < argc; ++i) {
        const QString text = QFile::decodeName(argv[i]);
        if (QFile::encodeName(text) != QByteArray(argv[i])) {
            const QString previous = i > 0 ? arguments.last() : QString();
            error = QStringLiteral("'%1' is not allowed: it is not text in the system's "
                                   "encoding, so it names no file as written")
                        .arg(SimValues::printable(text));
            if (previous.startsWith(QLatin1String("--")))
                error = previous + QStringLiteral(": ") + error;
            return false;
        }
        arguments << text;
    }
    return true;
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

QByteArray encoded(const QImage &image, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return image.save(&buffer, SimOptions::pictureFormat(path).constData()) ? bytes : QByteArray();
}

void warn(const QString &line)
{
    const QByteArray bytes = QStringLiteral("pellix-sim: warning: %1\n").arg(line).toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int run(int argc, char **argv)
{
    QCommandLineParser parser;
    SimOptions::define(parser);
    SimRequest request;
    QString error;
    QStringList arguments;
    if (!decodeArguments(argc, argv, arguments, error))
        return fail(error, SimOptions::kBadInput);
    switch (SimOptions::parse(parser, arguments, request, error)) {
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

    // Every output is checked and prepared before anything is computed, so that a bad path
    // is bad input with nothing done; none may replace an input or another output. A new
    // output is one more row here and its bytes below.
    OutputSet outputs;
    for (const auto &[option, path] : request.inputFiles)
        outputs.protect(option, path);
    struct Output
    {
        const char *option;
        QString path;
        int index = -1;
        QByteArray bytes;
    };
    Output picture{"png", request.pngPath, -1, {}};
    Output map{"map", request.mapPath, -1, {}};
    Output reportFile{"report", request.reportPath, -1, {}};
    Output scenario{"save-scenario", request.scenarioPath, -1, {}};
    Output hourly{"hourly-csv", request.hourlyCsvPath, -1, {}};
    Output *const files[] = {&picture, &map, &reportFile, &scenario, &hourly};
    for (Output *file : files) {
        if (file->path.isEmpty())
            continue;
        const QString option = QStringLiteral("--") + QLatin1String(file->option);
        file->index = outputs.add(option, file->path, error);
        if (file->index < 0)
            return fail(SimOptions::fileRejected(QLatin1String(file->option), file->path, error),
                        SimOptions::kBadInput);
    }
    // Once, when the log is imported; a scenario that names it reads it again silently.
    const bool imported = std::any_of(request.inputFiles.begin(), request.inputFiles.end(),
                                      [](const auto &file) { return file.first == "--light-log"; });
    if (request.lightLog && imported) {
        for (const QString &line : LightLog::coverageWarnings(*request.lightLog))
            warn(QStringLiteral("--light-log: ") + line);
    }

    // The scenario is the run's inputs as given, whatever a solver makes of them; it is
    // saved even when the solver finds nothing, when there is no picture and no map.
    if (scenario.index >= 0) {
        scenario.bytes =
            ScenarioFile::write(request.inputs, QFileInfo(request.scenarioPath).absolutePath());
        // A scenario that --scenario would refuse is bad input, as the inputs that make it.
        if (const QString why = ScenarioFile::unreadable(request.inputs, scenario.bytes);
            !why.isEmpty())
            return fail(
                SimOptions::fileRejected(QLatin1String(scenario.option), request.scenarioPath, why),
                SimOptions::kBadInput);
    }
    const SimReport::Report report = SimReport::forRequest(request);
    const bool answered = report.answered();
    const DesignAssessment &design = report.assessment;

    ChartImage::Request drawing;
    drawing.inputs = design.inputs;
    drawing.result = design.result;
    drawing.size = request.pngSize;
    drawing.caption = true;
    ChartImage::Picture charts;
    if (answered && picture.index >= 0) {
        charts = ChartImage::draw(drawing);
        picture.bytes = encoded(charts.image, picture.path);
    }
    if (answered && design.map)
        map.bytes =
            request.mapIsPicture
                ? encoded(MapImage::render(*design.map, design.inputs, request.pngSize), map.path)
                : Endurance::mapCsv(*design.map).toUtf8();
    if (answered && hourly.index >= 0 && report.hourly)
        hourly.bytes = Hourly::csv(report.hourly->result.run, design.inputs).toUtf8();
    if (answered && reportFile.index >= 0) {
        QString reportError;
        reportFile.bytes = ResultExport::reportPdf(design, &reportError);
        if (reportFile.bytes.isEmpty())
            return fail(QStringLiteral("cannot write '%1': %2")
                            .arg(SimValues::printable(reportFile.path), reportError),
                        SimOptions::kCannotWrite);
    }
    for (Output *file : files) {
        if (file->index < 0)
            continue;
        if (!answered && file != &scenario) {
            outputs.drop(file->index);
            continue;
        }
        if (file->bytes.isEmpty())
            return fail(QStringLiteral("cannot write '%1': it cannot be encoded")
                            .arg(SimValues::printable(file->path)),
                        SimOptions::kCannotWrite);
        if (!outputs.stage(file->index, file->bytes, error))
            return fail(error, SimOptions::kCannotWrite);
    }
    const int standardOutput = outputs.addStandardOutput();
    if (!outputs.stage(standardOutput, report.text, error) || !outputs.commit(error))
        return fail(error, SimOptions::kCannotWrite);
    if (!charts.shortened.isEmpty())
        noteShortenedLabels(drawing, int(charts.shortened.size()));
    return answered ? SimOptions::kDone : SimOptions::kNothingSuffices;
}

} // namespace

int main(int argc, char *argv[])
{
    removeTemporariesOnSignals();
    qInstallMessageHandler(keepToolkitMessage);
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pellix-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PELLIX_VERSION));
    const int code = run(argc, argv);
    if (code != SimOptions::kDone && code != SimOptions::kNothingSuffices) {
        for (const QString &message : toolkitMessages()) {
            const QByteArray line = message.toLocal8Bit() + '\n';
            std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        }
    }
    return code;
}
