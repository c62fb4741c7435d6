/*
 * Turns the header's constant tables into behaviour: it builds a default record, looks choices up,
 * words what an input may hold and checks a record. check() goes through the record table by table
 * and stops at the first Problem that has a text, so a record with several faults reports one of
 * them. The pointers to members in the tables let one loop read or write many fields without
 * naming them. Each Problem pairs a path such as "storage.reserve" with a sentence from the same
 * table entry that the check used, so message and rule stay in step.
 */
#include "scenario.h"

#include "schedule.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Scenario {

// The fields of kStorageInputs and kThresholdInputs are not assigned here; they keep what
// constructing a SimulationInputs gives them, so a default changed in those two tables does not
// reach the record through this function.
SimulationInputs defaultInputs()
{
    SimulationInputs inputs;
    for (const NumberInput *input : kNumberInputs)
        inputs.*input->field = input->range.defaultValue;
    inputs.*kStartDate.field = kStartDate.defaultValue.date();
    for (const ChoiceInput *input : kChoiceInputs)
        inputs.*input->field = input->defaultId;
    inputs.*kStorageKind.field = kStorageKind.defaultId;
    for (const NumberInput *input : kSupercapacitorInputs)
        inputs.*input->field = input->range.defaultValue;
    return inputs;
}

// A null result is how check() and checkStorageKind() recognise an id outside the table. The
// pointer leads into the input's table, so callers do not own it.
const Choice *choiceById(const ChoiceInput &input, int id)
{
    for (const Choice &choice : input.choices)
        if (choice.id == id)
            return &choice;
    return nullptr;
}

// The match is exact and case-sensitive: "indoor-office" is found, "Indoor-Office" is not.
const Choice *choiceByKey(const ChoiceInput &input, const QString &key)
{
    for (const Choice &choice : input.choices)
        if (key == QLatin1String(choice.key))
            return &choice;
    return nullptr;
}

QString keyOf(const ChoiceInput &input, int id)
{
    const Choice *choice = choiceById(input, id);
    return choice ? QString::fromLatin1(choice->key) : QString();
}

} // namespace Scenario

namespace {

// The group of a scenario file that holds an input.
QString memberOf(const Scenario::NumberInput &input)
{
    // Entries are compared by address, which works because an inline constexpr variable has one
    // address in the whole program. A copied NumberInput would match no group and fall through to
    // "inputs.". So kReserve gives "storage.reserve" and kCellArea gives "inputs.cellArea".
    for (const Scenario::NumberInput *storage : Scenario::kStorageInputs)
        if (storage == &input)
            return QStringLiteral("storage.") + QLatin1String(input.name);
    for (const Scenario::NumberInput *threshold : Scenario::kThresholdInputs)
        if (threshold == &input)
            return QStringLiteral("storage.") + QLatin1String(input.name);
    for (const Scenario::NumberInput *capacitor : Scenario::kSupercapacitorInputs)
        if (capacitor == &input)
            return QStringLiteral("storage.") + QLatin1String(input.name);
    return QStringLiteral("inputs.") + QLatin1String(input.name);
}

// Takes a whole code point, so characters beyond 16 bits are classified too. A tab, a line feed or
// a zero-width joiner counts as invisible; an ordinary space does not.
bool isInvisible(uint c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// Half of a pair that is not there: strict JSON readers and file systems refuse it.
bool hasUnpairedSurrogate(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        // A complete pair is stepped over as one, so a low half that the next branch meets has no
        // high half before it.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

Scenario::Problem problem(const QString &member, const QString &text)
{
    return {member, text};
}

// Calls nest for tables: index 3 and then 1 on "customProfile.hours" gives
// "customProfile.hours[3][1]".
QString indexed(const QString &member, std::size_t index)
{
    return QStringLiteral("%1[%2]").arg(member, QString::number(index));
}

Scenario::Problem checkName(const QString &name, const QString &member, bool required)
{
    const QString allowed =
        required ? QStringLiteral("give a name of 1 to %1 characters without control characters")
                 : QStringLiteral("give a name of at most %1 characters without control "
                                  "characters");
    // Length is counted in code points, not UTF-16 units: a name of 100 emoji passes although its
    // QString may have size 200.
    const QVector<uint> characters = name.toUcs4();
    // The surrogate test reads the original text because toUcs4() replaces a lone half with
    // U+FFFD, which isInvisible() lets through.
    const bool invisible = std::any_of(characters.begin(), characters.end(), isInvisible) ||
                           hasUnpairedSurrogate(name);
    if ((required && name.isEmpty()) || characters.size() > Scenario::kLongestName || invisible)
        return problem(member + QStringLiteral(".name"), allowed.arg(Scenario::kLongestName));
    return {};
}

} // namespace

namespace Scenario {

QString plainNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    // Without this guard the loop would eat the zeros of a whole number: 1000 at no decimals would
    // become "1". With decimals the point stops it: "100000.00" shrinks to "100000." and then
    // loses the point.
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString decimalsText(int decimals)
{
    static const char *const words[] = {"no", "one", "two", "three", "four", "five", "six"};
    // Counts from 0 to 6 have a word; others are written in digits, as in "7 decimals".
    const QString count = decimals >= 0 && decimals < int(std::size(words))
                              ? QString::fromLatin1(words[decimals])
                              : QString::number(decimals);
    return count + (decimals == 1 ? QStringLiteral(" decimal") : QStringLiteral(" decimals"));
}

// The bounds are printed with the input's own decimals. The capacitance needs its three: at
// plainNumber()'s default of two, its minimum 0.001 would read "0".
QString allowedText(const NumberInput &input)
{
    return QStringLiteral("give a number from %1 to %2 with at most %3")
        .arg(plainNumber(input.range.minimum, input.range.decimals),
             plainNumber(input.range.maximum, input.range.decimals),
             decimalsText(input.range.decimals));
}

QString allowedText(const DateInput &input)
{
    return QStringLiteral("give a date as YYYY-MM-DD from %1 to %2")
        .arg(input.minimum.date().toString(Qt::ISODate),
             input.maximum.date().toString(Qt::ISODate));
}

QString allowedText(const ChoiceInput &input)
{
    QStringList keys;
    for (const Choice &choice : input.choices)
        keys << QString::fromLatin1(choice.key);
    return QStringLiteral("give one of ") + keys.join(QStringLiteral(", "));
}

QDate dateFromText(const QString &text)
{
    // The pattern runs first to fix the width and the ASCII digits, and \z refuses a trailing line
    // feed, which $ would let pass. A well-formed but impossible day such as 2023-02-30 gets
    // through here and comes back invalid from fromString().
    static const QRegularExpression iso(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}\\z"));
    if (!iso.match(text).hasMatch())
        return QDate();
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

bool accepts(const NumberInput &input, double value)
{
    // k / 10^d is the double nearest to a value of d decimals, so a value with no more
    // decimals comes back unchanged from the grid.
    const double scale = std::pow(10.0, input.range.decimals);
    // The exact comparison is deliberate. With two decimals, 1.25 becomes 125 and returns as 1.25,
    // while 1.234 becomes 123 and returns as 1.23, so it is refused.
    return std::isfinite(value) && value >= input.range.minimum && value <= input.range.maximum &&
           std::round(value * scale) / scale == value;
}

bool accepts(const DateInput &input, const QDate &date)
{
    return date.isValid() && date >= input.minimum.date() && date <= input.maximum.date();
}

bool isDefault(const NumberInput &input, const SimulationInputs &inputs)
{
    return inputs.*input.field == input.range.defaultValue;
}

// A changed supercapacitor value alone does not count, since the storage kind already tells
// whether one is used. Schedule rules do not count either.
bool hasDeviceInputs(const SimulationInputs &inputs)
{
    auto atDefaults = [&](const auto &group) {
        return std::all_of(group.begin(), group.end(),
                           [&](const NumberInput *input) { return isDefault(*input, inputs); });
    };
    return !atDefaults(kStorageInputs) || !atDefaults(kThresholdInputs) ||
           inputs.storageKind != kBatteryStorage || !inputs.load.empty() || inputs.customProfile ||
           inputs.customTechnology;
}

QString printableName(const QString &text)
{
    QString shown;
    int count = 0;
    for (const uint c : text.toUcs4()) {
        const char32_t code = c;
        const QString character = isInvisible(c)
                                      ? QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'))
                                      : QString::fromUcs4(&code, 1);
        // The limit applies to the text as shown, so an escape costs six characters or more.
        // Counting comes before appending, so an escape is never cut in half: after 95 letters, an
        // escape character would bring the count to 101, and the result stays at the 95 letters.
        count += character.toUcs4().size();
        if (count > kLongestName)
            break;
        shown += character;
    }
    return shown;
}

QString Problem::message() const
{
    return member.isEmpty() ? text : member + QStringLiteral(": ") + text;
}

Problem checkNumber(const NumberInput &input, const SimulationInputs &inputs)
{
    if (accepts(input, inputs.*input.field))
        return {};
    return problem(memberOf(input), allowedText(input));
}

// States are checked in order and the sums last, so a single bad value is reported at its own
// index rather than as a failed average. An empty list is no problem.
Problem checkLoad(const std::vector<LoadState> &load)
{
    const QString member = QStringLiteral("load");
    for (std::size_t i = 0; i < load.size(); ++i) {
        const QString state = indexed(member, i);
        if (Problem p = checkName(load[i].name, state, false); !p.isNull())
            return p;
        if (!Load::isValidCurrent(load[i].current))
            return problem(state + QStringLiteral(".current"),
                           QStringLiteral("give a current in µA from 0 to %1")
                               .arg(plainNumber(kLargestLoadCurrent)));
        if (!Load::isValidDuration(load[i].seconds))
            return problem(state + QStringLiteral(".seconds"),
                           QStringLiteral("give a duration in s above 0"));
    }
    // Every state is fine, but huge ones can still overflow the sums.
    if (!load.empty() && !Load::averageCurrent(load))
        return problem(member, QStringLiteral("the currents and durations are too large to "
                                              "average"));
    return {};
}

Problem checkCustomProfile(const CustomProfile &profile)
{
    const QString member = QStringLiteral("customProfile");
    if (Problem p = checkName(profile.name, member, true); !p.isNull())
        return p;
    const QString hours = member + QStringLiteral(".hours");
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        const QString month = indexed(hours, m);
        double sum = 0;
        for (std::size_t c = 0; c < kCategoryCount; ++c) {
            const double h = profile.hours[m][c];
            // Written as a negated range so that NaN, for which both comparisons are false, is
            // refused as well.
            if (!(h >= 0 && h <= kHoursPerMonth))
                return problem(
                    indexed(month, c),
                    QStringLiteral("give a number from 0 to %1").arg(plainNumber(kHoursPerMonth)));
            sum += h;
        }
        // Added in category order, as a light log's profile keeps within the month.
        if (sum > kHoursPerMonth)
            return problem(month,
                           QStringLiteral("a month has %1 hours, and these add up to %2")
                               .arg(plainNumber(kHoursPerMonth), QString::number(sum, 'g', 17)));
    }
    return {};
}

Problem checkCustomTechnology(const CustomTechnology &technology)
{
    const QString member = QStringLiteral("customTechnology");
    if (Problem p = checkName(technology.name, member, true); !p.isNull())
        return p;
    // The negated range refuses NaN here too, and the index in the path is the light category.
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        if (!(technology.yields[c] >= 0 && technology.yields[c] <= kLargestYield))
            return problem(indexed(member + QStringLiteral(".yields"), c),
                           QStringLiteral("give a yield in µW/cm² from 0 to %1")
                               .arg(plainNumber(kLargestYield)));
    return {};
}

// The ranges of the supercapacitor's inputs are checked for a battery as well, so a capacitance of
// 0 is refused whatever the kind. The relation between the voltages waits until both are known to
// be in range; equal voltages are refused.
Problem checkStorageKind(const SimulationInputs &inputs)
{
    const QString kind = QStringLiteral("storage.") + QLatin1String(kStorageKind.name);
    if (!choiceById(kStorageKind, inputs.*kStorageKind.field))
        return problem(kind, allowedText(kStorageKind));
    for (const NumberInput *input : kSupercapacitorInputs)
        if (Problem p = checkNumber(*input, inputs); !p.isNull())
            return p;
    // Only a supercapacitor reads its voltages.
    if (inputs.storageKind == kSupercapacitorStorage &&
        !(inputs.minimumVoltage < inputs.maximumVoltage))
        return problem(memberOf(kMinimumVoltage),
                       QStringLiteral("give a voltage below the maximum voltage (%1 V)")
                           .arg(plainNumber(inputs.maximumVoltage)));
    return {};
}

Problem checkChargeLevels(const SimulationInputs &inputs)
{
    // A supercapacitor's levels are its voltages; the battery's are not read.
    if (inputs.storageKind != kBatteryStorage)
        return {};
    // A level equal to the capacity passes; a reserve of 250 mAh beside a capacity of 220 mAh does
    // not. A restart charge below the reserve is no problem, nor is the initial charge compared
    // here.
    for (const NumberInput *level : {&kReserve, &kRestartCharge})
        if (inputs.*level->field > inputs.batteryCapacity)
            return problem(memberOf(*level),
                           QStringLiteral("the %1 (%2 mAh) is above the battery capacity (%3 "
                                          "mAh): give at most the capacity")
                               .arg(QString::fromUtf8(level->label).toLower(),
                                    plainNumber(inputs.*level->field),
                                    plainNumber(inputs.batteryCapacity)));
    return {};
}

// Looks at the number of rules only: 1000 pass, 1001 do not. What a rule holds is checked by
// scheduleRule() while it is built.
Problem checkSchedule(const std::vector<ScheduleRule> &rules)
{
    if (rules.size() > std::size_t(kMostScheduleRules))
        return problem(QLatin1String(kSchedule.name),
                       QStringLiteral("give at most %1 rules; these are %2")
                           .arg(kMostScheduleRules)
                           .arg(rules.size()));
    return {};
}

// `rule` is filled member by member as the checks go on, so after a problem it may be partly
// written; use it only when the returned Problem is null.
Problem scheduleRule(const QString &days, const QString &from, const QString &to, double lux,
                     int index, ScheduleRule &rule)
{
    const QString path = QStringLiteral("%1[%2].").arg(QLatin1String(kSchedule.name)).arg(index);
    // The numbers passed to at() are positions in kSchedule.members, so reordering that array
    // would make messages name the wrong member.
    const auto at = [&](int member) { return path + QLatin1String(kSchedule.members[member]); };
    const QString time = QStringLiteral("give a time of day as HH:MM from 00:00 to 24:00");
    // Only the days are trimmed and lowercased; the times go to the parser as given.
    rule.days = Schedule::daysFromText(days.trimmed().toLower());
    if (rule.days == 0)
        return problem(at(0), QStringLiteral("give a day or a range of days, such as mon, "
                                             "mon-fri or sat-sun"));
    rule.from = Schedule::hoursFromText(from);
    if (rule.from < 0)
        return problem(at(1), time);
    rule.to = Schedule::hoursFromText(to);
    if (rule.to < 0)
        return problem(at(2), time);
    // A rule cannot run past midnight. Light from 22:00 to 06:00 takes two rules, 22:00 to 24:00
    // and 00:00 to 06:00.
    if (!(rule.to > rule.from))
        return problem(at(2), QStringLiteral("give a time after from"));
    rule.lux = lux;
    // The first test catches negative numbers and NaN, the second infinity.
    if (!(lux >= 0) || !std::isfinite(lux))
        return problem(at(3), QStringLiteral("give a number of lux from 0"));
    return {};
}

// The profile and technology ids must be in their tables even when a custom profile or technology
// is present.
Problem check(const SimulationInputs &inputs)
{
    for (const NumberInput *input : kNumberInputs)
        if (Problem p = checkNumber(*input, inputs); !p.isNull())
            return p;
    if (!accepts(kStartDate, inputs.*kStartDate.field))
        return problem(QStringLiteral("inputs.") + QLatin1String(kStartDate.name),
                       allowedText(kStartDate));
    for (const ChoiceInput *input : kChoiceInputs)
        if (!choiceById(*input, inputs.*input->field))
            return problem(QStringLiteral("inputs.") + QLatin1String(input->name),
                           allowedText(*input));
    for (const NumberInput *input : kStorageInputs)
        if (Problem p = checkNumber(*input, inputs); !p.isNull())
            return p;
    for (const NumberInput *input : kThresholdInputs)
        if (Problem p = checkNumber(*input, inputs); !p.isNull())
            return p;
    // Must follow the range checks: a NaN capacity would make its comparisons false and pass
    // unnoticed. An unknown storage kind returns no problem from this call and is named by
    // checkStorageKind() right after.
    if (Problem p = checkChargeLevels(inputs); !p.isNull())
        return p;
    if (Problem p = checkStorageKind(inputs); !p.isNull())
        return p;
    if (Problem p = checkLoad(inputs.load); !p.isNull())
        return p;
    if (inputs.customProfile)
        if (Problem p = checkCustomProfile(*inputs.customProfile); !p.isNull())
            return p;
    if (inputs.customTechnology)
        if (Problem p = checkCustomTechnology(*inputs.customTechnology); !p.isNull())
            return p;
    return checkSchedule(inputs.schedule);
}

} // namespace Scenario
