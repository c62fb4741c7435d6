// The generated application note: a valid A4 PDF of several pages whose tables print
// the model's reference values, whose worked example is what the model computes from the
// vocabulary's default inputs, and whose sizing figures are the model's answers. Its
// figures are the window's charts, each on the page of its caption, with every label in
// full and its text at least 7 pt on paper, its formulas are
// typeset in the body's italics, and no page but the last is less than a third full.

#include "deficit.h"
#include "endurance.h"
#include "energy_balance.h"
#include "figures.h"
#include "resultcharts.h"
#include "scenario.h"
#include "sizing.h"
#include "summary.h"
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

const QString kNote = QStringLiteral(PELLIX_RESOURCE_DIR "/pellix_app_solar_cell_selection.pdf");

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
                                 {QStringLiteral("-layout"), kNote, QStringLiteral("-")});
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
        run(QStringLiteral(PELLIX_PDFTOTEXT), {kNote, QStringLiteral("-")})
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
        const QString text = run(QStringLiteral(PELLIX_PDFTOTEXT), {kNote, QStringLiteral("-")})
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
    void figuresStayOnTheirCaptionsPage();
    void figuresReadInFull();
    void formulasInItalicsNotMonospace();
    void noPageButTheLastLessThanAThirdFull();
};

void TestAppNote::isA4PdfOfSeveralPages()
{
    const QString info = run(QStringLiteral(PELLIX_PDFINFO), {kNote});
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
        run(QStringLiteral(PELLIX_PDFIMAGES), {QStringLiteral("-list"), kNote})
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

// The pictures after the logo are the three charts in the order of their figures; each is
// on the page of its caption.
void TestAppNote::figuresStayOnTheirCaptionsPage()
{
    QList<int> imagePages;
    const QStringList listing =
        run(QStringLiteral(PELLIX_PDFIMAGES), {QStringLiteral("-list"), kNote})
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
        run(QStringLiteral(PELLIX_PDFIMAGES), {QStringLiteral("-list"), kNote})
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
    const QString fonts = run(QStringLiteral(PELLIX_PDFFONTS), {kNote});
    QVERIFY2(fonts.contains(QStringLiteral("DejaVuSerif-Italic")), qPrintable(fonts));
    QVERIFY2(!fonts.contains(QStringLiteral("Mono")), qPrintable(fonts));
    QVERIFY(noteSays(QStringLiteral("Ic = A · Yc · ηc / V [µA]")));
    QVERIFY(noteSays(QStringLiteral("Qi = min(max(Qi−1 + Hi mod 12 − C, 0), Qmax) [mAh]")));
}

// Measured on the printed pages: the header and footer rules bound the body, and the lowest
// ink above the footer rule shows how far down the page is filled.
void TestAppNote::noPageButTheLastLessThanAThirdFull()
{
    QTemporaryDir dir;
    run(QStringLiteral(PELLIX_PDFTOPPM),
        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"),
         QStringLiteral("-png"), kNote, dir.filePath(QStringLiteral("page"))});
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

QTEST_MAIN(TestAppNote)
#include "tst_appnote.moc"
