/*
 * Turns the command line of pellix-sim into one complete request, or into one line of error text.
 * A table of numeric options and two tables of names drive the defaults, the help, the parsing and
 * the error messages, so these agree on names and bounds. define() must set up the parser before
 * parse() uses it. parse() starts from the default scenario, overwrites what was given and stops
 * at the first thing it refuses. The helpers store a value and return true, or fill the error text
 * and return false; nothing here prints or exits.
 */
#include "sim_options.h"

#include "sizing.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <initializer_list>

namespace {

// One numeric input, described once for the default, the help line, the range check and the place
// to store it. The rows below are filled by position, so a change in the order of these fields
// must be made in each row too.
struct NumberOption
{
    // Without the leading dashes, which the messages add themselves.
    const char *name;
    const char *what;
    // May hold characters beyond ASCII, such as µA and cm², so it has to be read as UTF-8. It also
    // serves as the placeholder for the value in the help.
    const char *unit;
    double defaultValue;
    double maximum; // the form's maximum; the minimum is always 0
    // A pointer to a member, so that one loop can reach a different field for each row. In an
    // expression such as in.*o.field the dot binds first: it takes the pointer from the row, then
    // the field from the inputs.
    double SimulationInputs::*field;
};

// The form's fields keep two decimals and run from 0 to these maxima; a field without a
// maximum of its own keeps the toolkit's 99.99.
const NumberOption kNumberOptions[] = {
    {"consumption", "Average current the application draws", "µA", 130, 1000000,
     &SimulationInputs::consumption},
    {"voltage", "Battery voltage", "V", 3, 99.99, &SimulationInputs::batteryVoltage},
    {"capacity", "Battery capacity", "mAh", 220, Sizing::kMaxCapacity,
     &SimulationInputs::batteryCapacity},
    {"initial-charge", "Charge of the battery at the start", "mAh", 120, 100000,
     &SimulationInputs::initialCharge},
    {"area", "Solar cell area", "cm²", 1.6, Sizing::kMaxCellArea, &SimulationInputs::cellArea},
};

// Pairs the word typed on the command line with the id that the simulation uses, and is searched
// in both directions.
struct Named
{
    const char *name;
    int id;
};

const Named kProfiles[] = {
    {"outdoor", ReferenceData::kOutdoorId},
    {"indoor", ReferenceData::kIndoorId},
    {"indoor-office", ReferenceData::kIndoorOfficeId},
    {"indoor-home", ReferenceData::kIndoorHomeId},
};

const Named kTechnologies[] = {
    {"gallium-arsenide", ReferenceData::kGalliumArsenideId},
    {"amorphous-silicon", ReferenceData::kAmorphousSiliconId},
    {"monocrystalline-silicon", ReferenceData::kMonocrystallineSiliconId},
};

// The date field's range: the earliest date both toolkit versions' date fields accept.
const QDate kFirstDate(1752, 9, 14);
// The largest year that the four digits of the date pattern can hold.
const QDate kLastDate(9999, 12, 31);
// Used for the default inputs and for the help text, so the two cannot drift apart.
const QDate kDefaultStart(2016, 4, 1);

// Both limits are themselves allowed, and the size check, the help and the error text all read
// them from here.
constexpr int kMinImageSide = 100;
constexpr int kMaxImageSide = 5000;

// Lists the names in table order. The array is taken by reference so that its length is deduced; a
// plain pointer would not fit.
template <std::size_t N> QString namesOf(const Named (&table)[N])
{
    QStringList names;
    for (const Named &n : table)
        names << QString::fromLatin1(n.name);
    return names.join(QStringLiteral(", "));
}

// Gives an empty string for an id that the table lacks.
template <std::size_t N> QString nameOf(const Named (&table)[N], int id)
{
    for (const Named &n : table)
        if (n.id == id)
            return QString::fromLatin1(n.name);
    return QString();
}

// Compares the whole name and its case, so "Indoor" does not match "indoor". On false the id keeps
// its old value, which leaves the default in place.
template <std::size_t N> bool idOf(const Named (&table)[N], const QString &name, int &id)
{
    for (const Named &n : table) {
        if (name == QLatin1String(n.name)) {
            id = n.id;
            return true;
        }
    }
    return false;
}

// Numbers as the form takes them: at most two decimals, no trailing zeros, no exponent.
QString plain(double value)
{
    // Two decimals are forced first, so there is always a point at which the stripping of zeros
    // stops: 100 becomes "100.00", then "100." and at last "100", not "1". 1.6 passes through
    // "1.60" and ends as "1.6".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Expects the name without dashes and returns null when it is not a numeric option. The pointer
// leads into the constant table, so the caller never frees it.
const NumberOption *numberOption(const QString &name)
{
    for (const NumberOption &o : kNumberOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// What an option accepts, as the error messages say it.
QString allowedFor(const QString &option)
{
    if (const NumberOption *o = numberOption(option))
        return QStringLiteral("give a number from 0 to %1 with at most two decimals")
            .arg(plain(o->maximum));
    if (option == QLatin1String("start"))
        return QStringLiteral("give a date as YYYY-MM-DD from %1 to %2")
            .arg(kFirstDate.toString(Qt::ISODate), kLastDate.toString(Qt::ISODate));
    if (option == QLatin1String("profile"))
        return QStringLiteral("give one of ") + namesOf(kProfiles);
    if (option == QLatin1String("technology"))
        return QStringLiteral("give one of ") + namesOf(kTechnologies);
    if (option == QLatin1String("format"))
        return QStringLiteral("give one of table, csv, json");
    if (option == QLatin1String("solve"))
        return QStringLiteral("give one of area, capacity");
    if (option == QLatin1String("png"))
        return QStringLiteral("give the name of the PNG file to write");
    if (option == QLatin1String("size"))
        return QStringLiteral("give WIDTHxHEIGHT in pixels, each from %1 to %2")
            .arg(kMinImageSide)
            .arg(kMaxImageSide);
    // Empty means that the name is no option with a value known here. parse() relies on this to
    // recognise a last argument that lacks its value, so a new option that takes a value needs its
    // own branch above.
    return QString();
}

// Text from the command line as an error line shows it: control and invisible characters
// (a newline, a terminal escape, a zero-width space) spelt out, so the message stays on one
// line, cannot drive the terminal, and shows what made the value wrong.
QString printable(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                 c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// Takes its own reason, for a value that is well formed but clashes with the other options.
QString rejected(const QString &option, const QString &value, const QString &allowed)
{
    // All three texts go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a "%2" typed by the user would be taken for a marker.
    return QStringLiteral("--%1: '%2' is not allowed: %3").arg(option, printable(value), allowed);
}

QString rejected(const QString &option, const QString &value)
{
    return rejected(option, value, allowedFor(option));
}

// A plain decimal number, as typed into the form: no exponent, no group separators.
bool parseNumber(const QString &text, const NumberOption &option, double &value, QString &error)
{
    // Ends in \z and not in $, since $ would also match before a trailing newline. Decimals land
    // in group 3 when digits stand before the point and in group 4 when the point comes first, as
    // in ".25".
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+(\\.(\\d*))?|\\.(\\d+))\\z"));
    const QRegularExpressionMatch match = decimal.match(text);
    bool ok = match.hasMatch();
    if (ok)
        value = QLocale::c().toDouble(text, &ok);
    // The pattern sets no limit on the number of digits, so a very long number can still overflow
    // the double and is refused here.
    if (!ok || !std::isfinite(value)) {
        error = rejected(QLatin1String(option.name), text);
        return false;
    }
    // At most one of the two groups holds text, so joining them gives the decimals. They are
    // counted in the text because a double cannot hold most decimal fractions exactly: "7.500" is
    // cut to "5" and passes, while "1.605" keeps three digits and is refused.
    QString decimals = match.captured(3) + match.captured(4);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // The value has already been stored by now, so after false it may hold the refused number and
    // must not be used.
    if (decimals.size() > 2 || value < 0 || value > option.maximum) {
        error = rejected(QLatin1String(option.name), text);
        return false;
    }
    // Negative zero passes the check above, because -0.0 < 0 is false. Adding positive zero clears
    // its sign.
    value += 0.0; // "-0" is 0
    return true;
}

// The pattern fixes the shape and QDate the calendar: "2016-4-1" fails the first, "2016-02-30" the
// second. As with numbers, the date may be overwritten even when the result is false.
bool parseDate(const QString &text, QDate &date, QString &error)
{
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\z"));
    if (iso.match(text).hasMatch())
        date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!iso.match(text).hasMatch() || !date.isValid() || date < kFirstDate || date > kLastDate) {
        error = rejected(QStringLiteral("start"), text);
        return false;
    }
    return true;
}

bool parseSize(const QString &text, QSize &size, QString &error)
{
    // Nine digits at most keep toInt() from overflowing, as 999999999 still fits an int.
    static const QRegularExpression wxh(QStringLiteral("^(\\d{1,9})x(\\d{1,9})\\z"));
    const QRegularExpressionMatch match = wxh.match(text);
    // Text that does not match gives 0, which lies below the smallest side, so one range check
    // refuses both bad shapes and bad sizes.
    const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
    auto inRange = [](int side) { return side >= kMinImageSide && side <= kMaxImageSide; };
    if (!inRange(w) || !inRange(h)) {
        error = rejected(QStringLiteral("size"), text);
        return false;
    }
    size = QSize(w, h);
    return true;
}

QString allOptionNames()
{
    // Numeric options follow the table, but the others are listed by hand: one added in define()
    // must be added here too, or the message about unknown options leaves it out.
    QStringList names;
    for (const NumberOption &o : kNumberOptions)
        names << QStringLiteral("--") + QLatin1String(o.name);
    names << QStringLiteral("--start") << QStringLiteral("--profile")
          << QStringLiteral("--technology") << QStringLiteral("--format")
          << QStringLiteral("--solve") << QStringLiteral("--png") << QStringLiteral("--size")
          << QStringLiteral("--help") << QStringLiteral("--version");
    return names.join(QStringLiteral(", "));
}

} // namespace

namespace SimOptions {

SimulationInputs defaultInputs()
{
    SimulationInputs in;
    // Covers the numeric fields only; the date and the two ids have to be set one by one below.
    for (const NumberOption &o : kNumberOptions)
        in.*o.field = o.defaultValue;
    in.startDate = kDefaultStart;
    in.profileId = ReferenceData::kIndoorId;
    in.technologyId = ReferenceData::kMonocrystallineSiliconId;
    return in;
}

QString profileName(int profileId)
{
    return nameOf(kProfiles, profileId);
}

QString technologyName(int technologyId)
{
    return nameOf(kTechnologies, technologyId);
}

// The defaults appear in the help text alone and are not given to the parser. They reach the
// request through defaultInputs() and the initial values of SimRequest.
void define(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Computes the charge that a solar cell harvests each month through the Pellix chip, "
        "the monthly balance after the application's consumption and the battery's charge "
        "over 36 months, and answers how large the cell or the battery must be so that the "
        "battery never runs empty once the application has started.\n"
        "With no option it computes the window's default scenario.\n"
        "Exit codes: 0 done, 2 bad input (nothing is written), 3 no value in range "
        "suffices for --solve."));
    parser.addHelpOption();
    parser.addVersionOption();
    for (const NumberOption &o : kNumberOptions) {
        // The last argument names the value in the help; since it is not empty, the parser also
        // demands a value for the option.
        parser.addOption(
            QCommandLineOption(QString::fromLatin1(o.name),
                               QStringLiteral("%1 in %2, 0 to %3 with two decimals (default %4).")
                                   .arg(QString::fromLatin1(o.what), QString::fromUtf8(o.unit),
                                        plain(o.maximum), plain(o.defaultValue)),
                               QString::fromUtf8(o.unit)));
    }
    parser.addOption(QCommandLineOption(
        QStringLiteral("start"),
        QStringLiteral("Start date of the application, YYYY-MM-DD (default %1). Its month "
                       "fixes when the initial charge stands; its year dates the months.")
            .arg(kDefaultStart.toString(Qt::ISODate)),
        QStringLiteral("date")));
    // The default named in this text is written by hand and has to match defaultInputs(); the same
    // holds for the technology below.
    parser.addOption(QCommandLineOption(
        QStringLiteral("profile"),
        QStringLiteral("Illumination profile: %1 (default indoor).").arg(namesOf(kProfiles)),
        QStringLiteral("name")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("technology"),
        QStringLiteral("Solar cell technology: %1 (default monocrystalline-silicon).")
            .arg(namesOf(kTechnologies)),
        QStringLiteral("name")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("format"),
        QStringLiteral("Output: table (aligned for a terminal, the default), csv (one row per "
                       "month, then the summary after an empty line) or json."),
        QStringLiteral("format")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("solve"),
        QStringLiteral("Instead of the months, print the smallest cell area (area) or battery "
                       "capacity (capacity), to 0.01 within the range of its option, for "
                       "which the battery never runs empty after the start, with the other "
                       "inputs as given."),
        QStringLiteral("area|capacity")));
    parser.addOption(QCommandLineOption(
        QStringLiteral("png"),
        QStringLiteral("Also write the three charts, laid out as in the window, to this PNG "
                       "file (replaced as a whole, never left half-written)."),
        QStringLiteral("file")));
    // The 1000x700 in this text repeats the initial value of pngSize in SimRequest, and a change
    // to one needs the other.
    parser.addOption(QCommandLineOption(
        QStringLiteral("size"),
        QStringLiteral("Size of the --png picture in pixels (default 1000x700), each side "
                       "%1 to %2.")
            .arg(kMinImageSide)
            .arg(kMaxImageSide),
        QStringLiteral("WxH")));
}

Outcome parse(QCommandLineParser &parser, const QStringList &arguments, SimRequest &request,
              QString &error)
{
    // Clears what an earlier call may have left. After an error the request can be partly filled,
    // so only the outcome Run makes it usable.
    request = SimRequest();
    request.inputs = defaultInputs();

    // parse() of the toolkit only reports failure, whereas its process() would print a message and
    // end the program by itself.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            // The parser gives the name without dashes, so its length decides how many are shown.
            // After a single dash it reads each letter as an option of its own: "-area" is
            // reported as '-a'.
            error = QStringLiteral("unknown option '%1%2': the options are %3")
                        .arg(name.size() > 1 ? QStringLiteral("--") : QStringLiteral("-"),
                             printable(name), allOptionNames());
        } else if (arguments.last().startsWith(QLatin1String("--")) &&
                   !allowedFor(arguments.last().mid(2)).isEmpty()) {
            // The parser takes the next argument, whatever it is, as an option's value, so
            // only the last one can lack its value.
            error = QStringLiteral("%1: no value given: %2")
                        .arg(arguments.last(), allowedFor(arguments.last().mid(2)));
        } else {
            // What remains is, for instance, a value attached to an option that takes none, as in
            // "--help=1".
            error = parser.errorText();
        }
        return Outcome::Error;
    }
    // Asked before the values are looked at, so "--help --area x" still shows the help. An unknown
    // option has already ended in an error above.
    if (parser.isSet(QStringLiteral("help")))
        return Outcome::ShowHelp;
    if (parser.isSet(QStringLiteral("version")))
        return Outcome::ShowVersion;
    // Values are checked in table order, not in the order typed, so with two bad numbers the row
    // that stands first is reported. For an option given twice the parser returns the last value.
    for (const NumberOption &o : kNumberOptions) {
        const QString name = QString::fromLatin1(o.name);
        if (parser.isSet(name) &&
            !parseNumber(parser.value(name), o, request.inputs.*o.field, error))
            return Outcome::Error;
    }
    if (parser.isSet(QStringLiteral("start")) &&
        !parseDate(parser.value(QStringLiteral("start")), request.inputs.startDate, error))
        return Outcome::Error;

    // Empty when the option was not given, hence the isSet() test before the lookup; without it,
    // leaving the option out would be an error.
    const QString profile = parser.value(QStringLiteral("profile"));
    if (parser.isSet(QStringLiteral("profile")) &&
        !idOf(kProfiles, profile, request.inputs.profileId)) {
        error = rejected(QStringLiteral("profile"), profile);
        return Outcome::Error;
    }
    const QString technology = parser.value(QStringLiteral("technology"));
    if (parser.isSet(QStringLiteral("technology")) &&
        !idOf(kTechnologies, technology, request.inputs.technologyId)) {
        error = rejected(QStringLiteral("technology"), technology);
        return Outcome::Error;
    }

    if (parser.isSet(QStringLiteral("format"))) {
        const QString format = parser.value(QStringLiteral("format"));
        if (format == QLatin1String("table")) {
            request.format = OutputFormat::Table;
        } else if (format == QLatin1String("csv")) {
            request.format = OutputFormat::Csv;
        } else if (format == QLatin1String("json")) {
            request.format = OutputFormat::Json;
        } else {
            error = rejected(QStringLiteral("format"), format);
            return Outcome::Error;
        }
    }

    if (parser.isSet(QStringLiteral("solve"))) {
        const QString solve = parser.value(QStringLiteral("solve"));
        // Becomes the name of the option that would set the very quantity to be found.
        QString fixed;
        if (solve == QLatin1String("area")) {
            request.solve = SolveFor::CellArea;
            fixed = QStringLiteral("area");
        } else if (solve == QLatin1String("capacity")) {
            request.solve = SolveFor::Capacity;
            fixed = QStringLiteral("capacity");
        } else {
            error = rejected(QStringLiteral("solve"), solve);
            return Outcome::Error;
        }
        // Fixing the quantity that is to be found contradicts the question.
        if (parser.isSet(fixed)) {
            // "--solve area --area 2" is refused with --area named as the culprit. Its number was
            // checked further up, so a malformed one is reported for that instead.
            error = rejected(fixed, parser.value(fixed),
                             QStringLiteral("the option cannot be given with --solve ") + solve);
            return Outcome::Error;
        }
    }

    if (parser.isSet(QStringLiteral("png"))) {
        request.pngPath = parser.value(QStringLiteral("png"));
        // An empty path stands for "no picture" in the request, so "--png=" would otherwise be
        // dropped without a word.
        if (request.pngPath.isEmpty()) {
            error = rejected(QStringLiteral("png"), request.pngPath);
            return Outcome::Error;
        }
    }
    if (parser.isSet(QStringLiteral("size"))) {
        if (!parseSize(parser.value(QStringLiteral("size")), request.pngSize, error))
            return Outcome::Error;
        // Relies on --png having been read just above, so the two blocks must keep this order. A
        // malformed size is reported before the missing --png.
        if (request.pngPath.isEmpty()) {
            error = rejected(QStringLiteral("size"), parser.value(QStringLiteral("size")),
                             QStringLiteral("the option sizes the --png picture and needs it"));
            return Outcome::Error;
        }
    }
    // Checked last: an option given without its value takes the next option as its value
    // ("--area --capacity 5"), and its own error says so better than the stray "5" would.
    if (!parser.positionalArguments().isEmpty()) {
        error = QStringLiteral("'%1' is not allowed: every input is an option, see --help")
                    .arg(printable(parser.positionalArguments().first()));
        return Outcome::Error;
    }
    return Outcome::Run;
}

} // namespace SimOptions
