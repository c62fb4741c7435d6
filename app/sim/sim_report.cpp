/*
 * Turns a computed simulation, or the answer of a sizing search, into the bytes of a report in one
 * of three formats. Both entry points first condense the result into a summary and then branch on
 * the format: JSON is built as an object tree, CSV and the table as text that is encoded as UTF-8
 * at the end. The machine formats keep full precision, while the table rounds to two decimals.
 * Month labels come from one helper fed with a trajectory index, so rows and summary agree.
 */
#include "sim_report.h"

#include "sizing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The index is a position in the charge trajectory, not a calendar month. Row labels and the
// summary's lowest and first empty months both pass through here, which keeps them in step.
QString monthText(const QDate &startDate, int index)
{
    return Summary::trajectoryMonth(startDate, index).toString(QStringLiteral("yyyy-MM"));
}

// Full precision for machines: the shortest text that reads back as the same double.
QString exact(double value)
{
    // QString::number ignores the user's locale, so the decimal mark is a point and cannot be
    // taken for a comma of the CSV.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Two decimals for people, as the form shows its fields.
QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// The sign is read from the rounded text: 2.564 gives "+2.56", -45.68 keeps its own minus, and
// zero gives "+0.00".
QString signedTwoDecimals(double value)
{
    const QString text = twoDecimals(value);
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char('+') + text;
}

// Anything other than CellArea is named as a capacity. A further quantity would need its own
// branch here, in solvedQuantityText, in solvedValueText and in the choice of maximum in solution.
QString quantityName(SolveFor quantity)
{
    return quantity == SolveFor::CellArea ? QStringLiteral("smallestCellArea")
                                          : QStringLiteral("smallestCapacity");
}

// QJsonObject keeps its keys sorted, so the order of these assignments does not set the order in
// the output.
QJsonObject inputsJson(const SimulationInputs &in)
{
    QJsonObject o;
    o[QStringLiteral("consumption")] = in.consumption;
    o[QStringLiteral("batteryVoltage")] = in.batteryVoltage;
    o[QStringLiteral("batteryCapacity")] = in.batteryCapacity;
    o[QStringLiteral("initialCharge")] = in.initialCharge;
    o[QStringLiteral("startDate")] = in.startDate.toString(Qt::ISODate);
    o[QStringLiteral("profile")] = SimOptions::profileName(in.profileId);
    o[QStringLiteral("technology")] = SimOptions::technologyName(in.technologyId);
    o[QStringLiteral("cellArea")] = in.cellArea;
    return o;
}

QJsonObject summaryJson(const SimulationInputs &in, const SimulationSummary &s)
{
    QJsonObject o;
    o[QStringLiteral("yearlyHarvest")] = s.yearlyHarvest;
    o[QStringLiteral("yearlyNet")] = s.yearlyNet;
    o[QStringLiteral("lowestCharge")] = s.lowestCharge;
    o[QStringLiteral("lowestChargeMonth")] = monthText(in.startDate, s.lowestChargeIndex);
    // firstEmptyIndex is read only when runsEmpty() holds; otherwise the key stays, with a null.
    // Both branches are wrapped in QJsonValue because the conditional operator needs one common
    // type.
    o[QStringLiteral("firstEmptyMonth")] =
        s.runsEmpty() ? QJsonValue(monthText(in.startDate, s.firstEmptyIndex))
                      : QJsonValue(QJsonValue::Null);
    o[QStringLiteral("monthsAtFullCapacity")] = s.monthsAtFullCapacity;
    o[QStringLiteral("chargeLostToFullBattery")] = s.chargeLostToFullBattery;
    return o;
}

// The summary as (name, value) pairs, in the order people read it.
QList<QPair<QString, QString>> summaryRows(const SimulationInputs &in, const SimulationSummary &s)
{
    return {
        {QStringLiteral("yearlyHarvest"), exact(s.yearlyHarvest)},
        {QStringLiteral("yearlyNet"), exact(s.yearlyNet)},
        {QStringLiteral("lowestCharge"), exact(s.lowestCharge)},
        {QStringLiteral("lowestChargeMonth"), monthText(in.startDate, s.lowestChargeIndex)},
        {QStringLiteral("firstEmptyMonth"),
         s.runsEmpty() ? monthText(in.startDate, s.firstEmptyIndex) : QStringLiteral("never")},
        {QStringLiteral("monthsAtFullCapacity"), QString::number(s.monthsAtFullCapacity)},
        {QStringLiteral("chargeLostToFullBattery"), exact(s.chargeLostToFullBattery)},
    };
}

QString csvSummary(const SimulationInputs &in, const SimulationSummary &s)
{
    QString text;
    // Fields are joined without quoting, which works because the values from summaryRows are
    // numbers, months or the word never, none of which holds a comma.
    for (const auto &row : summaryRows(in, s))
        text += row.first + QLatin1Char(',') + row.second + QLatin1Char('\n');
    return text;
}

// Label and value columns. Numbers are right-aligned so that their decimal points line up;
// a unit or a month may follow them. Any other value starts where the numbers start.
QString tableLines(const QList<QPair<QString, QString>> &rows)
{
    // The pattern is anchored at both ends, so a date such as 2016-11-01 is not taken for the
    // number 2016 but printed as it stands.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    auto numberOf = [](const QString &value) {
        // Only the text before the first space is tested: "12.50 mAh" yields "12.50", while "first
        // in 2017-02" yields "first", which fails the pattern and gives an empty string, meaning
        // no number.
        const QString first = value.section(QLatin1Char(' '), 0, 0);
        return number.match(first).hasMatch() ? first : QString();
    };
    int labelWidth = 0;
    int numberWidth = 0;
    // The widths need a pass of their own, since a later row may be the widest. A value without a
    // number adds 0 to numberWidth, so long text does not push the numbers right.
    for (const auto &row : rows) {
        labelWidth = qMax(labelWidth, row.first.size());
        numberWidth = qMax(numberWidth, numberOf(row.second).size());
    }
    QString text;
    for (const auto &row : rows) {
        const QString n = numberOf(row.second);
        // Padding goes before the number and the rest follows unchanged: with numberWidth 6, "2.59
        // mAh" becomes "  2.59 mAh". A count such as "3 of 26" is padded too, so its last digit
        // sits under the last decimal.
        const QString value =
            n.isEmpty() ? row.second : n.rightJustified(numberWidth) + row.second.mid(n.size());
        text += QStringLiteral("  ") + row.first.leftJustified(labelWidth + 2) + value +
                QLatin1Char('\n');
    }
    return text;
}

QString tableInputs(const SimulationInputs &in, const SimulationResult &r)
{
    return QStringLiteral("Inputs\n") +
           tableLines({
               {QStringLiteral("Consumption"), twoDecimals(in.consumption) + QStringLiteral(" µA")},
               {QStringLiteral("Battery voltage"),
                twoDecimals(in.batteryVoltage) + QStringLiteral(" V")},
               {QStringLiteral("Battery capacity"),
                twoDecimals(in.batteryCapacity) + QStringLiteral(" mAh")},
               {QStringLiteral("Initial charge"),
                twoDecimals(in.initialCharge) + QStringLiteral(" mAh")},
               {QStringLiteral("Start date"), in.startDate.toString(Qt::ISODate)},
               {QStringLiteral("Profile"), SimOptions::profileName(in.profileId)},
               {QStringLiteral("Technology"), SimOptions::technologyName(in.technologyId)},
               {QStringLiteral("Cell area"), twoDecimals(in.cellArea) + QStringLiteral(" cm²")},
               {QStringLiteral("Monthly consumption"),
                twoDecimals(r.monthlyConsumption) + QStringLiteral(" mAh")},
           });
}

QString tableSummary(const SimulationInputs &in, const SimulationSummary &s)
{
    const QString lowestMonth = monthText(in.startDate, s.lowestChargeIndex);
    // Months at full capacity are set against the months from the start index to the end: with 36
    // trajectory months and a start index of 10, the row ends in "of 26".
    return QStringLiteral("Summary\n") +
           tableLines({
               {QStringLiteral("Yearly harvest"),
                twoDecimals(s.yearlyHarvest) + QStringLiteral(" mAh")},
               {QStringLiteral("Yearly net"),
                signedTwoDecimals(s.yearlyNet) + QStringLiteral(" mAh")},
               {QStringLiteral("Lowest charge after the start"),
                twoDecimals(s.lowestCharge) + QStringLiteral(" mAh in ") + lowestMonth},
               {QStringLiteral("Runs empty"),
                s.runsEmpty()
                    ? QStringLiteral("first in ") + monthText(in.startDate, s.firstEmptyIndex)
                    : QStringLiteral("never")},
               {QStringLiteral("Months at full capacity"),
                QString::number(s.monthsAtFullCapacity) +
                    QStringLiteral(" of %1").arg(int(kTrajectoryMonths) - Summary::startIndex(in))},
               {QStringLiteral("Charge lost to the full battery"),
                twoDecimals(s.chargeLostToFullBattery) + QStringLiteral(" mAh")},
           });
}

QString tableMonths(const SimulationInputs &in, const SimulationResult &r)
{
    const QStringList header{QStringLiteral("Month"), QStringLiteral("Harvest (mAh)"),
                             QStringLiteral("Net (mAh)"), QStringLiteral("Charge (mAh)")};
    // "Harvest (mAh)", 13 characters long, is the widest number heading, so its length serves all
    // three number columns. The month column is 7 wide, the length of yyyy-MM.
    const int w = header[1].size();
    QString text = header[0].leftJustified(7) + QStringLiteral("  ") + header[1] +
                   QStringLiteral("  ") + header[2].rightJustified(w) + QStringLiteral("  ") +
                   header[3].rightJustified(w) + QLatin1Char('\n');
    const int s = Summary::startIndex(in);
    for (int i = 0; i < int(kTrajectoryMonths); ++i) {
        // Harvest and net hold one year and repeat, while the charge has an entry for each row:
        // with 12 months, row 14 reads harvest 2 but charge 14.
        const std::size_t m = std::size_t(i) % kMonthCount;
        const double charge = r.chargeTrajectory[std::size_t(i)];
        QString note;
        // Rows before the start get no note, even at zero charge. The start row reads start even
        // when it holds nothing; a later row is empty when its charge is not above zero.
        if (i == s)
            note = QStringLiteral("start");
        else if (i > s && !(charge > 0))
            note = QStringLiteral("empty");
        // The comparison is exact, so only a charge equal to the capacity, as clamping to it
        // gives, counts as full: 219.999 of 220 prints as 220.00 without the note.
        if (i >= s && charge == in.batteryCapacity)
            note += note.isEmpty() ? QStringLiteral("full") : QStringLiteral(", full");
        text += monthText(in.startDate, i).leftJustified(7) + QStringLiteral("  ") +
                twoDecimals(r.monthlyHarvest[m]).rightJustified(w) + QStringLiteral("  ") +
                signedTwoDecimals(r.monthlyNet[m]).rightJustified(w) + QStringLiteral("  ") +
                twoDecimals(charge).rightJustified(w) +
                (note.isEmpty() ? QString() : QStringLiteral("  ") + note) + QLatin1Char('\n');
    }
    return text;
}

QString solvedQuantityText(SolveFor quantity)
{
    return quantity == SolveFor::CellArea ? QStringLiteral("cell area")
                                          : QStringLiteral("battery capacity");
}

QString solvedValueText(SolveFor quantity, double value)
{
    return twoDecimals(value) +
           (quantity == SolveFor::CellArea ? QStringLiteral(" cm²") : QStringLiteral(" mAh"));
}

} // namespace

namespace SimReport {

QByteArray scenario(OutputFormat format, const SimulationInputs &inputs,
                    const SimulationResult &result)
{
    const SimulationSummary summary = Summary::summarize(inputs, result);
    switch (format) {
    case OutputFormat::Json: {
        QJsonArray harvest;
        QJsonArray net;
        for (std::size_t m = 0; m < kMonthCount; ++m) {
            harvest.append(result.monthlyHarvest[m]);
            net.append(result.monthlyNet[m]);
        }
        QJsonArray trajectory;
        for (int i = 0; i < int(kTrajectoryMonths); ++i) {
            QJsonObject point;
            point[QStringLiteral("month")] = monthText(inputs.startDate, i);
            point[QStringLiteral("charge")] = result.chargeTrajectory[std::size_t(i)];
            trajectory.append(point);
        }
        QJsonObject root;
        root[QStringLiteral("inputs")] = inputsJson(inputs);
        root[QStringLiteral("monthlyConsumption")] = result.monthlyConsumption;
        root[QStringLiteral("monthlyHarvest")] = harvest;
        root[QStringLiteral("monthlyNet")] = net;
        root[QStringLiteral("chargeTrajectory")] = trajectory;
        root[QStringLiteral("summary")] = summaryJson(inputs, summary);
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    case OutputFormat::Csv: {
        QString text = QStringLiteral("month,harvest_mAh,net_mAh,charge_mAh\n");
        for (int i = 0; i < int(kTrajectoryMonths); ++i) {
            const std::size_t m = std::size_t(i) % kMonthCount;
            text += monthText(inputs.startDate, i) + QLatin1Char(',') +
                    exact(result.monthlyHarvest[m]) + QLatin1Char(',') +
                    exact(result.monthlyNet[m]) + QLatin1Char(',') +
                    exact(result.chargeTrajectory[std::size_t(i)]) + QLatin1Char('\n');
        }
        // A blank line and a second header separate the summary from the months, so the output
        // holds two CSV tables, of four columns and of two, that a reader must split.
        text += QStringLiteral("\nsummary,value\n") + csvSummary(inputs, summary);
        return text.toUtf8();
    }
    case OutputFormat::Table:
        break;
    }
    return (tableInputs(inputs, result) + QLatin1Char('\n') + tableMonths(inputs, result) +
            QLatin1Char('\n') + tableSummary(inputs, summary))
        .toUtf8();
}

// The summary describes inputs, and value is printed as passed, with no check that the two agree.
// The caller must compute result from these same inputs.
QByteArray solution(OutputFormat format, SolveFor quantity, const std::optional<double> &value,
                    const SimulationInputs &inputs, const SimulationResult &result)
{
    const SimulationSummary summary = Summary::summarize(inputs, result);
    switch (format) {
    case OutputFormat::Json: {
        QJsonObject root;
        root[QStringLiteral("inputs")] = inputsJson(inputs);
        // No answer is null here and the word none in the CSV, so it cannot be mistaken for a
        // solved value of 0.
        root[quantityName(quantity)] = value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
        root[QStringLiteral("summary")] = summaryJson(inputs, summary);
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    case OutputFormat::Csv:
        return (QStringLiteral("summary,value\n") + quantityName(quantity) + QLatin1Char(',') +
                (value ? exact(*value) : QStringLiteral("none")) + QLatin1Char('\n') +
                csvSummary(inputs, summary))
            .toUtf8();
    case OutputFormat::Table:
        break;
    }
    const double maximum =
        quantity == SolveFor::CellArea ? Sizing::kMaxCellArea : Sizing::kMaxCapacity;
    // The two-argument arg() fills both places in one pass, so text inserted for %1 is not
    // searched for %2. *value is read only in the branch where a value exists.
    const QString answer =
        value ? QStringLiteral("Smallest %1 that never runs the battery empty: %2\n")
                    .arg(solvedQuantityText(quantity), solvedValueText(quantity, *value))
              : QStringLiteral("No %1 up to %2 keeps the battery from running empty.\n")
                    .arg(solvedQuantityText(quantity), solvedValueText(quantity, maximum));
    return (answer + QLatin1Char('\n') + tableInputs(inputs, result) + QLatin1Char('\n') +
            tableSummary(inputs, summary))
        .toUtf8();
}

} // namespace SimReport
