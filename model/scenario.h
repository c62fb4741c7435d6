#pragma once

// The model's vocabulary: every input of a SimulationInputs record as data. Each numeric
// input has its names (in the record, on the command line, in reports), its unit, its
// default and its range as the window's form has them; the start date has its default and
// range; the profile and the technology have one table each of the choices with their id,
// command-line key, button text and a line of prose. The form, the command line, the note,
// the tests and the benchmarks read these facts here instead of writing them again.
// Last, the checks of a whole record: what each input may hold, and for a value that it
// may not, a message that names the input as a scenario file does and says what is allowed.

#include "energy_balance.h"

#include <QDate>
#include <QString>

#include <array>

namespace Scenario {

// How the form's fields take a number: its default, its range, its decimals and the step
// of the arrow keys. A value outside the range or with more decimals is no input.
struct NumberRange
{
    double defaultValue;
    double minimum;
    double maximum;
    int decimals;
    double step;
};

struct NumberInput
{
    const char *name;        // the record's field and the JSON member: "batteryVoltage"
    const char *option;      // the command-line option without its dashes: "voltage"
    const char *label;       // as reports show it: "Battery voltage"
    const char *description; // one phrase for help texts: "Battery voltage"
    const char *unit;        // "V"
    NumberRange range;
    double SimulationInputs::*field; // where the value goes
    const char *formField;           // object name of the window's field, or nullptr
};

// Fields without a maximum of their own keep the toolkit's 99.99; every field keeps the
// toolkit's minimum 0, two decimals and step 1.
inline constexpr NumberInput kConsumption{"consumption",
                                          "consumption",
                                          "Consumption",
                                          "Average current the application draws",
                                          "µA",
                                          {130, 0, 1000000, 2, 1},
                                          &SimulationInputs::consumption,
                                          "Idd"};
inline constexpr NumberInput kBatteryVoltage{"batteryVoltage",
                                             "voltage",
                                             "Battery voltage",
                                             "Battery voltage",
                                             "V",
                                             {3, 0, 99.99, 2, 1},
                                             &SimulationInputs::batteryVoltage,
                                             "BattVoltage"};
inline constexpr NumberInput kBatteryCapacity{"batteryCapacity",
                                              "capacity",
                                              "Battery capacity",
                                              "Battery capacity",
                                              "mAh",
                                              {220, 0, 10000, 2, 1},
                                              &SimulationInputs::batteryCapacity,
                                              "BattCapacity"};
inline constexpr NumberInput kInitialCharge{"initialCharge",
                                            "initial-charge",
                                            "Initial charge",
                                            "Charge of the battery at the start",
                                            "mAh",
                                            {120, 0, 100000, 2, 1},
                                            &SimulationInputs::initialCharge,
                                            "ChargeInit"};
inline constexpr NumberInput kCellArea{"cellArea",
                                       "area",
                                       "Cell area",
                                       "Solar cell area",
                                       "cm²",
                                       {1.6, 0, 100000, 2, 1},
                                       &SimulationInputs::cellArea,
                                       "CellSize"};

// Every numeric input of the form, in the order of the command line's options.
inline constexpr std::array<const NumberInput *, 5> kNumberInputs{
    {&kConsumption, &kBatteryVoltage, &kBatteryCapacity, &kInitialCharge, &kCellArea}};

// What the device's storage adds: the battery's losses, the standby current, the charging
// efficiency. Their defaults leave the computation as it is without them; the window has
// no fields for them yet.
inline constexpr NumberInput kSelfDischarge{"selfDischarge",
                                            "self-discharge",
                                            "Self-discharge per month",
                                            "Share of its charge that the battery loses per month",
                                            "%",
                                            {kNoSelfDischarge, 0, 100, 2, 0.1},
                                            &SimulationInputs::selfDischarge,
                                            nullptr};
inline constexpr NumberInput kStandbyCurrent{
    "standbyCurrent",
    "standby-current",
    "Standby current",
    "Current drawn besides the application, by the chip and the battery's protection,",
    "µA",
    {kNoStandbyCurrent, 0, 1000000, 2, 0.1},
    &SimulationInputs::standbyCurrent,
    nullptr};
inline constexpr NumberInput kChargeEfficiency{
    "chargeEfficiency",
    "charge-efficiency",
    "Charge efficiency",
    "Share of the charge delivered by the converter that the battery stores",
    "%",
    {kFullChargeEfficiency, 0, 100, 2, 1},
    &SimulationInputs::chargeEfficiency,
    nullptr};

// Bounds of the values that no field of the form holds, so that no accepted input gives an
// infinite result: a load state's current as high as the consumption may be, and a cell's
// yield up to 1 W/cm², ten times what full sunlight brings.
inline constexpr double kLargestLoadCurrent = kConsumption.range.maximum; // µA
inline constexpr double kLargestYield = 1000000;                          // µW/cm²

// The members of a scenario file's "storage", in the order of the command line's options.
inline constexpr std::array<const NumberInput *, 3> kStorageInputs{
    {&kSelfDischarge, &kStandbyCurrent, &kChargeEfficiency}};

// The harvesting chip's thresholds, which the hour-by-hour run follows and the monthly
// computation heeds too. Their defaults (0) leave every result as it is without them.
inline constexpr NumberInput kMinimumInputPower{
    "minimumInputPower",
    "minimum-input-power",
    "Minimum input power",
    "Power the cell must deliver before the chip harvests anything (its input threshold)",
    "µW",
    {0, 0, 1000000, 2, 1},
    &SimulationInputs::minimumInputPower,
    nullptr};
inline constexpr NumberInput kReserve{
    "reserve",
    "reserve",
    "Reserve",
    "Charge at which the application stops (a cut-off, or a reserve for ageing)",
    "mAh",
    {0, 0, 10000, 2, 0.1},
    &SimulationInputs::reserve,
    nullptr};
inline constexpr NumberInput kRestartCharge{
    "restartCharge",
    "restart-charge",
    "Restart charge",
    "Charge at which a stopped application starts again (the reserve when below it)",
    "mAh",
    {0, 0, 10000, 2, 0.1},
    &SimulationInputs::restartCharge,
    nullptr};

// The members of a scenario file's "storage" that came with the hour-by-hour run; a file
// that gives one of them away from its default is of version 2.
inline constexpr std::array<const NumberInput *, 3> kThresholdInputs{
    {&kMinimumInputPower, &kReserve, &kRestartCharge}};

// The supercapacitor, which takes the place of the battery where the storage kind says so.
// Its minimum voltage is its reserve; a restart voltage below it restarts at the minimum.
inline constexpr NumberInput kCapacitance{"capacitance",
                                          "capacitance",
                                          "Capacitance",
                                          "Capacitance of the supercapacitor",
                                          "F",
                                          {1, 0.001, 1000, 3, 0.1},
                                          &SimulationInputs::capacitance,
                                          nullptr};
inline constexpr NumberInput kMaximumVoltage{
    "maximumVoltage",
    "max-voltage",
    "Maximum voltage",
    "Voltage the chip charges the supercapacitor to; above it the harvest is lost",
    "V",
    {5, 0, 99.99, 2, 0.1},
    &SimulationInputs::maximumVoltage,
    nullptr};
inline constexpr NumberInput kMinimumVoltage{
    "minimumVoltage",
    "min-voltage",
    "Minimum voltage",
    "Voltage down to which the application runs (the supercapacitor's reserve)",
    "V",
    {2, 0, 99.99, 2, 0.1},
    &SimulationInputs::minimumVoltage,
    nullptr};
inline constexpr NumberInput kLeakageCurrent{
    "leakageCurrent",
    "leakage-current",
    "Leakage current",
    "Current the supercapacitor loses through itself, at its voltage",
    "µA",
    {0, 0, 1000000, 2, 0.1},
    &SimulationInputs::leakageCurrent,
    nullptr};
inline constexpr NumberInput kInitialVoltage{"initialVoltage",
                                             "initial-voltage",
                                             "Initial voltage",
                                             "Voltage of the supercapacitor at the start",
                                             "V",
                                             {5, 0, 99.99, 2, 0.1},
                                             &SimulationInputs::initialVoltage,
                                             nullptr};
inline constexpr NumberInput kRestartVoltage{
    "restartVoltage",
    "restart-voltage",
    "Restart voltage",
    "Voltage at which a stopped application starts again (the minimum voltage when below it)",
    "V",
    {0, 0, 99.99, 2, 0.1},
    &SimulationInputs::restartVoltage,
    nullptr};

// The members of a scenario file's "storage" for a supercapacitor, written (as version 2)
// only where the storage kind is one.
inline constexpr std::array<const NumberInput *, 6> kSupercapacitorInputs{
    {&kCapacitance, &kMaximumVoltage, &kMinimumVoltage, &kLeakageCurrent, &kInitialVoltage,
     &kRestartVoltage}};

// The battery's own inputs, which a supercapacitor has none of (its minimum and restart
// voltage are its reserve and restart level): the command line refuses them beside one, and
// the Device tab hides those it shows.
inline constexpr std::array<const NumberInput *, 6> kBatteryOnlyInputs{
    {&kBatteryVoltage, &kBatteryCapacity, &kInitialCharge, &kSelfDischarge, &kReserve,
     &kRestartCharge}};

// A day of the calendar as plain numbers, so that the tables stay constants.
struct Day
{
    int year;
    int month;
    int day;

    QDate date() const { return QDate(year, month, day); }
};

struct DateInput
{
    const char *name;        // "startDate"
    const char *option;      // "start"
    const char *label;       // "Start date"
    const char *description; // "Start date of the application"
    Day defaultValue;
    // The earliest and the latest date that the date fields of both toolkit versions accept.
    Day minimum;
    Day maximum;
    QDate SimulationInputs::*field;
    const char *formField;
};

inline constexpr DateInput kStartDate{
    "startDate",  "start",       "Start date",   "Start date of the application",
    {2016, 4, 1}, {1752, 9, 14}, {9999, 12, 31}, &SimulationInputs::startDate,
    "StartDate"};

// One button of a choice: the id its group gives it, the key that names it on the command
// line and in files, the text on the button (spelt as the form spells it) and one line of
// prose for help texts and the note.
struct Choice
{
    int id;
    const char *key;   // "indoor-office"
    const char *label; // "Indoor Office"
    const char *prose;
};

inline constexpr std::array<Choice, 4> kProfiles{{
    {ReferenceData::kOutdoorId, "outdoor", "Outdoor",
     "a device mounted outdoors: long hours of good and sunny light that follow the length "
     "of the day through the seasons"},
    {ReferenceData::kIndoorId, "indoor", "Indoor",
     "a device inside a building that gets some daylight: mostly normal room lighting, with "
     "a share of daylight near a window"},
    {ReferenceData::kIndoorOfficeId, "indoor-office", "Indoor Office",
     "a device in an office lit by lamps during working hours, with hardly any daylight"},
    {ReferenceData::kIndoorHomeId, "indoor-home", "Indoor Home",
     "a device in a home, lit by lamps in the evenings and at the weekend, with hardly any "
     "daylight"},
}};

inline constexpr std::array<Choice, 3> kTechnologies{{
    {ReferenceData::kGalliumArsenideId, "gallium-arsenide", "Gallium Arsenide",
     "the highest yield of the three, in sunlight and under lamps, at the highest cost"},
    {ReferenceData::kAmorphousSiliconId, "amorphous-silicon", "Amorphous Silicon",
     "a thin film suited to visible light: modest outdoors, it holds up well under lamps"},
    {ReferenceData::kMonocrystallineSiliconId, "monocrystalline-silicon", "Monocrystaline Silicon",
     "efficient and cheap in sunlight, weaker under indoor light than its outdoor rating"},
}};

// An input that picks one of a table of choices, as a group of buttons does.
struct ChoiceInput
{
    const char *name;        // the JSON member, whose value is the choice's key: "profile"
    const char *option;      // "profile"
    const char *label;       // "Profile"
    const char *description; // "Illumination profile"
    TableView<Choice> choices;
    int defaultId;
    int SimulationInputs::*field;
    const char *formGroup; // object name of the window's button group
};

inline constexpr ChoiceInput kProfile{"profile",
                                      "profile",
                                      "Profile",
                                      "Illumination profile",
                                      TableView<Choice>(kProfiles),
                                      ReferenceData::kIndoorId,
                                      &SimulationInputs::profileId,
                                      "btGrroupIlluminationProfile"};
inline constexpr ChoiceInput kTechnology{"technology",
                                         "technology",
                                         "Technology",
                                         "Solar cell technology",
                                         TableView<Choice>(kTechnologies),
                                         ReferenceData::kMonocrystallineSiliconId,
                                         &SimulationInputs::technologyId,
                                         "btGroupTechno"};

inline constexpr std::array<const ChoiceInput *, 2> kChoiceInputs{{&kProfile, &kTechnology}};

inline constexpr std::array<Choice, 2> kStorageKinds{{
    {kBatteryStorage, "battery", "Battery",
     "a rechargeable battery: its charge between empty and its capacity, at its voltage"},
    {kSupercapacitorStorage, "supercapacitor", "Supercapacitor",
     "a supercapacitor: its energy \u00bdCV\u00b2 between its minimum and maximum voltage, "
     "charged with the harvested power whatever its voltage"},
}};

// The storage's kind: "storage.kind" in a scenario file, apart from kChoiceInputs, so that
// a battery's file stays as it is.
inline constexpr ChoiceInput kStorageKind{"kind",
                                          "storage",
                                          "Storage",
                                          "Kind of storage",
                                          TableView<Choice>(kStorageKinds),
                                          kBatteryStorage,
                                          &SimulationInputs::storageKind,
                                          nullptr};

// The weekly light schedule ("schedule" in a scenario file), which takes the place of the
// profile while it has a rule; the names of a rule's members, as a file and a table show them.
struct ScheduleInput
{
    const char *name;                         // "schedule"
    const char *option;                       // "schedule"
    const char *label;                        // "Weekly schedule"
    const char *description;                  // one phrase for help texts
    std::array<const char *, 4> members;      // "days", "from", "to", "lux"
    std::array<const char *, 4> memberLabels; // "Days", "From", "To", "Illuminance"
    std::array<const char *, 4> memberUnits;  // "", "HH:MM", "HH:MM", "lx"
};

inline constexpr ScheduleInput kSchedule{
    "schedule",
    "schedule",
    "Weekly schedule",
    "Light by the days and times of the week, repeated every week: a later rule overrides an "
    "earlier one where they overlap, and time no rule covers is dark",
    {{"days", "from", "to", "lux"}},
    {{"Days", "From", "To", "Illuminance"}},
    {{"", "HH:MM", "HH:MM", "lx"}}};

// The most rules a schedule holds: a rule a minute of a working day, and more than a week's
// light needs. The command line, scenario files and the window's table refuse more.
inline constexpr int kMostScheduleRules = 1000;

// The scenario the window opens with: every input at its default.
SimulationInputs defaultInputs();

// The choice with this id or this key, or nullptr.
const Choice *choiceById(const ChoiceInput &input, int id);
const Choice *choiceByKey(const ChoiceInput &input, const QString &key);

// The key of the choice with this id, or an empty string.
QString keyOf(const ChoiceInput &input, int id);

// A number as the form would take it back: its decimals at most, no trailing zeros, no
// exponent ("99.99", "1.6", "100000").
QString plainNumber(double value, int decimals = 2);
// "two decimals", "one decimal", "no decimals".
QString decimalsText(int decimals);

// What an input may hold, as a message ends: "give a number from 0 to 99.99 with at most
// two decimals", "give a date as YYYY-MM-DD from ...", "give one of outdoor, indoor, ...".
QString allowedText(const NumberInput &input);
QString allowedText(const DateInput &input);
QString allowedText(const ChoiceInput &input);

// A date written exactly as YYYY-MM-DD in ASCII digits, a real day; otherwise invalid.
QDate dateFromText(const QString &text);

// A finite value within the input's range with at most its decimals.
bool accepts(const NumberInput &input, double value);
bool accepts(const DateInput &input, const QDate &date);

// Whether an input stands at its default; the device's inputs at theirs leave the
// computation as it is without them.
bool isDefault(const NumberInput &input, const SimulationInputs &inputs);
bool hasDeviceInputs(const SimulationInputs &inputs);

// Names of load states, profiles and cells are one line of text for reports.
constexpr int kLongestName = 100;
// A name as a report may show it: control and invisible characters spelt out ("\u001b"),
// cut to kLongestName characters. A custom profile from a light log is named with it.
QString printableName(const QString &text);

// Why a value cannot stand in an input: the member as a scenario file names it
// ("storage.selfDischarge", "load[1].seconds", "customProfile.hours[3][1]") and what it may
// be ("give a number from 0 to 720"). Empty text: no problem.
struct Problem
{
    QString member;
    QString text;

    bool isNull() const { return text.isEmpty(); }
    QString message() const; // "member: text"
};

// The checks of single inputs, as a form calls them, with the members named as above.
// A name is at most kLongestName characters without control characters; a profile's and a
// cell's must be given, a load state's may be empty.
Problem checkNumber(const NumberInput &input, const SimulationInputs &inputs);
Problem checkLoad(const std::vector<LoadState> &load);
Problem checkCustomProfile(const CustomProfile &profile);
Problem checkCustomTechnology(const CustomTechnology &technology);
// The storage's kind and the supercapacitor's inputs; its minimum voltage below its maximum.
Problem checkStorageKind(const SimulationInputs &inputs);

// A battery's reserve and restart charge at most its capacity, naming both values.
Problem checkChargeLevels(const SimulationInputs &inputs);
// At most kMostScheduleRules rules.
Problem checkSchedule(const std::vector<ScheduleRule> &rules);

// A rule of the weekly schedule from its members as a scenario file writes them: days a day
// or a range of days ("mon", "mon-fri", "fri-mon", any case), from and to HH:MM from 00:00 to
// 24:00 with to after from, lux a number from 0. Fills `rule`, or names the member at fault
// ("schedule[2].to") as reading a file does.
Problem scheduleRule(const QString &days, const QString &from, const QString &to, double lux,
                     int index, ScheduleRule &rule);

// Every input of the record, in the order of a scenario file: the form's ("inputs.cellArea"),
// the storage's, the load, the custom profile, the custom cell and the schedule's count. The
// first problem found.
Problem check(const SimulationInputs &inputs);

} // namespace Scenario
