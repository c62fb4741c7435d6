// The generated application note: a valid A4 PDF of several pages whose tables print
// the model's reference values and whose worked example is what the model computes from
// the main window's default inputs.

#include "chartprobe.h"
#include "energy_balance.h"

#include <QtTest>

#include <QProcess>
#include <QRegularExpression>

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
    const Widget window;
    return ChartProbe::formInputs(window);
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

    const struct
    {
        const char *button;
        int id;
    } technologies[] = {{"Gallium Arsenide", ReferenceData::kGalliumArsenideId},
                        {"Amorphous Silicon", ReferenceData::kAmorphousSiliconId},
                        {"Monocrystaline Silicon", ReferenceData::kMonocrystallineSiliconId}};
    for (const auto &t : technologies) {
        QStringList cells;
        for (double y : ReferenceData::technologyYields(t.id))
            cells << number(y);
        QTest::addRow("yields of %s", t.button)
            << QStringLiteral("Power at the maximum power point")
            << row(QString::fromUtf8(t.button), cells);
    }

    QStringList efficiency;
    for (double e : ReferenceData::converterEfficiency())
        efficiency << number(e);
    QTest::newRow("converter efficiency")
        << QStringLiteral("Efficiency of the Pellix chip") << row("Efficiency", efficiency);

    const struct
    {
        const char *button;
        int id;
    } profiles[] = {{"Outdoor", ReferenceData::kOutdoorId},
                    {"Indoor", ReferenceData::kIndoorId},
                    {"Indoor Office", ReferenceData::kIndoorOfficeId},
                    {"Indoor Home", ReferenceData::kIndoorHomeId}};
    for (const auto &p : profiles) {
        const TableView<CategoryValues> hours = ReferenceData::profileHours(p.id);
        for (std::size_t m = 0; m < kMonthCount; ++m) {
            QStringList cells;
            for (double h : hours[m])
                cells << number(h);
            QTest::addRow("%s, %s", p.button, kMonths[m])
                << QStringLiteral("Profile \"%1\"").arg(QString::fromUtf8(p.button))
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

QTEST_MAIN(TestAppNote)
#include "tst_appnote.moc"
