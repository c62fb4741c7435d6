/*
 * Writes the chapter that follows a device through its days and nights and sets that answer beside
 * the monthly one. After the explanatory text it derives two further designs from the example by
 * running the sizing search at monthly and at hourly resolution, computes each design hour by
 * hour, and turns the results into one table with a column per design. The prose quotes the same
 * capacities that head the columns, so text and table come from one computation.
 */
#include "chapters.h"

#include "designfigures.h"
#include "hourly.h"
#include "sizing.h"

#include <QLocale>

using Typeset::fixed;

namespace Chapters {

void hourByHour(NoteWriter &note, const NoteContext &context)
{
    // A reference into the shared context: the variants below are made on copies, so the example
    // stays as it was for the other chapters.
    const SimulationInputs &example = context.material.example;
    note.chapter(QStringLiteral("hourly"), QStringLiteral("Hour by hour"));
    note.para(QStringLiteral(
        "The monthly computation adds a month's harvest and takes a month's consumption in "
        "one go. The Hour-by-hour tab of the window, the section of the same name in the "
        "report and pellix-sim --\u2060resolution hour follow the same device through its "
        "days and nights as a second, finer answer beside it; nothing of the monthly "
        "computation changes."));
    // The locale is fixed to English so that the weekday and month names match the note's language
    // whatever the system is set to; the date comes out in the form "Monday 1 June 2026".
    note.list(
        {QStringLiteral("<b>Time.</b> Every month has 30 days of 24 hours. Day 0 is the first of "
                        "the month after the one in which the monthly trajectory places the "
                        "initial charge, and starts with that charge; weekdays run on from its "
                        "weekday in the calendar (%1 for the example).")
             .arg(QLocale(QLocale::English, QLocale::AnyCountry)
                      .toString(Hourly::dayZero(example), QStringLiteral("dddd d MMMM yyyy"))),
         QStringLiteral("<b>Light.</b> A day of a month holds that month's hours of each "
                        "illumination divided by 30, in one lit period centred on noon: Sunny "
                        "in the middle, then Good, Normal and Low, each half before and half "
                        "after; the rest of the day is dark."),
         QStringLiteral("<b>Charge.</b> Between two changes of light the currents are "
                        "constant, so the charge follows the exact solution (a straight line, "
                        "or an exponential with self-discharge) from change to change, and the "
                        "moment it meets full, empty or the reserve is found exactly; there is "
                        "no fixed time step."),
         QStringLiteral("<b>Answers.</b> For the 36 months and for one year of the repeating "
                        "regime (the first whose starting charge recurs): the availability and "
                        "the hours the application is off, the days with an outage, the longest "
                        "outage, the charge missed, the hours at full and the charge lost "
                        "there, the lowest charge with its day, weekday and hour, the "
                        "ride-through from full without light, and the time spent in each tenth "
                        "of the capacity. A design runs for ever hour by hour when it is never "
                        "off from day 0 on and the year's harvest is not below its load.")});

    // The example, then the same design with a 2.0 cm² cell and the smallest capacity the
    // month finds: the nights that the monthly balance does not see.
    SimulationInputs small = example;
    small.cellArea = 2.0;
    // The monthly search may find no capacity. The example's own capacity then stays in place, so
    // the second design always has a battery to compute with.
    small.batteryCapacity =
        Sizing::solve(small, Sizing::Quantity::Capacity, Sizing::Criterion::RunsForever)
            .value.value_or(small.batteryCapacity);
    // The example's initial charge, which counts at most as the capacity.
    const std::optional<double> hourlyCapacity =
        Sizing::solve(small, Sizing::Quantity::Capacity, Sizing::Criterion::RunsForever,
                      Sizing::Resolution::Hour)
            .value;
    // Three designs side by side: the example, the month's smallest battery and the hour's.
    std::vector<SimulationInputs> designs{example, small};
    // Without an hourly answer the third design is left out, and the table gets two value columns
    // instead of three. Heading, results and cells all follow the length of this list.
    if (hourlyCapacity) {
        designs.push_back(small);
        designs.back().batteryCapacity = *hourlyCapacity;
    }
    QStringList header{QString(), QStringLiteral("Example")};
    std::vector<Hourly::Result> results;
    // One result per design, in the order of the list, so that result and heading share an index.
    // The example's heading is already there, hence the test for i > 0. The 2.0 in the heading is
    // plain text and has to change together with small.cellArea.
    for (std::size_t i = 0; i < designs.size(); ++i) {
        results.push_back(Hourly::compute(designs[i]));
        if (i > 0)
            header
                << QStringLiteral("2.0 cm&sup2;, %1 mAh").arg(fixed(designs[i].batteryCapacity, 2));
    }
    // The row names come from the first result, which exists because the list starts with two
    // designs. Names and figures are escaped as plain text, whereas the headings carry markup of
    // their own.
    QVector<QStringList> rows;
    for (const DesignFigures::Figure &figure :
         DesignFigures::hourlyAnswerFigures(results[0].run.answers))
        rows.append({figure.name.toHtmlEscaped()});
    rows.append({QStringLiteral("Runs for ever hour by hour")});
    // Each pass appends one cell to each row. This needs hourlyAnswerFigures to give the same
    // figures in the same order for all results: with n figures, rows 0 to n - 1 take them and row
    // n, the last, takes the verdict.
    for (const Hourly::Result &result : results) {
        const std::vector<DesignFigures::Figure> figures =
            DesignFigures::hourlyAnswerFigures(result.run.answers);
        for (std::size_t r = 0; r < figures.size(); ++r)
            rows[int(r)] << figures[r].text.toHtmlEscaped();
        rows.last() << (result.runsForever ? QStringLiteral("yes") : QStringLiteral("no"));
    }
    // The number is asked for before the table is written, so the key here and the key in the
    // table call below must be the same. Only the three inserted values follow the computation;
    // the wording around them is fixed.
    note.para(QStringLiteral(
                  "Table %1 gives the answers of the 36 months for the example and for the same "
                  "design with a 2.0 cm&sup2; cell and the smallest battery that runs for ever "
                  "by the month, %2 mAh. By the month that battery is enough; hour by hour it "
                  "is empty for part of every night, and the smallest capacity that runs for "
                  "ever hour by hour is %3.")
                  .arg(note.tableNumber(QStringLiteral("hourly-answers")),
                       fixed(small.batteryCapacity, 2),
                       DesignFigures::capacityText(hourlyCapacity).toHtmlEscaped()));
    note.table(QStringLiteral("hourly-answers"),
               QStringLiteral("The answers hour by hour over the 36 months"), header, rows);
    note.para(QStringLiteral(
        "The tab also draws the charge hour by hour over one week, with the harvest behind it "
        "(the week of the lowest charge first, any week of the 36 months by the slider), the "
        "lowest and highest charge of every day, and the time at each state of charge. The "
        "Sizing tab gives the margins at both resolutions: how much all light may fall, and "
        "how much the application's current may rise, with the design still running for "
        "ever."));
}

} // namespace Chapters
