#include "report.h"

#include "designreport.h"
#include "light_log.h"
#include "scenario_file.h"
#include "schedule.h"
#include "supercapacitor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

using DesignFigures::exactText;
using DesignFigures::signedTwoDecimals;
using DesignFigures::twoDecimals;

QString mAh(const QString &value)
{
    return value + QStringLiteral(" mAh");
}

// A JSON value as one CSV cell.
QString csvCell(const QJsonValue &value, const char *none)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return exactText(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString::fromLatin1(none);
    }
}

// The design as given, as a scenario file holds it: saved alone, --scenario reads it back to
// the same answers. A light log is named by its absolute path, so that the file may be saved
// in any folder.
QJsonObject designJson(const SimulationInputs &given)
{
    return ScenarioFile::toJson(given);
}

// What the month's answers take from the design (`monthly`, as assess() makes it), beside
// the design and never in place of one of its inputs: the current the application draws on
// average, the hours of each month in each light category, and for a supercapacitor the
// battery it counts as (null for a battery).
QJsonObject monthlyEquivalentJson(const SimulationInputs &monthly)
{
    QJsonArray hours;
    for (const CategoryValues &month : EnergyBalance::profileHours(monthly)) {
        QJsonArray row;
        for (double h : month)
            row.append(h);
        hours.append(row);
    }
    QJsonValue battery = QJsonValue::Null;
    if (Supercapacitor::isUsed(monthly)) {
        QJsonObject b;
        for (const Scenario::NumberInput *input : Supercapacitor::kMonthlyBatteryInputs)
            b[QLatin1String(input->name)] = monthly.*input->field;
        battery = b;
    }
    return {{QStringLiteral("applicationCurrent"), EnergyBalance::applicationCurrent(monthly)},
            {QStringLiteral("profileHours"), hours},
            {QStringLiteral("battery"), battery}};
}

void addDesignJson(QJsonObject &root, const SimulationInputs &given,
                   const SimulationInputs &monthly)
{
    root[QStringLiteral("design")] = designJson(given);
    root[QStringLiteral("monthlyEquivalent")] = monthlyEquivalentJson(monthly);
}

// A cell of text: one that a spreadsheet would take for a formula (=, +, - or @ first)
// gets a leading apostrophe; one that holds a comma, a quote or a line end is quoted, its
// quotes doubled. The numbers of these rows, all from 0, never start so.
QString csvQuoted(const QString &cell)
{
    static const QRegularExpression formula(QStringLiteral("^[=+\\-@]"));
    static const QRegularExpression special(QStringLiteral("[,\"\r\n]"));
    const QString text = cell.contains(formula) ? QLatin1Char('\'') + cell : cell;
    if (!text.contains(special))
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

// A JSON value as rows of "key,value", an object's members and an array's elements named by
// their way from `key` ("inputs.consumption", "load.0.current"), so that a CSV holds a
// member under the same name as JSON.
void addCsvRows(QString &text, const QString &key, const QJsonValue &value)
{
    const QString prefix = key.isEmpty() ? key : key + QLatin1Char('.');
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            addCsvRows(text, prefix + it.key(), it.value());
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i)
            addCsvRows(text, prefix + QString::number(i), array.at(i));
    } else {
        const QString cell = csvCell(value, "none");
        text += csvQuoted(key) + QLatin1Char(',') + (value.isString() ? csvQuoted(cell) : cell) +
                QLatin1Char('\n');
    }
}

// After an empty line, the design as given, then after another what the months take from it,
// each under the JSON's names.
QString csvDesign(const SimulationInputs &given, const SimulationInputs &monthly)
{
    QString text = QStringLiteral("\ndesign,value\n");
    addCsvRows(text, QString(), designJson(given));
    text += QStringLiteral("\nmonthlyEquivalent,value\n");
    addCsvRows(text, QString(), monthlyEquivalentJson(monthly));
    return text;
}

using Rows = QList<QPair<QString, QString>>;

// Label and value columns. Numbers are right-aligned so that their decimal points line up;
// a unit or a month may follow them. Any other value starts where the numbers start.
QString tableLines(const Rows &rows)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+(\\.\\d+)?$"));
    auto numberOf = [](const QString &value) {
        const QString first = value.section(QLatin1Char(' '), 0, 0);
        return number.match(first).hasMatch() ? first : QString();
    };
    int labelWidth = 0;
    int numberWidth = 0;
    for (const auto &row : rows) {
        labelWidth = qMax(labelWidth, row.first.size());
        numberWidth = qMax(numberWidth, numberOf(row.second).size());
    }
    QString text;
    for (const auto &row : rows) {
        const QString n = numberOf(row.second);
        const QString value =
            n.isEmpty() ? row.second : n.rightJustified(numberWidth) + row.second.mid(n.size());
        text += QStringLiteral("  ") + row.first.leftJustified(labelWidth + 2) + value +
                QLatin1Char('\n');
    }
    return text;
}

QPair<QString, QString> numberRow(const Scenario::NumberInput &input, const SimulationInputs &in)
{
    return {QString::fromUtf8(input.label), DesignFigures::valueText(input, in.*input.field)};
}

QPair<QString, QString> choiceRow(const Scenario::ChoiceInput &input, const SimulationInputs &in)
{
    return {QString::fromUtf8(input.label), Scenario::keyOf(input, in.*input.field)};
}

// One row per state of a load, "2 µA for 59 s (sleep)", and its average current.
Rows loadRows(const SimulationInputs &in)
{
    Rows rows;
    for (const LoadState &state : in.load)
        rows.append({rows.isEmpty() ? QStringLiteral("Load") : QString(),
                     DesignFigures::loadStateText(state)});
    rows.append({QStringLiteral("Load's average current"),
                 twoDecimals(EnergyBalance::applicationCurrent(in)) + QStringLiteral(" µA")});
    return rows;
}

// A row of the device's own inputs, where it is not at its default.
void addIfGiven(Rows &rows, const Scenario::NumberInput &input, const SimulationInputs &in)
{
    if (!Scenario::isDefault(input, in))
        rows.append(numberRow(input, in));
}

// A schedule's rules as --schedule takes them, "days=mon-fri,from=08:00,to=18:00,lux=400",
// one for each run of days as a scenario file has them.
QStringList ruleTexts(const std::vector<ScheduleRule> &schedule)
{
    const auto &names = Scenario::kSchedule.members;
    QStringList texts;
    for (const ScheduleRule &rule : schedule)
        for (const int days : Schedule::dayRuns(rule.days))
            texts << QStringLiteral("%1=%2,%3=%4,%5=%6,%7=%8")
                         .arg(QLatin1String(names[0]), Schedule::daysText(days),
                              QLatin1String(names[1]), Schedule::timeText(rule.from),
                              QLatin1String(names[2]), Schedule::timeText(rule.to),
                              QLatin1String(names[3]), exactText(rule.lux));
    return texts;
}

// The design as given: the load first, then the storage, the date, the light and the cell,
// the device's own inputs where they are given; then what the months take from it (the
// monthly consumption, and the battery a supercapacitor counts as).
QString tableInputs(const SimulationInputs &given, const SimulationInputs &monthly,
                    const SimulationResult &r)
{
    using namespace Scenario;
    const bool supercapacitor = Supercapacitor::isUsed(given);
    Rows rows;
    if (given.load.empty())
        rows.append(numberRow(kConsumption, given));
    else
        rows.append(loadRows(given));
    addIfGiven(rows, kStandbyCurrent, given);
    if (supercapacitor) {
        rows.append(choiceRow(kStorageKind, given));
        for (const NumberInput *input : kSupercapacitorInputs)
            if (input != &kLeakageCurrent && input != &kRestartVoltage)
                rows.append(numberRow(*input, given));
        addIfGiven(rows, kLeakageCurrent, given);
        addIfGiven(rows, kRestartVoltage, given);
    } else {
        rows.append(numberRow(kBatteryVoltage, given));
        rows.append(numberRow(kBatteryCapacity, given));
        rows.append(numberRow(kInitialCharge, given));
        addIfGiven(rows, kSelfDischarge, given);
    }
    addIfGiven(rows, kChargeEfficiency, given);
    rows.append(
        {QString::fromUtf8(kStartDate.label), (given.*kStartDate.field).toString(Qt::ISODate)});
    if (!given.schedule.empty()) {
        const QStringList rules = ruleTexts(given.schedule);
        for (int i = 0; i < rules.size(); ++i)
            rows.append({i ? QString() : QString::fromUtf8(kSchedule.label), rules.at(i)});
    } else if (given.customProfile) {
        rows.append({QString::fromUtf8(kProfile.label),
                     given.customProfile->name + QStringLiteral(" (custom)")});
    } else {
        rows.append(choiceRow(kProfile, given));
    }
    addIfGiven(rows, kMinimumInputPower, given);
    if (!supercapacitor) {
        addIfGiven(rows, kReserve, given);
        addIfGiven(rows, kRestartCharge, given);
    }
    if (given.customTechnology)
        rows.append({QString::fromUtf8(kTechnology.label),
                     given.customTechnology->name + QStringLiteral(" (custom: ") +
                         DesignFigures::yieldsText(given.customTechnology->yields) +
                         QLatin1Char(')')});
    else
        rows.append(choiceRow(kTechnology, given));
    rows.append(numberRow(kCellArea, given));
    rows.append({QStringLiteral("Monthly consumption"), mAh(twoDecimals(r.monthlyConsumption))});
    if (supercapacitor)
        for (const NumberInput *input : Supercapacitor::kMonthlyBatteryInputs)
            rows.append({QStringLiteral("By the month: ") + QString::fromUtf8(input->label),
                         DesignFigures::valueText(*input, monthly.*input->field)});
    return QStringLiteral("Inputs\n") + tableLines(rows);
}

QString tableMonths(const SimulationInputs &in, const SimulationResult &r)
{
    const QStringList header{QStringLiteral("Month"), QStringLiteral("Harvest (mAh)"),
                             QStringLiteral("Net (mAh)"), QStringLiteral("Charge (mAh)")};
    const int w = header[1].size();
    QString text = header[0].leftJustified(7) + QStringLiteral("  ") + header[1] +
                   QStringLiteral("  ") + header[2].rightJustified(w) + QStringLiteral("  ") +
                   header[3].rightJustified(w) + QLatin1Char('\n');
    const int s = Summary::startIndex(in);
    // A month that runs empty is marked so; with a reserve, one at it or below it.
    const double empty = EnergyBalance::emptyLevel(in);
    const QString emptyNote = empty > 0 ? QStringLiteral("reserve") : QStringLiteral("empty");
    for (int i = 0; i < int(kTrajectoryMonths); ++i) {
        const std::size_t m = std::size_t(i) % kMonthCount;
        const double charge = r.chargeTrajectory[std::size_t(i)];
        QString note;
        if (i == s)
            note = QStringLiteral("start");
        else if (i > s && EnergyBalance::runsEmptyAt(charge, empty))
            note = emptyNote;
        if (i >= s && charge == in.batteryCapacity)
            note += note.isEmpty() ? QStringLiteral("full") : QStringLiteral(", full");
        text += DesignFigures::isoMonthText(in.startDate, i).leftJustified(7) +
                QStringLiteral("  ") + twoDecimals(r.monthlyHarvest[m]).rightJustified(w) +
                QStringLiteral("  ") + signedTwoDecimals(r.monthlyNet[m]).rightJustified(w) +
                QStringLiteral("  ") + twoDecimals(charge).rightJustified(w) +
                (note.isEmpty() ? QString() : QStringLiteral("  ") + note) + QLatin1Char('\n');
    }
    return text;
}

// Sets `value` at the dotted `path` from `at` within `node`; a numeric step is an index
// into an array.
void insertAt(QJsonValue &node, const QStringList &path, int at, const QJsonValue &value)
{
    if (at == path.size()) {
        node = value;
        return;
    }
    bool isIndex = false;
    const int index = path.at(at).toInt(&isIndex);
    if (isIndex) {
        QJsonArray array = node.toArray();
        while (array.size() <= index)
            array.append(QJsonValue::Null);
        QJsonValue element = array.at(index);
        insertAt(element, path, at + 1, value);
        array.replace(index, element);
        node = array;
    } else {
        QJsonObject object = node.toObject();
        QJsonValue member = object.value(path.at(at));
        insertAt(member, path, at + 1, value);
        object[path.at(at)] = member;
        node = object;
    }
}

// The report's section `key` with those laid out with it, as one JSON object.
QJsonObject jsonGroup(const DesignReport &report, const QString &key)
{
    QJsonValue root = QJsonObject();
    for (const ReportSection *section : report.group(key)) {
        const QStringList prefix = section->key == key
                                       ? QStringList()
                                       : section->key.mid(key.size() + 1).split(QLatin1Char('.'));
        for (const ReportRow &row : section->rows)
            insertAt(root, prefix + row.key.split(QLatin1Char('.')), 0, row.exact);
    }
    return root.toObject();
}

// The rows of the section `key` and those laid out with it that CSV shows, an array's
// elements each under its index.
QString csvGroup(const DesignReport &report, const QString &key)
{
    QString text;
    for (const ReportSection *section : report.group(key))
        for (const ReportRow &row : section->rows) {
            if (!row.shown)
                continue;
            const QByteArray none = row.none.toUtf8();
            if (row.exact.isArray()) {
                const QJsonArray array = row.exact.toArray();
                for (int i = 0; i < array.size(); ++i)
                    text += row.csvKey + QLatin1Char('.') + QString::number(i) + QLatin1Char(',') +
                            csvCell(array.at(i), none.constData()) + QLatin1Char('\n');
            } else {
                text += row.csvKey + QLatin1Char(',') + csvCell(row.exact, none.constData()) +
                        QLatin1Char('\n');
            }
        }
    return text;
}

QString csvHeading(const DesignReport &report, const QString &key)
{
    return report.section(key)->csvHeading + QStringLiteral(",value\n");
}

// The section `key` and those laid out with it under its title, in the table's order; its
// notes below the aligned rows.
QString tableGroup(const DesignReport &report, const QString &key)
{
    Rows rows;
    QString notes;
    for (const ReportSection *section : report.group(key)) {
        std::vector<const ReportRow *> ordered;
        if (section->tableOrder.isEmpty())
            for (const ReportRow &row : section->rows)
                ordered.push_back(&row);
        else
            for (const QString &rowKey : section->tableOrder)
                ordered.push_back(section->row(rowKey));
        for (const ReportRow *row : ordered) {
            if (!row->shown || row->label.isEmpty())
                continue;
            if (!row->note) {
                rows.append({row->label, row->text});
                continue;
            }
            for (const QString &line : row->text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                notes += QStringLiteral("  ") + row->label + QStringLiteral(": ") + line +
                         QLatin1Char('\n');
        }
    }
    return report.section(key)->title + QLatin1Char('\n') + tableLines(rows) + notes;
}

// The report's answers as members of the JSON's root.
void addReportJson(QJsonObject &root, const DesignReport &report)
{
    for (const char *key : {"summary", "lightLog", "hourly"})
        if (report.section(QLatin1String(key)))
            root[QLatin1String(key)] = jsonGroup(report, QLatin1String(key));
}

// The summary's rows, the design as given, then the light log's and the hour-by-hour rows.
QString csvReport(const DesignReport &report, const SimulationInputs &design,
                  const SimulationInputs &monthly)
{
    QString text = csvGroup(report, QStringLiteral("summary")) + csvDesign(design, monthly);
    const QString lightLog = QStringLiteral("lightLog");
    if (report.section(lightLog))
        text += QLatin1Char('\n') + csvHeading(report, lightLog) + csvGroup(report, lightLog);
    if (report.section(QStringLiteral("hourly")))
        text += csvGroup(report, QStringLiteral("hourly"));
    return text;
}

// Every section of the report under its title, one empty line between them.
QString tableReport(const DesignReport &report)
{
    QString text = tableGroup(report, QStringLiteral("summary"));
    for (const char *key : {"lightLog", "hourly"})
        if (report.section(QLatin1String(key)))
            text += QLatin1Char('\n') + tableGroup(report, QLatin1String(key));
    return text;
}

} // namespace

namespace SimReport {

QByteArray scenario(OutputFormat format, const SimulationInputs &design,
                    const DesignAssessment &facts, const LightLogProfile *lightLog,
                    const HourlyFacts *hourly)
{
    const SimulationInputs &inputs = facts.inputs;
    const SimulationResult &result = facts.result;
    const DesignReport report = designReport(facts, lightLog, hourly);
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
            point[QStringLiteral("month")] = DesignFigures::isoMonthText(inputs.startDate, i);
            point[QStringLiteral("charge")] = result.chargeTrajectory[std::size_t(i)];
            trajectory.append(point);
        }
        QJsonObject root;
        addDesignJson(root, design, inputs);
        root[QStringLiteral("monthlyConsumption")] = result.monthlyConsumption;
        root[QStringLiteral("monthlyHarvest")] = harvest;
        root[QStringLiteral("monthlyNet")] = net;
        root[QStringLiteral("chargeTrajectory")] = trajectory;
        addReportJson(root, report);
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    case OutputFormat::Csv: {
        QString text = QStringLiteral("month,harvest_mAh,net_mAh,charge_mAh\n");
        for (int i = 0; i < int(kTrajectoryMonths); ++i) {
            const std::size_t m = std::size_t(i) % kMonthCount;
            text += DesignFigures::isoMonthText(inputs.startDate, i) + QLatin1Char(',') +
                    exactText(result.monthlyHarvest[m]) + QLatin1Char(',') +
                    exactText(result.monthlyNet[m]) + QLatin1Char(',') +
                    exactText(result.chargeTrajectory[std::size_t(i)]) + QLatin1Char('\n');
        }
        text += QLatin1Char('\n') + csvHeading(report, QStringLiteral("summary")) +
                csvReport(report, design, inputs);
        return text.toUtf8();
    }
    case OutputFormat::Table:
        break;
    }
    return (tableInputs(design, inputs, result) + QLatin1Char('\n') + tableMonths(inputs, result) +
            QLatin1Char('\n') + tableReport(report))
        .toUtf8();
}

QByteArray solution(OutputFormat format, const SimulationInputs &design, Sizing::Quantity quantity,
                    Sizing::Criterion criterion, const Sizing::Solution &solution,
                    const DesignAssessment &facts, const LightLogProfile *lightLog,
                    const HourlyFacts *hourly)
{
    const SimulationInputs &inputs = facts.inputs;
    const SimulationResult &result = facts.result;
    const DesignReport report = designReport(facts, lightLog, hourly);
    const SimOptions::SolveChoice &choice = SimOptions::solveChoice(quantity);
    const QJsonValue answer =
        solution.value ? QJsonValue(*solution.value) : QJsonValue(QJsonValue::Null);
    switch (format) {
    case OutputFormat::Json: {
        QJsonObject root;
        addDesignJson(root, design, inputs);
        root[QLatin1String(choice.answerKey)] = answer;
        addReportJson(root, report);
        return QJsonDocument(root).toJson(QJsonDocument::Indented);
    }
    case OutputFormat::Csv:
        return (csvHeading(report, QStringLiteral("summary")) + QLatin1String(choice.answerKey) +
                QLatin1Char(',') + csvCell(answer, "none") + QLatin1Char('\n') +
                csvReport(report, design, inputs))
            .toUtf8();
    case OutputFormat::Table:
        break;
    }
    // On the grid that the value was sized on: 0.001 F, not "0.00 F".
    const Scenario::NumberInput &sized = Sizing::input(quantity);
    const QString what = QString::fromLatin1(choice.prose);
    const SimOptions::HorizonChoice &horizon = SimOptions::horizonChoice(criterion);
    const QString line =
        (solution.value ? QString::fromUtf8(horizon.found)
                              .arg(what, DesignFigures::valueText(sized, *solution.value))
                        : QString::fromUtf8(horizon.none)
                              .arg(what, DesignFigures::valueText(sized, sized.range.maximum))) +
        QLatin1Char('\n');
    return (line + QLatin1Char('\n') + tableInputs(design, inputs, result) + QLatin1Char('\n') +
            tableReport(report))
        .toUtf8();
}

Report forRequest(const SimRequest &request)
{
    Report report;
    if (request.solve)
        report.solution =
            Sizing::solve(request.inputs, *request.solve, request.criterion, request.resolution);
    const SimulationInputs &shown = report.solution ? report.solution->inputs : request.inputs;
    const bool hour = request.resolution == Sizing::Resolution::Hour;
    // The PDF report always has the hour-by-hour answers.
    Assessment::Scope scope =
        request.reportPath.isEmpty() ? Assessment::Scope() : Assessment::reportScope();
    scope.margins = true;
    scope.hourly = scope.hourly || hour || !request.hourlyCsvPath.isEmpty();
    scope.hourlyMargins = scope.hourlyMargins || hour;
    if (!request.mapPath.isEmpty() && report.answered())
        scope.map = Endurance::mapRangesAround(shown, request.mapPoints.width(),
                                               request.mapPoints.height());
    report.assessment = assess(shown, scope);
    const std::optional<HourlyAssessment> &assessed = report.assessment.hourly;
    if ((hour || !request.hourlyCsvPath.isEmpty()) && assessed && assessed->result)
        report.hourly =
            HourlyFacts{*assessed->result, hour ? assessed->margins : Sizing::Margins(), {}};
    const LightLogProfile *log = request.lightLog ? &*request.lightLog : nullptr;
    if (report.hourly && shown.schedule.empty() && shown.customProfile && shown.customProfile->log)
        report.hourly->lightWarnings = LightLog::replayWarnings(*shown.customProfile->log, log);
    const HourlyFacts *hourly = hour && report.hourly ? &*report.hourly : nullptr;
    report.text = report.solution
                      ? solution(request.format, shown, *request.solve, request.criterion,
                                 *report.solution, report.assessment, log, hourly)
                      : scenario(request.format, shown, report.assessment, log, hourly);
    return report;
}

} // namespace SimReport
