/*
 * Turns one simulation result into things to keep outside the program: CSV text, chart pictures as
 * SVG or raster files, and a paged PDF report. A caller gets a path from askFileName() and hands
 * it to saveImage() or writeReport(), which make the complete file contents in memory before
 * writeFile() touches the path. For the report, the inputs and verdicts become HTML documents,
 * charts are laid out in a hidden widget, and both are cut into blocks that are spread over pages
 * before anything is painted. Failures come back as false or empty bytes with the reason in
 * *error, so that pointer must not be null. The shared state is the replaceable file asker and the
 * folder of the last chosen path. Charts and the map are widgets, so a running GUI application is
 * needed.
 */
#include "resultexport.h"

#include "designreport.h"
#include "feasibilitymapview.h"
#include "hourly_days.h"
#include "hourlycharts.h"
#include "resultcharts.h"
#include "schedule.h"
#include "summary.h"
#include "supercapacitor.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtCharts/QDateTimeAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Free functions have no class to name their translation context, so all texts here are looked up
// under the one context "ResultExport". A text without a translation comes back unchanged.
QString tr(const char *text)
{
    return QCoreApplication::translate("ResultExport", text);
}

// Empty until setFileAsker() fills it, and askFileName() takes empty to mean the real dialog. A
// static inside a function is made at its first use, so no other static's initialisation order
// matters.
ResultExport::FileAsker &asker()
{
    static ResultExport::FileAsker instance;
    return instance;
}

// Empty until a path has been chosen once, then kept while the program runs. askFileName() writes
// it and askWithDialog() reads it.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// Takes the first pattern of a name filter without its dot: "PNG image (*.png)" gives "png". A
// filter with no such pattern gives an empty string, which means no default suffix to the dialog.
QString suffixOfFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

// Returns an empty string when the dialog is cancelled, which callers must tell from a chosen
// path. The dialog is run by hand instead of through a static QFileDialog call because the default
// suffix has to change while it is open.
QString askWithDialog(QWidget *parent, const ResultExport::SaveRequest &request)
{
    // The first save of a run starts in the documents folder, later ones where the last file went.
    QString folder = lastFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, request.caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(suffixOfFilter(request.filters.value(0)));
    // A name typed without a suffix gets the one of the filter selected at that moment. Without
    // this connection, choosing the SVG filter and typing "chart" would still give the first
    // filter's suffix.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOfFilter(filter)); });
    dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

using DesignFigures::exactText;

// Writes a header line and one "month,value" line per element, such as "Jan,12.5". The month names
// are fixed English and not passed through tr(), so the text reads the same in any language.
// MonthlyValues may hold no more than the twelve names listed.
QString monthsCsv(const char *header, const MonthlyValues &values)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString text = QLatin1String(header) + QLatin1Char('\n');
    for (std::size_t m = 0; m < values.size(); ++m)
        text +=
            QLatin1String(names[m]) + QLatin1Char(',') + exactText(values[m]) + QLatin1Char('\n');
    return text;
}

// QSaveFile writes to a temporary file and puts it in place of the target at commit(), so a
// failure part way leaves an existing file as it was. The conditions stop at the first failing
// step, and errorString() then tells about that step.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// Without a screen the usual 96 dots per inch stands in, so drawing does not depend on one being
// attached.
double screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96;
}

// Runs draw on a painter that records SVG into memory. View box and size are equal, so one drawing
// unit is one pixel of size. The painter must end before the bytes are returned, because the
// generator completes the document only then.
QByteArray svgOf(const QSize &size, const QString &title,
                 const std::function<void(QPainter &)> &draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(), size));
    // Fonts in points come out at the size the screen shows them.
    svg.setResolution(qRound(screenDpi()));
    svg.setTitle(title);
    svg.setDescription(tr("Drawn by the Pellix Solar System Simulator"));
    QPainter painter(&svg);
    draw(painter);
    painter.end();
    return bytes;
}

// The report's picture blocks are laid out in pixels of 1/96 inch.
constexpr double kReportDpi = 96;
// The space between two blocks on a page, in the same 1/96 inch units: 14 is about 3.7 mm.
constexpr double kBlockGap = 14;

// The three charts as the window draws them, off screen: the holder is shown without
// reaching the screen, so that it lays out the one chart to draw alone at the size it is
// drawn, as the window would.
struct ReportCharts
{
    QWidget holder;
    ResultCharts charts;

    ReportCharts(const SimulationInputs &inputs, const SimulationResult &result)
    {
        // The holder owns this layout and, through it, the chart views, so the pointers in charts
        // stay valid as long as the holder lives.
        auto *area = new QVBoxLayout(&holder);
        area->setContentsMargins(0, 0, 0, 0);
        charts.build(area);
        charts.refresh(result, inputs);
        // A page is narrower than the window: a tick every six months keeps the dates
        // readable.
        const auto axes = charts.trajectorySeries->attachedAxes();
        // The attached axes include the value axis as well, and the cast picks out the one with
        // dates. Seven ticks, both ends counted, make six intervals, and 36 months over six gives
        // the six months.
        for (QAbstractAxis *axis : axes)
            if (auto *dates = qobject_cast<QDateTimeAxis *>(axis))
                dates->setTickCount(7);
        // Has to be set before show(), or the holder would appear on the screen for a moment.
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        holder.show();
    }

    // The chart's scene, not its view: a widget rendered to a printer becomes one large
    // bitmap, the scene keeps its lines and its text. Where the target is too small for the
    // labels at the chart's fonts, the chart is laid out larger, in the target's proportions,
    // and drawn scaled down into it, so that no label is shortened.
    void draw(QPainter &painter, QChartView *view, const QRectF &target)
    {
        // A hidden widget takes no room in a layout, so the one chart left visible gets the whole
        // holder.
        for (QChartView *chart : {charts.trajectoryView, charts.harvestView, charts.netView})
            chart->setVisible(chart == view);
        const QSizeF size = target.size();
        const QSize needs = ResultCharts::sizeForLabels(view);
        // The larger of the two shortages decides, and 1 is the floor. A target of 400 by 200 with
        // needs of 500 by 220 gives 1.25 and 1.1, so the holder becomes 500 by 250 and the picture
        // is scaled down by 1.25.
        qreal grow = std::max({1.0, needs.width() / size.width(), needs.height() / size.height()});
        for (;;) {
            holder.resize((size * grow).toSize());
            holder.layout()->activate();
            // Resizing leaves layout work waiting in the event queue. It is carried out here so
            // that shortensALabel() and render() see the chart at its new size and not at the one
            // before.
            QCoreApplication::sendPostedEvents();
            // The rule of sizeForLabels() is the window's; where it falls short, a little
            // larger until the chart shows every label whole.
            if (!shortensALabel(view) || grow > 3)
                break;
            // Growing in steps of five percent keeps the labels as large as the target allows. The
            // limit of 3 in the condition above ends the loop even if some label stays shortened.
            grow *= 1.05;
        }
        // Source and target have the same proportions apart from rounding to whole pixels, so the
        // chart fills the target undistorted.
        view->scene()->render(&painter, target, view->sceneRect());
    }

    // Judges by the text itself: a visible text item ending in three dots or in the single
    // ellipsis character counts as shortened. A title that ended in dots by its own wording would
    // therefore count too and make draw() enlarge the chart up to its limit.
    static bool shortensALabel(const QChartView *view)
    {
        const auto items = view->scene()->items();
        return std::any_of(items.begin(), items.end(), [](const QGraphicsItem *item) {
            const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
            if (!text || !text->isVisible())
                return false;
            const QString shown = text->toPlainText();
            return shown.endsWith(QLatin1String("...")) || shown.endsWith(QChar(0x2026));
        });
    }
};

// A number and its unit stay on one line.
QString keepUnitsOn(QString text)
{
    // The units come from the table of number inputs, so a unit that is not in that table keeps
    // its ordinary space.
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        text.replace(QLatin1Char(' ') + QString::fromUtf8(input->unit),
                     QChar(QChar::Nbsp) + QString::fromUtf8(input->unit));
    return text;
}

// Both arguments are plain text and are escaped here, so markup passed in would show as written.
// The two values are filled in together by one arg() call, which leaves a "%2" inside a label
// alone.
QString htmlRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td style=\"padding-right: 18px\">%1</td><td><b>%2</b></td></tr>")
        .arg(keepUnitsOn(label).toHtmlEscaped(), keepUnitsOn(value).toHtmlEscaped());
}

// The hours of a profile of the device's own, a row per category and a column per month.
QString profileHtml(const CustomProfile &profile)
{
    // The order is that of the second index of profile.hours, so the two must change together.
    static const char *const categories[] = {"Low", "Normal", "Good", "Sunny"};
    const QLocale english(QLocale::English, QLocale::AnyCountry);
    QString html =
        QStringLiteral("<p>%1</p><table cellpadding=\"1\"><tr><td></td>")
            .arg(tr("Hours per month of %1, by illumination:").arg(profile.name).toHtmlEscaped());
    // QLocale counts months from 1, while the hours below are indexed from 0. Both loops run
    // January first, which keeps headings and columns aligned.
    for (int m = 1; m <= 12; ++m)
        html += QStringLiteral("<td align=\"right\">%1</td>")
                    .arg(english.standaloneMonthName(m, QLocale::ShortFormat));
    html += QStringLiteral("</tr>");
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        html += QStringLiteral("<tr><td style=\"padding-right: 8px; white-space: nowrap\">%1</td>")
                    .arg(tr(categories[c]).toHtmlEscaped());
        // The hours are stored month first, so the fixed category c makes a row across the months.
        // Four significant digits without trailing zeros: 62.5 stays 62.5 and 123.456 becomes
        // 123.5.
        for (std::size_t m = 0; m < kMonthCount; ++m)
            html += QStringLiteral("<td align=\"right\" style=\"padding-left: 6px\">%1</td>")
                        .arg(QString::number(profile.hours[m][c], 'g', 4));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// The eight inputs of the form, then every input of the device's own that is given; a
// load's states and a custom profile or cell show in place of what they replace. A
// supercapacitor comes first, with how the battery rows below stand for it by the month.
QString inputsHtml(const SimulationInputs &in)
{
    using namespace DesignFigures;
    QString html = QStringLiteral("<table>");
    // Each table entry carries a pointer to the member of SimulationInputs it describes, so label,
    // unit and value come from the same entry.
    auto addNumber = [&](const Scenario::NumberInput &input) {
        html += htmlRow(QString::fromUtf8(input.label), valueText(input, in.*input.field));
    };
    // The leakage current is left out of these rows, and the restart voltage shows only when it
    // differs from its default; the other supercapacitor inputs are listed whatever their value.
    if (in.storageKind == kSupercapacitorStorage) {
        html += htmlRow(QString::fromUtf8(Scenario::kStorageKind.label), storageText(in));
        for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
            if (input != &Scenario::kLeakageCurrent &&
                (input != &Scenario::kRestartVoltage || !Scenario::isDefault(*input, in)))
                addNumber(*input);
    }
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs) {
        QString value = valueText(*input, in.*input->field);
        // The consumption stays visible with a note beside it, because a given load takes its
        // place in the calculation and a bare number would mislead.
        if (input == &Scenario::kConsumption && !in.load.empty())
            value = tr("%1, replaced by the load").arg(value);
        html += htmlRow(QString::fromUtf8(input->label), value);
    }
    html +=
        htmlRow(QString::fromUtf8(Scenario::kStartDate.label), in.startDate.toString(Qt::ISODate));
    // A stored id that matches no choice gives an empty value and not a null access. A schedule is
    // tested before a custom profile, so with both given the row names the schedule; the profile's
    // table further down follows the same precedence.
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs) {
        const Scenario::Choice *choice = Scenario::choiceById(*input, in.*input->field);
        QString value = choice ? QString::fromUtf8(choice->label) : QString();
        if (input == &Scenario::kProfile && !in.schedule.empty())
            value = QString::fromUtf8(Scenario::kSchedule.label);
        else if (input == &Scenario::kProfile && in.customProfile)
            value = tr("%1 (custom)").arg(in.customProfile->name);
        if (input == &Scenario::kTechnology && in.customTechnology)
            value = tr("%1 (custom: %2)")
                        .arg(in.customTechnology->name, yieldsText(in.customTechnology->yields));
        html += htmlRow(QString::fromUtf8(input->description), value);
    }
    // These inputs appear only when they differ from their defaults, so a plain design keeps a
    // short table.
    for (const auto &inputs : {Scenario::kStorageInputs, Scenario::kThresholdInputs})
        for (const Scenario::NumberInput *input : inputs)
            if (!Scenario::isDefault(*input, in))
                addNumber(*input);
    // One row per rule, with the label on the first alone so that the rest read as its
    // continuation. The load states below are laid out the same way, and an empty list adds no
    // row.
    for (std::size_t i = 0; i < in.schedule.size(); ++i) {
        const ScheduleRule &rule = in.schedule[i];
        html += htmlRow(i == 0 ? QString::fromUtf8(Scenario::kSchedule.label) : QString(),
                        tr("%1, %2 to %3: %4 lx")
                            .arg(Schedule::daysText(rule.days), Schedule::timeText(rule.from),
                                 Schedule::timeText(rule.to), Scenario::plainNumber(rule.lux)));
    }
    for (std::size_t i = 0; i < in.load.size(); ++i)
        html += htmlRow(i == 0 ? tr("Load") : QString(), loadStateText(in.load[i]));
    if (!in.load.empty())
        html += htmlRow(tr("Load's average current"),
                        twoDecimals(EnergyBalance::applicationCurrent(in)) + QStringLiteral(" µA"));
    html += QStringLiteral("</table>");
    // Comes after the closing tag because profileHtml() brings a paragraph and a table of its own.
    if (in.customProfile && in.schedule.empty())
        html += profileHtml(*in.customProfile);
    return html;
}

// Builds the first part of the report: time of making, inputs, verdict and sizing. The time is
// written with the C locale, so its digits and order do not vary with the user's settings.
QString reportHtml(const DesignAssessment &assessment)
{
    const SimulationInputs &in = assessment.inputs;
    QString html = QStringLiteral("<h2>%1</h2><p>%2</p>")
                       .arg(tr("Pellix Solar System Simulator: design report").toHtmlEscaped(),
                            tr("Made on %1.")
                                .arg(QLocale::c().toString(QDateTime::currentDateTime(),
                                                           QStringLiteral("yyyy-MM-dd HH:mm")))
                                .toHtmlEscaped());

    html += QStringLiteral("<h3>%1</h3>").arg(tr("Inputs").toHtmlEscaped()) + inputsHtml(in);

    // The verdict and the sizing figures as the report words them.
    const DesignReport report = designReport(assessment);
    // The row and section pointers are used unchecked, so designReport() has to provide these keys
    // for any assessment; renaming one there must be matched here.
    const QString verdict = report.row(QStringLiteral("verdict"), QStringLiteral("text"))->text;
    html += QStringLiteral("<h3>%1</h3><p>%2</p>")
                .arg(report.section(QStringLiteral("verdict"))->title.toHtmlEscaped(),
                     keepUnitsOn(verdict).toHtmlEscaped());

    const ReportSection &sizing = *report.section(QStringLiteral("sizing"));
    html += QStringLiteral("<h3>%1</h3><table>").arg(sizing.title.toHtmlEscaped());
    for (const ReportRow &row : sizing.rows)
        html += htmlRow(row.label, row.text);
    html += QStringLiteral("</table>");
    return html;
}

// The hour-by-hour section: what the model does, the verdict, the answers of the 36 months
// and of the repeating period, and the margins at both resolutions.
QString hourlyHtml(const DesignAssessment &assessment)
{
    using namespace DesignFigures;
    // The assessment must hold an hourly part, even one that is only a refusal. reportPdf() sees
    // to that by assessing anew when the answer is absent.
    const HourlyAssessment &hourly = *assessment.hourly;
    // How the days are lit, and after how long the light repeats, for the light the design has.
    const Hourly::Light light = hourly.result ? hourly.result->light : Hourly::Light{};
    const QLatin1String source(light.source);
    const QString days =
        source == QLatin1String("schedule")
            ? tr("each week follows the schedule's rules, dark where no rule lights it")
        : source == QLatin1String("log")
            ? tr("the light log is replayed at its own resolution, each reading holding until "
                 "the next for at most an hour")
            : tr("each day holds the month's hours of every illumination in one lit period "
                 "centred on noon, the brightest in the middle");
    // Names the repeating period in the sentence below: a profile repeats by the year, any other
    // light after its own number of days, so 7 gives "period of the light (7 days)". One day is
    // worded apart to avoid a plural.
    const QString periodName = source == QLatin1String("profile") ? tr("year")
                               : light.periodDays == 1
                                   ? tr("period of the light (one day)")
                                   : tr("period of the light (%1 days)").arg(light.periodDays);
    QString html =
        QStringLiteral("<h3>%1</h3><p>%2</p>")
            .arg(tr("Hour by hour").toHtmlEscaped(),
                 tr("Beside the monthly balance, the design is followed through its days and "
                    "nights: every month has 30 days of 24 hours, and %1. Between two changes "
                    "of light the currents are constant, so the charge follows the exact "
                    "solution from change to change, stopping where it meets full, empty or "
                    "the reserve. The repeating period is the first %2 whose starting charge "
                    "recurs.")
                     .arg(days, periodName)
                     .toHtmlEscaped());
    // A refusal ends the section after its explanation. Everything past this point reads the
    // result and may rely on it being there.
    if (!hourly.result) {
        return html + QStringLiteral("<p>%1</p>")
                          .arg(tr("This design cannot be followed hour by hour: %1.")
                                   .arg(hourly.refusal)
                                   .toHtmlEscaped());
    }
    const Hourly::Result &result = *hourly.result;
    // The verdict, the ride-through and the margins as the report words them.
    const HourlyFacts facts{result, hourly.margins, {}};
    const DesignReport report = designReport(assessment, nullptr, &facts);
    html += QStringLiteral("<p>%1</p>")
                .arg(keepUnitsOn(
                         report.row(QStringLiteral("hourlyVerdict"), QStringLiteral("text"))->text)
                         .toHtmlEscaped());
    // Escapes its text like htmlRow(), so callers pass plain text. The cells do not wrap, which
    // keeps the figures of a column in line.
    const auto cell = [](const QString &text, const char *align) {
        return QStringLiteral("<td align=\"%1\" style=\"padding-right: 18px; white-space: "
                              "nowrap\">%2</td>")
            .arg(QLatin1String(align), keepUnitsOn(text).toHtmlEscaped());
    };
    html += QStringLiteral("<table><tr>") + cell(QString(), "left") +
            cell(tr("36 months"), "right") + cell(periodText(result), "right") +
            QStringLiteral("</tr>");
    // Both lists are built by the same function from the same supercapacitor value, so entry r
    // names the same figure in each. The table below relies on this: it takes its length and names
    // from the first list and indexes the second with r.
    const std::vector<Figure> run = hourlyAnswerFigures(result.run.answers, result.supercapacitor);
    const std::vector<Figure> period =
        hourlyAnswerFigures(result.period.answers, result.supercapacitor);
    for (std::size_t r = 0; r < run.size(); ++r)
        html += QStringLiteral("<tr>") + cell(run[r].name, "left") +
                QStringLiteral("<td align=\"right\" style=\"padding-right: 18px\"><b>%1</b></td>"
                               "<td align=\"right\"><b>%2</b></td></tr>")
                    .arg(keepUnitsOn(run[r].text).toHtmlEscaped(),
                         keepUnitsOn(period[r].text).toHtmlEscaped());
    html += QStringLiteral("</table><table>");
    // The same key finds the monthly and the hourly margin in their two sections. Both rows use
    // the monthly label, so they differ only in the words added for the resolution.
    for (const QString &key : {QStringLiteral("light"), QStringLiteral("load")}) {
        const ReportRow *byMonth = report.row(QStringLiteral("summary.margins"), key);
        const ReportRow *byHour = report.row(QStringLiteral("hourly.margins"), key);
        html += htmlRow(tr("%1, by the month").arg(byMonth->label), byMonth->text);
        html += htmlRow(tr("%1, hour by hour").arg(byMonth->label), byHour->text);
    }
    return html + QStringLiteral("</table>");
}

} // namespace

namespace ResultExport {

// Puts another way of asking in place of the dialog, for the whole program. Passing an empty
// function brings the dialog back.
void setFileAsker(FileAsker replacement)
{
    asker() = std::move(replacement);
}

// An empty return means that no name was chosen, and the remembered folder then stays as it was. A
// path from a replaced asker is remembered just like one from the dialog.
QString askFileName(QWidget *parent, const SaveRequest &request)
{
    const QString path = asker() ? asker()(parent, request) : askWithDialog(parent, request);
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

// The pattern in parentheses is more than wording: suffixOfFilter() reads the default suffix from
// it. A translation of this or the next two filters must keep it intact.
QString pngFilter()
{
    return tr("PNG image (*.png)");
}

QString svgFilter()
{
    return tr("SVG drawing (*.svg)");
}

QString pdfFilter()
{
    return tr("PDF document (*.pdf)");
}

// Unlike the two functions after it, this gives a row per month of the run, dated from the start
// date, so a calendar month comes back in each year. Row i holds element i of the trajectory.
QString trajectoryCsv(const SimulationInputs &inputs, const SimulationResult &result)
{
    QString text = QStringLiteral("month,charge_mAh\n");
    for (int i = 0; i < int(kTrajectoryMonths); ++i)
        text += DesignFigures::isoMonthText(inputs.startDate, i) + QLatin1Char(',') +
                exactText(result.chargeTrajectory[std::size_t(i)]) + QLatin1Char('\n');
    return text;
}

QString harvestCsv(const SimulationResult &result)
{
    return monthsCsv("month,harvest_mAh", result.monthlyHarvest);
}

QString netCsv(const SimulationResult &result)
{
    return monthsCsv("month,net_mAh", result.monthlyNet);
}

// Offers the same text twice, as plain text for editors and as text/csv for programs that ask for
// that type. The clipboard takes ownership of the data object, so it is not deleted here.
void copyCsv(const QString &csv)
{
    auto *data = new QMimeData;
    data->setText(csv);
    data->setData(QStringLiteral("text/csv"), csv.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

// The suffix of path alone chooses the format, in either case of letters: "Plot.PNG" is written as
// png. The callback draws in units of size for each format, so it need not know which one was
// chosen.
bool saveImage(const QString &path, const QSize &size, double pixelRatio, const QString &title,
               const std::function<void(QPainter &)> &draw, QString *error)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    QByteArray bytes;
    if (suffix == "svg") {
        bytes = svgOf(size, title, draw);
    } else if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix)) {
        // With a size of 800 by 500 and a ratio of 2 the image has 1600 by 1000 pixels, while the
        // ratio set on it lets draw go on using 800 by 500.
        QImage image((QSizeF(size) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::white);
        QPainter painter(&image);
        draw(painter);
        // The painter has to let go of the image before it is converted and written.
        painter.end();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, suffix);
        // The white fill has left no transparency to keep, so the alpha channel is dropped and the
        // file is opaque.
        if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
            *error = writer.errorString();
            return false;
        }
    } else {
        *error = tr("\"%1\" names no image format this program writes: end the name in .png "
                    "or .svg.")
                     .arg(QFileInfo(path).fileName());
        return false;
    }
    return writeFile(path, bytes, error);
}

// Returns the finished PDF, or empty bytes with *error set. All blocks are gathered first, then
// assigned to pages, then drawn, because the footers state the total number of pages and the
// pictures share the room their page has left.
QByteArray reportPdf(const DesignAssessment &assessment, QString *error)
{
    const SimulationInputs &inputs = assessment.inputs;
    // The window's map, whatever points the assessment's has.
    const Endurance::MapRanges window = Endurance::mapRangesAround(inputs);
    // The given map is reused when its grid has as many points each way as the window's. Only
    // these counts are compared; otherwise the map is computed again, which costs time but leaves
    // the assessment unchanged.
    const bool windowMap = assessment.map &&
                           int(assessment.map->cellAreas.size()) == window.cellArea.points &&
                           int(assessment.map->capacities.size()) == window.capacity.points;
    const Endurance::FeasibilityMap cells =
        windowMap ? *assessment.map : Endurance::feasibilityMap(inputs, window);

    // The printer writes to a file of its own, read back once complete.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = scratch.errorString();
        return {};
    }
    const QString printed = scratch.filePath(QStringLiteral("report.pdf"));
    {
        // Printer and painter live in this block alone, so the file is closed before it is read
        // back below. The painter is declared after the printer and so is destroyed before it,
        // also on an early return.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        // The default locale decides the paper: Letter where US measures are used, A4 elsewhere.
        printer.setPageSize(QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                                          ? QPageSize::Letter
                                          : QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        printer.setDocName(tr("Pellix Solar System Simulator: design report"));
        printer.setCreator(QStringLiteral("Pellix Solar System Simulator"));

        QPainter painter;
        if (!painter.begin(&printer)) {
            *error = tr("The printing system cannot make a PDF file.");
            return {};
        }
        // Printer pixels per report unit: 1200 dots per inch would give 12.5. On A4, the 15 mm
        // margins leave 180 by 267 mm, so width is about 680 units and height about 985 once the
        // footer's 24 are taken off.
        const double scale = printer.resolution() / kReportDpi;
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        const double width = page.width() / scale;
        const double footer = 24;
        const double height = page.height() / scale - footer;

        // The text, laid out in the printer's own pixels so its points are true points, in
        // pages of the room above the footer: a line or a table row that would cross a page's
        // end starts the next page instead.
        const QSizeF textPage(page.width(), height * scale);
        QTextDocument text;
        // The device is set before the HTML, so that fonts are measured at the printer's
        // resolution from the start.
        text.documentLayout()->setPaintDevice(&printer);
        text.setDocumentMargin(0);
        text.setHtml(reportHtml(assessment));
        text.setPageSize(textPage);

        // The hour-by-hour section, on a page of its own after the others.
        const DesignAssessment whole = assessment.hourly && assessment.hourly->answered()
                                           ? DesignAssessment()
                                           : assess(inputs, Assessment::reportScope());
        // A reference avoids copying a whole assessment. When it refers to the local one, that
        // object has to outlive all drawing below, since the hourly blocks read from it.
        const DesignAssessment &withHourly =
            assessment.hourly && assessment.hourly->answered() ? assessment : whole;
        QTextDocument hourlyText;
        hourlyText.documentLayout()->setPaintDevice(&printer);
        hourlyText.setDocumentMargin(0);
        hourlyText.setHtml(hourlyHtml(withHourly));
        hourlyText.setPageSize(textPage);
        const std::optional<Hourly::Result> &hourly = withHourly.hourly->result;

        // The blocks hold references to these charts and the map and draw them only in the last
        // loop, so both must stay in scope until then.
        ReportCharts charts(inputs, assessment.result);
        FeasibilityMapView map;
        map.setMap(cells, inputs.cellArea, inputs.batteryCapacity);

        // The text keeps its height; a picture takes at least its smallest, and the room a
        // page has left over is shared among its pictures up to their largest.
        struct Block
        {
            // Heights in report units of 1/96 inch. A text has both alike and so is not stretched.
            double smallest;
            double largest;
            std::function<void(const QRectF &)> draw;
            bool newPage = false;
        };
        std::vector<Block> blocks;
        // A text as its pages: each page of the document is a block of its own, the first on
        // a new page where `newPage` says, the others always; the last is as tall as its text.
        const auto addText = [&](QTextDocument &document, bool newPage) {
            // The bottom edge of the last paragraph, in printer pixels. Dividing it by the page
            // height tells how many pages the text really reaches.
            const double end =
                document.documentLayout()->blockBoundingRect(document.lastBlock()).bottom();
            // The tiny subtraction keeps a text that ends exactly at a page's end from gaining an
            // empty page through rounding. An end at 2.3 pages gives 3, the last block being 0.3
            // of a page high, and an empty document still gives one.
            const int count = std::max(1, int(std::ceil(end / textPage.height() - 1e-9)));
            for (int k = 0; k < count; ++k) {
                const double top = k * textPage.height();
                const double h = (k + 1 < count ? textPage.height() : end - top) / scale;
                // top is copied because it ends with this turn of the loop, long before the block
                // is drawn.
                blocks.push_back({h, h,
                                  [&, top](const QRectF &target) {
                                      painter.save();
                                      painter.translate(target.topLeft());
                                      // The painter is already scaled to report units when this
                                      // runs. The inverse scale returns to the printer pixels the
                                      // document was laid out in, and the shift by top then brings
                                      // page k to the target's corner.
                                      painter.scale(1 / scale, 1 / scale);
                                      painter.translate(0, -top);
                                      document.drawContents(&painter,
                                                            QRectF(QPointF(0, top), textPage));
                                      painter.restore();
                                  },
                                  newPage || k > 0});
            }
        };
        // The order of these calls is the order on paper.
        addText(text, false);
        blocks.push_back({240, 480, [&](const QRectF &t) {
                              charts.draw(painter, charts.charts.trajectoryView, t);
                          }});
        blocks.push_back({200, 340, [&](const QRectF &t) {
                              charts.draw(painter, charts.charts.harvestView, t);
                          }});
        blocks.push_back(
            {200, 340, [&](const QRectF &t) { charts.draw(painter, charts.charts.netView, t); }});
        blocks.push_back({340, 560, [&](const QRectF &t) { map.paintMap(painter, t.toRect()); }});
        addText(hourlyText, true);
        if (hourly) {
            // The week is looked up once and handed to both charts, so they agree on it.
            const int worst = HourlyDays::worstWeek(hourly->run);
            for (HourlyCharts::Which which :
                 {HourlyCharts::Which::Week, HourlyCharts::Which::Daily})
                blocks.push_back({220, 300, [&, which, worst](const QRectF &t) {
                                      painter.save();
                                      painter.translate(t.topLeft());
                                      HourlyCharts::render(painter, t.size(), which, inputs,
                                                           *hourly, worst);
                                      painter.restore();
                                  }});
        }

        // Each block on the page where it first fits whole at its smallest.
        std::vector<std::vector<std::size_t>> pages(1);
        double y = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            // The test on y keeps a block higher than a page from leaving an empty page before it.
            // From an empty page 985 high, the three charts take 240, 200 and 200 with a gap of 14
            // after each, so y is 682; the map's 340 would end at 1022 and moves to the next page.
            if (y > 0 && (blocks[i].newPage || y + blocks[i].smallest > height)) {
                pages.emplace_back();
                y = 0;
            }
            pages.back().push_back(i);
            y += blocks[i].smallest + kBlockGap;
        }

        // From here on the blocks and footers are drawn in 1/96 inch, whatever the printer's
        // resolution.
        painter.scale(scale, scale);
        QFont small = map.font();
        // A size in pixels follows the painter's scale, so 11 here means 11/96 inch on paper.
        small.setPixelSize(11);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            // Starting the painter has already opened the first page.
            if (p > 0)
                printer.newPage();
            // One gap is added beforehand because each block subtracts one, though none is needed
            // after the last. For the three charts alone on a page of 985 this leaves 999 less
            // 682, or 317.
            double spare = height + kBlockGap;
            double growth = 0;
            for (std::size_t i : pages[p]) {
                spare -= blocks[i].smallest + kBlockGap;
                growth += blocks[i].largest - blocks[i].smallest;
            }
            // The fraction of its possible growth that each picture gets. With 317 spare and a
            // growth of 240 + 140 + 140 = 520 it is about 0.61, so the trajectory becomes 386 high
            // and the bars 285 each, filling the page. A page of text alone has no growth, and an
            // overfull one is held at 0.
            const double share = growth > 0 ? std::min(1.0, std::max(0.0, spare) / growth) : 0;
            double top = 0;
            for (std::size_t i : pages[p]) {
                const Block &block = blocks[i];
                const double h = block.smallest + share * (block.largest - block.smallest);
                block.draw(QRectF(0, top, width, h));
                top += h + kBlockGap;
            }
            painter.setFont(small);
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(0, height, width, footer), Qt::AlignCenter,
                             tr("Pellix Solar System Simulator: design report, page %1 of %2")
                                 .arg(p + 1)
                                 .arg(pages.size()));
        }
        // Ending the painter completes the PDF, so a failure in writing it can show up only here.
        if (!painter.end()) {
            *error = tr("The printing system could not finish the PDF file.");
            return {};
        }
    }

    QFile file(printed);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    // The bytes are in memory before scratch goes out of scope and removes the folder with the
    // file.
    return file.readAll();
}

// Empty bytes mean that reportPdf() failed and has set *error. The second step is then skipped, so
// an existing file at path is not replaced by an empty one.
bool writeReport(const QString &path, const DesignAssessment &assessment, QString *error)
{
    const QByteArray bytes = reportPdf(assessment, error);
    return !bytes.isEmpty() && writeFile(path, bytes, error);
}

} // namespace ResultExport
