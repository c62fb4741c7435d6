#pragma once

// The command line of pellix-sim: every input of the model's vocabulary as an option with
// its default and range, plus what to print, whether to solve for a size and for which
// criterion, whether to draw the charts and whether to write the feasibility map. One table
// of options gives the parser its definitions, --help its texts, the errors their "allowed"
// wording, the list of names and the dispatch. Parsing either gives a complete request or
// one line that says what is wrong; nothing is printed or written before the whole command
// line has been accepted.

#include "endurance.h"
#include "light_log.h"
#include "scenario.h"
#include "sizing.h"

#include <QCommandLineParser>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

enum class OutputFormat
{
    Table,
    Csv,
    Json
};

struct SimRequest
{
    SimulationInputs inputs = Scenario::defaultInputs();
    OutputFormat format = OutputFormat::Table;
    std::optional<Sizing::Quantity> solve; // nothing: compute the scenario as given
    Sizing::Criterion criterion = Sizing::Criterion::RunsForever; // what --solve sizes for
    QString pngPath;                                              // empty: no picture
    // Of every picture: the --png charts (all their labels in full at the default) and a
    // --map picture.
    QSize pngSize{1600, 900};
    QString mapPath;           // empty: no feasibility map
    bool mapIsPicture = false; // --map names a .png file, else a .csv file
    // Points of the map: cell areas across, battery capacities up.
    QSize mapPoints{Endurance::kMapAreaPoints, Endurance::kMapCapacityPoints};
    QString reportPath;   // --report: the PDF report; empty: none
    QString scenarioPath; // --save-scenario: where the scenario of the run goes; empty: nowhere
    // The files the run reads, each with its option ("--scenario"); no output may replace one.
    std::vector<std::pair<QString, QString>> inputFiles;
    // --light-log: what the profile rests on, for the report and the warnings.
    std::optional<LightLogProfile> lightLog;
    // --resolution: the month of the computation, or the hour-by-hour run beside it, which
    // --solve then sizes by and the summary answers for.
    Sizing::Resolution resolution = Sizing::Resolution::Month;
    QString hourlyCsvPath; // --hourly-csv: the hour-by-hour run's rows; empty: nowhere
};

namespace SimOptions {

// How pellix-sim ends, as --help and the README list it.
enum ExitCode
{
    kDone = 0,
    kCannotWrite = 1, // an output could not be written
    kBadInput = 2,    // one line on stderr, nothing written
    kNothingSuffices = 3
};

// The values of --format.
struct FormatChoice
{
    OutputFormat format;
    const char *key;
};
inline constexpr FormatChoice kFormats[] = {
    {OutputFormat::Table, "table"}, {OutputFormat::Csv, "csv"}, {OutputFormat::Json, "json"}};

// The values of --solve, and how the answer is named.
struct SolveChoice
{
    Sizing::Quantity quantity;
    const char *key;       // "area"
    const char *answerKey; // the answer's name in JSON and CSV: "smallestCellArea"
    const char *prose;     // "cell area"
};
inline constexpr SolveChoice kSolveChoices[] = {
    {Sizing::Quantity::CellArea, "area", "smallestCellArea", "cell area"},
    {Sizing::Quantity::Capacity, "capacity", "smallestCapacity", "battery capacity"},
    {Sizing::Quantity::Capacitance, "capacitance", "smallestCapacitance", "capacitance"},
};

const SolveChoice &solveChoice(Sizing::Quantity quantity);

// The values of --horizon: the criterion that --solve sizes for, and the first line of
// its answer ("%1" the quantity's prose, "%2" the value or the range's maximum with its
// unit).
struct HorizonChoice
{
    Sizing::Criterion criterion;
    const char *key;   // "forever"
    const char *found; // "Smallest %1 that runs for ever: %2"
    const char *none;  // "No %1 up to %2 runs for ever."
};
inline constexpr HorizonChoice kHorizonChoices[] = {
    {Sizing::Criterion::RunsForever, "forever", "Smallest %1 that runs for ever: %2",
     "No %1 up to %2 runs for ever."},
    {Sizing::Criterion::Lasts36Months, "36-months", "Smallest %1 that lasts the 36 months: %2",
     "No %1 up to %2 lasts the 36 months."},
};

const HorizonChoice &horizonChoice(Sizing::Criterion criterion);

// The values of --resolution.
struct ResolutionChoice
{
    Sizing::Resolution resolution;
    const char *key;
};
inline constexpr ResolutionChoice kResolutions[] = {{Sizing::Resolution::Month, "month"},
                                                    {Sizing::Resolution::Hour, "hour"}};

struct Option
{
    QString name;      // without the dashes
    QString valueName; // --help shows it in angle brackets
    QString help;
    QString allowed; // what the value may be, as errors say it: "give one of table, csv, json"
    // Reads the value into the request, with every other option given at hand. On false
    // the value is refused: with `error` left empty as the option's own "allowed" says,
    // otherwise with the line in `error`.
    std::function<bool(const QString &value, const QCommandLineParser &given, SimRequest &request,
                       QString &error)>
        apply;
    // Applied before every other option, whose values then replace the ones it read.
    bool appliedFirst = false;
};

// Every option that takes a value, in the order of --help and of the checks.
const std::vector<Option> &options();

enum class Outcome
{
    Run,      // the request is complete
    ShowHelp, // --help: print the parser's helpText() and stop
    ShowVersion,
    Error // print the error line and stop with kBadInput
};

// Gives the parser the description and every option.
void define(QCommandLineParser &parser);

// Parses `arguments` (the program name first) with a parser set up by define().
Outcome parse(QCommandLineParser &parser, const QStringList &arguments, SimRequest &request,
              QString &error);

// The suffixes of pictures that may be written, lower case, in the order of the messages:
// png and jpg always, webp where the toolkit has it. Set once the toolkit is there.
const QStringList &pictureSuffixes();
void setPictureSuffixes(const QStringList &suffixes);

// Whether --map's value names a picture (a suffix of pictureSuffixes(), or a device or a
// pipe) rather than a CSV file.
bool isPictureName(const QString &path);
// Whether --report's value names a .pdf file.
bool isReportName(const QString &path);
// The toolkit's name of a picture's format for its file: its suffix's, PNG for a device.
QByteArray pictureFormat(const QString &path);

// "--OPTION: 'VALUE' is not allowed: ALLOWED", with the value made printable.
QString rejected(const QString &option, const QString &value, const QString &allowed);

// "--OPTION: 'FILE': PROBLEM" for a file that an option names and that cannot be used.
QString fileRejected(const QString &option, const QString &path, const QString &problem);

} // namespace SimOptions
