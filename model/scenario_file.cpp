/*
 * Turns a JSON scenario into simulation inputs and back. Reading parses the text, scans the same
 * bytes for repeated members, checks the format and version, and then lets one reader per
 * top-level member overwrite default inputs. The readers look at shape and type and store markers
 * for wrong values; the range checks come after them, and the light log is opened last. Writing
 * goes through the same member tables, so the names read and written agree, and leaves out what a
 * reader would fill in as a default. A problem carries the path of the member at fault, and a null
 * problem means success. The anonymous namespace holds the steps, ScenarioFile the entry points.
 */
#include "scenario_file.h"

#include "output_set.h"
#include "schedule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Scenario::Problem;

const QString kInputs = QStringLiteral("inputs");
const QString kStorage = QStringLiteral("storage");
const QString kLoad = QStringLiteral("load");
const QString kCustomProfile = QStringLiteral("customProfile");
const QString kCustomTechnology = QStringLiteral("customTechnology");
const QString kName = QStringLiteral("name");
const QString kHours = QStringLiteral("hours");
const QString kYields = QStringLiteral("yields");
const QString kCurrent = QStringLiteral("current");
const QString kSeconds = QStringLiteral("seconds");
const QString kLightLog = QStringLiteral("lightLog");
const QString kPath = QStringLiteral("path");
const QString kSha256 = QStringLiteral("sha256");
const QString kColumn = QStringLiteral("column");
// The schedule's keys are taken from Scenario::kSchedule by position, so the order of its members
// there decides which key is read as the days, the start, the end and the lux.
const QString kSchedule = QLatin1String(Scenario::kSchedule.name);
const QString kDays = QLatin1String(Scenario::kSchedule.members[0]);
const QString kFrom = QLatin1String(Scenario::kSchedule.members[1]);
const QString kTo = QLatin1String(Scenario::kSchedule.members[2]);
const QString kLux = QLatin1String(Scenario::kSchedule.members[3]);

// A value of the wrong type reads as one that no check accepts, so that the check of the
// value names the member and says what it may be, in one wording for both faults.
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();
constexpr int kNoChoice = -1;

// Builds the dotted path that messages show: "inputs" and "cellArea" give "inputs.cellArea". An
// empty parent stands for the root, so a top-level member gets no leading dot.
QString member(const QString &parent, const QString &key)
{
    return parent.isEmpty() ? key : parent + QLatin1Char('.') + key;
}

// The index counts from zero, as in the JSON array: the third state of the load is "load[2]".
QString indexed(const QString &parent, int index)
{
    return QStringLiteral("%1[%2]").arg(parent, QString::number(index));
}

// The members an object may have, as errors list them: the form's inputs in the order of
// the window, the cell's area last.
QStringList inputKeys()
{
    QStringList keys;
    // The cell area is recognised by its address, not its name, so this works as long as the table
    // points at Scenario::kCellArea itself. It is skipped here and appended after the choices.
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        if (input != &Scenario::kCellArea)
            keys << QLatin1String(input->name);
    keys << QLatin1String(Scenario::kStartDate.name);
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs)
        keys << QLatin1String(input->name);
    return keys << QLatin1String(Scenario::kCellArea.name);
}

// Has to list what readStorage reads and storageJson writes; a member missing here would be
// refused by objectProblem as unknown, even in a file written by this program.
QStringList storageKeys()
{
    QStringList keys;
    for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
        keys << QLatin1String(input->name);
    for (const Scenario::NumberInput *input : Scenario::kThresholdInputs)
        keys << QLatin1String(input->name);
    keys << QLatin1String(Scenario::kStorageKind.name);
    for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
        keys << QLatin1String(input->name);
    return keys;
}

// Serves both as the check of the root object and as the list in its messages, so a new top-level
// member has to be added here as well as to a reader. The key constants it uses stand above it in
// the same file and are therefore initialised first.
const QStringList kRootKeys{
    QStringLiteral("format"), QStringLiteral("version"), kInputs,  kStorage, kLoad,
    kCustomProfile,           kCustomTechnology,         kSchedule};

// An object of at most these members; a typo must not pass silently.
Problem objectProblem(const QJsonValue &value, const QString &path, const QStringList &keys)
{
    const QString list = keys.join(QStringLiteral(", "));
    // An absent member reads as an undefined value, which is no object either, so callers for
    // optional members test contains() before they come here. A null is refused the same way.
    if (!value.isObject())
        return {path, QStringLiteral("give an object with the members %1").arg(list)};
    const QJsonObject object = value.toObject();
    // QJsonObject iterates in the order of its keys, not of the file, so with two unknown members
    // the first by key is reported.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!keys.contains(it.key()))
            return {member(path, Scenario::printableName(it.key())),
                    QStringLiteral("unknown member; the members are %1").arg(list)};
    }
    return {};
}

// Tells an absent member from a wrong one. Absent gives the caller's fallback, usually the default
// already in the inputs; a member that is there but no number, such as "5" in quotes or null,
// gives NaN and never falls back silently.
double numberOf(const QJsonObject &object, const QString &key, double absent)
{
    if (!object.contains(key))
        return absent;
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : kNoNumber;
}

// Numbers into a fixed-size row; the wrong count is a problem of the row itself.
template <std::size_t N>
Problem readRow(const QJsonValue &value, const QString &path, const QString &allowed,
                std::array<double, N> &row)
{
    // toArray() gives an empty array for any other type, so the size is safe to ask before the
    // type is known. On a wrong count the row is left untouched. A cell of the wrong type does not
    // stop the loop: it is stored as NaN, and judging it is left to the check that read() runs
    // later.
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != int(N))
        return {path, allowed};
    for (std::size_t i = 0; i < N; ++i) {
        const QJsonValue cell = array.at(int(i));
        row[i] = cell.isDouble() ? cell.toDouble() : kNoNumber;
    }
    return {};
}

Problem readName(const QJsonObject &object, const QString &path, QString &name)
{
    // The name is optional: an absent one is undefined and ends as an empty string. A null is
    // neither undefined nor a string, so it is refused.
    const QJsonValue value = object.value(kName);
    if (!value.isUndefined() && !value.isString())
        return {member(path, kName), QStringLiteral("give the name as text")};
    name = value.toString();
    return {};
}

// Relies on the inputs holding the defaults on entry, since a member left out keeps the value it
// finds. Each table entry pairs a JSON name with a pointer to a member of SimulationInputs, so an
// input added to the table is read here without new code.
Problem readInputs(const QJsonObject &root, SimulationInputs &inputs)
{
    if (!root.contains(kInputs))
        return {};
    if (Problem p = objectProblem(root.value(kInputs), kInputs, inputKeys()); !p.isNull())
        return p;
    const QJsonObject object = root.value(kInputs).toObject();
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        inputs.*input->field = numberOf(object, QLatin1String(input->name), inputs.*input->field);
    const QString date = QLatin1String(Scenario::kStartDate.name);
    // A date that is no string becomes an empty text through toString(), so dateFromText sees the
    // wrong type and the wrong text alike.
    if (object.contains(date))
        inputs.*Scenario::kStartDate.field = Scenario::dateFromText(object.value(date).toString());
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs) {
        const QString key = QLatin1String(input->name);
        if (!object.contains(key))
            continue;
        // A key that the table does not know gives a null choice. It is stored as kNoChoice
        // instead of being skipped, as skipping would let a misspelt choice run with the default.
        const Scenario::Choice *choice =
            Scenario::choiceByKey(*input, object.value(key).toString());
        inputs.*input->field = choice ? choice->id : kNoChoice;
    }
    return {};
}

// Reads the members of both storage kinds whatever the kind is, so the order of the loops does not
// matter. Whether the values suit the kind is decided in read() once all of them are in place.
Problem readStorage(const QJsonObject &root, SimulationInputs &inputs)
{
    if (!root.contains(kStorage))
        return {};
    if (Problem p = objectProblem(root.value(kStorage), kStorage, storageKeys()); !p.isNull())
        return p;
    const QJsonObject object = root.value(kStorage).toObject();
    for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
        inputs.*input->field = numberOf(object, QLatin1String(input->name), inputs.*input->field);
    for (const Scenario::NumberInput *input : Scenario::kThresholdInputs)
        inputs.*input->field = numberOf(object, QLatin1String(input->name), inputs.*input->field);
    const QString kind = QLatin1String(Scenario::kStorageKind.name);
    if (object.contains(kind)) {
        const Scenario::Choice *choice =
            Scenario::choiceByKey(Scenario::kStorageKind, object.value(kind).toString());
        inputs.*Scenario::kStorageKind.field = choice ? choice->id : kNoChoice;
    }
    for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
        inputs.*input->field = numberOf(object, QLatin1String(input->name), inputs.*input->field);
    return {};
}

// Appends one LoadState per entry, in the order of the file. An empty list adds nothing, just as
// an absent one does.
Problem readLoad(const QJsonObject &root, SimulationInputs &inputs)
{
    if (!root.contains(kLoad))
        return {};
    const QJsonValue value = root.value(kLoad);
    if (!value.isArray())
        return {kLoad, QStringLiteral("give a list of states, each an object with the members "
                                      "name, current and seconds")};
    const QJsonArray states = value.toArray();
    const QStringList keys{kName, kCurrent, kSeconds};
    for (int i = 0; i < states.size(); ++i) {
        const QString path = indexed(kLoad, i);
        if (Problem p = objectProblem(states.at(i), path, keys); !p.isNull())
            return p;
        const QJsonObject object = states.at(i).toObject();
        LoadState state;
        if (Problem p = readName(object, path, state.name); !p.isNull())
            return p;
        // A state has no defaults to fall back on, so a missing current or duration becomes NaN,
        // the same as one of the wrong type.
        state.current = numberOf(object, kCurrent, kNoNumber);
        state.seconds = numberOf(object, kSeconds, kNoNumber);
        inputs.load.push_back(state);
    }
    return {};
}

// Accepts the light log as a member but does not look into it; readLightLog does that after the
// other checks have passed. The profile is filled in a local and assigned at the end, so a problem
// halfway leaves the inputs without a custom profile.
Problem readCustomProfile(const QJsonObject &root, SimulationInputs &inputs)
{
    if (!root.contains(kCustomProfile))
        return {};
    if (Problem p =
            objectProblem(root.value(kCustomProfile), kCustomProfile, {kName, kHours, kLightLog});
        !p.isNull())
        return p;
    const QJsonObject object = root.value(kCustomProfile).toObject();
    CustomProfile profile;
    if (Problem p = readName(object, kCustomProfile, profile.name); !p.isNull())
        return p;
    const QString path = member(kCustomProfile, kHours);
    const QJsonArray rows = object.value(kHours).toArray();
    // The exact count also keeps the index in the loop below inside profile.hours.
    if (!object.value(kHours).isArray() || rows.size() != int(kMonthCount))
        return {path, QStringLiteral("give 12 months (January first), each of 4 numbers of "
                                     "hours (Low, Normal, Good, Sunny)")};
    // The path names the month by its index, so a fault in January's row is reported at
    // "customProfile.hours[0]".
    for (int m = 0; m < rows.size(); ++m) {
        if (Problem p = readRow(rows.at(m), indexed(path, m),
                                QStringLiteral("give 4 numbers of hours (Low, Normal, Good, "
                                               "Sunny)"),
                                profile.hours[std::size_t(m)]);
            !p.isNull())
            return p;
    }
    inputs.customProfile = profile;
    return {};
}

// Once the object is given its yields are required: without them readRow gets an undefined value,
// which is no array, and refuses it. The name stays optional.
Problem readCustomTechnology(const QJsonObject &root, SimulationInputs &inputs)
{
    if (!root.contains(kCustomTechnology))
        return {};
    if (Problem p =
            objectProblem(root.value(kCustomTechnology), kCustomTechnology, {kName, kYields});
        !p.isNull())
        return p;
    const QJsonObject object = root.value(kCustomTechnology).toObject();
    CustomTechnology technology;
    if (Problem p = readName(object, kCustomTechnology, technology.name); !p.isNull())
        return p;
    if (Problem p = readRow(object.value(kYields), member(kCustomTechnology, kYields),
                            QStringLiteral("give 4 yields in µW/cm² (Low, Normal, Good, Sunny)"),
                            technology.yields);
        !p.isNull())
        return p;
    inputs.customTechnology = technology;
    return {};
}

Problem readSchedule(const QJsonObject &root, SimulationInputs &inputs)
{
    if (!root.contains(kSchedule))
        return {};
    const QJsonValue value = root.value(kSchedule);
    if (!value.isArray())
        return {kSchedule, QStringLiteral("give a list of rules, each an object with the members "
                                          "days, from, to and lux")};
    const QJsonArray rules = value.toArray();
    const QStringList keys{kDays, kFrom, kTo, kLux};
    for (int i = 0; i < rules.size(); ++i) {
        const QString path = indexed(kSchedule, i);
        if (Problem p = objectProblem(rules.at(i), path, keys); !p.isNull())
            return p;
        const QJsonObject object = rules.at(i).toObject();
        ScheduleRule rule;
        // scheduleRule does the conversion of the texts and fills the rule; i tells it which entry
        // of the list this is. Members that are not text arrive as empty strings, and a missing or
        // mistyped lux as NaN.
        if (Problem p = Scenario::scheduleRule(
                object.value(kDays).toString(), object.value(kFrom).toString(),
                object.value(kTo).toString(), numberOf(object, kLux, kNoNumber), i, rule);
            !p.isNull())
            return p;
        inputs.schedule.push_back(rule);
    }
    return {};
}

// The light log of the custom profile, read again and checked against its SHA-256.
Problem readLightLog(const QJsonObject &root, const QString &folder, SimulationInputs &inputs,
                     std::optional<LightLogProfile> &log)
{
    // Needs readCustomProfile to have run, as the log is attached to the profile that it stored.
    // Without a custom profile, or without a log in it, there is nothing to do and `log` stays as
    // it was.
    const QJsonObject profile = root.value(kCustomProfile).toObject();
    if (!inputs.customProfile || !profile.contains(kLightLog))
        return {};
    const QString path = member(kCustomProfile, kLightLog);
    if (Problem p = objectProblem(profile.value(kLightLog), path, {kPath, kSha256, kColumn});
        !p.isNull())
        return p;
    const QJsonObject object = profile.value(kLightLog).toObject();
    const QString name = object.value(kPath).toString();
    // A name that printableName would alter, such as one with control characters, is refused, so
    // the name in the messages below is the name that is opened.
    if (name.isEmpty() || Scenario::printableName(name) != name)
        return {member(path, kPath), QStringLiteral("give the light log's file name as text")};
    const QString sha256 = object.value(kSha256).toString();
    // A SHA-256 has 32 bytes, hence 64 digits. Capitals are refused because the digest is compared
    // as text further down, with the lower-case digits that toHex() gives.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    if (!hex.match(sha256).hasMatch())
        return {member(path, kSha256),
                QStringLiteral("give the log's SHA-256 as 64 hexadecimal digits (0-9, a-f)")};
    // The column may be left out, in which case the log's reader is handed an empty name. A blank
    // name that is given is refused, so that the two cases are not mixed up.
    const QJsonValue column = object.value(kColumn);
    if (!column.isUndefined() && (!column.isString() || column.toString().trimmed().isEmpty()))
        return {member(path, kColumn), QStringLiteral("give the light column's name as text")};

    // A relative name counts from the scenario's folder, not from where the program was started:
    // "logs/roof.csv" in a scenario in /data/run is /data/run/logs/roof.csv. The current directory
    // is used just when the caller gave no folder.
    const QString file = QDir::isAbsolutePath(name)
                             ? name
                             : QDir(folder.isEmpty() ? QDir::currentPath() : folder).filePath(name);
    const QString shown = QLatin1Char('\'') + Scenario::printableName(file) + QLatin1Char('\'');
    // A log is a file; a pipe or a device named here could keep the reader waiting.
    if (QFileInfo::exists(file) && !QFileInfo(file).isFile())
        return {member(path, kPath), shown + QStringLiteral(": not a file")};
    QFile opened(file);
    if (!opened.open(QIODevice::ReadOnly))
        return {member(path, kPath),
                shown + QStringLiteral(": cannot read: %1").arg(opened.errorString())};
    // The bytes are hashed before they are parsed, from the one open file, so that a message
    // of the reader quotes nothing of a file that is not the log (a path that climbs out to
    // a system file, or a log swapped meanwhile).
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    // Reads 64 KiB at a time, so the hash needs no copy of the whole file in memory. The loop ends
    // after the chunk that takes the total above kLargestFile, which bounds the time spent on a
    // huge file.
    for (qint64 total = 0; total <= LightLog::kLargestFile; total += chunk.size()) {
        chunk = opened.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
    }
    // read() returns an empty chunk both at the end of the file and on a failure. Asking here
    // keeps a failed read from being reported as a changed log.
    if (opened.error() != QFileDevice::NoError)
        return {member(path, kPath),
                shown + QStringLiteral(": cannot read: %1").arg(opened.errorString())};
    if (QString::fromLatin1(hash.result().toHex()) != sha256)
        return {member(path, kSha256),
                shown + QStringLiteral(" has changed since the scenario was saved (its SHA-256 "
                                       "differs): give the log it was saved with, or import the "
                                       "log again")};
    // Hashing has moved the position to the end; the parser gets the same open file and has to
    // start from its first byte.
    if (!opened.seek(0))
        return {member(path, kPath),
                shown + QStringLiteral(": cannot read: %1").arg(opened.errorString())};
    // The base name keeps all but the last suffix: "roof.south.csv" gives "roof.south".
    LightLogResult read =
        LightLog::read(opened, QFileInfo(file).completeBaseName(), column.toString());
    if (!read.profile)
        return {member(path, kPath), shown + QStringLiteral(": ") + read.error};
    // The replay is copied so that its path can be set, and then the returned profile and the
    // inputs share that one copy. The path is stored as absolute, which lets customProfileJson
    // express it relative to whatever folder the scenario is saved in. The hours stay those of the
    // scenario file; the ones binned from the log go out through `log`.
    auto replay = std::make_shared<LightLogReplay>(*read.profile->replay);
    replay->path = QFileInfo(file).absoluteFilePath();
    read.profile->replay = replay;
    inputs.customProfile->log = replay;
    log = read.profile;
    return {};
}

// A later version may mean anything, so it is refused before any of its members are read.
Problem formatAndVersion(const QJsonObject &root)
{
    const QString format = QStringLiteral("format");
    if (root.value(format) != QJsonValue(QLatin1String(ScenarioFile::kFormat)))
        return {format, QStringLiteral("give \"%1\"; this is not a scenario of this program")
                            .arg(QLatin1String(ScenarioFile::kFormat))};
    const QString version = QStringLiteral("version");
    const QJsonValue value = root.value(version);
    // Anything but a number becomes NaN, for which the comparisons below are of no use, so both
    // conditions ask isDouble() as well. A whole number above the latest version gets the message
    // about a later version; a fraction such as 2.5, or a text, gets the list of accepted
    // versions.
    const double number = value.toDouble(kNoNumber);
    const int latest = ScenarioFile::kThresholdsVersion;
    if (value.isDouble() && number > latest && number == std::floor(number))
        return {version, QStringLiteral("%1 is a later version than this program reads (it "
                                        "reads versions %2 to %3)")
                             .arg(QString::number(number, 'g', 17))
                             .arg(ScenarioFile::kVersion)
                             .arg(latest)};
    if (!value.isDouble() || number < ScenarioFile::kVersion || number != std::floor(number))
        return {version, QStringLiteral("give %1 or %2").arg(ScenarioFile::kVersion).arg(latest)};
    return {};
}

// The text of a JSON string that starts at `pos` (its opening quote); `pos` ends after the
// closing quote. The document has parsed, so the string is well formed.
QString jsonString(const QByteArray &json, qsizetype &pos)
{
    QByteArray utf8;
    QString text;
    const auto flush = [&] {
        text += QString::fromUtf8(utf8);
        utf8.clear();
    };
    for (++pos; pos < json.size() && json.at(pos) != '"'; ++pos) {
        const char c = json.at(pos);
        if (c != '\\') {
            utf8 += c;
            continue;
        }
        // Steps onto the character after the backslash, so an escaped quote is consumed here and
        // does not end the loop.
        const char e = json.at(++pos);
        // The two arrays run in parallel: n is at index 5 of the first, and the line feed at index
        // 5 of the second. They have to be kept in the same order.
        static const QByteArray escaped("\"\\/bfnrt");
        static const QByteArray meant("\"\\/\b\f\n\r\t");
        if (e == 'u') {
            flush();
            text += QChar(json.mid(pos + 1, 4).toUShort(nullptr, 16));
            // Leaves `pos` on the last of the four digits; the loop's own step then moves past it.
            pos += 4;
        } else {
            utf8 += meant.at(escaped.indexOf(e));
        }
    }
    ++pos;
    flush();
    return text;
}

// The first member given twice in one object, or of an object with more than kMostMembers,
// by its path ("inputs.cellArea"), or nothing. The toolkit's parser keeps the last of twin
// members silently, so the text is scanned here, in one pass.
Problem memberProblem(const QByteArray &json)
{
    // One entry for each bracket still open, the innermost last. The path is that of the object or
    // array itself, and the key or index tells which of its values is being read.
    struct Level
    {
        bool isObject;
        QString path;
        QSet<QString> keys;
        QString key;    // of the value being read in an object
        int index = 0;  // of the value being read in an array
        bool expectKey; // in an object, after '{' or ','
    };
    std::vector<Level> levels;
    // Gives the path of the value about to be read. In {"inputs":{"cellArea":1,"cellArea":2}} the
    // inner brace opens under the key "inputs", so its level gets that path, and the second
    // "cellArea" is reported as "inputs.cellArea". The root value has an empty path.
    const auto valuePath = [&levels] {
        if (levels.empty())
            return QString();
        const Level &top = levels.back();
        return top.isObject ? member(top.path, top.key) : indexed(top.path, top.index);
    };
    for (qsizetype pos = 0; pos < json.size();) {
        const char c = json.at(pos);
        if (c == '{' || c == '[') {
            // valuePath() is evaluated before the new level is pushed, so it still refers to the
            // enclosing one.
            levels.push_back({c == '{', valuePath(), {}, {}, 0, c == '{'});
            ++pos;
        } else if (c == '}' || c == ']') {
            // Needs a level to remove, which holds because read() calls this after the parser has
            // accepted the text and the brackets therefore match.
            levels.pop_back();
            ++pos;
        } else if (c == ',') {
            if (!levels.empty()) {
                levels.back().expectKey = levels.back().isObject;
                ++levels.back().index;
            }
            ++pos;
        } else if (c == '"') {
            // Strings are consumed whole, values as well as keys, so a brace or comma inside one
            // is not taken for structure.
            const QString text = jsonString(json, pos);
            if (!levels.empty() && levels.back().expectKey) {
                Level &top = levels.back();
                top.expectKey = false;
                // The path is for a message: a key's control characters are shown escaped.
                top.key = Scenario::printableName(text);
                if (top.keys.contains(text))
                    return {member(top.path, top.key),
                            QStringLiteral("the member is given twice; give it once")};
                // Asked before the key is inserted, so an object with exactly kMostMembers passes
                // and the next new key is refused.
                if (top.keys.size() == ScenarioFile::kMostMembers)
                    return {top.path, QStringLiteral("an object of more than %1 members, more than "
                                                     "any scenario holds")
                                          .arg(ScenarioFile::kMostMembers)};
                top.keys.insert(text);
            }
        } else {
            // Colons, white space, numbers and the words true, false and null have no bearing on
            // the members and are passed over byte by byte.
            ++pos;
        }
    }
    return {};
}

// Where the parser stopped, as an editor counts it.
QString position(const QByteArray &json, int offset)
{
    const QByteArray before = json.left(offset);
    const int line = before.count('\n') + 1;
    const int column = int(QString::fromUtf8(before.mid(before.lastIndexOf('\n') + 1)).size()) + 1;
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// A supercapacitor's file may hold the battery's members at their defaults, as this program
// writes them, but no value that would be ignored.
Problem batteryOnlyProblem(const SimulationInputs &inputs)
{
    if (inputs.storageKind != kSupercapacitorStorage)
        return {};
    for (const Scenario::NumberInput *input : Scenario::kBatteryOnlyInputs) {
        if (Scenario::isDefault(*input, inputs))
            continue;
        // The battery-only inputs come from more than one table. One that is not found, by
        // address, among the number inputs belongs to the storage object, and the path in the
        // message follows from that.
        const bool stored =
            std::find(Scenario::kNumberInputs.begin(), Scenario::kNumberInputs.end(), input) ==
            Scenario::kNumberInputs.end();
        return {member(stored ? kStorage : kInputs, QLatin1String(input->name)),
                QStringLiteral("the storage is a supercapacitor, which has no %1: leave it out or "
                               "at %2")
                    .arg(QString::fromUtf8(input->label).toLower(),
                         Scenario::plainNumber(input->range.defaultValue))};
    }
    return {};
}

// What is written: a supercapacitor's battery-only inputs at their defaults.
SimulationInputs written(const SimulationInputs &inputs)
{
    // Works on a copy, so battery values entered before a switch to a supercapacitor stay in the
    // caller's inputs. Without the reset, batteryOnlyProblem would refuse the file when it is read
    // again.
    SimulationInputs copy = inputs;
    if (copy.storageKind == kSupercapacitorStorage)
        for (const Scenario::NumberInput *input : Scenario::kBatteryOnlyInputs)
            copy.*input->field = input->range.defaultValue;
    return copy;
}

// Applies written() itself because deviceJson passes its inputs as they are. After toJson, which
// has already done so, the second pass changes nothing.
QJsonObject storageJson(const SimulationInputs &given)
{
    const SimulationInputs inputs = written(given);
    QJsonObject storage;
    for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
        storage[QLatin1String(input->name)] = inputs.*input->field;
    // A threshold at its default is left out and readStorage fills it in again. hasThresholds
    // applies the same test, so a file that names a threshold also carries the higher version.
    for (const Scenario::NumberInput *input : Scenario::kThresholdInputs)
        if (!Scenario::isDefault(*input, inputs))
            storage[QLatin1String(input->name)] = inputs.*input->field;
    // A battery's file names none of a supercapacitor's inputs.
    if (inputs.storageKind != Scenario::kStorageKind.defaultId) {
        storage[QLatin1String(Scenario::kStorageKind.name)] =
            Scenario::keyOf(Scenario::kStorageKind, inputs.storageKind);
        for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
            storage[QLatin1String(input->name)] = inputs.*input->field;
    }
    return storage;
}

QJsonArray loadJson(const SimulationInputs &inputs)
{
    QJsonArray load;
    for (const LoadState &state : inputs.load) {
        QJsonObject object;
        // An empty name is left out, and readName gives an empty name for an absent one.
        if (!state.name.isEmpty())
            object[kName] = state.name;
        object[kCurrent] = state.current;
        object[kSeconds] = state.seconds;
        load.append(object);
    }
    return load;
}

template <std::size_t N> QJsonArray rowJson(const std::array<double, N> &row)
{
    QJsonArray array;
    for (double value : row)
        array.append(value);
    return array;
}

// Whether the custom profile names the light log it was binned from.
bool hasLightLog(const SimulationInputs &inputs)
{
    return inputs.customProfile && inputs.customProfile->log &&
           !inputs.customProfile->log->path.isEmpty();
}

QJsonValue customProfileJson(const SimulationInputs &inputs, const QString &folder)
{
    // The null is for deviceJson, which names the member in any case. toJson asks first and leaves
    // the member out, since readCustomProfile would refuse a null.
    if (!inputs.customProfile)
        return QJsonValue::Null;
    QJsonArray hours;
    for (const CategoryValues &month : inputs.customProfile->hours)
        hours.append(rowJson(month));
    QJsonObject profile{{kName, inputs.customProfile->name}, {kHours, hours}};
    if (hasLightLog(inputs)) {
        const LightLogReplay &log = *inputs.customProfile->log;
        QString path = log.path;
        if (!folder.isEmpty()) {
            // A log in or below the scenario's folder is named relative to it, so the two can be
            // moved together: from /data/run, the log /data/run/logs/roof.csv becomes
            // "logs/roof.csv". One elsewhere would start with "../" and keeps its absolute path,
            // as does one for which Qt finds no relative path, such as on another Windows drive.
            const QString relative = QDir(folder).relativeFilePath(log.path);
            if (!QDir::isAbsolutePath(relative) && !relative.startsWith(QLatin1String("../")))
                path = relative;
        }
        QJsonObject file{{kPath, path}, {kSha256, QString::fromLatin1(log.sha256.toHex())}};
        if (!log.column.isEmpty())
            file[kColumn] = log.column;
        profile[kLightLog] = file;
    }
    return profile;
}

QJsonArray scheduleJson(const SimulationInputs &inputs)
{
    QJsonArray rules;
    for (const ScheduleRule &rule : inputs.schedule)
        for (const int days : Schedule::dayRuns(rule.days))
            rules.append(QJsonObject{{kDays, Schedule::daysText(days)},
                                     {kFrom, Schedule::timeText(rule.from)},
                                     {kTo, Schedule::timeText(rule.to)},
                                     {kLux, rule.lux}});
    return rules;
}

QJsonValue customTechnologyJson(const SimulationInputs &inputs)
{
    if (!inputs.customTechnology)
        return QJsonValue::Null;
    return QJsonObject{{kName, inputs.customTechnology->name},
                       {kYields, rowJson(inputs.customTechnology->yields)}};
}

} // namespace

namespace ScenarioFile {

// Stops at the first problem. The inputs are put into the result at the very end, so after a
// problem they are not filled in; callers have to look at the problem first. The folder is used
// just to find a light log with a relative path.
ReadResult read(const QByteArray &json, const QString &folder)
{
    ReadResult result;
    if (json.size() > kLargestFile) {
        result.problem.text = QStringLiteral("the file is larger than %1 MiB, more than any "
                                             "scenario holds")
                                  .arg(kLargestFile / (1024 * 1024));
        return result;
    }
    // An editor's byte order mark is no reason to refuse a file.
    const QByteArray text = json.startsWith("\xEF\xBB\xBF") ? json.mid(3) : json;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        result.problem.text = QStringLiteral("the file is not JSON: %1 at %2")
                                  .arg(error.errorString(), position(text, error.offset));
        return result;
    }
    // Has to come after the parser, because the scan relies on well-formed text, and needs the
    // text itself, because the parsed document no longer shows that a member was given twice.
    if (Problem p = memberProblem(text); !p.isNull()) {
        result.problem = p;
        return result;
    }
    if (!document.isObject()) {
        result.problem.text = QStringLiteral("the file holds no JSON object with the members %1")
                                  .arg(kRootKeys.join(QStringLiteral(", ")));
        return result;
    }
    const QJsonObject root = document.object();
    result.problem = formatAndVersion(root);
    if (result.problem.isNull())
        result.problem = objectProblem(root, QString(), kRootKeys);
    if (!result.problem.isNull())
        return result;
    // The readers overwrite what the file names, so a scenario that leaves out a member, or a
    // whole section, runs with these defaults.
    SimulationInputs inputs = Scenario::defaultInputs();
    // The list works because the readers share one signature. readLightLog also needs the folder
    // and a place for the log, so it is called on its own.
    for (auto reader : {readInputs, readStorage, readLoad, readCustomProfile, readCustomTechnology,
                        readSchedule}) {
        if (Problem p = reader(root, inputs); !p.isNull()) {
            result.problem = p;
            return result;
        }
    }
    // This is where the NaN and kNoChoice markers left by the readers have to be caught; nothing
    // before it has looked at the ranges.
    if (Problem p = Scenario::check(inputs); !p.isNull()) {
        result.problem = p;
        return result;
    }
    if (Problem p = batteryOnlyProblem(inputs); !p.isNull()) {
        result.problem = p;
        return result;
    }
    // Last, as the one member that reads another file.
    if (Problem p = readLightLog(root, folder, inputs, result.lightLog); !p.isNull()) {
        result.problem = p;
        return result;
    }
    result.inputs = inputs;
    return result;
}

ReadResult readFile(const QString &path)
{
    QFile file(path);
    QByteArray json;
    if (file.open(QIODevice::ReadOnly))
        json = file.read(kLargestFile + 1);
    // Covers a failed open as well as a failed read, as both leave their error in the file object.
    // An empty file is no error here and is refused by the parser.
    if (file.error() != QFileDevice::NoError) {
        ReadResult result;
        result.problem.text = QStringLiteral("cannot read: %1").arg(file.errorString());
        return result;
    }
    return read(json, QFileInfo(path).absolutePath());
}

// Whether the scenario needs version 2: one of the chip's thresholds away from its default,
// a supercapacitor, a light log or a schedule.
bool hasThresholds(const SimulationInputs &inputs)
{
    if (inputs.storageKind != Scenario::kStorageKind.defaultId)
        return true;
    for (const Scenario::NumberInput *input : Scenario::kThresholdInputs)
        if (!Scenario::isDefault(*input, inputs))
            return true;
    return hasLightLog(inputs) || !inputs.schedule.empty();
}

// Works on the inputs as written() leaves them, so the version, the members and the storage all
// follow from the same values.
QJsonObject toJson(const SimulationInputs &given, const QString &folder)
{
    const SimulationInputs inputs = written(given);
    QJsonObject in;
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        in[QLatin1String(input->name)] = inputs.*input->field;
    in[QLatin1String(Scenario::kStartDate.name)] =
        (inputs.*Scenario::kStartDate.field).toString(Qt::ISODate);
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs)
        in[QLatin1String(input->name)] = Scenario::keyOf(*input, inputs.*input->field);

    QJsonObject root{
        {QStringLiteral("format"), QLatin1String(kFormat)},
        {QStringLiteral("version"), hasThresholds(inputs) ? kThresholdsVersion : kVersion},
        {kInputs, in},
        {kStorage, storageJson(inputs)}};
    // The members from here on appear when there is something to say. An absent load or schedule
    // reads as no entries, and an absent custom profile or technology as none.
    if (!inputs.load.empty())
        root[kLoad] = loadJson(inputs);
    if (inputs.customProfile)
        root[kCustomProfile] = customProfileJson(inputs, folder);
    if (inputs.customTechnology)
        root[kCustomTechnology] = customTechnologyJson(inputs);
    if (!inputs.schedule.empty())
        root[kSchedule] = scheduleJson(inputs);
    return root;
}

QByteArray write(const SimulationInputs &inputs, const QString &folder)
{
    return QJsonDocument(toJson(inputs, folder)).toJson(QJsonDocument::Indented);
}

// Gives the reason why the file could not be read back, or an empty string. The text has to be the
// one write() gave for these inputs, since its size is tested here. The check runs on
// written(inputs), so a battery value that a supercapacitor's file drops cannot block the save.
QString unreadable(const SimulationInputs &inputs, const QByteArray &text)
{
    if (Problem p = Scenario::check(written(inputs)); !p.isNull())
        return QStringLiteral("it would not read again: %1").arg(p.message());
    if (text.size() <= kLargestFile)
        return {};
    // Names and the fixed members are small; only the load and the schedule grow.
    const bool load = inputs.load.size() >= inputs.schedule.size();
    return QStringLiteral("it would take %1 bytes, more than the %2 MiB that a scenario file may "
                          "hold, with %3")
        .arg(text.size())
        .arg(kLargestFile / (1024 * 1024))
        .arg(load ? QStringLiteral("a load of %1 states").arg(inputs.load.size())
                  : QStringLiteral("a schedule of %1 rules").arg(inputs.schedule.size()));
}

QString writeFile(const QString &path, const SimulationInputs &inputs)
{
    // The scenario's own folder is passed on so that a light log near it is named relative to it,
    // matching the folder that readFile hands to read().
    const QByteArray text = write(inputs, QFileInfo(path).absolutePath());
    if (const QString why = unreadable(inputs, text); !why.isEmpty())
        return why;
    OutputSet output;
    QString error;
    const int file = output.add(QStringLiteral("the scenario"), path, error);
    // The order matters: a negative index means that the path was not accepted, and the short
    // circuit keeps commit() from running unless the text has been staged. An empty string is
    // returned on success, so a failure without a message of its own gets a general one.
    if (file < 0 || !output.stage(file, text, error) || !output.commit(error))
        return error.isEmpty() ? QStringLiteral("cannot write it") : error;
    return {};
}

QJsonObject deviceJson(const SimulationInputs &inputs)
{
    // Unlike in toJson, the members are present even when there is nothing in them: an empty array
    // for the load, null for the custom profile and technology. With no folder given, a light log
    // keeps the path stored in the inputs. The object has no format or version, so read() would
    // not accept it.
    return {{kStorage, storageJson(inputs)},
            {kLoad, loadJson(inputs)},
            {kCustomProfile, customProfileJson(inputs, QString())},
            {kCustomTechnology, customTechnologyJson(inputs)}};
}

} // namespace ScenarioFile
