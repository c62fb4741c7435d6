/*
 * Writes the chapter on choosing cell area and battery capacity. It first defines the two
 * criteria, then derives the two areas that bound the answer, sizes the example by search, and
 * ends with a procedure to follow. The example's inputs and its computed result come from the
 * context; the Sizing and Endurance functions supply the searched values, and an absent value is
 * printed as "none" or drops the sentence that needs it. Later sections quote tables of earlier
 * ones by key, so the sections depend on each other's keys and order.
 */
#include "chapters.h"

#include "deficit.h"
#include "endurance.h"
#include "scenario.h"
#include "sizing.h"
#include "summary.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using Typeset::area;
using Typeset::capacity;
using Typeset::charge;
using Typeset::fixed;
using Typeset::monthName;
using Typeset::var;
using Typeset::varLabel;

namespace {

// The smallest value on the form's grid and within its range at which the design runs for
// ever, the other inputs as given.
std::optional<double> smallestForever(const SimulationInputs &inputs, Sizing::Quantity quantity)
{
    // Only the value is passed on; it is empty when the search finds nothing, and callers have to
    // test it before use.
    return Sizing::solve(inputs, quantity, Sizing::Criterion::RunsForever).value;
}

// The example's own inputs, as they are typed.
QString givenArea(double cm2)
{
    // Typed inputs are printed exactly, without padding or rounding, which sets them apart from
    // computed values that go through the fixed-precision helpers.
    return Typeset::exact(cm2) + QStringLiteral(" cm&sup2;");
}

QString givenCapacity(double mAh)
{
    return Typeset::exact(mAh) + QStringLiteral(" mAh");
}

// Keeps a table cell filled when a search has no answer, so that a row never loses a column.
QString orNone(const std::optional<double> &value)
{
    return value ? fixed(*value, 2) : QStringLiteral("none");
}

// One value for every profile and technology, the example's other inputs kept.
void choicesTable(NoteWriter &note, const QString &key, const QString &caption,
                  const SimulationInputs &example,
                  std::optional<double> (*value)(const SimulationInputs &))
{
    // The heading row and the body rows walk the same technology list in the same order, which
    // keeps each value under its own technology. A technology added to that list gets a column
    // without a change here.
    QStringList header{QStringLiteral("Profile")};
    for (const Scenario::Choice &technology : Scenario::kTechnologies)
        header << QString::fromUtf8(technology.label);
    QVector<QStringList> rows;
    for (const Scenario::Choice &profile : Scenario::kProfiles) {
        QStringList row{QString::fromUtf8(profile.label)};
        for (const Scenario::Choice &technology : Scenario::kTechnologies) {
            // A fresh copy for each cell: only the profile and the technology differ from the
            // example, and nothing carries over from one cell to the next.
            SimulationInputs in = example;
            in.profileId = profile.id;
            in.technologyId = technology.id;
            // The function pointer decides what the table shows. It takes the inputs alone, so
            // anything else a computation needs must be fixed inside the function that is passed.
            row << orNone(value(in));
        }
        rows << row;
    }
    note.table(key, caption, header, rows);
}

// Defines the two terms that the later sections and the table headings use without explaining them
// again, which is why it comes first in the chapter.
void criteria(NoteWriter &note)
{
    note.para(QStringLiteral(
        "A device that lives on harvested light is meant to run for years. The simulator "
        "therefore judges a design by what its trajectory does when it is continued past the "
        "36 months of the chart, the same twelve months over and over:"));
    note.list({QStringLiteral("<b>Runs for ever</b>: after the start the charge never reaches "
                              "zero, however many years follow, and the year's net, the twelve "
                              "monthly balances added, is not negative. A design with a yearly "
                              "net below zero runs empty some day, however slowly it drains."),
               QStringLiteral("<b>Lasts 36 months</b>: the charge does not reach zero in the "
                              "months of the chart after the start. An initial charge can carry "
                              "a design with a yearly deficit through three years, so this is "
                              "the weaker of the two.")});
}

// Shows the two areas three ways: as formulas, as the example worked out by hand, and as tables
// over all profiles and technologies.
void boundingAreas(NoteWriter &note, const NoteContext &context)
{
    const SimulationInputs &in = context.material.example;
    const SimulationResult &r = context.result;
    // The iterator is kept rather than the value, because its distance from the start also gives
    // the index for the month's name. Of several equally dark months, min_element picks the first.
    const auto worst = std::min_element(r.monthlyHarvest.begin(), r.monthlyHarvest.end());
    // The start value is 0.0 and not 0, since accumulate sums in the type of its start value and
    // an int would cut off the fractions.
    const double yearly = std::accumulate(r.monthlyHarvest.begin(), r.monthlyHarvest.end(), 0.0);
    const std::optional<double> noDeficit = Endurance::noDeficitArea(in);
    const std::optional<double> neutral = Endurance::energyNeutralArea(in);

    note.section(QString(), QStringLiteral("The no-deficit area and the energy-neutral area"));
    note.para(QStringLiteral(
        "The harvest is proportional to the cell's area, so two areas that bound the answer "
        "follow from one computation. The <b>no-deficit area</b> is the smallest at which no "
        "month is in deficit: above it the battery has to carry only the nights and bad "
        "weather. The <b>energy-neutral area</b> is the smallest at which the year's net is not "
        "negative: below it no battery helps, because every year takes more than it gives. "
        "Between the two the battery carries the darker months on the surplus of the others."));
    const QString a = var(QStringLiteral("A"));
    const QString c = var(QStringLiteral("C"));
    const QString hm = var(QStringLiteral("H"), QStringLiteral("m"));
    // Because harvest scales with area, the area is multiplied by need over harvest. With 5 cm², a
    // consumption of 10 mAh a month and a worst month of 4 mAh, the no-deficit area is 5 * 10 / 4
    // = 12.5 cm². If the year harvests 200 mAh, the energy-neutral area is 5 * 12 * 10 / 200 = 3
    // cm².
    note.formula(QStringLiteral("%1 = %2 &middot; %3 / min<sub><i>m</i></sub> %4")
                     .arg(varLabel(QStringLiteral("A"), QStringLiteral("no deficit")), a, c, hm),
                 QStringLiteral("cm&sup2;"));
    note.formula(QStringLiteral("%1 = %2 &middot; 12 %3 / &Sigma;<sub><i>m</i></sub> %4")
                     .arg(varLabel(QStringLiteral("A"), QStringLiteral("neutral")), a, c, hm),
                 QStringLiteral("cm&sup2;"));
    // The first arg() call fills %1 to %9 in one pass, and the tenth value follows in a second
    // call, where %10 is the marker left. Adding a value means recounting both calls. The two
    // quotients are worked out here from the monthly harvest, while the last two values come from
    // Endurance, so the reader can compare the formula with the simulator's grid.
    note.para(QStringLiteral(
                  "For the example, the worst month, %1, harvests %2 from %3, and the year %4: "
                  "the no-deficit area is %5 &times; %6 / %2 = %7 cm&sup2;, the energy-neutral "
                  "area %5 &times; 12 &times; %6 / %4 = %8 cm&sup2;. On the form's grid of "
                  "0.01 cm&sup2; the simulator finds %9 and %10.")
                  .arg(monthName(int(worst - r.monthlyHarvest.begin())), charge(*worst),
                       givenArea(in.cellArea), charge(yearly), Typeset::exact(in.cellArea),
                       charge(r.monthlyConsumption),
                       fixed(in.cellArea * r.monthlyConsumption / *worst),
                       fixed(in.cellArea * 12 * r.monthlyConsumption / yearly),
                       noDeficit ? area(*noDeficit) : QStringLiteral("none"))
                  .arg(neutral ? area(*neutral) : QStringLiteral("none")));
    // The two numbers are asked for before the tables are written; the keys must match those in
    // the two calls below.
    note.para(QStringLiteral("Tables %1 and %2 give both areas for every profile and technology at "
                             "the example's consumption of %3 &micro;A and battery voltage of %4 "
                             "V. Scale them in proportion for another consumption.")
                  .arg(note.tableNumber(QStringLiteral("no-deficit")),
                       note.tableNumber(QStringLiteral("energy-neutral")),
                       Typeset::exact(in.consumption), Typeset::exact(in.batteryVoltage)));
    choicesTable(note, QStringLiteral("no-deficit"),
                 QStringLiteral("No-deficit area: the smallest cell area at which no month is in "
                                "deficit, cm&sup2;"),
                 in, &Endurance::noDeficitArea);
    choicesTable(note, QStringLiteral("energy-neutral"),
                 QStringLiteral("Energy-neutral area: the smallest cell area at which the year's "
                                "net is not negative, cm&sup2;"),
                 in, &Endurance::energyNeutralArea);
}

// Fixes the quantity so that the search has the single-argument form that choicesTable expects.
// The comparison loop in forEver uses it too, so both work from the same search.
std::optional<double> smallestAreaForever(const SimulationInputs &inputs)
{
    return smallestForever(inputs, Sizing::Quantity::CellArea);
}

// Sizes the example under both criteria, then adds up to two remarks that depend on the results,
// and finally says which cell area each profile and technology needs with the example's battery.
void forEver(NoteWriter &note, const NoteContext &context)
{
    const SimulationInputs &in = context.material.example;
    const Endurance::Verdict verdict = Endurance::assess(in, context.result);
    const std::optional<double> areaForever = smallestForever(in, Sizing::Quantity::CellArea);
    const std::optional<double> capacityForever = smallestForever(in, Sizing::Quantity::Capacity);
    // The whole solution is kept, not just the value, because its inputs are needed below to
    // compute the yearly net at that area.
    const Sizing::Solution area36 =
        Sizing::solve(in, Sizing::Quantity::CellArea, Sizing::Criterion::Lasts36Months);
    const Sizing::Solution capacity36 =
        Sizing::solve(in, Sizing::Quantity::Capacity, Sizing::Criterion::Lasts36Months);
    const DeficitRun deepest = Deficit::deepestRun(context.result.monthlyNet);

    note.section(QStringLiteral("for-ever"), QStringLiteral("A design that runs for ever"));
    note.para(QStringLiteral("The example %1. Table %2 gives the smallest cell area with its "
                             "battery of %3, and the smallest battery with its cell of %4, for "
                             "either criterion; the simulator searches the form's grid of 0.01 "
                             "within the form's range.")
                  .arg(verdict.runsForever ? QStringLiteral("runs for ever")
                                           : QStringLiteral("does not run for ever"),
                       note.tableNumber(QStringLiteral("example-sized")),
                       givenCapacity(in.batteryCapacity), givenArea(in.cellArea)));
    note.table(QStringLiteral("example-sized"), QStringLiteral("The example sized"),
               {QString(), QStringLiteral("Runs for ever"), QStringLiteral("Lasts 36 months")},
               {{QStringLiteral("Smallest cell area, cm&sup2;"), orNone(areaForever),
                 orNone(area36.value)},
                {QStringLiteral("Smallest battery capacity, mAh"), orNone(capacityForever),
                 orNone(capacity36.value)}});
    // The balance is computed again from the solution's inputs, since the context's result belongs
    // to the example's own area.
    if (area36.value) {
        const double net36 =
            Summary::summarize(area36.inputs, EnergyBalance::compute(area36.inputs)).yearlyNet;
        // The remark is made only for a yearly loss. The sign is turned for the text: a net of -12
        // reads as a loss of 12. At zero or above the design does not drain from year to year and
        // the warning would be untrue.
        if (net36 < 0)
            note.para(QStringLiteral("The area that lasts 36 months, %1, the answer of the "
                                     "older criterion (pellix-sim --solve area --horizon "
                                     "36-months), is a trap: at it the battery loses %2 every "
                                     "year, and the device survives only because the chart ends "
                                     "after 36 months.")
                          .arg(area(*area36.value), charge(-net36)));
    }
    // Needs both a run of deficit months and a capacity to set beside it; an example without a
    // deficit month has no run to describe. The markers are filled in turn: the first call takes
    // %1 and %2, then the length becomes %3 and the drain %4.
    if (deepest.exists() && capacityForever)
        note.para(QStringLiteral("A battery of %1 runs the example's cell for ever; the run of "
                                 "deficit months that drains it most, from %2 for %3 months, "
                                 "takes %4 mAh.")
                      .arg(capacity(*capacityForever), monthName(deepest.firstMonth))
                      .arg(deepest.length)
                      // Beside a capacity on the 0.01 grid, to the table's precision.
                      .arg(fixed(deepest.drain, 3)));

    // Where the battery is large enough for the darker months of every design, the
    // energy-neutral areas are the answer; otherwise the table of the answers.
    bool neutralSuffices = true;
    // Tries every pair of profile and technology. The search runs for each pair even after one has
    // failed, as the loop has no early exit.
    for (const Scenario::Choice &profile : Scenario::kProfiles) {
        for (const Scenario::Choice &technology : Scenario::kTechnologies) {
            SimulationInputs other = in;
            other.profileId = profile.id;
            other.technologyId = technology.id;
            const std::optional<double> forEver = smallestAreaForever(other);
            // The test for a value has to come before the comparison, because two empty optionals
            // compare equal and a pair without any answer would otherwise count as a match. The
            // comparison of the areas is exact, so one step of the grid between them is enough to
            // make it fail.
            neutralSuffices =
                neutralSuffices && forEver && forEver == Endurance::energyNeutralArea(other);
        }
    }
    // When the areas agree everywhere, a table would repeat the energy-neutral one figure for
    // figure, so the text points to that table instead. It is written in boundingAreas under the
    // same key.
    if (neutralSuffices) {
        note.para(QStringLiteral("With the example's battery of %1, each profile and technology "
                                 "of table %2 runs for ever from its energy-neutral area on: the "
                                 "battery carries the darker months of every one of them.")
                      .arg(givenCapacity(in.batteryCapacity),
                           note.tableNumber(QStringLiteral("energy-neutral"))));
    } else {
        choicesTable(note, QStringLiteral("area-for-ever"),
                     QStringLiteral("Smallest cell area that runs for ever with the example's "
                                    "battery of %1, cm&sup2;")
                         .arg(givenCapacity(in.batteryCapacity)),
                     in, &smallestAreaForever);
    }
}

// Closes the chapter with steps to follow and, where the example allows it, a look at how much
// reserve the example has.
void procedure(NoteWriter &note, const NoteContext &context)
{
    const SimulationInputs &in = context.material.example;
    const SimulationResult &r = context.result;
    const SimulationSummary summary = Summary::summarize(in, r);
    // The same searches on the same inputs as in forEver, so the values quoted at the end agree
    // with those in the table of the sized example.
    const std::optional<double> areaForever = smallestForever(in, Sizing::Quantity::CellArea);
    const std::optional<double> capacityForever = smallestForever(in, Sizing::Quantity::Capacity);

    note.section(QString(), QStringLiteral("A practical procedure"));
    note.para(QStringLiteral("With the simulator:"));
    // The last step refers to a section by the key "tracking", which the chapter on the solar cell
    // gives to its section on the maximum power point. Renaming the key there means changing it
    // here.
    note.list(
        {QStringLiteral("Enter the consumption and the battery, choose the profile that matches "
                        "the place of use and a technology."),
         QStringLiteral("Start from the energy-neutral area: no smaller cell can do. Increase "
                        "the cell area until the design runs for ever: the battery-charge line "
                        "never touches zero from the second year on and is no lower in the third "
                        "year than in the second. The monthly balance chart shows which months "
                        "are the problem; the command line (pellix-sim --solve area, --solve "
                        "capacity) finds the smallest values directly."),
         QStringLiteral("Add a margin: 20 % to 50 % of area for dirt, ageing, temperature and "
                        "weather, more when the illumination profile is a guess."),
         QStringLiteral("Check the battery: its capacity should hold the deficit months that "
                        "drain it most with a reserve, and the battery-charge line should show "
                        "that reserve in the third year."),
         QStringLiteral("Compare technologies at the resulting areas by price, and check their "
                        "voltages against the chip's input range and tracking ratio (section "
                        "%1).")
             .arg(note.chapterNumber(QStringLiteral("tracking")))},
        true);
    // The sentence speaks of a reserve, so it must not appear for an example that runs empty. The
    // other two tests guard the values that are dereferenced in the arguments.
    if (!summary.runsEmpty() && areaForever && capacityForever)
        note.para(QStringLiteral(
                      "In the example the battery's lowest charge after the start is %1, so "
                      "the design has a reserve: with its cell of %2 a battery of %3 would run "
                      "for ever, and with its battery of %4 a cell of %5. Whether to spend the "
                      "margin on area or on capacity is a matter of cost and size: the simulator "
                      "shows the consequence of either at once.")
                      .arg(charge(summary.lowestCharge), givenArea(in.cellArea),
                           capacity(*capacityForever), givenCapacity(in.batteryCapacity),
                           area(*areaForever)));
}

} // namespace

namespace Chapters {

// Criteria come first because they define the terms, and boundingAreas comes before forEver
// because the latter may refer back to its energy-neutral table.
void sizing(NoteWriter &note, const NoteContext &context)
{
    note.chapter(QStringLiteral("sizing"), QStringLiteral("Sizing the cell and the battery"));
    criteria(note);
    boundingAreas(note, context);
    forEver(note, context);
    procedure(note, context);
}

} // namespace Chapters
