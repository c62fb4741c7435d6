#include "resultcharts.h"

#include "chart_scale.h"

#include <QDateTime>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLocale>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// English whatever the desktop's language, so the time axis reads "Jan-2016".
QLocale chartLocale()
{
    return QLocale(QLocale::English, QLocale::AnyCountry);
}

QStringList monthCategories()
{
    return {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

QAbstractAxis *axisOf(QAbstractSeries *series, Qt::Orientation orientation)
{
    return series->chart()->axes(orientation, series).value(0);
}

// Writes twelve values into set: appended the first time, replaced in place afterwards,
// so the bars keep their identity and the set never grows past twelve. Each replace() lays
// the bars out again, so a value that stays the same is left alone.
void writeMonths(QBarSet *set, const MonthlyValues &values)
{
    const int count = set->count();
    for (int i = 0; i < int(values.size()); ++i) {
        if (count < 1)
            set->append(values[i]);
        else if (set->at(i) != values[i])
            set->replace(i, values[i]);
    }
}

QAbstractAxis *monthAxis(const QStringList &months)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(months);
    return axis;
}

// The steps every chart shares, in this order: a view with its own chart, the legend
// hidden, the series, a value axis on the left, the title; then horizontalAxis() makes the
// horizontal axis (and sets the chart's locale). Each axis is made once, as the one shown:
// the series' default axes would be built, laid out and thrown away.
// A chart is looked at, not typed into: the view takes no keyboard focus.
QChartView *makeChartView(QAbstractSeries *series, const QString &title,
                          const std::function<QAbstractAxis *(QChart *)> &horizontalAxis)
{
    auto *view = new QChartView;
    view->setFocusPolicy(Qt::NoFocus);
    QChart *chart = view->chart();
    chart->legend()->hide();
    chart->addSeries(series);
    auto *values = new QValueAxis;
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    chart->setTitle(title);
    QAbstractAxis *axis = horizontalAxis(chart);
    chart->addAxis(axis, Qt::AlignBottom);
    series->attachAxis(axis);
    return view;
}

// Label texts measured as Qt Charts measures a label: rich text with half a pixel of margin
// (a text without markup as plain text, which gives the same size without parsing it). The
// window measures the same labels when it fits itself and again when the screen or the
// design asks, so each text is measured once per font.
class LabelSizes
{
public:
    explicit LabelSizes(const QFont &font) : font(font), fontKey(font.key() + QLatin1Char('\n')) {}

    QSizeF of(const QString &label)
    {
        static QHash<QString, QSizeF> measured;
        const QString key = fontKey + label;
        const auto found = measured.constFind(key);
        if (found != measured.constEnd())
            return *found;
        if (measured.size() > 4096) // value labels differ by design; keep the table small
            measured.clear();
        if (!text) {
            text = std::make_unique<QTextDocument>();
            text->setDocumentMargin(0.5);
            text->setDefaultFont(font);
        }
        if (Qt::mightBeRichText(label))
            text->setHtml(label);
        else
            text->setPlainText(label);
        return *measured.insert(key, text->size());
    }

private:
    QFont font;
    QString fontKey;
    std::unique_ptr<QTextDocument> text;
};

QDateTime startOfYear(const QDate &date)
{
    return QDateTime(QDate(date.year(), 1, 1), QTime(0, 0), Qt::LocalTime);
}

} // namespace

void ResultCharts::build(QVBoxLayout *chartArea)
{
    trajectorySeries = new QLineSeries;
    harvestSeries = new QBarSeries;
    harvestSet = new QBarSet(QString());
    harvestSeries->append(harvestSet);
    netSeries = new QBarSeries;
    netSet = new QBarSet(QString());
    netSeries->append(netSet);

    trajectoryView = makeChartView(
        trajectorySeries, QStringLiteral("Battery charge over 3 years (mAh)"), [](QChart *chart) {
            auto *timeAxis = new QDateTimeAxis;
            chart->setLocale(chartLocale());
            timeAxis->setFormat(QStringLiteral("MMM-yyyy"));
            timeAxis->setTickCount(14);
            return timeAxis;
        });
    trajectoryView->setRenderHint(QPainter::Antialiasing);
    chartArea->addWidget(trajectoryView);

    QStringList months;
    harvestView =
        makeChartView(harvestSeries, QStringLiteral("Output capacity extracted by month (mAh)"),
                      [&months](QChart *chart) {
                          chart->setLocale(chartLocale());
                          months = monthCategories();
                          return monthAxis(months);
                      });
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(harvestView);

    netView = makeChartView(netSeries, QStringLiteral("Resulting capacity by month (mAh)"),
                            [&months](QChart *chart) {
                                chart->setLocale(chartLocale());
                                return monthAxis(months);
                            });
    barRow->addWidget(netView);
    chartArea->addLayout(barRow);
}

void ResultCharts::refresh(const SimulationResult &result, const SimulationInputs &inputs)
{
    writeMonths(harvestSet, result.monthlyHarvest);
    axisOf(harvestSeries, Qt::Vertical)
        ->setRange(0, ChartScale::harvestUpper(result.monthlyHarvest));

    writeMonths(netSet, result.monthlyNet);
    const int netBound = ChartScale::netBound(result.monthlyNet);
    axisOf(netSeries, Qt::Vertical)->setRange(-netBound, netBound);

    // Calendar months, not equal steps: every point stands on local midnight of the first
    // of its month, across daylight-saving changes too. The 36 points go in with one
    // replace(), the same points in the same order as clear() and 36 appends give, but with
    // one redraw of the line instead of one for each point.
    // The dates depend on the start year alone and cost a time-zone look-up each, so they
    // are worked out again only when the year or the number of points changes.
    const QDateTime start = startOfYear(inputs.startDate);
    const int pointCount = int(result.chargeTrajectory.size());
    if (start != monthsFrom || monthStarts.size() != pointCount) {
        monthsFrom = start;
        monthStarts.clear();
        monthStarts.reserve(pointCount);
        for (QDateTime t = start; monthStarts.size() < pointCount; t = t.addMonths(1))
            monthStarts.append(double(t.toMSecsSinceEpoch()));
    }
    QVector<QPointF> points;
    points.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i)
        points.append(QPointF(monthStarts[i], result.chargeTrajectory[std::size_t(i)]));
    trajectorySeries->replace(points);
    axisOf(trajectorySeries, Qt::Vertical)
        ->setRange(0, ChartScale::trajectoryUpper(inputs.batteryCapacity));
    axisOf(trajectorySeries, Qt::Horizontal)->setRange(start, start.addYears(3));
}

void ResultCharts::tighten(QChartView *view)
{
    // Below the plot there is room enough for the month labels already; the labels of the
    // value axis are sized against the chart's height less its bottom margins alone.
    QChart *chart = view->chart();
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(8, 6, 8, 0));
}

QSize ResultCharts::sizeForLabels(const QChartView *view)
{
    // Qt Charts divides an axis into equal slots, one per label position, and shortens a
    // label whose text is larger than its slot less 10 pixels of padding. With the chart's
    // default margins (20 pixels, in a layout of 9), the slots share the chart's width less
    // 30 pixels, or its height less 19 (found on Qt 5.15 and 6.4, at 7 to 16 points); other
    // margins add what they differ by, across on both sides and upwards at the bottom alone.
    // A pixel more is left for rounding: per slot across, where the width of the texts
    // varies, and once upwards, where their height does not.
    const auto needed = [](int count, qreal text, int margins, qreal rounding) {
        return count > 0 ? int(std::ceil(count * (text + 10) + margins + rounding)) : 0;
    };
    QSize size;

    const QChart *chart = view->chart();
    qreal left = 0, top = 0, right = 0, bottom = 0;
    chart->layout()->getContentsMargins(&left, &top, &right, &bottom);
    const QMargins margins = chart->margins();
    const int across = 30 - 58 + margins.left() + margins.right() + int(left + right);
    const int upwards = 19 - 29 + margins.bottom() + int(bottom);
    if (QAbstractAxis *axis = chart->axes(Qt::Horizontal).value(0)) {
        // A category axis has a slot per category and one at either end, a date axis one
        // per tick.
        QStringList labels;
        int count = 0;
        if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis)) {
            labels = categories->categories();
            count = labels.size() + 2;
        } else if (auto *dates = qobject_cast<QDateTimeAxis *>(axis)) {
            count = dates->tickCount();
            const qint64 first = dates->min().toMSecsSinceEpoch();
            const qint64 span = dates->max().toMSecsSinceEpoch() - first;
            for (int i = 0; i < count && count > 1; ++i)
                labels << chart->locale().toString(
                    QDateTime::fromMSecsSinceEpoch(first + span * i / (count - 1)),
                    dates->format());
        }
        qreal widest = 0;
        LabelSizes sizes(axis->labelsFont());
        for (const QString &label : qAsConst(labels))
            widest = std::max(widest, sizes.of(label).width());
        size.setWidth(needed(count, widest, across, count));
    }
    if (auto *values = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).value(0))) {
        const qreal height =
            LabelSizes(values->labelsFont()).of(QString::number(values->max())).height();
        size.setHeight(needed(values->tickCount(), height, upwards, 1));
    }
    return size;
}
