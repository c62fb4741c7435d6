/*
 * Builds the table of command-line options and turns a command line into a SimRequest. Each
 * function ending in Option returns one table entry: name, value name, help text, a text of what
 * is allowed, and an apply function that checks a value and stores what it means in the request.
 * define() registers the table with a QCommandLineParser; parse() then applies the entries that
 * were given, in table order, and ends with the checks that span several options. An apply
 * function that returns false with an empty error lets parse() compose the message from the
 * allowed text, while a filled error stands as it is. Some apply functions read what earlier ones
 * stored, so the order of the table is part of the behaviour.
 */
#include "options.h"

#include "hourly.h"
#include "light_log.h"
#include "output_set.h"
#include "scenario_file.h"
#include "schedule.h"
#include "values.h"

#include <QFileInfo>
#include <QStringList>

namespace {

using SimOptions::Option;

// Works for any table whose entries have a key member in Latin-1, so that help texts and error
// messages list the same keys that the apply functions compare with.
template <typename Keys> QStringList keysOf(const Keys &table)
{
    QStringList keys;
    for (const auto &entry : table)
        keys << QString::fromLatin1(entry.key);
    return keys;
}

// ".png, .jpg, .webp"
QString suffixList()
{
    // The separator carries the dot of each suffix after the first, so only the first needs one
    // put in front: png and jpg join to "png, .jpg" and become ".png, .jpg".
    return QLatin1Char('.') + SimOptions::pictureSuffixes().join(QStringLiteral(", ."));
}

// Used as an option's allowed text, which rejected() puts after "is not allowed: ", hence the
// lower-case start and the missing full stop.
QString oneOf(const QStringList &keys)
{
    return QStringLiteral("give one of ") + keys.join(QStringLiteral(", "));
}

// What an option takes the place of in a scenario read with --scenario: the consumption a
// load, the profile and the technology the custom ones.
QString replaces(const void *input)
{
    // The input is recognised by its address, not by its contents, so callers must pass the
    // Scenario object itself; a copy would match nothing and get the empty text. The untyped
    // pointer lets number and choice inputs share the function.
    if (input == &Scenario::kConsumption)
        return QStringLiteral(" It replaces the load of a --scenario file.");
    if (input == &Scenario::kProfile)
        return QStringLiteral(" It replaces the custom profile of a --scenario file.");
    if (input == &Scenario::kTechnology)
        return QStringLiteral(" It replaces the custom cell of a --scenario file.");
    return {};
}

// Does what replaces() announces in the help, and must cover the same inputs. Without it a load or
// custom item read from a scenario would stay in the inputs beside the option that is meant to
// take its place.
void replace(const void *input, SimulationInputs &inputs)
{
    if (input == &Scenario::kConsumption)
        inputs.load.clear();
    else if (input == &Scenario::kProfile) {
        // A scenario can bring its light as a custom profile or as a weekly schedule, and a named
        // profile takes the place of either, so both go.
        inputs.customProfile.reset();
        inputs.schedule.clear();
    } else if (input == &Scenario::kTechnology)
        inputs.customTechnology.reset();
}

// The apply function keeps a reference to the input, and the table it ends up in lives until the
// program exits, so the input must live as long. A temporary or local NumberInput passed here
// would leave the reference dangling.
Option numberOption(const Scenario::NumberInput &input)
{
    const QString decimals = SimValues::decimalsText(input.range.decimals);
    const QString minimum = SimValues::plain(input.range.minimum, input.range.decimals);
    const QString maximum = SimValues::plain(input.range.maximum, input.range.decimals);
    // The unit also serves as the value name, and QCommandLineOption takes a non-empty value name
    // as the sign that the option expects a value. An input with an empty unit would become a flag
    // without one.
    const QString unit = QString::fromUtf8(input.unit);
    // All texts go into one arg() call, which fills the markers in a single pass; with chained
    // calls a percent marker inside a description would be filled by the next argument.
    return {
        QString::fromLatin1(input.option), unit,
        QStringLiteral("%1 in %2, %3 to %4 with %5 (default %6).")
                .arg(QString::fromUtf8(input.description), unit, minimum, maximum, decimals,
                     SimValues::plain(input.range.defaultValue, input.range.decimals)) +
            replaces(&input),
        Scenario::allowedText(input),
        [&input](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
            // Runs before the number is parsed, so the replaced input is dropped even when the
            // value turns out to be bad; parse() then returns Outcome::Error.
            replace(&input, request.inputs);
            // The field is a pointer to a member of the inputs, which is how this one function
            // serves all number inputs. A false result leaves the error empty, so the message
            // comes from the allowed text above.
            return SimValues::parseNumber(value, input, request.inputs.*input.field);
        }};
}

// Like numberOption(), this keeps a reference to the input, which must outlive the table. It calls
// neither replaces() nor replace(), because a date takes the place of nothing else in a scenario.
Option dateOption(const Scenario::DateInput &input)
{
    return {
        QString::fromLatin1(input.option), QStringLiteral("date"),
        QStringLiteral("%1, YYYY-MM-DD (default %2). Its month fixes when the initial "
                       "charge stands; its year dates the months.")
            .arg(QString::fromUtf8(input.description),
                 input.defaultValue.date().toString(Qt::ISODate)),
        Scenario::allowedText(input),
        [&input](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
            return SimValues::parseDate(value, input, request.inputs.*input.field);
        }};
}

// The keys a user types come from the input's own choices, so a choice added there shows up in the
// help and is accepted here without a change. The input must outlive the table, as in
// numberOption().
Option choiceOption(const Scenario::ChoiceInput &input)
{
    const QStringList keys = keysOf(input.choices);
    return {
        QString::fromLatin1(input.option), QStringLiteral("name"),
        QStringLiteral("%1: %2 (default %3).")
                .arg(QString::fromUtf8(input.description), keys.join(QStringLiteral(", ")),
                     Scenario::keyOf(input, input.defaultId)) +
            replaces(&input),
        Scenario::allowedText(input),
        [&input](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
            replace(&input, request.inputs);
            // Null stands for a key that no choice has. The field is then left as it was, and the
            // false result leads to the message with the allowed keys.
            const Scenario::Choice *choice = Scenario::choiceByKey(input, value);
            if (choice)
                request.inputs.*input.field = choice->id;
            return choice != nullptr;
        }};
}

// An option that cannot stand beside another, because both set the same input.
bool excludes(const QString &option, const QString &other, const QCommandLineParser &given,
              const QString &why, QString &error)
{
    // Only the command line counts: a value that a scenario file or a default put into the inputs
    // is no conflict, since an option is meant to replace it.
    if (!given.isSet(other))
        return false;
    // The message blames the other option and quotes its value. For --load beside --consumption 10
    // it reads: --consumption: '10' is not allowed: the option cannot be given with --load, whose
    // average current takes the place of the consumption.
    error = SimOptions::rejected(
        other, given.value(other),
        QStringLiteral("the option cannot be given with --%1, %2").arg(option, why));
    return true;
}

// Reads a whole set of inputs, so it has to be applied before the options that change single
// values; appliedFirst below sees to that, whatever its place in the table.
Option scenarioOption()
{
    Option option{
        QStringLiteral("scenario"), QStringLiteral("file"),
        QStringLiteral("Read the inputs from this scenario file (JSON, as --save-scenario "
                       "writes it); the options given beside it replace its values."),
        QStringLiteral("give the name of a scenario file to read"),
        [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &error) {
            // The error stays empty here, so parse() answers with the allowed text. The failures
            // below fill it themselves, because they concern the named file.
            if (value.isEmpty())
                return false;
            if (const QString problem = OutputSet::nameProblem(value); !problem.isEmpty()) {
                error = SimOptions::fileRejected(QStringLiteral("scenario"), value, problem);
                return false;
            }
            const ScenarioFile::ReadResult read = ScenarioFile::readFile(value);
            if (!read.inputs) {
                error = SimOptions::fileRejected(QStringLiteral("scenario"), value, read.error());
                return false;
            }
            // Overwrites all inputs at once, not just those the file mentions. An option applied
            // before this line would lose its effect.
            request.inputs = *read.inputs;
            request.lightLog = read.lightLog;
            request.inputFiles.emplace_back(QStringLiteral("--scenario"), value);
            // A light log that came with the scenario is listed as an input file too, under the
            // option that brought it in. The line relies on replay being set whenever lightLog is.
            if (read.lightLog)
                request.inputFiles.emplace_back(QStringLiteral("--scenario"),
                                                read.lightLog->replay->path);
            return true;
        }};
    // Set after construction because the other entries leave this member at its default and go to
    // the second pass of parse().
    option.appliedFirst = true;
    return option;
}

// The checks run from form to meaning: first the text must parse, then --consumption must be
// absent, then the states as a whole must pass Load::check(). The first that fails decides the
// message.
Option loadOption()
{
    return {
        QStringLiteral("load"), QStringLiteral("states"),
        QStringLiteral("The application's states in one repeating period as "
                       "CURRENT:SECONDS[,CURRENT:SECONDS...], each a current in µA drawn for "
                       "a duration in s (2:59,5000:1: 2 µA for 59 s, then 5 mA for 1 s). "
                       "Their average current takes the place of --consumption."),
        QStringLiteral("give CURRENT:SECONDS[,CURRENT:SECONDS...], each current in µA from "
                       "0 to %1 and each duration in s above 0, such as 2:59,5000:1")
            .arg(Scenario::plainNumber(Scenario::kLargestLoadCurrent)),
        [](const QString &value, const QCommandLineParser &given, SimRequest &request,
           QString &error) {
            // Parsed into a local list, so the request keeps its load until the new one has passed
            // all checks.
            std::vector<LoadState> states;
            if (!SimValues::parseLoad(value, states))
                return false;
            const QString name = QStringLiteral("load");
            if (excludes(name, QString::fromLatin1(Scenario::kConsumption.option), given,
                         QStringLiteral("whose average current takes the place of the consumption"),
                         error))
                return false;
            const QString problem = Load::check(states);
            if (!problem.isEmpty()) {
                error = SimOptions::rejected(name, value, problem);
                return false;
            }
            // Assigned as a whole: the states replace those of a scenario and are not appended to
            // them.
            request.inputs.load = states;
            return true;
        }};
}

// Reads the log while the options are being applied, so a bad file is reported as an error of the
// command line. On success it stores three things that belong together: the profile made from the
// readings, the path of the file, and the log itself.
Option lightLogOption()
{
    return {QStringLiteral("light-log"), QStringLiteral("file"),
            QStringLiteral("A lux logger's CSV of timestamp,lux, or with a header that names "
                           "its columns (the light found as lux, illuminance or light, other "
                           "columns ignored). Its readings, binned by month "
                           "into hours of Low (from 10 lux), Normal (100), Good (1000) and Sunny "
                           "(10000) light, make a profile named after the file that takes the "
                           "place of --profile; hour by hour the log itself is replayed."),
            QStringLiteral("give the name of a CSV file of timestamp,lux to read"),
            [](const QString &value, const QCommandLineParser &given, SimRequest &request,
               QString &error) {
                if (value.isEmpty())
                    return false;
                const QString name = QStringLiteral("light-log");
                if (excludes(name, QString::fromLatin1(Scenario::kProfile.option), given,
                             QStringLiteral("which takes the place of the profile"), error))
                    return false;
                // The name is judged before the file is opened, so a name that cannot be used gets
                // its own explanation and not a read error.
                if (const QString problem = OutputSet::nameProblem(value); !problem.isEmpty()) {
                    error = SimOptions::fileRejected(name, value, problem);
                    return false;
                }
                // The column is taken straight from the parser, because --light-column comes later
                // in the table and its apply function has not run yet. Without that option an
                // empty name is passed.
                const QString column = QStringLiteral("light-column");
                const LightLogResult log = LightLog::readFile(
                    value, given.isSet(column) ? given.value(column) : QString());
                // Without a profile the result carries the reason in its error, which is passed on
                // with the file's name.
                if (!log.profile) {
                    error = SimOptions::fileRejected(name, value, log.error);
                    return false;
                }
                request.inputs.customProfile = LightLog::customProfile(*log.profile);
                request.inputs.schedule.clear(); // a scenario's
                request.inputFiles.emplace_back(QStringLiteral("--light-log"), value);
                // Kept beside the custom profile so that parse() can compare the two at the end:
                // it drops the log if the custom profile no longer refers to it or a schedule is
                // set.
                request.lightLog = log.profile;
                return true;
            }};
}

// Its apply function only validates and stores nothing. The name itself is used by
// lightLogOption(), which precedes this entry, so the log has already been read by the time this
// runs.
Option lightColumnOption()
{
    return {
        QStringLiteral("light-column"), QStringLiteral("name"),
        QStringLiteral("The column of --light-log's header that holds the light, in place of "
                       "the one named lux, illuminance or light (any case; its unit in "
                       "brackets may be left out)."),
        QStringLiteral("give the name of a column of the light log's header"),
        [](const QString &value, const QCommandLineParser &given, SimRequest &, QString &error) {
            if (value.trimmed().isEmpty())
                return false;
            // Alone the column would have no effect, so it is refused instead of being ignored. A
            // log that came in through --scenario does not count, as only the command line is
            // asked.
            if (!given.isSet(QStringLiteral("light-log"))) {
                error = SimOptions::rejected(QStringLiteral("light-column"), value,
                                             QStringLiteral("give it with --light-log"));
                return false;
            }
            return true;
        }};
}

// Refuses both --profile and --light-log on the command line, as all three settle the light. A
// light that a scenario file brought is no conflict: the schedule is set over it.
Option scheduleOption()
{
    return {QStringLiteral("schedule"), QStringLiteral("rules"),
            QStringLiteral("A weekly light schedule in place of --profile, repeated every week: "
                           "rules days=mon-fri,from=08:00,to=18:00,lux=500, separated by ';' (a "
                           "day or a range of days; times 00:00 to 24:00, to after from; a later "
                           "rule overrides an earlier one; time no rule covers is dark). The "
                           "lux fall into categories as a light log's readings do; the months "
                           "take 720 h times the week's share of each."),
            QStringLiteral("give rules days=mon-fri,from=08:00,to=18:00,lux=500[;...]"),
            [](const QString &value, const QCommandLineParser &given, SimRequest &request,
               QString &error) {
                const QString name = QStringLiteral("schedule");
                if (value.trimmed().isEmpty())
                    return false;
                // The first conflict found ends the expression, so its message is not overwritten
                // by the second when both options are given.
                if (excludes(name, QString::fromLatin1(Scenario::kProfile.option), given,
                             QStringLiteral("which takes the place of the profile"), error) ||
                    excludes(name, QStringLiteral("light-log"), given,
                             QStringLiteral("which takes the place of the profile"), error))
                    return false;
                QString why;
                // The parser reports failure through the text and not through its result, so the
                // schedule is stored before it is known to be good. That is tolerable only because
                // a false return makes parse() give up the request.
                request.inputs.schedule = Schedule::parse(value, why);
                if (!why.isEmpty()) {
                    error = SimOptions::rejected(name, value, why);
                    return false;
                }
                // Not quoted: a schedule this long is a page of text.
                if (const Scenario::Problem p = Scenario::checkSchedule(request.inputs.schedule);
                    !p.isNull()) {
                    error = QStringLiteral("--%1: %2").arg(name, p.text);
                    return false;
                }
                return true;
            }};
}

// Only notes the path. The order in which this is applied does not matter, since it neither reads
// nor changes an input.
Option saveScenarioOption()
{
    return {QStringLiteral("save-scenario"), QStringLiteral("file"),
            QStringLiteral("Also write the scenario of this run, every input as given, to this "
                           "file (replaced as a whole, never left half-written), to be read "
                           "again with --scenario."),
            QStringLiteral("give the name of the scenario file to write"),
            [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
                // An empty name is stored as well, but the false result that follows turns it into
                // an error.
                request.scenarioPath = value;
                return !value.isEmpty();
            }};
}

Option formatOption()
{
    return {QStringLiteral("format"), QStringLiteral("format"),
            QStringLiteral("Output: table (aligned for a terminal, the default), csv (one row "
                           "per month, then the summary after an empty line, and after another the "
                           "device's own inputs that are given) or json."),
            oneOf(keysOf(SimOptions::kFormats)),
            [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
                // The comparison is exact, including upper and lower case. The keys come from the
                // same table as the allowed text, so what the message lists is what is accepted.
                for (const SimOptions::FormatChoice &choice : SimOptions::kFormats) {
                    if (value == QLatin1String(choice.key)) {
                        request.format = choice.format;
                        return true;
                    }
                }
                return false;
            }};
}

// Stores the quantity to solve for and refuses the option that would fix that same quantity.
// Whether the quantity suits the kind of storage is left to storageConflict(), because the kind is
// known only after all options have been applied.
Option solveOption()
{
    const QStringList keys = keysOf(SimOptions::kSolveChoices);
    return {QStringLiteral("solve"), keys.join(QLatin1Char('|')),
            QStringLiteral("Instead of the months, print the smallest cell area (area), "
                           "battery capacity (capacity) or supercapacitor's capacitance "
                           "(capacitance), on the grid of its option's decimals within its "
                           "range, that meets the criterion of --horizon, with the other "
                           "inputs as given."),
            oneOf(keys),
            [](const QString &value, const QCommandLineParser &given, SimRequest &request,
               QString &error) {
                for (const SimOptions::SolveChoice &choice : SimOptions::kSolveChoices) {
                    if (value != QLatin1String(choice.key))
                        continue;
                    request.solve = choice.quantity;
                    // Fixing the quantity that is to be found contradicts the question.
                    const QString fixed =
                        QString::fromLatin1(Sizing::input(choice.quantity).option);
                    // With --solve capacity, a --capacity 5 beside it is rejected and quoted as
                    // the culprit. A capacity from a scenario file passes, because only the
                    // command line is asked.
                    if (!given.isSet(fixed))
                        return true;
                    error = SimOptions::rejected(
                        fixed, given.value(fixed),
                        QStringLiteral("the option cannot be given with --solve ") + value);
                    return false;
                }
                return false;
            }};
}

// Needs --solve beside it, which is asked of the parser and not of the request, so this check does
// not depend on the order of the two entries.
Option horizonOption()
{
    const QStringList keys = keysOf(SimOptions::kHorizonChoices);
    return {QStringLiteral("horizon"), keys.join(QLatin1Char('|')),
            QStringLiteral("The criterion of --solve. forever (the default): however long the "
                           "twelve months repeat, the battery never runs empty after the start, "
                           "and the year's net is not negative. 36-months: the battery does not "
                           "run empty in the 36 months after the start. Running empty is falling "
                           "to the --reserve, 0 by default."),
            oneOf(keys),
            [](const QString &value, const QCommandLineParser &given, SimRequest &request,
               QString &error) {
                for (const SimOptions::HorizonChoice &choice : SimOptions::kHorizonChoices) {
                    if (value != QLatin1String(choice.key))
                        continue;
                    request.criterion = choice.criterion;
                    if (!given.isSet(QStringLiteral("solve")))
                        error = SimOptions::rejected(
                            QStringLiteral("horizon"), value,
                            QStringLiteral("the option is the criterion of --solve and needs it"));
                    // An empty error means success here. This holds because parse() clears the
                    // error at the start and stops at the first failure, so no older message can
                    // be left in it.
                    return error.isEmpty();
                }
                return false;
            }};
}

// Stores the choice only. Whether the inputs can be followed hour by hour is tested at the end of
// parse(), when a scenario and the options beside it have been merged.
Option resolutionOption()
{
    const QStringList keys = keysOf(SimOptions::kResolutions);
    return {QStringLiteral("resolution"), keys.join(QLatin1Char('|')),
            QStringLiteral("month (the default): the monthly computation alone. hour: also "
                           "follow the device hour by hour through its days and nights (a day "
                           "of each month holds its share of every light category in one lit "
                           "period centred on noon); --solve then sizes so that the application "
                           "is never off, and the summary gains the hour-by-hour answers."),
            oneOf(keys),
            [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
                for (const SimOptions::ResolutionChoice &choice : SimOptions::kResolutions)
                    if (value == QLatin1String(choice.key)) {
                        request.resolution = choice.resolution;
                        return true;
                    }
                return false;
            }};
}

Option hourlyCsvOption()
{
    return {QStringLiteral("hourly-csv"), QStringLiteral("file"),
            QStringLiteral("Also write the hour-by-hour run to this CSV file: one row at every "
                           "change of state and at every midnight, each the state from that "
                           "time (hours since day 0) to the next row's, and a last row with the "
                           "state at the run's end. Replaced as a whole, like --png."),
            QStringLiteral("give the name of a file to write the run to"),
            [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
                // A path here is enough to make parse() test the inputs with Hourly::refusal(),
                // even where the resolution stays at month.
                request.hourlyCsvPath = value;
                return !value.isEmpty();
            }};
}

// The suffixes are written into the help and the allowed text when the table is built, while the
// apply function asks isPictureName(), which reads the list as it is at that moment.
Option pngOption()
{
    return {QStringLiteral("png"), QStringLiteral("file"),
            QStringLiteral("Also write the three charts, laid out as in the window, with a line "
                           "that names the inputs, to this picture, in the format of its suffix "
                           "(%1; PNG to a device or a pipe, which is written directly). Every "
                           "file is replaced only once all outputs are complete.")
                .arg(suffixList()),
            QStringLiteral("give the name of a picture file to write: %1").arg(suffixList()),
            [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
                request.pngPath = value;
                return SimOptions::isPictureName(value);
            }};
}

Option sizeOption()
{
    // The default is read from a fresh SimRequest, so the size named in the help follows the one a
    // run uses when the option is absent.
    const QSize size = SimRequest().pngSize;
    return {QStringLiteral("size"), QStringLiteral("WxH"),
            QStringLiteral("Size of the --png picture and of a --map picture in pixels (default "
                           "%1x%2, at which the charts show every label in full; a smaller --png "
                           "picture is written all the same, and stderr names the width from "
                           "which they do), each side %3 to %4.")
                .arg(size.width())
                .arg(size.height())
                .arg(SimValues::kMinImageSide)
                .arg(SimValues::kMaxImageSide),
            QStringLiteral("give WIDTHxHEIGHT in pixels, each from %1 to %2")
                .arg(SimValues::kMinImageSide)
                .arg(SimValues::kMaxImageSide),
            [](const QString &value, const QCommandLineParser &given, SimRequest &request,
               QString &error) {
                // Stores the size at once. The test below then asks whether there is a picture for
                // it at all, so a malformed size is reported before a missing picture.
                if (!SimValues::parseSize(value, request.pngSize))
                    return false;
                // --png comes first in the table, so its path is known here; --map comes later.
                if (request.pngPath.isEmpty() &&
                    !SimOptions::isPictureName(given.value(QStringLiteral("map"))))
                    error =
                        SimOptions::rejected(QStringLiteral("size"), value,
                                             QStringLiteral("the option sizes the --png picture "
                                                            "and needs it, or a --map FILE.png"));
                // With neither option the value of --map is an empty string, which isPictureName()
                // refuses, so the size is rejected. The same goes for --map out.csv alone, because
                // a CSV map has no size in pixels.
                return error.isEmpty();
            }};
}

Option mapOption()
{
    // The outcome names in the help come from the function that gives each outcome its key, listed
    // from the best to the worst, so that renaming a key also changes the help.
    QStringList outcomes;
    for (Endurance::Outcome outcome :
         {Endurance::Outcome::RunsForever, Endurance::Outcome::Lasts36Months,
          Endurance::Outcome::RunsEmpty})
        outcomes << QString::fromLatin1(Endurance::outcomeKey(outcome));
    return {QStringLiteral("map"), QStringLiteral("FILE.csv|FILE.png"),
            QStringLiteral("Also write the feasibility map: cell areas across and battery "
                           "capacities up, log-spaced from a decade below the design (and its "
                           "energy-neutral area) to a decade above, within the options' "
                           "ranges, each point with the best criterion it meets: %1. A .csv "
                           "file gets one row per point "
                           "(cell_area_cm2,battery_capacity_mAh,outcome), row by row from the "
                           "smallest capacity; a picture (%2) the window's map, --size pixels "
                           "large. Under --solve the map is drawn around the solved design. "
                           "Replaced as a whole, like --png.")
                .arg(outcomes.join(QStringLiteral(", ")), suffixList()),
            QStringLiteral("give the name of a .csv file or of a picture (%1) to write the map to")
                .arg(suffixList()),
            [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
                request.mapPath = value;
                // Decides the form of the map once, from the name: a picture suffix or an existing
                // device means a picture, and anything else must end in csv, in upper or lower
                // case. Output to a device is therefore a picture and not CSV.
                request.mapIsPicture = SimOptions::isPictureName(value);
                return request.mapIsPicture || QFileInfo(value).suffix().compare(
                                                   QLatin1String("csv"), Qt::CaseInsensitive) == 0;
            }};
}

Option mapPointsOption()
{
    // Taken from a fresh SimRequest for the same reason as in sizeOption(): the help then shows
    // the default that is in force.
    const QSize points = SimRequest().mapPoints;
    return {
        QStringLiteral("map-size"), QStringLiteral("ACROSSxUP"),
        QStringLiteral("Points of the --map: cell areas across and battery capacities up "
                       "(default %1x%2), each from %3 to %4.")
            .arg(points.width())
            .arg(points.height())
            .arg(SimValues::kMinMapPoints)
            .arg(SimValues::kMaxMapPoints),
        QStringLiteral("give ACROSSxUP in points, each from %1 to %2")
            .arg(SimValues::kMinMapPoints)
            .arg(SimValues::kMaxMapPoints),
        [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &error) {
            // Shares the parser of --size but passes bounds of its own, since points of a grid and
            // pixels of a picture have different limits.
            if (!SimValues::parseSize(value, request.mapPoints, SimValues::kMinMapPoints,
                                      SimValues::kMaxMapPoints))
                return false;
            // --map comes first in the table, so its path is known here.
            if (request.mapPath.isEmpty())
                error =
                    SimOptions::rejected(QStringLiteral("map-size"), value,
                                         QStringLiteral("the option sizes the --map and needs it"));
            return error.isEmpty();
        }};
}

Option reportOption()
{
    return {QStringLiteral("report"), QStringLiteral("FILE.pdf"),
            QStringLiteral("Also write the window's PDF report of the design (under --solve the "
                           "solved one) to this file: the inputs, the device's own where given, "
                           "the verdict, the sizing figures, the three charts and the "
                           "feasibility map. Replaced as a whole, like --png."),
            QStringLiteral("give the name of a .pdf file to write the report to"),
            [](const QString &value, const QCommandLineParser &, SimRequest &request, QString &) {
                // The name must end in pdf. Unlike --png, this makes no exception for a device or
                // a pipe, because isReportName() looks at the suffix alone.
                request.reportPath = value;
                return SimOptions::isReportName(value);
            }};
}

// Takes the name without its dashes and returns null for one that is not in the table, which
// includes help and version. The pointer stays valid until the program exits, because the table is
// built once and not changed afterwards.
const Option *optionNamed(const QString &name)
{
    for (const Option &option : SimOptions::options())
        if (option.name == name)
            return &option;
    return nullptr;
}

QString allOptionNames()
{
    QStringList names;
    for (const Option &option : SimOptions::options())
        names << QStringLiteral("--") + option.name;
    // These two are added to the parser by Qt's own functions in define() and are not in the
    // table, so they have to be named by hand.
    names << QStringLiteral("--help") << QStringLiteral("--version");
    return names.join(QStringLiteral(", "));
}

} // namespace

namespace {

// The options of one kind of storage given for the other, a quantity to solve for that the
// storage has not, and a supercapacitor's minimum voltage at or above its maximum.
QString storageConflict(const QCommandLineParser &given, const SimRequest &request)
{
    using namespace Scenario;
    // Read from the merged inputs, so the kind of storage may come from the option, a scenario
    // file or the default. For that reason the function may run only after all options have been
    // applied.
    const bool capacitor = request.inputs.storageKind == kSupercapacitorStorage;
    // The option and key that select a supercapacitor, as they would be typed, for the messages
    // that suggest them.
    const QString kind = QStringLiteral("--") + QLatin1String(kStorageKind.option) +
                         QLatin1Char(' ') + keyOf(kStorageKind, kSupercapacitorStorage);
    if (capacitor) {
        // The inputs hold fields for both kinds of storage at the same time, so only an option
        // that was actually typed is a conflict. Values of the other kind from defaults or a
        // scenario pass.
        for (const NumberInput *input : kBatteryOnlyInputs) {
            const QString option = QLatin1String(input->option);
            if (given.isSet(option))
                return SimOptions::rejected(
                    option, given.value(option),
                    QStringLiteral("the storage is a supercapacitor, which has no %1; give "
                                   "--capacitance, --max-voltage, --min-voltage, "
                                   "--leakage-current, --initial-voltage and --restart-voltage")
                        .arg(QString::fromUtf8(input->label).toLower()));
        }
    } else {
        for (const NumberInput *input : kSupercapacitorInputs) {
            const QString option = QLatin1String(input->option);
            if (given.isSet(option))
                return SimOptions::rejected(option, given.value(option),
                                            QStringLiteral("the option is of a supercapacitor: "
                                                           "give %1 with it")
                                                .arg(kind));
        }
    }
    if (request.solve) {
        const bool needsCapacitor = *request.solve == Sizing::Quantity::Capacitance;
        // A cell area can be solved for with either storage. Otherwise the two flags must agree:
        // capacitance with a battery gives true and false and is refused, capacity with a battery
        // gives false and false and passes, and capacity with a supercapacitor gives false and
        // true and is refused.
        if (needsCapacitor != capacitor && *request.solve != Sizing::Quantity::CellArea) {
            const QString solve = QStringLiteral("solve");
            return SimOptions::rejected(
                solve, given.value(solve),
                needsCapacitor ? QStringLiteral("a battery has no capacitance: give %1 with it, "
                                                "or --solve capacity")
                                     .arg(kind)
                               : QStringLiteral("the storage is a supercapacitor: give --solve "
                                                "capacitance"));
        }
    }
    if (const Problem p = checkChargeLevels(request.inputs); !p.isNull()) {
        // The level's option where it is given, else the capacity's that put it above.
        const NumberInput &level =
            p.member.endsWith(QLatin1String(kReserve.name)) ? kReserve : kRestartCharge;
        // When neither the level nor the capacity was typed, as when a scenario file holds both,
        // the level's option is still the one named.
        const NumberInput &shown = given.isSet(QLatin1String(level.option)) ||
                                           !given.isSet(QLatin1String(kBatteryCapacity.option))
                                       ? level
                                       : kBatteryCapacity;
        // The number is printed from the inputs and not from the parser, because the option named
        // may not have been typed and would then have no value there.
        return SimOptions::rejected(QLatin1String(shown.option),
                                    plainNumber(request.inputs.*shown.field), p.text);
    }
    if (capacitor && !(request.inputs.minimumVoltage < request.inputs.maximumVoltage)) {
        const QString low = QLatin1String(kMinimumVoltage.option);
        const QString high = QLatin1String(kMaximumVoltage.option);
        // The maximum is named only if it was typed and the minimum was not. With a minimum of 2.5
        // V from a scenario and --max-voltage 2, the message is about --max-voltage and quotes 2;
        // with both typed it is about --min-voltage.
        const QString shown = given.isSet(low) || !given.isSet(high) ? low : high;
        return SimOptions::rejected(
            shown,
            plainNumber(request.inputs.*(shown == low ? kMinimumVoltage : kMaximumVoltage).field),
            QStringLiteral("the minimum voltage (%1 V) must be below the maximum voltage (%2 V)")
                .arg(plainNumber(request.inputs.minimumVoltage),
                     plainNumber(request.inputs.maximumVoltage)));
    }
    // An empty text stands for no conflict, which is what parse() tests.
    return {};
}

} // namespace

namespace SimOptions {

// Finds the table entry of a quantity, the reverse of what --solve does with a key. The first
// entry is the fallback, so the returned reference is valid for a quantity the table lacks too.
const SolveChoice &solveChoice(Sizing::Quantity quantity)
{
    for (const SolveChoice &choice : kSolveChoices)
        if (choice.quantity == quantity)
            return choice;
    return kSolveChoices[0];
}

// The counterpart of solveChoice() for the criterion, with the same fallback to the first entry.
const HorizonChoice &horizonChoice(Sizing::Criterion criterion)
{
    for (const HorizonChoice &choice : kHorizonChoices)
        if (choice.criterion == criterion)
            return choice;
    return kHorizonChoices[0];
}

// The single table behind define(), parse() and the error messages. Its order decides which of
// several bad options is reported first, and which request fields an apply function can already
// rely on: --png has to stay before --size, and --map before --map-size.
const std::vector<Option> &options()
{
    // Built on the first call and constant from then on, which keeps pointers and references to
    // its entries valid. Texts that depend on changeable state, such as the picture suffixes, are
    // frozen at that call.
    static const std::vector<Option> table = [] {
        std::vector<Option> all;
        for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
            all.push_back(numberOption(*input));
        all.push_back(dateOption(Scenario::kStartDate));
        for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs)
            all.push_back(choiceOption(*input));
        for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
            all.push_back(numberOption(*input));
        for (const Scenario::NumberInput *input : Scenario::kThresholdInputs)
            all.push_back(numberOption(*input));
        all.push_back(choiceOption(Scenario::kStorageKind));
        for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
            all.push_back(numberOption(*input));
        all.push_back(loadOption());
        all.push_back(lightLogOption());
        all.push_back(lightColumnOption());
        all.push_back(scheduleOption());
        all.push_back(formatOption());
        all.push_back(solveOption());
        all.push_back(horizonOption());
        all.push_back(resolutionOption());
        all.push_back(hourlyCsvOption());
        all.push_back(pngOption());
        all.push_back(sizeOption());
        all.push_back(mapOption());
        all.push_back(mapPointsOption());
        all.push_back(reportOption());
        // Stands near the end of the table although it is applied before all the others, thanks to
        // appliedFirst. Its place here affects only listings such as the help.
        all.push_back(scenarioOption());
        all.push_back(saveScenarioOption());
        return all;
    }();
    return table;
}

// The suffix is the part after the last dot, compared without regard to case, so design.v2.PDF is
// accepted.
bool isReportName(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

namespace {
// The one changeable list behind pictureSuffixes() and setPictureSuffixes(). The entries must be
// in lower case and without a dot, because names are reduced to that form before they are looked
// up.
QStringList &suffixes()
{
    static QStringList list{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                            QStringLiteral("webp")};
    return list;
}

// A device, a pipe or a socket: written in place, it has no suffix to speak of.
bool isDevice(const QString &path)
{
    // The path must exist: a name without a suffix for a file yet to be created is not taken for a
    // device. /dev/null exists and is neither a regular file nor a directory, so it counts.
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}
} // namespace

const QStringList &pictureSuffixes()
{
    return suffixes();
}

// Replaces the whole list. Call it before the first use of options(): later calls still change
// which names are accepted, but the help and the allowed texts keep the suffixes of the time the
// table was built.
void setPictureSuffixes(const QStringList &list)
{
    suffixes() = list;
}

// With the default list, Chart.PNG is reduced to png and accepted, while chart.txt is refused
// unless it is an existing device.
bool isPictureName(const QString &path)
{
    return pictureSuffixes().contains(QFileInfo(path).suffix().toLower()) || isDevice(path);
}

QByteArray pictureFormat(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The fallback is what gives a device its format: a path such as /dev/stdout has no suffix,
    // and PNG is written. A suffix outside the list gets PNG as well, so callers that want to
    // refuse it must ask isPictureName() first.
    return pictureSuffixes().contains(suffix) ? suffix.toLatin1() : QByteArray("png");
}

// Composes the common form of message for a bad value. The three texts are filled in by one arg()
// call, so a percent marker typed as part of the value is not taken for a place to fill.
QString rejected(const QString &option, const QString &value, const QString &allowed)
{
    return QStringLiteral("--%1: '%2' is not allowed: %3")
        .arg(option, SimValues::printable(value), allowed);
}

// Leaves out the words "is not allowed", because here the trouble may lie in the file's contents
// and not in the value that names it.
QString fileRejected(const QString &option, const QString &path, const QString &problem)
{
    return QStringLiteral("--%1: '%2': %3").arg(option, SimValues::printable(path), problem);
}

// Must be called on a parser before parse() gets it, since parse() asks that parser for options by
// name.
void define(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Computes the charge that a solar cell harvests each month through the Pellix chip, "
        "the monthly balance after the application's consumption and the battery's charge "
        "over 36 months, and answers how large the cell or the battery must be so that the "
        "design runs for ever (or lasts the 36 months, see --horizon), and which designs "
        "around it do (--map).\n"
        "With no option it computes the window's default scenario.\n"
        "Exit codes: 0 done, 1 an output could not be written, 2 bad input (nothing is "
        "written), 3 no value in range suffices for --solve."));
    // "-platform" is one unknown option, as typed, not the letters -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // These calls only declare the two options. Because parse() uses QCommandLineParser::parse()
    // and not process(), Qt neither prints nor exits by itself, and parse() has to test for both.
    parser.addHelpOption();
    parser.addVersionOption();
    // The value name is what makes the parser expect a value, so each entry of the table needs one
    // that is not empty.
    for (const Option &option : options())
        parser.addOption(QCommandLineOption(option.name, option.help, option.valueName));
}

// Returns Outcome::Run only when every check has passed. On Outcome::Error the error holds the
// message and the request may be half filled, so it must not be used. The arguments start with the
// program's name, which Qt's parser skips.
Outcome parse(QCommandLineParser &parser, const QStringList &arguments, SimRequest &request,
              QString &error)
{
    request = SimRequest();
    error.clear();

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // A missing value can be recognised only from the last argument, so that one is looked up
        // in the table. The result stays null when it is no option of the table, for example
        // --help or a plain value.
        const QString lastArgument = arguments.isEmpty() ? QString() : arguments.last();
        const Option *last = lastArgument.startsWith(QLatin1String("--"))
                                 ? optionNamed(lastArgument.mid(2))
                                 : nullptr;
        // An unknown name is reported before a missing value, as both can occur in one command
        // line. Only the first unknown one is named.
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            // The parser returns names without their dashes, so the typed form is recovered from
            // the arguments. For -platform the name is platform and the list contains "-platform",
            // which gives one dash; for --foo there is no "-foo" in it, which gives two.
            const bool oneDash = name.size() == 1 || arguments.contains(QLatin1Char('-') + name);
            error = QStringLiteral("unknown option '%1%2': the options are %3")
                        .arg(oneDash ? QStringLiteral("-") : QStringLiteral("--"),
                             SimValues::printable(name), allOptionNames());
        } else if (last) {
            // The parser takes the next argument, whatever it is, as an option's value, so
            // only the last one can lack its value.
            error = QStringLiteral("%1: no value given: %2").arg(lastArgument, last->allowed);
        } else {
            // What is left, such as a value attached to an option that takes none, is described in
            // Qt's own words.
            error = parser.errorText();
        }
        return Outcome::Error;
    }
    // Tested before any value is looked at, so --help works beside a bad value. It does not work
    // beside an unknown option, which has already ended the function. Help wins when both help and
    // version are given.
    if (parser.isSet(QStringLiteral("help")))
        return Outcome::ShowHelp;
    if (parser.isSet(QStringLiteral("version")))
        return Outcome::ShowVersion;
    // The first pass applies the entries marked appliedFirst and the second the rest. In
    // "--consumption 5 --scenario a.json" the file is therefore read first and the 5 replaces its
    // load, although it was typed earlier.
    for (const bool first : {true, false}) {
        for (const Option &option : options()) {
            if (option.appliedFirst != first || !parser.isSet(option.name))
                continue;
            // For an option given more than once, Qt returns the last value; the earlier ones are
            // neither applied nor checked.
            const QString value = parser.value(option.name);
            if (!option.apply(value, parser, request, error)) {
                // Keeps a more precise message from the apply function and supplies the general
                // one only where there is none.
                if (error.isEmpty())
                    error = rejected(option.name, value, option.allowed);
                return Outcome::Error;
            }
        }
    }
    // What a light log rests on goes with the profile binned from it, not with one that
    // replaced it.
    if (request.lightLog && !(request.inputs.customProfile && request.inputs.schedule.empty() &&
                              request.inputs.customProfile->log == request.lightLog->replay))
        request.lightLog.reset();
    // The hour-by-hour run cannot follow every input the month takes.
    if (request.resolution == Sizing::Resolution::Hour || !request.hourlyCsvPath.isEmpty()) {
        // Tested on the merged inputs, because the obstacle may have come from a scenario file as
        // well as from an option.
        if (const QString why = Hourly::refusal(request.inputs); !why.isEmpty()) {
            // Picks the option to blame. Self-discharge comes first if it yields no decay rate,
            // even where its value was not typed; otherwise --light-log is named if it was given,
            // and --scenario if not.
            const QString option = !Hourly::decayRate(request.inputs.selfDischarge)
                                       ? QLatin1String(Scenario::kSelfDischarge.option)
                                   : parser.isSet(QStringLiteral("light-log"))
                                       ? QStringLiteral("light-log")
                                       : QStringLiteral("scenario");
            error = QStringLiteral("--%1: %2").arg(option, why);
            return Outcome::Error;
        }
    }
    // Has to follow the loop above, because it compares the final kind of storage, the quantity to
    // solve for and the levels with one another, whichever option or file set them.
    if (const QString why = storageConflict(parser, request); !why.isEmpty()) {
        error = why;
        return Outcome::Error;
    }
    // Checked last: an option given without its value takes the next option as its value
    // ("--area --capacity 5"), and its own error says so better than the stray "5" would.
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("'%1' is not allowed: every input is an option, see --help")
                    .arg(SimValues::printable(parser.positionalArguments().first()));
        return Outcome::Error;
    }
    return Outcome::Run;
}

} // namespace SimOptions
