/*
 * Writes the chapter that explains a solar cell as a power source, following the energy from the
 * cell's current-voltage curve, through the converter that holds the cell near its best voltage,
 * to the charge that arrives in the battery. Each of the three sections has its own helper, and
 * the public function opens the chapter and calls them in that order. The text is fixed apart from
 * typeset symbols and a reference to another section; the context is handed on but not read.
 */
#include "chapters.h"

using Typeset::varLabel;

namespace {

// Introduces the symbols for short circuit, open circuit and maximum power point on which the
// tracking section builds.
void currentVoltageCurve(NoteWriter &note, const NoteContext &)
{
    note.section(QString(), QStringLiteral("The current-voltage curve"));
    note.para(QStringLiteral(
        "A solar cell is a large-area diode. Light frees charge carriers in it, and the "
        "cell behaves like a current source in parallel with that diode: the current "
        "source is proportional to the light falling on the cell, and the diode takes "
        "back more and more of it as the voltage across the terminals rises. Three points "
        "of the resulting current-voltage curve describe a cell for sizing purposes:"));
    // Each symbol is built once and inserted wherever it occurs, so its typography is the same
    // throughout the section.
    const QString isc = varLabel(QStringLiteral("I"), QStringLiteral("SC"));
    const QString voc = varLabel(QStringLiteral("V"), QStringLiteral("OC"));
    const QString vmpp = varLabel(QStringLiteral("V"), QStringLiteral("MPP"));
    const QString impp = varLabel(QStringLiteral("I"), QStringLiteral("MPP"));
    const QString pmpp = varLabel(QStringLiteral("P"), QStringLiteral("MPP"));
    // Markers are numbered anew in each list item, so %1 is a different symbol in each. In the
    // third item %3 and %4 occur twice. The percentages there are safe from arg() because a space,
    // not a digit, follows the sign. As an example of the fill factor, a cell with 4 V
    // open-circuit and 10 µA short-circuit that peaks at 3 V and 9 µA has 27 / 40 = 0.675.
    note.list({QStringLiteral("<b>Short-circuit current %1</b>: the current with the terminals "
                              "shorted, at zero volts. It is the photo-generated current itself "
                              "and scales almost linearly with illuminance and with the cell's "
                              "area.")
                   .arg(isc),
               QStringLiteral("<b>Open-circuit voltage %1</b>: the voltage with no load, where "
                              "the diode takes back the whole photo-current. It grows only with "
                              "the logarithm of the illuminance, so a cell loses little voltage "
                              "when the light drops by a factor of ten, but it falls with "
                              "temperature (roughly 2 mV per kelvin for each silicon junction). "
                              "Modules connect several cells in series to reach a useful "
                              "voltage.")
                   .arg(voc),
               QStringLiteral("<b>Maximum power point (MPP)</b>: the point %1, %2 where the "
                              "product of voltage and current, %3, is largest. It lies at the "
                              "knee of the curve, typically at 70 % to 85 % of %4. The ratio %3 "
                              "/ (%4 &times; %5) is the fill factor; it expresses how square "
                              "the curve is and drops at very low light, where the cell's "
                              "internal leakage becomes comparable to its photo-current.")
                   .arg(vmpp, impp, pmpp, voc, isc)});
    // The section number is looked up by key, so the reference stays right when chapters move, as
    // long as the key "computation" is kept.
    note.para(QStringLiteral(
                  "Data sheets give these values under standard test conditions, 1000 W/m&sup2; "
                  "of sunlight at 25 &deg;C, which says little about a cell under 300 lux of "
                  "office light: the spectrum differs, and so does the relative weight of the "
                  "leakage. For indoor devices, ask for or measure the MPP power at the "
                  "illuminance levels that the device will actually see. The simulator's tables "
                  "(section %1) give exactly that: the MPP power per square centimetre in four "
                  "illuminance categories.")
                  .arg(note.chapterNumber(QStringLiteral("computation"))));
}

// The sizing chapter's procedure refers to this section, so its key "tracking" must stay as it is.
void tracking(NoteWriter &note, const NoteContext &)
{
    note.section(QStringLiteral("tracking"),
                 QStringLiteral("Tracking the maximum power point with a fixed voltage ratio"));
    note.para(QStringLiteral(
        "A harvesting converter gets the most out of a cell when it holds the cell at its "
        "maximum power point. The point moves with the light and the temperature, so it "
        "has to be tracked. At microwatt levels a converter cannot afford to sweep the "
        "curve and measure power, so the Pellix chip uses the fractional open-circuit "
        "voltage method: at regular intervals it stops drawing current for a few "
        "milliseconds, samples the cell's open-circuit voltage, and then regulates the "
        "cell's voltage to a fixed fraction of that sample while it transfers energy to "
        "the battery."));
    // The ratio is put together from two labels and used as one insert, twice in the paragraph
    // below, as is the open-circuit voltage. To see the method in numbers: with a ratio of, say,
    // 0.8 and a sample of 4 V, the cell is held at 3.2 V until the next sample.
    const QString ratio = varLabel(QStringLiteral("V"), QStringLiteral("MPP")) +
                          QStringLiteral(" / ") +
                          varLabel(QStringLiteral("V"), QStringLiteral("OC"));
    const QString voc = varLabel(QStringLiteral("V"), QStringLiteral("OC"));
    note.para(QStringLiteral(
                  "The method costs almost nothing and follows changes of light within one "
                  "sampling interval. Its accuracy rests on the fixed ratio: a cell whose %1 "
                  "matches the chip's ratio is run right at its peak, while a mismatch of a few "
                  "per cent loses little, because the power curve is flat near its maximum. When "
                  "you compare candidate cells, check three points against the chip's data "
                  "sheet: that the cell's %1 under the expected light is close to the chip's "
                  "tracking ratio; that its %2 under the lowest light of interest stays above "
                  "the chip's minimum input voltage, including cold start; and that its %2 under "
                  "the brightest light stays below the chip's maximum input voltage.")
                  .arg(ratio, voc));
}

void lightToCharge(NoteWriter &note, const NoteContext &)
{
    note.section(QString(), QStringLiteral("From light to charge in the battery"));
    note.para(QStringLiteral(
        "The power that reaches the battery is the cell's MPP power times the converter's "
        "efficiency. The efficiency depends on the power level: at the lowest levels the "
        "converter's own quiescent consumption and switching losses take a larger share. "
        "Since the battery's voltage is nearly constant, the charging current is that "
        "power divided by the battery voltage; current times hours gives charge in "
        "milliampere-hours, the unit in which battery capacities are quoted and in which "
        "the simulator reports its results."));
}

} // namespace

namespace Chapters {

// The order matters to the reader: tracking relies on the symbols explained with the curve, and
// the last section on the maximum power point explained in both.
void solarCell(NoteWriter &note, const NoteContext &context)
{
    note.chapter(QStringLiteral("cell"), QStringLiteral("The solar cell as a power source"));
    currentVoltageCurve(note, context);
    tracking(note, context);
    lightToCharge(note, context);
}

} // namespace Chapters
