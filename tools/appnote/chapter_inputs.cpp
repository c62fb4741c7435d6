/*
 * Writes the chapter on what a designer has to know before choosing a cell: the average
 * consumption, the light at the place of use, the cost and size of the cell, and the battery. One
 * helper writes each section, and the public function calls them in reading order after opening
 * the chapter. Only the consumption section computes something, from a sample sensor defined
 * inside it; the other three are fixed text.
 */
#include "chapters.h"

#include "load.h"

using Typeset::exact;
using Typeset::fixed;
using Typeset::var;
using Typeset::varLabel;

namespace {

// Explains the duty cycle with a formula and then with numbers. The numbers are local, so changing
// the simulator's example does not alter them.
void consumption(NoteWriter &note)
{
    note.section(QString(), QStringLiteral("Consumption"));
    // A sensor that wakes every 10 s for 50 ms.
    const double sleep = 2;     // µA
    const double active = 8000; // µA
    // Both times are in seconds, and the sleep phase is given as the period less the active time,
    // 10 - 0.05 = 9.95 s, so that the two phases add up to one full period.
    const double activeTime = 0.05;
    const double period = 10;
    // By the formula printed below, the average is 2 + (8000 - 2) * 0.05 / 10 = 41.99 µA, of which
    // the sleep current contributes only about 2.
    const std::optional<double> average =
        Load::averageCurrent({{QStringLiteral("sleep"), sleep, period - activeTime},
                              {QStringLiteral("measure and send"), active, activeTime}});
    const QString i = QStringLiteral("I");
    note.para(QStringLiteral(
        "The cell has to replace the charge that the application draws on average. Most "
        "low-power devices sleep most of the time and wake up briefly to measure and "
        "transmit, so the average is dominated by the duty cycle:"));
    // The marker %2, the sleep current, occurs twice and is filled in both places by one argument.
    note.formula(QStringLiteral("%1 = %2 + (%3 &minus; %2) &middot; %4 / %5")
                     .arg(varLabel(i, QStringLiteral("avg")), varLabel(i, QStringLiteral("sleep")),
                          varLabel(i, QStringLiteral("active")),
                          varLabel(QStringLiteral("t"), QStringLiteral("active")),
                          var(QStringLiteral("T"))));
    // The inputs are converted for reading, 8000 µA to 8 mA and 0.05 s to 50 ms. They are printed
    // as given, while the computed average is rounded to whole µA. Should there be no average, 0
    // is printed.
    note.para(QStringLiteral(
                  "A sensor that sleeps at %1 &micro;A and draws %2 mA for %3 ms every %4 s "
                  "averages %5 &micro;A. Include everything that drains the battery: the chip's "
                  "own quiescent current on the battery side, the battery's self-discharge and "
                  "the leakage of decoupling capacitors, and allow for firmware that wakes more "
                  "often than planned.")
                  .arg(exact(sleep), exact(active / 1000), exact(activeTime * 1000), exact(period),
                       fixed(average.value_or(0), 0)));
}

void illumination(NoteWriter &note)
{
    note.section(QString(), QStringLiteral("Illumination profile"));
    note.para(QStringLiteral(
        "The light that a cell receives depends on where the device is, not on the cell. "
        "Describe it as the hours per month that the cell spends in each range of "
        "illuminance. Offices are lit at roughly 300 to 500 lux on the desk but only during "
        "working hours; a home reaches such levels only in the evenings; a window-side "
        "place gets thousands of lux by day; outdoors the light ranges from about 10000 lux "
        "under an overcast sky to 100000 lux in full sun. The season matters as soon as "
        "daylight contributes. Measure with a lux meter at the device's place when you can: "
        "the illuminance on a vertical surface or inside a housing is often far lower than "
        "on a desk."));
}

void costAndSize(NoteWriter &note)
{
    note.section(QString(), QStringLiteral("Cost and size"));
    note.para(QStringLiteral(
        "The harvest grows in proportion to the cell's area, and so do its cost and the "
        "room it takes on the product. A better technology buys area at a price. The useful "
        "question is therefore: which is the smallest and cheapest cell that still keeps "
        "the battery from running empty in the darkest month of the year, with a margin "
        "for dirt, ageing and an unlucky mounting position?"));
}

void battery(NoteWriter &note)
{
    note.section(QString(), QStringLiteral("The battery"));
    note.para(QStringLiteral(
        "The battery is the buffer between a harvest that varies from month to month and a "
        "consumption that does not. Its capacity has to cover the deficit of the darker "
        "months, its voltage sets the charging current that a given power gives, and its "
        "initial charge decides how the device fares until the first good month arrives. "
        "Rate the capacity at the usable part of the cell's voltage window and at the "
        "temperature of use."));
}

} // namespace

namespace Chapters {

// The context is left unnamed because nothing here depends on the example. The order of the calls
// is the order of the sections.
void selectionInputs(NoteWriter &note, const NoteContext &)
{
    note.chapter(QStringLiteral("inputs"), QStringLiteral("The inputs of a cell selection"));
    consumption(note);
    illumination(note);
    costAndSize(note);
    battery(note);
}

} // namespace Chapters
