/*
 * Works out the sizing figures of a design and puts them into words. `SizingFigures::of` gathers
 * four figures from one set of inputs, two of them by bisecting over trial runs of the energy
 * balance. The text functions build on one another, down to two decimals and a unit, and no state
 * is kept between calls. A size that does not exist stays an empty optional until its text
 * function words it as none up to the limit.
 */
#include "designfigures.h"

#include "sizing.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {

// A free function has no class of its own to give a translation context, so the context is named
// here; translations are looked up under it.
QString tr(const char *text)
{
    return QCoreApplication::translate("DesignFigures", text);
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

SizingFigures SizingFigures::of(const SimulationInputs &inputs)
{
    using DesignFigures::Quantity;
    SizingFigures figures;
    figures.smallestCellArea = DesignFigures::smallestThatRunsForever(inputs, Quantity::CellArea);
    figures.smallestCapacity = DesignFigures::smallestThatRunsForever(inputs, Quantity::Capacity);
    figures.energyNeutralArea = Endurance::energyNeutralArea(inputs);
    figures.noDeficitArea = Endurance::noDeficitArea(inputs);
    return figures;
}

namespace DesignFigures {

std::optional<double> smallestThatRunsForever(const SimulationInputs &inputs, Quantity quantity)
{
    // A bisection over whole hundredths: both quantities only ever raise the charge, so
    // "runs for ever" once true stays true as either grows. k / 100 is the double that
    // typing the two-decimal value into the form gives.
    const double maximum =
        quantity == Quantity::CellArea ? Sizing::kMaxCellArea : Sizing::kMaxCapacity;
    // Tries k hundredths on a copy, the other inputs unchanged: k = 1234 computes the design with
    // 12.34.
    auto holds = [&](long k) {
        SimulationInputs trial = inputs;
        (quantity == Quantity::CellArea ? trial.cellArea : trial.batteryCapacity) = double(k) / 100;
        return Endurance::runsForever(trial, EnergyBalance::compute(trial));
    };
    long lo = 0;
    // Rounded, since a quotient just below a whole number would lose the last step if cut off. The
    // division by 100 in holds() needs this grid step to be a hundredth.
    long hi = std::lround(maximum / Sizing::kGridStep);
    if (holds(lo))
        return 0.0;
    if (!holds(hi))
        return std::nullopt;
    // Here lo fails and hi holds, and each pass keeps it so until they are neighbours. From 0 and
    // 8 with 5 the smallest: 4 fails, 6 holds, 5 holds, and 0.05 is returned.
    while (hi - lo > 1) {
        const long mid = lo + (hi - lo) / 2;
        (holds(mid) ? hi : lo) = mid;
    }
    return double(hi) / 100;
}

QString verdictText(const SimulationInputs &inputs, const Endurance::Verdict &verdict)
{
    QString first;
    if (verdict.runsForever) {
        first = tr("Runs for ever.");
    } else {
        const QDate month = Endurance::monthOf(inputs.startDate, verdict.firstEmptyIndex);
        if (month.isValid())
            first = tr("Runs empty in %1.").arg(monthText(month));
        else if (verdict.firstEmptyIndex >= Endurance::kLatestIndex)
            first = tr("Runs empty, but only after a trillion years or more.");
        else
            first = tr("Runs empty in the year %1.")
                        .arg(inputs.startDate.year() + verdict.firstEmptyIndex / 12);
    }

    const QDate lowestMonth = Endurance::monthOf(inputs.startDate, verdict.lowestChargeIndex);
    const QString lowest =
        lowestMonth.isValid() ? tr("Lowest charge: %1 in %2.")
                                    .arg(capacityText(verdict.lowestCharge), monthText(lowestMonth))
                              : tr("Lowest charge: %1.").arg(capacityText(verdict.lowestCharge));
    return first + QLatin1Char(' ') + lowest + QLatin1Char(' ') +
           tr("Year's net: %1.").arg(signedChargeText(verdict.yearlyNet));
}

QString monthText(const QDate &month)
{
    // The locale is fixed, so the month's name does not follow the system's language: "Mar-2025".
    return QLocale(QLocale::English, QLocale::AnyCountry)
        .toString(month, QStringLiteral("MMM-yyyy"));
}

QString areaText(double area)
{
    return twoDecimals(area) + QStringLiteral(" cm²");
}

QString capacityText(double capacity)
{
    return twoDecimals(capacity) + QStringLiteral(" mAh");
}

QString signedChargeText(double charge)
{
    // The sign is read from the finished text, and zero gets a plus: "+0.00 mAh".
    const QString text = capacityText(charge);
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char('+') + text;
}

QString areaText(const std::optional<double> &area)
{
    return area ? areaText(*area) : tr("none up to %1").arg(areaText(Sizing::kMaxCellArea));
}

QString capacityText(const std::optional<double> &capacity)
{
    return capacity ? capacityText(*capacity)
                    : tr("none up to %1").arg(capacityText(Sizing::kMaxCapacity));
}

QString outcomeText(Endurance::Outcome outcome)
{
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

// Unlike outcomeText(), these words do not pass through tr(), so they stay the same in every
// language.
QString outcomeKey(Endurance::Outcome outcome)
{
    switch (outcome) {
    case Endurance::Outcome::RunsForever:
        return QStringLiteral("runs-for-ever");
    case Endurance::Outcome::Lasts36Months:
        return QStringLiteral("lasts-36-months");
    case Endurance::Outcome::RunsEmpty:
        break;
    }
    return QStringLiteral("runs-empty");
}

} // namespace DesignFigures
