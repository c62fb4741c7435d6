#include "resultexport.h"

#include "feasibilitymapview.h"
#include "resultcharts.h"
#include "summary.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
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
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtCharts/QDateTimeAxis>

#include <memory>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ResultExport", text);
}

ResultExport::FileAsker &asker()
{
    static ResultExport::FileAsker instance;
    return instance;
}

QString &lastFolder()
{
    static QString folder;
    return folder;
}

QString suffixOfFilter(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

QString askWithDialog(QWidget *parent, const ResultExport::SaveRequest &request)
{
    QString folder = lastFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, request.caption, folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(suffixOfFilter(request.filters.value(0)));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString &filter) { dialog.setDefaultSuffix(suffixOfFilter(filter)); });
    dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Full precision for machines: the shortest text that reads back as the same double.
QString exact(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString monthsCsv(const char *header, const MonthlyValues &values)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString text = QLatin1String(header) + QLatin1Char('\n');
    for (std::size_t m = 0; m < values.size(); ++m)
        text += QLatin1String(names[m]) + QLatin1Char(',') + exact(values[m]) + QLatin1Char('\n');
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

double screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96;
}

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
        auto *area = new QVBoxLayout(&holder);
        area->setContentsMargins(0, 0, 0, 0);
        charts.build(area);
        charts.refresh(result, inputs);
        // A page is narrower than the window: a tick every six months keeps the dates
        // readable.
        const auto axes = charts.trajectorySeries->attachedAxes();
        for (QAbstractAxis *axis : axes)
            if (auto *dates = qobject_cast<QDateTimeAxis *>(axis))
                dates->setTickCount(7);
        holder.setAttribute(Qt::WA_DontShowOnScreen);
        holder.show();
    }

    // The chart's scene, not its view: a widget rendered to a printer becomes one large
    // bitmap, the scene keeps its lines and its text.
    void draw(QPainter &painter, QChartView *view, const QRectF &target)
    {
        for (QChartView *chart : {charts.trajectoryView, charts.harvestView, charts.netView})
            chart->setVisible(chart == view);
        holder.resize(target.size().toSize());
        holder.layout()->activate();
        view->scene()->render(&painter, target, view->sceneRect());
    }
};

// A number and its unit stay on one line.
QString keepUnitsOn(QString text)
{
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        text.replace(QLatin1Char(' ') + QString::fromUtf8(input->unit),
                     QChar(QChar::Nbsp) + QString::fromUtf8(input->unit));
    return text;
}

QString htmlRow(const QString &label, const QString &value)
{
    return QStringLiteral("<tr><td style=\"padding-right: 18px\">%1</td><td><b>%2</b></td></tr>")
        .arg(keepUnitsOn(label).toHtmlEscaped(), keepUnitsOn(value).toHtmlEscaped());
}

QString reportHtml(const SimulationInputs &in, const Endurance::Verdict &verdict,
                   const SizingFigures &figures)
{
    using namespace DesignFigures;
    QString html = QStringLiteral("<h2>%1</h2><p>%2</p>")
                       .arg(tr("Pellix Solar System Simulator: design report").toHtmlEscaped(),
                            tr("Made on %1.")
                                .arg(QLocale::c().toString(QDateTime::currentDateTime(),
                                                           QStringLiteral("yyyy-MM-dd HH:mm")))
                                .toHtmlEscaped());

    html += QStringLiteral("<h3>%1</h3><table>").arg(tr("Inputs").toHtmlEscaped());
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        html += htmlRow(QString::fromUtf8(input->label), valueText(*input, in.*input->field));
    html +=
        htmlRow(QString::fromUtf8(Scenario::kStartDate.label), in.startDate.toString(Qt::ISODate));
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs) {
        const Scenario::Choice *choice = Scenario::choiceById(*input, in.*input->field);
        html += htmlRow(QString::fromUtf8(input->description),
                        choice ? QString::fromUtf8(choice->label) : QString());
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h3>%1</h3><p>%2</p>")
                .arg(tr("Verdict").toHtmlEscaped(),
                     keepUnitsOn(verdictText(in, verdict)).toHtmlEscaped());

    html += QStringLiteral("<h3>%1</h3><table>").arg(tr("Sizing").toHtmlEscaped());
    html += htmlRow(
        tr("Smallest cell area that runs for ever at %1").arg(capacityText(in.batteryCapacity)),
        areaText(figures.smallestCellArea));
    html +=
        htmlRow(tr("Smallest battery capacity that runs for ever at %1").arg(areaText(in.cellArea)),
                capacityText(figures.smallestCapacity));
    html += htmlRow(tr("Energy-neutral area (the year's net is not negative)"),
                    areaText(figures.energyNeutralArea));
    html += htmlRow(tr("No-deficit area (no month in deficit)"), areaText(figures.noDeficitArea));
    html += QStringLiteral("</table>");
    return html;
}

} // namespace

namespace ResultExport {

void setFileAsker(FileAsker replacement)
{
    asker() = std::move(replacement);
}

QString askFileName(QWidget *parent, const SaveRequest &request)
{
    const QString path = asker() ? asker()(parent, request) : askWithDialog(parent, request);
    if (!path.isEmpty())
        lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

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

QString trajectoryCsv(const SimulationInputs &inputs, const SimulationResult &result)
{
    QString text = QStringLiteral("month,charge_mAh\n");
    for (int i = 0; i < int(kTrajectoryMonths); ++i)
        text += Summary::trajectoryMonth(inputs.startDate, i).toString(QStringLiteral("yyyy-MM")) +
                QLatin1Char(',') + exact(result.chargeTrajectory[std::size_t(i)]) +
                QLatin1Char('\n');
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

void copyCsv(const QString &csv)
{
    auto *data = new QMimeData;
    data->setText(csv);
    data->setData(QStringLiteral("text/csv"), csv.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

bool saveImage(const QString &path, const QSize &size, double pixelRatio, const QString &title,
               const std::function<void(QPainter &)> &draw, QString *error)
{
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    QByteArray bytes;
    if (suffix == "svg") {
        bytes = svgOf(size, title, draw);
    } else if (!suffix.isEmpty() && QImageWriter::supportedImageFormats().contains(suffix)) {
        QImage image((QSizeF(size) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(pixelRatio);
        image.fill(Qt::white);
        QPainter painter(&image);
        draw(painter);
        painter.end();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, suffix);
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

bool writeReport(const QString &path, const SimulationInputs &inputs, QString *error)
{
    const SimulationResult result = EnergyBalance::compute(inputs);
    const Endurance::Verdict verdict = Endurance::assess(inputs, result);
    const SizingFigures figures = SizingFigures::of(inputs);

    // The printer writes to a file of its own; the report replaces `path` once complete.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = scratch.errorString();
        return false;
    }
    const QString printed = scratch.filePath(QStringLiteral("report.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        printer.setPageSize(QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                                          ? QPageSize::Letter
                                          : QPageSize::A4));
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        printer.setDocName(tr("Pellix Solar System Simulator: design report"));
        printer.setCreator(QStringLiteral("Pellix Solar System Simulator"));

        QPainter painter;
        if (!painter.begin(&printer)) {
            *error = tr("The printing system cannot make a PDF file.");
            return false;
        }
        const double scale = printer.resolution() / kReportDpi;
        const QRectF page = printer.pageRect(QPrinter::DevicePixel);
        const double width = page.width() / scale;
        const double footer = 24;
        const double height = page.height() / scale - footer;

        // The text, laid out in the printer's own pixels so its points are true points.
        QTextDocument text;
        text.documentLayout()->setPaintDevice(&printer);
        text.setDocumentMargin(0);
        text.setHtml(reportHtml(inputs, verdict, figures));
        text.setTextWidth(page.width());

        ReportCharts charts(inputs, result);
        FeasibilityMapView map;
        map.setMap(Endurance::feasibilityMap(inputs, Endurance::mapRangesAround(inputs)),
                   inputs.cellArea, inputs.batteryCapacity);

        struct Block
        {
            double height;
            std::function<void(const QRectF &)> draw;
        };
        const std::vector<Block> blocks = {
            {text.size().height() / scale,
             [&](const QRectF &target) {
                 painter.save();
                 painter.translate(target.topLeft());
                 painter.scale(1 / scale, 1 / scale);
                 text.drawContents(&painter);
                 painter.restore();
             }},
            {380, [&](const QRectF &t) { charts.draw(painter, charts.charts.trajectoryView, t); }},
            {260, [&](const QRectF &t) { charts.draw(painter, charts.charts.harvestView, t); }},
            {260, [&](const QRectF &t) { charts.draw(painter, charts.charts.netView, t); }},
            {400, [&](const QRectF &t) { map.paintMap(painter, t.toRect()); }},
        };

        // Each block on the page where it first fits whole.
        std::vector<std::pair<int, double>> places;
        int pages = 1;
        double y = 0;
        for (const Block &block : blocks) {
            if (y > 0 && y + block.height > height) {
                ++pages;
                y = 0;
            }
            places.emplace_back(pages, y);
            y += block.height + kBlockGap;
        }

        painter.scale(scale, scale);
        QFont small = map.font();
        small.setPixelSize(11);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                printer.newPage();
            for (std::size_t i = 0; i < blocks.size(); ++i)
                if (places[i].first == p)
                    blocks[i].draw(QRectF(0, places[i].second, width, blocks[i].height));
            painter.setFont(small);
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(0, height, width, footer), Qt::AlignCenter,
                             tr("Pellix Solar System Simulator: design report, page %1 of %2")
                                 .arg(p)
                                 .arg(pages));
        }
        if (!painter.end()) {
            *error = tr("The printing system could not finish the PDF file.");
            return false;
        }
    }

    QFile file(printed);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    return writeFile(path, file.readAll(), error);
}

} // namespace ResultExport
