/*
 * Puts the figures of a design into words for display. Small formatters fix the unit and the
 * decimals of a quantity, mostly from its Scenario input, and the longer sentences are assembled
 * from them, so a quantity reads the same wherever it appears. Numbers are formatted without the
 * user's locale, while most of the wording goes through translation. An optional without a value
 * gets words of its own instead of a number, and an empty string means there is nothing to say.
 * Only the sizing figures involve further computing, through the solver and Endurance.
 */
#include "designfigures.h"

#include "summary.h"
#include "supercapacitor.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace {

// These are free functions with no class to supply a translation context, so it is named here;
// changing it would detach the texts from their translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("DesignFigures", text);
}

} // namespace

SizingFigures SizingFigures::of(const SimulationInputs &inputs)
{
    using Sizing::Quantity;
    SizingFigures figures;
    figures.smallestCellArea = DesignFigures::smallestThatRunsForever(inputs, Quantity::CellArea);
    // Only the size belonging to the design's kind of storage is solved for; the other keeps its
    // default. smallestStoreText makes the same test, and the two must agree for it to read the
    // field that was filled.
    if (Supercapacitor::isUsed(inputs))
        figures.smallestCapacitance =
            DesignFigures::smallestThatRunsForever(inputs, Quantity::Capacitance);
    else
        figures.smallestCapacity =
            DesignFigures::smallestThatRunsForever(inputs, Quantity::Capacity);
    figures.energyNeutralArea = Endurance::energyNeutralArea(inputs);
    figures.noDeficitArea = Endurance::noDeficitArea(inputs);
    return figures;
}

namespace DesignFigures {

// Runs the solver on each call, so it costs far more than the formatters around it. Empty when the
// solver finds no value.
std::optional<double> smallestThatRunsForever(const SimulationInputs &inputs,
                                              Sizing::Quantity quantity)
{
    return Sizing::solve(inputs, quantity, Sizing::Criterion::RunsForever).value;
}

QString verdictText(const SimulationInputs &inputs, const Endurance::Verdict &verdict)
{
    QString first;
    if (verdict.runsForever) {
        first = tr("Runs for ever.");
    } else {
        // With a reserve, running empty is falling to it, and the verdict says so.
        const QString reserve = reserveText(inputs);
        const QDate month = Endurance::monthOf(inputs.startDate, verdict.firstEmptyIndex);
        // The most exact statement available is used: the month while it is a valid date, then the
        // year, and from kLatestIndex on only the order of magnitude. The limit has to be tested
        // before the year is worked out.
        if (month.isValid())
            first = reserve.isEmpty() ? tr("Runs empty in %1.").arg(monthText(month))
                                      : tr("Falls to %1 in %2.").arg(reserve, monthText(month));
        else if (verdict.firstEmptyIndex >= Endurance::kLatestIndex)
            first = reserve.isEmpty()
                        ? tr("Runs empty, but only after a trillion years or more.")
                        : tr("Falls to %1, but only after a trillion years or more.").arg(reserve);
        else {
            // The index counts months from the start, so a start in 2024 and an index of 120000
            // give 2024 + 10000 = 12024. The sum is 64-bit and does not pass through QDate.
            const qint64 year = inputs.startDate.year() + verdict.firstEmptyIndex / 12;
            first = reserve.isEmpty() ? tr("Runs empty in the year %1.").arg(year)
                                      : tr("Falls to %1 in the year %2.").arg(reserve).arg(year);
        }
    }

    // The lowest charge can also fall in a month that has no valid date; it is then given without
    // one.
    const QDate lowestMonth = Endurance::monthOf(inputs.startDate, verdict.lowestChargeIndex);
    const QString lowest =
        lowestMonth.isValid() ? tr("Lowest charge: %1 in %2.")
                                    .arg(capacityText(verdict.lowestCharge), monthText(lowestMonth))
                              : tr("Lowest charge: %1.").arg(capacityText(verdict.lowestCharge));
    QString text = first + QLatin1Char(' ') + lowest + QLatin1Char(' ') +
                   tr("Year's net: %1.").arg(signedChargeText(verdict.yearlyNet));
    const QString note = initialChargeNote(inputs);
    if (!note.isEmpty())
        text += QLatin1Char(' ') + note;
    return text;
}

QString reserveText(const SimulationInputs &inputs)
{
    // The test is on the level at which the store counts as empty, but the text shows the reserve
    // as it was entered. Written as "not above 0", it also gives no text for a level that is not a
    // number.
    if (!(EnergyBalance::emptyLevel(inputs) > 0))
        return {};
    return tr("the reserve of %1").arg(valueText(Scenario::kReserve, inputs.reserve));
}

bool initialChargeCut(const SimulationInputs &inputs)
{
    // A charge equal to the capacity is not cut. With a capacity of 100 and an initial charge of
    // 120, the note says that 120 counts as 100.
    return inputs.initialCharge > inputs.batteryCapacity;
}

QString initialChargeNote(const SimulationInputs &inputs)
{
    if (!initialChargeCut(inputs))
        return {};
    return tr("The initial charge of %1 is above the capacity: it counts as %2.")
        .arg(valueText(Scenario::kInitialCharge, inputs.initialCharge),
             capacityText(inputs.batteryCapacity));
}

QString storageText(const SimulationInputs &inputs)
{
    if (inputs.storageKind != kSupercapacitorStorage)
        return {};
    // Dividing by 3.6 turns coulombs into mAh: 10 F between 4 V and 2.2 V gives 18 C, which is 5
    // mAh.
    return QStringLiteral("supercapacitor, by the month the battery below: its usable charge C "
                          "(Vmax - Vmin) / 3.6 at its mean voltage, the leakage with the standby "
                          "current");
}

QString monthText(const QDate &month)
{
    // The locale is fixed to English so that the month's name does not change with the system:
    // "Jan-2024".
    return QLocale(QLocale::English, QLocale::AnyCountry)
        .toString(month, QStringLiteral("MMM-yyyy"));
}

QString isoMonthText(const QDate &month)
{
    return month.toString(QStringLiteral("yyyy-MM"));
}

QString isoMonthText(const QDate &startDate, int index)
{
    return isoMonthText(Summary::trajectoryMonth(startDate, index));
}

QString exactText(double value)
{
    // The fewest digits that read back as the same double, so 0.1 stays "0.1" and nothing is
    // rounded away.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString signedTwoDecimals(double value)
{
    // The sign is taken from the finished text, so only a plus has to be added: 1.5 becomes
    // "+1.50" and 0 becomes "+0.00".
    const QString text = twoDecimals(value);
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char('+') + text;
}

QString areaText(double area)
{
    return valueText(Scenario::kCellArea, area);
}

QString capacityText(double capacity)
{
    return valueText(Scenario::kBatteryCapacity, capacity);
}

QString signedChargeText(double charge)
{
    const QString text = capacityText(charge);
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char('+') + text;
}

QString areaText(const std::optional<double> &area)
{
    // No value means that none was found within the form's range, so the text names the upper end
    // of that range.
    return area ? areaText(*area)
                : tr("none up to %1").arg(areaText(Scenario::kCellArea.range.maximum));
}

QString capacityText(const std::optional<double> &capacity)
{
    return capacity
               ? capacityText(*capacity)
               : tr("none up to %1").arg(capacityText(Scenario::kBatteryCapacity.range.maximum));
}

QString storeSizeText(const SimulationInputs &inputs)
{
    return Supercapacitor::isUsed(inputs) ? valueText(Scenario::kCapacitance, inputs.capacitance)
                                          : capacityText(inputs.batteryCapacity);
}

QString smallestStoreText(const SimulationInputs &inputs, const SizingFigures &figures)
{
    if (!Supercapacitor::isUsed(inputs))
        return capacityText(figures.smallestCapacity);
    const Scenario::NumberInput &capacitance = Scenario::kCapacitance;
    return figures.smallestCapacitance
               ? valueText(capacitance, *figures.smallestCapacitance)
               : tr("none up to %1").arg(valueText(capacitance, capacitance.range.maximum));
}

QString valueText(const Scenario::NumberInput &input, double value)
{
    // The unit is decoded as UTF-8; read as Latin-1, a character such as ² would come out as two.
    return QString::number(value, 'f', input.range.decimals) + QLatin1Char(' ') +
           QString::fromUtf8(input.unit);
}

QString loadStateText(const LoadState &state)
{
    QString text = exactText(state.current) + QStringLiteral(" µA for ") +
                   exactText(state.seconds) + QStringLiteral(" s");
    // The name is optional, and states read by SimValues::parseLoad have none; the brackets are
    // left out with it.
    if (!state.name.isEmpty())
        text += QStringLiteral(" (") + state.name + QLatin1Char(')');
    return text;
}

QString yieldsText(const CellTechnology &yields)
{
    QStringList values;
    for (double yield : yields)
        values << exactText(yield);
    return values.join(QStringLiteral(", ")) + QStringLiteral(" µW/cm²");
}

QString hoursText(double hours)
{
    return QString::number(hours, 'f', 1) + QStringLiteral(" h");
}

QString hoursText(const std::optional<double> &hours)
{
    // A missing value is kept apart from 0, which would show as "0.0 h".
    return hours ? hoursText(*hours) : tr("never");
}

QString percentText(double percent, int decimals)
{
    return QString::number(percent, 'f', decimals) + QStringLiteral(" %");
}

QString marginText(const std::optional<double> &margin)
{
    // A design that does not run for ever has no margin at all, which differs from one that runs
    // with a margin of "0.0 %".
    return margin ? percentText(*margin, 1) : tr("none: it does not run for ever");
}

QString weekdayText(int weekday)
{
    return QLatin1String(Hourly::weekdayKey(weekday));
}

QString lowestChargeText(const Hourly::Lowest &lowest, bool voltage)
{
    return QString::number(lowest.value, 'f', 4) +
           (voltage ? tr(" V on day %1 (%2) at %3 h") : tr(" mAh on day %1 (%2) at %3 h"))
               .arg(lowest.day)
               .arg(weekdayText(lowest.weekday))
               .arg(lowest.hour, 0, 'f', 2);
}

std::vector<Figure> hourlyAnswerFigures(const Hourly::Answers &a, bool voltage)
{
    // The order here is the order of the rows. The voltage flag changes only the last one, its
    // label and its unit; the charges missed and lost keep the unit of the battery capacity.
    return {{tr("Availability"), percentText(a.availability, 2)},
            {tr("Hours off"), hoursText(a.hoursOff)},
            {tr("Days with an outage"), percentText(a.daysWithOutage, 1)},
            {tr("Longest outage"), hoursText(a.longestOutage)},
            {tr("Charge missed"), capacityText(a.chargeMissed)},
            {tr("Hours at full"), hoursText(a.hoursFull)},
            {tr("Charge lost at full"), capacityText(a.chargeLostAtFull)},
            {voltage ? tr("Lowest voltage") : tr("Lowest charge"),
             lowestChargeText(a.lowest, voltage)}};
}

QString hourlyVerdictText(bool runsForever)
{
    return runsForever ? tr("Runs for ever hour by hour.")
                       : tr("Does not run for ever hour by hour.");
}

QString periodText(const Hourly::Result &result)
{
    // A profile repeats every year; a schedule or a light log after a period of its own.
    const bool year = result.light.periodDays == Hourly::kDaysPerPeriod;
    // Whether the run repeats and whether its period is a year are independent, hence four texts.
    // A 14-day light log that comes to repeat reads "Repeating period"; without a repeat, the text
    // says that the last period followed is meant.
    if (result.period.repeats)
        return year ? tr("Repeating year") : tr("Repeating period");
    return year ? tr("Last year followed (no repeat)") : tr("Last period followed (no repeat)");
}

QString outcomeText(Endurance::Outcome outcome)
{
    // There is no default, so a compiler that checks enum switches can point out a new outcome.
    // RunsEmpty leaves the switch for the final return, which also gives a value outside the enum
    // a text.
    switch (outcome) {
    case Endurance::Outcome::RunsForever:
        return tr("Runs for ever");
    case Endurance::Outcome::Lasts36Months:
        return tr("Lasts 36 months, runs empty later");
    case Endurance::Outcome::RunsEmpty:
        break;
    }
    return tr("Runs empty within 36 months");
}

} // namespace DesignFigures
