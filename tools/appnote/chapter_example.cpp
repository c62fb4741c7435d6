/*
 * Writes the worked-example chapter of a note, following one set of simulator inputs from charging
 * currents through the monthly balance to the battery's charge over three years. The harvest,
 * balance and charge values arrive ready in context.result, while the charging currents are worked
 * out here from reference data. The text describes context.material.example and context.result as
 * one run, so the result must have been computed from exactly those inputs. Each helper appends
 * its prose, tables and figures to the same NoteWriter, so the order of the calls is the order of
 * reading.
 */
#include "chapters.h"

#include "deficit.h"
#include "endurance.h"
#include "scenario.h"
#include "summary.h"

#include <QLocale>

#include <algorithm>

using Typeset::charge;
using Typeset::exact;
using Typeset::fixed;
using Typeset::monthName;

namespace {

// QDate counts months from 1 and monthName from 0, hence the subtraction: a date in June 2025
// looks up index 5 and gives "June 2025". The date must be valid, because an invalid QDate reports
// month 0 and the index would become -1.
QString monthOfYear(const QDate &month)
{
    return QStringLiteral("%1 %2").arg(monthName(month.month() - 1)).arg(month.year());
}

// The inputs as the vocabulary names them, with the values as they are stored.
void inputs(NoteWriter &note, const SimulationInputs &in)
{
    note.para(QStringLiteral("The simulator opens with the following inputs. All results in this "
                             "section are computed by the simulator's own model from them."));
    QVector<QStringList> rows;
    // Label, unit and the member to read all come from the same descriptor, so an input added to
    // kNumberInputs gets its row here without further code.
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        rows << QStringList{
            QString::fromUtf8(input->label),
            QStringLiteral("%1 %2").arg(exact(in.*input->field), QString::fromUtf8(input->unit))};
    // The locale is fixed to English so that the month name matches the English text whatever the
    // system's language is.
    rows << QStringList{
        QString::fromUtf8(Scenario::kStartDate.label),
        QLocale(QLocale::English)
            .toString(in.*Scenario::kStartDate.field, QStringLiteral("d MMMM yyyy"))};
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs) {
        // The lookup can yield null for an id without a choice; the row is then kept with an empty
        // value, so it still has two cells.
        const Scenario::Choice *choice = Scenario::choiceById(*input, in.*input->field);
        rows << QStringList{QString::fromUtf8(input->label),
                            choice ? QString::fromUtf8(choice->label) : QString()};
    }
    note.table(QStringLiteral("example-inputs"), QStringLiteral("Inputs of the example"),
               {QStringLiteral("Input"), QStringLiteral("Value")}, rows, false);
}

void currents(NoteWriter &note, const SimulationInputs &in)
{
    const TableView<double> yields = ReferenceData::technologyYields(in.technologyId);
    const TableView<double> efficiency = ReferenceData::converterEfficiency();
    QVector<QStringList> rows;
    // The index c reads the names, yields and efficiencies together, so all three must list the
    // categories in the same order. Area times yield gives µW, the efficiency scales it as a plain
    // factor, and dividing by volts leaves µA: 10 cm² at 20 µW/cm² with efficiency 0.8 into a 4 V
    // battery gives 160 / 4 = 40 µA.
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        rows << QStringList{QString::fromLatin1(kCategoryTexts[c].name), exact(yields[c]),
                            exact(efficiency[c]),
                            fixed(in.cellArea * yields[c] * efficiency[c] / in.batteryVoltage)};
    note.para(QStringLiteral("First the charging current in each category: %1 cm&sup2; of %2 "
                             "behind the converter, charging a %3 V battery.")
                  .arg(exact(in.cellArea),
                       proseName(Scenario::keyOf(Scenario::kTechnology, in.technologyId)),
                       exact(in.batteryVoltage)));
    note.table(QStringLiteral("currents"), QStringLiteral("Charging current per category"),
               {QStringLiteral("Category"), QStringLiteral("Yield, &micro;W/cm&sup2;"),
                QStringLiteral("Efficiency"), QStringLiteral("Current, &micro;A")},
               rows);
}

void monthlyBalance(NoteWriter &note, const NoteContext &context)
{
    const SimulationInputs &in = context.material.example;
    const SimulationResult &r = context.result;
    const Scenario::Choice *profile = Scenario::choiceById(Scenario::kProfile, in.profileId);
    QVector<QStringList> rows;
    for (std::size_t m = 0; m < kMonthCount; ++m)
        rows << QStringList{monthName(int(m)), fixed(r.monthlyHarvest[m]),
                            fixed(r.monthlyConsumption), fixed(r.monthlyNet[m])};
    // The sentence spells out the formula, but its result is the simulator's own
    // monthlyConsumption, not a product computed here. Dividing by 1000 turns µAh into mAh: 20 µA
    // over 500 h would be 10 mAh.
    note.para(QStringLiteral("The %1 profile's hours turn these currents into the monthly "
                             "harvest. The consumption is %2 &micro;A &times; %3 h / 1000 = %4 in "
                             "every month.")
                  .arg(profile ? QString::fromUtf8(profile->label) : QString(),
                       exact(in.consumption), exact(kHoursPerMonth), charge(r.monthlyConsumption)));
    note.table(QStringLiteral("balance"), QStringLiteral("Monthly harvest and balance"),
               {QStringLiteral("Month"), QStringLiteral("Harvest, mAh"),
                QStringLiteral("Consumption, mAh"), QStringLiteral("Net balance, mAh")},
               rows);

    // The two bar charts side by side, as the window shows them.
    const NoteMaterial &m = context.material;
    // The titles are escaped because the note's text is HTML, as its entities show; a raw
    // ampersand or angle bracket would be read as markup.
    note.figures({QStringLiteral("harvest"), context.harvestImage,
                  Figures::documentWidth(m.harvest.widthMm), m.harvest.title.toHtmlEscaped()},
                 {QStringLiteral("net"), context.netImage, Figures::documentWidth(m.net.widthMm),
                  m.net.title.toHtmlEscaped()});

    const SimulationSummary summary = Summary::summarize(in, r);
    // When months tie, both searches return the earliest one. The iterators serve twice below:
    // dereferenced for the charge, and as a distance from begin() for the month's index.
    const auto worst = std::min_element(r.monthlyHarvest.begin(), r.monthlyHarvest.end());
    const auto best = std::max_element(r.monthlyHarvest.begin(), r.monthlyHarvest.end());
    QStringList deficitMonths;
    for (std::size_t month = 0; month < kMonthCount; ++month)
        if (r.monthlyNet[month] < 0)
            deficitMonths << monthName(int(month));
    const DeficitRun deepest = Deficit::deepestRun(r.monthlyNet);
    // Each arg call fills the lowest-numbered markers still open, so the chain has to follow the
    // order %1 to %5. The call with two strings fills %2 and %3 at once. The list names all
    // deficit months, while the run covers only the stretch that drains the most.
    const QString deficit =
        deepest.exists()
            ? QStringLiteral("%1 of the 12 months end in deficit (%2); the run of them that "
                             "drains the battery most, from %3 for %4 months, takes %5 from it.")
                  .arg(deficitMonths.size())
                  .arg(deficitMonths.join(QStringLiteral(", ")), monthName(deepest.firstMonth))
                  .arg(deepest.length)
                  .arg(charge(deepest.drain))
            : QStringLiteral("Every month has a surplus.");
    // Consumption is the same in every month, so twelve times the monthly value is the yearly
    // total. The deficit sentence is already complete and goes in last as %7.
    note.para(QStringLiteral("Over the year the cell harvests %1 against a consumption of %2. The "
                             "best month is %3 with %4, the worst %5 with %6. %7")
                  .arg(charge(summary.yearlyHarvest), charge(12 * r.monthlyConsumption),
                       monthName(int(best - r.monthlyHarvest.begin())), charge(*best),
                       monthName(int(worst - r.monthlyHarvest.begin())), charge(*worst), deficit));
}

void trajectory(NoteWriter &note, const NoteContext &context)
{
    const SimulationInputs &in = context.material.example;
    const SimulationResult &r = context.result;
    const int startYear = in.startDate.year();
    // Index into the trajectory where the initial charge stands. It is turned back into a calendar
    // month by trajectoryMonth for the text, and also sets how many months are counted below.
    const int s = Summary::startIndex(in);
    note.para(QStringLiteral("The trajectory starts in January %1. The start month is %2, so the "
                             "initial charge of %3 mAh stands in %4, and the months before it "
                             "hold 0.")
                  .arg(startYear)
                  .arg(monthName(in.startDate.month() - 1), exact(in.initialCharge),
                       monthOfYear(Summary::trajectoryMonth(in.startDate, s))));
    QVector<QStringList> rows;
    // The trajectory begins in January, so entries 12 apart are the same month in successive
    // years: row 2, March, reads entries 2, 14 and 26. It must hold at least 36 entries.
    for (std::size_t m = 0; m < kMonthCount; ++m)
        rows << QStringList{monthName(int(m)), fixed(r.chargeTrajectory[m]),
                            fixed(r.chargeTrajectory[m + 12]), fixed(r.chargeTrajectory[m + 24])};
    note.table(QStringLiteral("trajectory"), QStringLiteral("Battery charge at each month, mAh"),
               {QStringLiteral("Month"), QString::number(startYear), QString::number(startYear + 1),
                QString::number(startYear + 2)},
               rows);
    const NoteMaterial &m = context.material;
    note.figure({QStringLiteral("trajectory"), context.trajectoryImage,
                 Figures::documentWidth(m.trajectory.widthMm), m.trajectory.title.toHtmlEscaped()});

    const SimulationSummary summary = Summary::summarize(in, r);
    const Endurance::Verdict verdict = Endurance::assess(in, r);
    // The number is looked up by the chapter's key, so the reference follows the numbering if
    // chapters move. Both outcomes below cite it.
    const QString sizing = note.chapterNumber(QStringLiteral("sizing"));
    // Counts the entries from s to the end, s included: with 36 months and s = 5 this is 31. It is
    // the total against which the full-battery months are quoted.
    const int fromStart = int(kTrajectoryMonths) - s;
    // Two different minima appear in this text. The one from summary belongs to the simulated
    // trajectory and can be dated by its index; the one from verdict is for the year repeated
    // without end. The first is also given as a share of capacity, passed to percent as a
    // fraction: 30 of 120 mAh is 0.25.
    if (verdict.runsForever) {
        note.para(
            QStringLiteral(
                "After the start the charge never falls below %1 (%2), %3 of the capacity, and "
                "the battery is full in %4 of the %5 months from the start month on: %6 of "
                "harvest finds no room in it. The design runs for ever: the year's net is %7, "
                "and continued year after year the charge never gets lower than %8. Section %9 "
                "shows how far it could be trimmed.")
                .arg(charge(summary.lowestCharge),
                     monthOfYear(Summary::trajectoryMonth(in.startDate, summary.lowestChargeIndex)),
                     Typeset::percent(summary.lowestCharge / in.batteryCapacity))
                .arg(summary.monthsAtFullCapacity)
                .arg(fromStart)
                .arg(charge(summary.chargeLostToFullBattery),
                     QStringLiteral("+") + charge(verdict.yearlyNet), charge(verdict.lowestCharge),
                     sizing));
    } else {
        // The month the battery first runs empty may have no valid date. That is tested before
        // monthOfYear is called, which needs a valid one, and the text then says "a later year"
        // instead.
        const QDate empty = Endurance::monthOf(in.startDate, verdict.firstEmptyIndex);
        note.para(QStringLiteral("The battery runs empty in %1, and the device stops then: the "
                                 "design does not run for ever. Section %2 shows how to size the "
                                 "cell and the battery so that it does.")
                      .arg(empty.isValid() ? monthOfYear(empty) : QStringLiteral("a later year"),
                           sizing));
    }
}

} // namespace

namespace Chapters {

// The chapter is opened first so that what follows falls under its heading. The balance must come
// after the currents, since its prose speaks of "these currents" and means the table just above
// it.
void workedExample(NoteWriter &note, const NoteContext &context)
{
    note.chapter(QStringLiteral("example"), QStringLiteral("Worked example"));
    inputs(note, context.material.example);
    currents(note, context.material.example);
    monthlyBalance(note, context);
    trajectory(note, context);
}

} // namespace Chapters
