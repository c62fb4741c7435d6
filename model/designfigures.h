#pragma once

// The sizing answers of a design and the wording that every front end shares: whether the
// design runs for ever (the verdict line), the smallest cell area and battery capacity that
// would, the two areas at which the energy balances, and how numbers, months and units are
// written for people and for machines. Everything comes from the model's Endurance and
// Sizing functions for one SimulationInputs record. Nothing here keeps state.

#include "endurance.h"
#include "hourly.h"
#include "sizing.h"

#include <QString>

#include <optional>
#include <vector>

// The sizing answers for one design; each is on its input's grid, or none within the
// input's range. A supercapacitor is sized by its capacitance (its initial and restart
// voltages kept) in place of a battery's capacity.
struct SizingFigures
{
    std::optional<double> smallestCellArea;    // cm², runs for ever at the design's capacity
    std::optional<double> smallestCapacity;    // mAh, a battery's, at the design's cell area
    std::optional<double> smallestCapacitance; // F, a supercapacitor's, likewise
    std::optional<double> energyNeutralArea;
    std::optional<double> noDeficitArea;

    static SizingFigures of(const SimulationInputs &inputs);
};

namespace DesignFigures {

// The smallest value of `quantity` on the form's grid within its range at which the design
// runs for ever, the other inputs as given; none when even the range's maximum does not.
// Every sizing answer of the window goes through this one function.
std::optional<double> smallestThatRunsForever(const SimulationInputs &inputs,
                                              Sizing::Quantity quantity);

// "Runs for ever. Lowest charge: 61.52 mAh in Feb-2017. Year's net: +45.68 mAh." or
// "Runs empty in Jul-2016. ...", for the verdict `verdict` of `inputs`, followed by the
// initial charge's note where there is one.
QString verdictText(const SimulationInputs &inputs, const Endurance::Verdict &verdict);

// "the reserve of 5.00 mAh", the level the monthly answers count as empty, or empty text
// where that is 0. With a reserve the verdict reads "Falls to the reserve of 5.00 mAh in
// Jul-2016." in place of "Runs empty in Jul-2016.".
QString reserveText(const SimulationInputs &inputs);

// How the monthly computation counts a supercapacitor, as the inputs' tables say beside the
// battery rows below: "supercapacitor, by the month the battery below: its usable charge C
// (Vmax - Vmin) / 3.6 at its mean voltage, the leakage with the standby current"; empty for
// a battery.
QString storageText(const SimulationInputs &inputs);

// The size of the design's store as sized: its capacity, "220.00 mAh", or a supercapacitor's
// capacitance, "4.700 F".
QString storeSizeText(const SimulationInputs &inputs);

// Whether the computation starts from the capacity rather than the initial charge given.
bool initialChargeCut(const SimulationInputs &inputs);
// "The initial charge of 400.00 mAh is above the capacity: it counts as 50.00 mAh.", or
// empty where the initial charge counts as given.
QString initialChargeNote(const SimulationInputs &inputs);

// A month as the charts' time axis names it: "Jul-2016".
QString monthText(const QDate &month);
// A month for machines and tables: "2016-07".
QString isoMonthText(const QDate &month);
// The same for month `index` of the 36-month trajectory of a design starting on `startDate`.
QString isoMonthText(const QDate &startDate, int index);

// Full precision for machines: the shortest text that reads back as the same double.
QString exactText(double value);
// Two decimals for people, as the form shows its fields: "45.68", and signed "+45.68".
QString twoDecimals(double value);
QString signedTwoDecimals(double value);

// With the form's decimals and the unit: "1.40 cm²", "66.05 mAh"; the signed form gives
// "+45.68 mAh" and "-45.68 mAh".
QString areaText(double area);
QString capacityText(double capacity);
QString signedChargeText(double charge);

// Any numeric input's value as the form shows it, with its unit: "3.00 V".
QString valueText(const Scenario::NumberInput &input, double value);

// A sizing answer, or what it means when there is none within the form's range.
QString areaText(const std::optional<double> &area);
QString capacityText(const std::optional<double> &capacity);
// The smallest store of figures for the design of inputs: its capacity, or a
// supercapacitor's capacitance ("52.829 F", "none up to 1000.000 F").
QString smallestStoreText(const SimulationInputs &inputs, const SizingFigures &figures);

// A state of a load, "2 µA for 59 s (sleep)", and a cell's four yields, "12, 30, 60, 100
// µW/cm²", each number at full precision.
QString loadStateText(const LoadState &state);
QString yieldsText(const CellTechnology &yields);

// Hours with one decimal, "12.5 h"; "never" for a time that does not exist (the
// ride-through of a device that draws nothing).
QString hoursText(double hours);
QString hoursText(const std::optional<double> &hours);
// A share in %, "99.52 %".
QString percentText(double percent, int decimals);
// A margin on its 0.1 % grid, "12.3 %", or "none: it does not run for ever".
QString marginText(const std::optional<double> &margin);
// A weekday (1 = Monday) in short, "Mon", as data files and tables write it.
QString weekdayText(int weekday);
// The lowest charge of an hour-by-hour stretch and when: "0.1234 mAh on day 12 (Wed) at
// 5.30 h".
QString lowestChargeText(const Hourly::Lowest &lowest, bool voltage = false);
// The answers of an hour-by-hour stretch as the window and the report list them, each
// beside its name: "Availability", "99.52 %".
struct Figure
{
    QString name;
    QString text;
};
std::vector<Figure> hourlyAnswerFigures(const Hourly::Answers &answers, bool voltage = false);

// Whether the design runs for ever hour by hour, as a sentence.
QString hourlyVerdictText(bool runsForever);
// The stretch a period's answers are for: "Repeating year" ("Repeating period" for a schedule's
// or a light log's period), or "Last year followed (no repeat)" where none repeats.
QString periodText(const Hourly::Result &result);

// The criterion an outcome meets, for people ("Runs for ever"); Endurance::outcomeKey gives
// the word for data files.
QString outcomeText(Endurance::Outcome outcome);

} // namespace DesignFigures
