// The generated application note: a valid A4 PDF of several pages whose tables print
// the model's reference values, whose worked example is what the model computes from the
// vocabulary's default inputs, and whose sizing figures are the model's answers. Its
// figures are the window's charts, each on the page of its caption, with every label in
// full and its text at least 7 pt on paper, its formulas are
// typeset in the body's italics, and no page but the last is less than a third full.

#include "builtpath.h"
#include "deficit.h"
#include "endurance.h"
#include "energy_balance.h"
#include "figures.h"
#include "hourly.h"
#include "light_log.h"
#include "load.h"
#include "resultcharts.h"
#include "scenario.h"
#include "scenario_file.h"
#include "sizing.h"
#include "summary.h"
#include "warnings.h"
#include "widget.h"

#include <QtTest>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The generated note; a function, since the path is found from the running executable.
QString notePath()
{
    return builtPath(PELLIX_RESOURCE_DIR "/pellix_app_solar_cell_selection.pdf");
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The note's text, one line per printed line, runs of blanks collapsed to one space and
// typographic ligatures ("fi" drawn as one glyph) spelled out.
const QStringList &noteLines()
{
    static const QStringList lines = [] {
        QStringList result;
        const QString text = run(QStringLiteral(PELLIX_PDFTOTEXT),
                                 {QStringLiteral("-layout"), notePath(), QStringLiteral("-")});
        for (QString line : text.normalized(QString::NormalizationForm_KC).split(QLatin1Char('\n')))
            result << line.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "))
                          .trimmed();
        return result;
    }();
    return lines;
}

// The note's text in reading order as one line: a caption that wraps reads as one.
const QString &noteText()
{
    static const QString text =
        run(QStringLiteral(PELLIX_PDFTOTEXT), {notePath(), QStringLiteral("-")})
            .normalized(QString::NormalizationForm_KC)
            .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    return text;
}

// The lines from the first one that contains start up to the next table caption.
QStringList section(const QString &start)
{
    QStringList lines;
    bool inside = false;
    for (const QString &line : noteLines()) {
        if (inside && line.startsWith(QStringLiteral("Table ")))
            break;
        if (line.contains(start))
            inside = true;
        if (inside)
            lines << line;
    }
    return lines;
}

QString row(const QString &label, const QStringList &cells)
{
    return (QStringList{label} + cells).join(QLatin1Char(' '));
}

QString number(double v)
{
    return QString::number(v, 'g', 10);
}

QString fixed(double v)
{
    return QString::number(v, 'f', 3);
}

const char *const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

// The inputs the main window opens with, which the note's worked example uses.
SimulationInputs defaultInputs()
{
    return Scenario::defaultInputs();
}

QString label(const Scenario::Choice &choice)
{
    return QString::fromUtf8(choice.label);
}

// The pages of the note's text in reading order, one string each, blanks collapsed.
const QStringList &pageTexts()
{
    static const QStringList pages = [] {
        QStringList result;
        const QString text =
            run(QStringLiteral(PELLIX_PDFTOTEXT), {notePath(), QStringLiteral("-")})
                .normalized(QString::NormalizationForm_KC);
        for (QString page : text.split(QLatin1Char('\f')))
            result << page.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        return result;
    }();
    return pages;
}

// The number of the page (from 1) whose text contains `text`, or 0.
int pageOf(const QString &text)
{
    for (int i = 0; i < pageTexts().size(); ++i)
        if (pageTexts()[i].contains(text))
            return i + 1;
    return 0;
}

// The smallest value on the form's grid for which the design with the quantity set to it
// runs for ever, checked at the value and one step below.
bool smallestForEver(SimulationInputs inputs, Sizing::Quantity quantity, double value)
{
    const Scenario::NumberInput &sized = Sizing::input(quantity);
    const auto forEver = [&](double v) {
        inputs.*sized.field = v;
        return Endurance::runsForever(inputs, EnergyBalance::compute(inputs));
    };
    return forEver(value) && !forEver(std::round(value * 100 - 1) / 100);
}

// As the note's text is compared: the compatibility forms that pdftotext gives ("μ" for
// "µ", "2" for "²"), without any blank, which the layout of a line decides.
QString compact(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC)
        .remove(QRegularExpression(QStringLiteral("\\s")));
}

bool noteSays(const QString &text)
{
    return compact(noteText()).contains(compact(text));
}

QString twoDecimals(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("none");
}

// The example of the device chapter: the default design with a small lithium battery's
// self-discharge and standby current, and then with a charge efficiency below 100 % too.
SimulationInputs withLosses(double chargeEfficiency = kFullChargeEfficiency)
{
    SimulationInputs in = defaultInputs();
    in.selfDischarge = 2;
    in.standbyCurrent = 0.5;
    in.chargeEfficiency = chargeEfficiency;
    return in;
}

// The lines of the note's text from the one that ends with `after` up to the one that starts
// with `until`, both left out.
QStringList linesBetween(const QString &after, const QString &until)
{
    QStringList lines;
    bool inside = false;
    for (const QString &line : noteLines()) {
        if (inside && line.startsWith(until))
            break;
        if (inside && !line.isEmpty())
            lines << line;
        if (line.endsWith(after))
            inside = true;
    }
    return lines;
}

} // namespace

class TestAppNote : public QObject
{
    Q_OBJECT

private slots:
    void isA4PdfOfSeveralPages();
    void tablesPrintReferenceData_data();
    void tablesPrintReferenceData();
    void workedExampleAgreesWithModel_data();
    void workedExampleAgreesWithModel();
    void figuresAreTheWindowsCharts();
    void inputsAreTheVocabularys();
    void sizingTablesAgreeWithModel_data();
    void sizingTablesAgreeWithModel();
    void exampleSizedAsTheModelSizesIt();
    void proseRoundsTheModelsFigures_data();
    void proseRoundsTheModelsFigures();
    void deviceChapterAgreesWithModel_data();
    void deviceChapterAgreesWithModel();
    void deviceExampleSizedAsTheModelSizesIt();
    void lightLogShownIsTheLogComputed();
    void scenarioShownIsTheExamplesFile();
    void figuresStayOnTheirCaptionsPage();
    void figuresReadInFull();
    void formulasInItalicsNotMonospace();
    void noPageButTheLastLessThanAThirdFull();
    void noArgumentLeftOpen();
    void warningsFailTheNote();
};

void TestAppNote::isA4PdfOfSeveralPages()
{
    const QString info = run(QStringLiteral(PELLIX_PDFINFO), {notePath()});
    QVERIFY2(!info.isEmpty(), "pdfinfo does not accept the note");
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x "
                                                             "842(\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(info));
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    QVERIFY(pages.hasMatch());
    const int count = pages.captured(1).toInt();
    QVERIFY2(count >= 8, qPrintable(info));

    // Every page carries its number.
    for (int page = 1; page <= count; ++page)
        QVERIFY2(noteLines().contains(QStringLiteral("Page %1 of %2").arg(page).arg(count)),
                 qPrintable(QString::number(page)));
}

void TestAppNote::tablesPrintReferenceData_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("line");

    for (const Scenario::Choice &t : Scenario::kTechnologies) {
        QStringList cells;
        for (double y : ReferenceData::technologyYields(t.id))
            cells << number(y);
        QTest::addRow("yields of %s", t.label)
            << QStringLiteral("Power at the maximum power point") << row(label(t), cells);
    }

    QStringList efficiency;
    for (double e : ReferenceData::converterEfficiency())
        efficiency << number(e);
    QTest::newRow("converter efficiency")
        << QStringLiteral("Efficiency of the Pellix chip") << row("Efficiency", efficiency);

    for (const Scenario::Choice &p : Scenario::kProfiles) {
        const TableView<CategoryValues> hours = ReferenceData::profileHours(p.id);
        for (std::size_t m = 0; m < kMonthCount; ++m) {
            QStringList cells;
            for (double h : hours[m])
                cells << number(h);
            QTest::addRow("%s, %s", p.label, kMonths[m])
                << QStringLiteral("Profile \"%1\"").arg(label(p))
                << row(QString::fromUtf8(kMonths[m]), cells);
        }
    }
}

void TestAppNote::tablesPrintReferenceData()
{
    QFETCH(QString, table);
    QFETCH(QString, line);
    const QStringList lines = section(table);
    QVERIFY2(!lines.isEmpty(), qPrintable(table));
    QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestAppNote::workedExampleAgreesWithModel_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("line");

    const SimulationResult r = EnergyBalance::compute(defaultInputs());
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        QTest::addRow("balance, %s", kMonths[m])
            << QStringLiteral("Monthly harvest and balance")
            << row(QString::fromUtf8(kMonths[m]),
                   {fixed(r.monthlyHarvest[m]), fixed(r.monthlyConsumption),
                    fixed(r.monthlyNet[m])});
        QTest::addRow("trajectory, %s", kMonths[m])
            << QStringLiteral("Battery charge at each month")
            << row(QString::fromUtf8(kMonths[m]),
                   {fixed(r.chargeTrajectory[m]), fixed(r.chargeTrajectory[m + 12]),
                    fixed(r.chargeTrajectory[m + 24])});
    }
}

void TestAppNote::workedExampleAgreesWithModel()
{
    tablesPrintReferenceData();
}

void TestAppNote::figuresAreTheWindowsCharts()
{
    const Widget window;
    const ResultCharts &charts = window.resultCharts();
    int figure = 1;
    for (QChartView *view : {charts.harvestView, charts.netView, charts.trajectoryView}) {
        const QString caption =
            QStringLiteral("Figure %1. %2").arg(figure++).arg(view->chart()->title());
        QVERIFY2(noteText().contains(caption), qPrintable(caption));
    }

    // The logo and the three charts are pictures in the PDF.
    const QStringList images =
        run(QStringLiteral(PELLIX_PDFIMAGES), {QStringLiteral("-list"), notePath()})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int pictures = 0;
    for (const QString &line : images)
        if (line.contains(QStringLiteral(" image ")))
            ++pictures;
    QVERIFY2(pictures >= 4, qPrintable(images.join(QLatin1Char('\n'))));
}

// The worked example's inputs, row by row as the vocabulary names them.
void TestAppNote::inputsAreTheVocabularys()
{
    const SimulationInputs in = defaultInputs();
    const QStringList lines = section(QStringLiteral("Inputs of the example"));
    QStringList expected;
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        expected << row(QString::fromUtf8(input->label),
                        {number(in.*input->field), QString::fromUtf8(input->unit)});
    expected << row(
        QString::fromUtf8(Scenario::kStartDate.label),
        {QLocale(QLocale::English).toString(in.startDate, QStringLiteral("d MMMM yyyy"))});
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs)
        expected << row(QString::fromUtf8(input->label),
                        {label(*Scenario::choiceById(*input, in.*input->field))});
    QStringList shown;
    for (const QString &line : lines)
        shown << compact(line);
    for (const QString &line : expected)
        QVERIFY2(shown.contains(compact(line)),
                 qPrintable(line + QLatin1String("\nin\n") + lines.join(QLatin1Char('\n'))));
}

// Every profile and technology at the example's other inputs: the model's areas, each the
// smallest on the 0.01 grid by its definition.
void TestAppNote::sizingTablesAgreeWithModel_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("verified");

    const struct
    {
        const char *table;
        std::optional<double> (*area)(const SimulationInputs &);
        // Whether the design meets the area's condition.
        bool (*meets)(const SimulationResult &);
    } tables[] = {
        {"No-deficit area", &Endurance::noDeficitArea,
         [](const SimulationResult &r) {
             return std::all_of(r.monthlyNet.begin(), r.monthlyNet.end(),
                                [](double net) { return net >= 0; });
         }},
        {"Energy-neutral area", &Endurance::energyNeutralArea,
         [](const SimulationResult &r) {
             return std::accumulate(r.monthlyNet.begin(), r.monthlyNet.end(), 0.0) >= 0;
         }},
    };
    for (const auto &t : tables) {
        for (const Scenario::Choice &profile : Scenario::kProfiles) {
            SimulationInputs in = defaultInputs();
            in.profileId = profile.id;
            QStringList cells;
            bool verified = true;
            for (const Scenario::Choice &technology : Scenario::kTechnologies) {
                in.technologyId = technology.id;
                const std::optional<double> area = t.area(in);
                cells << twoDecimals(area);
                if (!area)
                    continue;
                SimulationInputs below = in;
                in.cellArea = *area;
                below.cellArea = std::round(*area * 100 - 1) / 100;
                verified = verified && t.meets(EnergyBalance::compute(in)) &&
                           !t.meets(EnergyBalance::compute(below));
            }
            QTest::addRow("%s, %s", t.table, profile.label)
                << QString::fromLatin1(t.table) << row(label(profile), cells) << verified;
        }
    }
}

void TestAppNote::sizingTablesAgreeWithModel()
{
    QFETCH(bool, verified);
    QVERIFY2(verified, "an area is not the smallest on the grid that meets its condition");
    tablesPrintReferenceData();
}

// The figures that the sizing question asks for, for the default scenario: runs for ever;
// 1.40 cm² for ever at 220 mAh (1.34 cm² for 36 months); 66.05 mAh for ever at 1.6 cm².
void TestAppNote::exampleSizedAsTheModelSizesIt()
{
    const SimulationInputs in = defaultInputs();
    QVERIFY(Endurance::runsForever(in, EnergyBalance::compute(in)));
    QVERIFY(noteSays(QStringLiteral("The example runs for ever.")));

    QVERIFY(smallestForEver(in, Sizing::Quantity::CellArea, 1.40));
    QVERIFY(smallestForEver(in, Sizing::Quantity::Capacity, 66.05));
    QVERIFY(Sizing::solve(in, Sizing::Quantity::CellArea, Sizing::Criterion::RunsForever).value ==
            std::optional<double>(1.40));
    QVERIFY(Sizing::solve(in, Sizing::Quantity::Capacity, Sizing::Criterion::RunsForever).value ==
            std::optional<double>(66.05));
    const std::optional<double> area36 =
        Sizing::solve(in, Sizing::Quantity::CellArea, Sizing::Criterion::Lasts36Months).value;
    QVERIFY(area36 && *area36 == 1.34);
    const std::optional<double> capacity36 =
        Sizing::solve(in, Sizing::Quantity::Capacity, Sizing::Criterion::Lasts36Months).value;

    const QStringList lines = section(QStringLiteral("The example sized"));
    QVERIFY2(lines.contains(row(QStringLiteral("Smallest cell area, cm2"), {"1.40", "1.34"})),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.contains(row(QStringLiteral("Smallest battery capacity, mAh"),
                                {"66.05", twoDecimals(capacity36)})),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

// Running text gives charges to 0.1 mAh, as an engineer writes them; the tables keep the
// model's three decimals.
void TestAppNote::proseRoundsTheModelsFigures_data()
{
    QTest::addColumn<QString>("sentence");
    const SimulationInputs in = defaultInputs();
    const SimulationResult r = EnergyBalance::compute(in);
    const SimulationSummary summary = Summary::summarize(in, r);
    const auto tenth = [](double v) { return QString::number(v, 'f', 1); };
    QTest::newRow("yearly harvest and consumption")
        << QStringLiteral("Over the year the cell harvests %1 mAh against a consumption of %2 mAh.")
               .arg(tenth(summary.yearlyHarvest), tenth(12 * r.monthlyConsumption));
    QTest::newRow("monthly consumption")
        << QStringLiteral("The consumption is 130 µA × 720 h / 1000 = %1 mAh in every month.")
               .arg(tenth(r.monthlyConsumption));
    QTest::newRow("lowest charge")
        << QStringLiteral("After the start the charge never falls below %1 mAh (%2 %3)")
               .arg(tenth(summary.lowestCharge))
               .arg(QString::fromUtf8(kMonths[summary.lowestChargeIndex % 12]))
               .arg(in.startDate.year() + summary.lowestChargeIndex / 12);
    const Sizing::Solution area36 =
        Sizing::solve(in, Sizing::Quantity::CellArea, Sizing::Criterion::Lasts36Months);
    QVERIFY(area36.value);
    QTest::newRow("what the older criterion's area loses")
        << QStringLiteral("The area that lasts 36 months, %1 cm², the answer of the older "
                          "criterion (pellix-sim --solve area --horizon 36-months), is a trap: at "
                          "it the battery loses %2 mAh every year")
               .arg(QString::number(*area36.value, 'f', 2),
                    tenth(-Summary::summarize(area36.inputs, EnergyBalance::compute(area36.inputs))
                               .yearlyNet));
    QTest::newRow("bounding areas on the grid")
        << QStringLiteral("On the form's grid of 0.01 cm² the simulator finds %1 cm² and %2 cm².")
               .arg(twoDecimals(Endurance::noDeficitArea(in)),
                    twoDecimals(Endurance::energyNeutralArea(in)));
    // Beside the smallest capacity on the 0.01 grid, the drain keeps the table's precision.
    const DeficitRun deepest = Deficit::deepestRun(r.monthlyNet);
    QTest::newRow("deepest deficit run")
        << QStringLiteral("A battery of %1 mAh runs the example's cell for ever; the run of "
                          "deficit months that drains it most, from %2 for %3 months, takes %4 "
                          "mAh.")
               .arg(twoDecimals(Sizing::solve(in, Sizing::Quantity::Capacity,
                                              Sizing::Criterion::RunsForever)
                                    .value),
                    QString::fromUtf8(kMonths[deepest.firstMonth]))
               .arg(deepest.length)
               .arg(fixed(deepest.drain));
    QTest::newRow("day 0 of the hour-by-hour run")
        << QStringLiteral("weekdays run on from its weekday in the calendar (%1 for the example).")
               .arg(QLocale(QLocale::English, QLocale::AnyCountry)
                        .toString(Hourly::dayZero(in), QStringLiteral("dddd d MMMM yyyy")));
    QTest::newRow("months at full capacity")
        << QStringLiteral("the battery is full in %1 of the %2 months from the start month on")
               .arg(summary.monthsAtFullCapacity)
               .arg(int(kTrajectoryMonths) - Summary::startIndex(in));
}

void TestAppNote::proseRoundsTheModelsFigures()
{
    QFETCH(QString, sentence);
    QVERIFY2(noteSays(sentence), qPrintable(sentence));
    // The unrounded yearly harvest is in no table, so it is nowhere.
    const SimulationResult r = EnergyBalance::compute(defaultInputs());
    QVERIFY(!noteText().contains(
        QString::number(Summary::summarize(defaultInputs(), r).yearlyHarvest, 'f', 3)));
}

// The device chapter's sentences and tables: what the vocabulary names and what the model
// computes for the load, the self-discharge and the light log's categories.
void TestAppNote::deviceChapterAgreesWithModel_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("line");

    for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
        QTest::addRow("input %s", input->name)
            << QStringLiteral("The battery's and the device's own inputs")
            << row(QString::fromUtf8(input->label),
                   {QStringLiteral("storage.") + QString::fromLatin1(input->name),
                    QStringLiteral("--") + QString::fromLatin1(input->option),
                    QString::fromUtf8(input->unit), number(input->range.defaultValue),
                    QStringLiteral("%1 to %2")
                        .arg(number(input->range.minimum), number(input->range.maximum))});

    const char *const categories[] = {"Low", "Normal", "Good", "Sunny"};
    const CategoryValues &bounds = LightLog::kLowerBoundLux;
    QTest::newRow("dark readings") << QStringLiteral("The categories of a light log's readings")
                                   << QStringLiteral("Dark below %1 lux").arg(number(bounds[0]));
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        // Each bound as the model bins a reading: in its category, and just below it not.
        QVERIFY(LightLog::categoryOf(bounds[c]) == IlluminationCategory(c));
        QVERIFY(LightLog::categoryOf(std::nextafter(bounds[c], 0.0)) !=
                std::optional<IlluminationCategory>(IlluminationCategory(c)));
        QTest::addRow("readings %s", categories[c])
            << QStringLiteral("The categories of a light log's readings")
            << (c + 1 < kCategoryCount ? QStringLiteral("%1 %2 to %3 lux")
                                             .arg(QLatin1String(categories[c]), number(bounds[c]),
                                                  number(bounds[c + 1]))
                                       : QStringLiteral("%1 %2 lux and above")
                                             .arg(QLatin1String(categories[c]), number(bounds[c])));
    }

    const std::vector<LoadState> states{{QStringLiteral("sleep"), 2, 59},
                                        {QStringLiteral("measure and send"), 5000, 1}};
    const std::optional<double> average = Load::averageCurrent(states);
    QVERIFY(average);
    QTest::newRow("load average")
        << QString()
        << QStringLiteral("(2 × 59 + 5000 × 1) / (59 + 1) = %1 µA. Give the states to pellix-sim "
                          "as --load 2:59,5000:1")
               .arg(QString::number(*average, 'f', 1));

    // Self-discharge as a current, for the example's full battery, from the model's own step.
    const SimulationInputs lossy = withLosses();
    const SimulationResult r = EnergyBalance::compute(lossy);
    const double lost = EnergyBalance::monthStep(lossy, r).selfDischarge(lossy.batteryCapacity);
    QTest::newRow("self-discharge as a current")
        << QString()
        << QStringLiteral("2 % a month of a full %1 mAh battery is %2 mAh a month, or %3 µA over "
                          "%4 h")
               .arg(number(lossy.batteryCapacity), QString::number(lost, 'f', 1),
                    QString::number(lost * 1000 / kHoursPerMonth, 'f', 1), number(kHoursPerMonth));
}

void TestAppNote::deviceChapterAgreesWithModel()
{
    QFETCH(QString, table);
    QFETCH(QString, line);
    if (table.isEmpty()) {
        QVERIFY2(noteSays(line), qPrintable(line));
        return;
    }
    const QStringList lines = section(table);
    QVERIFY2(!lines.isEmpty(), qPrintable(table));
    QStringList shown;
    for (const QString &l : lines)
        shown << compact(l);
    QVERIFY2(shown.contains(compact(line)),
             qPrintable(line + QLatin1String("\nin\n") + lines.join(QLatin1Char('\n'))));
}

// The default design with the device's losses: its verdict and its smallest sizes for ever,
// each the smallest on the grid, and the command line's answer beside it.
void TestAppNote::deviceExampleSizedAsTheModelSizesIt()
{
    const SimulationInputs designs[] = {defaultInputs(), withLosses(), withLosses(95)};
    QStringList runs{QStringLiteral("Runs for ever")};
    QStringList areas{QStringLiteral("Smallest cell area for ever, cm2")};
    QStringList capacities{QStringLiteral("Smallest capacity for ever, mAh")};
    QStringList lowest{QStringLiteral("Lowest charge after the start, mAh")};
    QStringList lost{QStringLiteral("Lost to self-discharge, mAh")};
    std::vector<double> smallest; // the areas and capacities found, in turn
    for (const SimulationInputs &in : designs) {
        const SimulationResult r = EnergyBalance::compute(in);
        const SimulationSummary summary = Summary::summarize(in, r);
        const std::optional<double> area =
            Sizing::solve(in, Sizing::Quantity::CellArea, Sizing::Criterion::RunsForever).value;
        const std::optional<double> capacity =
            Sizing::solve(in, Sizing::Quantity::Capacity, Sizing::Criterion::RunsForever).value;
        QVERIFY(area && smallestForEver(in, Sizing::Quantity::CellArea, *area));
        QVERIFY(capacity && smallestForEver(in, Sizing::Quantity::Capacity, *capacity));
        smallest.insert(smallest.end(), {*area, *capacity});
        runs << (Endurance::runsForever(in, r) ? QStringLiteral("yes") : QStringLiteral("no"));
        areas << twoDecimals(area);
        capacities << twoDecimals(capacity);
        lowest << QString::number(summary.lowestCharge, 'f', 1);
        lost << QString::number(summary.chargeLostToSelfDischarge, 'f', 1);
    }
    // The losses cost area and capacity, and a lossless battery loses nothing.
    QVERIFY(smallest[2] > smallest[0] && smallest[3] > smallest[1]);
    QCOMPARE(lost[1], QStringLiteral("0.0"));

    const QStringList lines = section(QStringLiteral("The example without and with the device's"));
    QStringList shown;
    for (const QString &l : lines)
        shown << compact(l);
    for (const QStringList &expected : {runs, areas, capacities, lowest, lost})
        QVERIFY2(shown.contains(compact(expected.join(QLatin1Char(' ')))),
                 qPrintable(expected.join(QLatin1Char(' ')) + QLatin1String("\nin\n") +
                            lines.join(QLatin1Char('\n'))));

    const std::optional<double> area =
        Sizing::solve(withLosses(), Sizing::Quantity::CellArea, Sizing::Criterion::RunsForever)
            .value;
    QVERIFY(noteSays(QStringLiteral("With 2 % and 0.5 µA the example %1 runs for ever.")
                         .arg(runs[2] == QLatin1String("yes") ? QStringLiteral("still")
                                                              : QStringLiteral("no longer"))));
    QVERIFY(noteSays(QStringLiteral("pellix-sim --self-discharge 2 --standby-current 0.5 --solve "
                                    "area Smallest cell area that runs for ever: %1 cm²")
                         .arg(Scenario::plainNumber(*area))));
}

// The log that the note shows, read by the model, gives the hours the note states, and it
// shows the rules it is there for: a gap of more than an hour and a dark reading.
void TestAppNote::lightLogShownIsTheLogComputed()
{
    const QStringList lines =
        linesBetween(QStringLiteral("local or with a UTC offset:"), QStringLiteral("Each reading"));
    QVERIFY2(lines.size() > 2 && lines.first() == QLatin1String("timestamp,lux"),
             qPrintable(lines.join(QLatin1Char('\n'))));
    const LightLogResult read = LightLog::read(
        (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), QStringLiteral("log"));
    QVERIFY2(read.profile, qPrintable(read.error));
    const LightLogProfile &p = *read.profile;
    QCOMPARE(p.readings, int(lines.size()) - 1);
    QCOMPARE(p.gaps, 1);
    QVERIFY(p.missingHours > 0);

    const auto month = std::max_element(p.loggedHours.begin(), p.loggedHours.end());
    const int m = int(month - p.loggedHours.begin());
    QCOMPARE(int(std::count(p.loggedHours.begin(), p.loggedHours.end(), 0.0)), 11);
    const char *const categories[] = {"Low", "Normal", "Good", "Sunny"};
    QStringList hours;
    double logged = 0;
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        logged += p.hours[std::size_t(m)][c];
        if (p.hours[std::size_t(m)][c] > 0)
            hours << QStringLiteral("%1 h %2").arg(
                QString::number(p.hours[std::size_t(m)][c], 'f', 1), QLatin1String(categories[c]));
    }
    QVERIFY(logged < kHoursPerMonth); // the dark reading leaves dark hours
    QVERIFY(noteSays(
        QStringLiteral("The log above has %1 readings. The gap after the fifth counts %2 minutes "
                       "and leaves %3 h missing, and the last reading holds for %4 minutes: %5 "
                       "minutes are logged, all in %6, which gets %7, the rest of its %8 h dark.")
            .arg(p.readings)
            .arg(number(LightLog::kLongestHoldSeconds / 60),
                 QString::number(p.missingHours, 'f', 1), number(p.lastReadingSeconds / 60),
                 QString::number(*month * 60, 'f', 0), QString::fromUtf8(kMonths[m]),
                 hours.join(QStringLiteral(", ")), number(kHoursPerMonth))));
}

// The scenario file that the note prints is the file of its example: it reads back as the
// example with its losses, and writing that gives the same file.
void TestAppNote::scenarioShownIsTheExamplesFile()
{
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("\\{ \"format\": .*?\"version\": \\d+ \\}"))
            .match(noteText());
    QVERIFY2(shown.hasMatch(), "no scenario file in the note");
    const ScenarioFile::ReadResult read = ScenarioFile::read(shown.captured(0).toUtf8());
    QVERIFY2(read.inputs, qPrintable(read.error()));
    QCOMPARE(ScenarioFile::write(*read.inputs), ScenarioFile::write(withLosses()));
    QVERIFY(read.inputs->selfDischarge == 2 && read.inputs->standbyCurrent == 0.5);
    QVERIFY(noteSays(QStringLiteral("Its \"format\" is \"%1\" and its \"version\" %2;")
                         .arg(QLatin1String(ScenarioFile::kFormat))
                         .arg(ScenarioFile::kVersion)));
}

// The pictures after the logo are the three charts in the order of their figures; each is
// on the page of its caption.
void TestAppNote::figuresStayOnTheirCaptionsPage()
{
    QList<int> imagePages;
    const QStringList listing =
        run(QStringLiteral(PELLIX_PDFIMAGES), {QStringLiteral("-list"), notePath()})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : listing) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() > 2 && fields[2] == QLatin1String("image"))
            imagePages << fields[0].toInt();
    }
    QCOMPARE(imagePages.size(), 4);
    QCOMPARE(imagePages[0], 1); // the logo

    const Widget window;
    const ResultCharts &charts = window.resultCharts();
    int figure = 1;
    for (QChartView *view : {charts.harvestView, charts.netView, charts.trajectoryView}) {
        const QString caption =
            QStringLiteral("Figure %1. %2").arg(figure).arg(view->chart()->title());
        QCOMPARE(pageOf(caption), imagePages[figure]);
        ++figure;
    }
}

// Each figure as the note places it: the picture in the PDF has the pixels of the chart that
// the generator draws for its size on paper, at print resolution; its text is at least 7 pt
// there, and it reads every title and label in full, as a drawing far larger does.
void TestAppNote::figuresReadInFull()
{
    struct Placed
    {
        QSize pixels;
        int ppi;
    };
    QList<Placed> placed;
    const QStringList listing =
        run(QStringLiteral(PELLIX_PDFIMAGES), {QStringLiteral("-list"), notePath()})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : listing) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() > 13 && fields[2] == QLatin1String("image"))
            placed << Placed{QSize(fields[3].toInt(), fields[4].toInt()), fields[12].toInt()};
    }
    QCOMPARE(placed.size(), 4);
    placed.removeFirst(); // the logo

    const SimulationInputs in = defaultInputs();
    const SimulationResult r = EnergyBalance::compute(in);
    const Figures::Spec *const specs[] = {&Figures::kHarvest, &Figures::kNet,
                                          &Figures::kTrajectory};
    for (int i = 0; i < 3; ++i) {
        const Figures::Spec &spec = *specs[i];
        QString problem;
        const Figures::Figure figure = Figures::draw(spec, in, r, &problem);
        QVERIFY2(!figure.image.isNull(), qPrintable(problem));
        QCOMPARE(placed[i].pixels, figure.image.size());
        QVERIFY(placed[i].ppi >= 300);
        const double widthMm = placed[i].pixels.width() * 25.4 / placed[i].ppi;
        QVERIFY2(std::fabs(widthMm - spec.widthMm) < 0.5, qPrintable(QString::number(widthMm)));
        QVERIFY2(figure.textPoints >= 7, qPrintable(QString::number(figure.textPoints)));

        for (const QString &text : figure.texts)
            QVERIFY2(!text.endsWith(QChar(0x2026)) && !text.endsWith(QLatin1String("...")),
                     qPrintable(text));
        ChartImage::Request large;
        large.inputs = in;
        large.result = r;
        large.charts = spec.chart;
        large.size = QSize(3000, 1500);
        QStringList full = ChartImage::draw(large).texts;
        QStringList drawn = figure.texts;
        std::sort(full.begin(), full.end());
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, full);
    }
}

// The formulas are set in the body's serif with italic variables and sub- and superscripts,
// not as monospace text.
void TestAppNote::formulasInItalicsNotMonospace()
{
    const QString fonts = run(QStringLiteral(PELLIX_PDFFONTS), {notePath()});
    QVERIFY2(fonts.contains(QStringLiteral("DejaVuSerif-Italic")), qPrintable(fonts));
    QVERIFY2(!fonts.contains(QStringLiteral("Mono")), qPrintable(fonts));
    QVERIFY(noteSays(QStringLiteral("Ic = A · Yc · ηc / V [µA]")));
    QVERIFY(noteSays(QStringLiteral("Qi = min(max(Qi−1 + Hi mod 12 − C, 0), Qmax) [mAh]")));
    QVERIFY(noteSays(QStringLiteral("H′m = ηchg / 100 · Hm [mAh]")));
    QVERIFY(noteSays(QStringLiteral("C = (Iapp + Isb) · 720 h / 1000 [mAh]")));
    QVERIFY(noteSays(
        QStringLiteral("Qi = min(max(Qi−1 · (1 − Sself / 100) + H′i mod 12 − C, 0), Qmax) [mAh]")));
    QVERIFY(noteSays(QStringLiteral("Iapp = Σk Ik · tk / Σk tk [µA]")));
}

// Measured on the printed pages: the header and footer rules bound the body, and the lowest
// ink above the footer rule shows how far down the page is filled.
void TestAppNote::noPageButTheLastLessThanAThirdFull()
{
    QTemporaryDir dir;
    run(QStringLiteral(PELLIX_PDFTOPPM),
        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"),
         QStringLiteral("-png"), notePath(), dir.filePath(QStringLiteral("page"))});
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files);
    QVERIFY(files.size() >= 8);
    files.sort();
    for (int p = 0; p + 1 < files.size(); ++p) {
        const QImage page(dir.filePath(files[p]));
        QVERIFY(!page.isNull());
        const auto dark = [&](int y, int x) { return qGray(page.pixel(x, y)) < 200; };
        const auto isRule = [&](int y) {
            int count = 0;
            for (int x = 0; x < page.width(); ++x)
                count += dark(y, x) ? 1 : 0;
            return count > page.width() * 6 / 10;
        };
        QList<int> rules;
        for (int y = 0; y < page.height(); ++y)
            if (isRule(y) && (rules.isEmpty() || rules.constLast() < y - 1))
                rules << y;
        QVERIFY2(!rules.isEmpty(), qPrintable(files[p]));
        const int footer = rules.constLast();
        // The first page has no header; its body starts at the top margin, 20 mm down.
        const int top = p == 0 ? int(20 / 25.4 * 40) : rules.constFirst() + 2;
        int lowest = top;
        for (int y = top; y < footer - 1; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (dark(y, x) && !isRule(y))
                    lowest = y;
        const double share = double(lowest - top) / (footer - top);
        QVERIFY2(
            share >= 1.0 / 3,
            qPrintable(QStringLiteral("page %1 is %2 % full").arg(p + 1).arg(int(100 * share))));
    }
}

// A text whose .arg() lost its argument prints its "%1".
void TestAppNote::noArgumentLeftOpen()
{
    const QRegularExpressionMatch open =
        QRegularExpression(QStringLiteral(".{0,40}%[0-9].{0,40}")).match(noteText());
    QVERIFY2(!open.hasMatch(), qPrintable(open.captured()));
}

// The typesetter fails after any warning, such as the one of an .arg() without its place, and
// still passes every message on.
void TestAppNote::warningsFailTheNote()
{
    const NoteWarnings warnings;
    QCOMPARE(warnings.exitCode(0), 0);
    qDebug("a debug message");
    qInfo("an informational message");
    QCOMPARE(warnings.count(), 0);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^QString::arg: Argument missing")));
    const QString text = QStringLiteral("no place").arg(1);
    QCOMPARE(text, QStringLiteral("no place"));
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(warnings.exitCode(0), 1);
    QCOMPARE(warnings.exitCode(2), 2);
    QTest::ignoreMessage(QtCriticalMsg, "a critical message");
    qCritical("a critical message");
    QCOMPARE(warnings.count(), 2);
}

QTEST_MAIN(TestAppNote)
#include "tst_appnote.moc"
