#include "chartimage.h"

#include "grid_search.h"
#include "resultcharts.h"
#include "scenario.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// What the toolkit's charts put in place of the end of a text that has no room.
bool isShortened(const QString &text)
{
    return text.endsWith(QLatin1String("...")) || text.endsWith(QChar(0x2026));
}

void setFont(QChart *chart, const QFont &font)
{
    chart->setTitleFont(font);
    for (QAbstractAxis *axis : chart->axes())
        axis->setLabelsFont(font);
}

// A widget that is not shown only records its new size; a chart view lays its chart out
// when it receives the resize event.
void deliverResizes(QWidget *widget)
{
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        QResizeEvent event(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &event);
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
    }
    for (QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        deliverResizes(child);
}

// The charts of one request, built and laid out at its size on an unseen canvas.
class Sheet
{
public:
    explicit Sheet(const ChartImage::Request &request)
    {
        // The chart group's margins and spacing around the charts, on white paper; a chart
        // alone fills the picture.
        canvas.setAutoFillBackground(true);
        QPalette palette = canvas.palette();
        palette.setColor(QPalette::Window, Qt::white);
        canvas.setPalette(palette);
        if (request.font)
            canvas.setFont(*request.font);
        auto *outer = new QVBoxLayout(&canvas);
        const bool all = request.charts == ChartImage::Charts::All;
        outer->setSpacing(6);
        const int margin = all || request.caption ? 11 : 0;
        outer->setContentsMargins(margin, margin, margin, margin);
        auto *chartArea = new QVBoxLayout;
        chartArea->setSpacing(6);
        outer->addLayout(chartArea, 1);

        charts.build(chartArea);
        charts.refresh(request.result, request.inputs);
        if (request.lineWidth > 0) {
            QPen pen = charts.trajectorySeries->pen();
            pen.setWidthF(request.lineWidth);
            charts.trajectorySeries->setPen(pen);
        }
        const std::pair<QChartView *, ChartImage::Charts> views[] = {
            {charts.trajectoryView, ChartImage::Charts::Trajectory},
            {charts.harvestView, ChartImage::Charts::Harvest},
            {charts.netView, ChartImage::Charts::Net}};
        for (const auto &view : views) {
            if (request.font)
                setFont(view.first->chart(), *request.font);
            if (all || view.second == request.charts)
                drawn.push_back(view.first);
            else
                view.first->hide();
        }

        if (request.caption) {
            auto *line = new QLabel(ChartImage::caption(request.inputs));
            line->setWordWrap(true);
            line->setAlignment(Qt::AlignCenter);
            outer->addWidget(line);
        }

        // Never shown: the widgets get their sizes as render() would give them, and the
        // charts lay out their titles and labels, before anything reads or paints them.
        canvas.resize(request.size);
        outer->activate();
        deliverResizes(&canvas);
        QCoreApplication::sendPostedEvents();
    }

    // The visible text items of every scene, each chart's in the scene's order.
    QStringList texts() const
    {
        QStringList all;
        for (const QChartView *view : drawn) {
            for (const QGraphicsItem *item : view->scene()->items(Qt::AscendingOrder)) {
                const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
                if (text && text->isVisible() && !text->toPlainText().isEmpty())
                    all << text->toPlainText();
            }
        }
        return all;
    }

    QStringList shortened() const
    {
        QStringList all = texts();
        all.erase(std::remove_if(all.begin(), all.end(),
                                 [](const QString &text) { return !isShortened(text); }),
                  all.end());
        return all;
    }

    QStringList titles() const
    {
        QStringList texts;
        for (const QChartView *view : drawn)
            texts << view->chart()->title();
        return texts;
    }

    // Through a scaled painter rather than the image's pixel ratio, which the widgets'
    // rendering does not follow below 1.
    void render(QPainter &painter) { canvas.render(&painter); }

    QImage paint(qreal scale)
    {
        QImage image(canvas.size() * scale, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        canvas.render(&painter);
        return image;
    }

private:
    QWidget canvas;
    ResultCharts charts;
    std::vector<QChartView *> drawn;
};

QString number(const Scenario::NumberInput &input, double value)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(input.label))
        .arg(value, 0, 'f', input.range.decimals)
        .arg(QString::fromUtf8(input.unit));
}

} // namespace

namespace ChartImage {

Picture draw(const Request &request)
{
    Sheet sheet(request);
    Picture picture;
    picture.texts = sheet.texts();
    picture.shortened = sheet.shortened();
    picture.titles = sheet.titles();
    picture.image = sheet.paint(request.scale);
    return picture;
}

QStringList render(QPainter &painter, const Request &request)
{
    Sheet sheet(request);
    sheet.render(painter);
    return sheet.shortened();
}

QStringList shortenedLabels(const Request &request)
{
    return Sheet(request).shortened();
}

int fullLabelWidth(const Request &request, int maxWidth)
{
    Request trial = request;
    const std::optional<long> width =
        GridSearch::smallestIndex(request.size.width(), maxWidth, [&](long w) {
            trial.size.setWidth(int(w));
            return shortenedLabels(trial).isEmpty();
        });
    return width ? int(*width) : 0;
}

QString caption(const SimulationInputs &inputs)
{
    // The device's own inputs show where they are given, in place of what they replace.
    QStringList parts;
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs) {
        if (input == &Scenario::kConsumption && !inputs.load.empty())
            parts << QStringLiteral("Load average %1 %2")
                         .arg(EnergyBalance::applicationCurrent(inputs), 0, 'f',
                              input->range.decimals)
                         .arg(QString::fromUtf8(input->unit));
        else
            parts << number(*input, inputs.*input->field);
    }
    for (const Scenario::NumberInput *input : Scenario::kStorageInputs)
        if (!Scenario::isDefault(*input, inputs))
            parts << number(*input, inputs.*input->field);
    parts << QStringLiteral("%1 %2").arg(
        QString::fromUtf8(Scenario::kStartDate.label),
        (inputs.*Scenario::kStartDate.field).toString(Qt::ISODate));
    for (const Scenario::ChoiceInput *input : Scenario::kChoiceInputs) {
        const QString label = QString::fromUtf8(input->label);
        const QString *custom = nullptr;
        if (input == &Scenario::kProfile && !inputs.schedule.empty()) {
            parts << QString::fromUtf8(Scenario::kSchedule.label);
            continue;
        }
        if (input == &Scenario::kProfile && inputs.customProfile)
            custom = &inputs.customProfile->name;
        if (input == &Scenario::kTechnology && inputs.customTechnology)
            custom = &inputs.customTechnology->name;
        if (custom) {
            parts << QStringLiteral("%1 %2 (custom)").arg(label, *custom);
            continue;
        }
        const int id = inputs.*input->field;
        const Scenario::Choice *choice = Scenario::choiceById(*input, id);
        parts << QStringLiteral("%1 %2").arg(label, choice ? QString::fromUtf8(choice->label)
                                                           : QString::number(id));
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace ChartImage
