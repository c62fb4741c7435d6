#include "hourlycharts.h"

#include "hourly_days.h"

#include <QLocale>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

using DesignFigures::exactText;

QLocale chartLocale()
{
    return QLocale(QLocale::English, QLocale::AnyCountry);
}

QChartView *makeView(const QString &title)
{
    auto *view = new QChartView;
    view->setFocusPolicy(Qt::NoFocus);
    view->setRenderHint(QPainter::Antialiasing);
    QChart *chart = view->chart();
    chart->setTitle(title);
    chart->setLocale(chartLocale());
    chart->legend()->setAlignment(Qt::AlignBottom);
    // The theme's background is a gradient from white to white: filled as one colour, the
    // same pixels cost a fraction of a repaint.
    chart->setBackgroundBrush(Qt::white);
    return view;
}

QValueAxis *valueAxis(const QString &title)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelFormat(QStringLiteral("%g"));
    return axis;
}

void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// From 0 to a round number above `top`, with ticks at a round step; a top of 0 still shows a
// scale. At most three steps, four labels: a chart at its least height holds four whole,
// where Qt Charts would shorten a fifth and its neighbours to "...".
struct Scale
{
    static constexpr double kMostSteps = 3;
    double step = 1;
    double upper = 1;

    explicit Scale(double top)
    {
        if (!(top > 0) || !std::isfinite(top))
            top = 1;
        const double magnitude = std::pow(10.0, std::floor(std::log10(top / kMostSteps)));
        for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
            step = factor * magnitude;
            if (top / step <= kMostSteps)
                break;
        }
        upper = std::ceil(top / step - 1e-9) * step;
    }

    bool shownBy(const QValueAxis *axis) const
    {
        return axis->tickType() == QValueAxis::TicksDynamic && axis->tickInterval() == step &&
               axis->min() == 0 && axis->max() == upper;
    }

    // A change of an axis lays the chart out again, so an axis that would stay as it is is
    // left alone.
    void showOn(QValueAxis *axis) const
    {
        if (axis->tickType() != QValueAxis::TicksDynamic) {
            axis->setTickType(QValueAxis::TicksDynamic);
            axis->setTickAnchor(0);
        }
        if (axis->tickInterval() != step)
            axis->setTickInterval(step);
        if (axis->min() != 0 || axis->max() != upper)
            axis->setRange(0, upper);
    }
};

// New points and axes for the series of one chart. Every change of an axis or of the plot
// area places each point of its series again, and outlines a line anew (most of a change's
// update for a thousand days): series whose axes move are emptied first, the chart laid out
// at its new axes, and the points given last, so that each is placed once.
class Refill
{
public:
    Refill(QChart *chart, bool axesMove) : chart(chart), axesMove(axesMove) {}
    Refill(const Refill &) = delete;
    Refill &operator=(const Refill &) = delete;

    void add(QXYSeries *series, QVector<QPointF> points)
    {
        if (axesMove && series->count() > 0)
            series->replace(QVector<QPointF>());
        fills.append({series, std::move(points)});
    }

    // After the axes are set. Laid out now, not when its posted request comes after the
    // scene has been drawn once with the old layout, the chart is drawn once per change.
    void finish()
    {
        chart->layout()->activate();
        for (auto &[series, points] : fills)
            series->replace(points);
    }

private:
    QChart *chart;
    bool axesMove;
    QVector<std::pair<QXYSeries *, QVector<QPointF>>> fills;
};

// The axes' lines and grid as the theme draws them, a hair wider than a pixel: the raster
// engine fills such a line as a thin polygon, a few spans per row, where it blends every
// pixel of an antialiased one-pixel line on its own (before, most of a repaint of these
// charts). The two differ by at most 2 of 255 in a pixel.
void fastLines(QChart *chart)
{
    const auto widen = [](QPen pen) {
        pen.setCosmetic(false);
        pen.setWidthF(1.01);
        return pen;
    };
    const auto axes = chart->axes();
    for (QAbstractAxis *axis : axes) {
        axis->setLinePen(widen(axis->linePen()));
        axis->setGridLinePen(widen(axis->gridLinePen()));
        axis->setMinorGridLinePen(widen(axis->minorGridLinePen()));
    }
}

// Noon of a day, so that no time zone moves it to another date.
qreal dayTime(const QDate &date)
{
    return qreal(QDateTime(date, QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch());
}

} // namespace

void HourlyCharts::render(QPainter &painter, const QSizeF &size, Which which,
                          const SimulationInputs &inputs, const Hourly::Result &result, int week)
{
    // The holder is shown without reaching the screen, so that it lays the chart out at the
    // size it is drawn at.
    QWidget holder;
    auto *area = new QVBoxLayout(&holder);
    area->setContentsMargins(0, 0, 0, 0);
    HourlyCharts charts;
    charts.build();
    // A page or a small image has less room for the labels than the tab.
    if (size.width() < 900) {
        charts.dayFormat = QStringLiteral("ddd d");
        qobject_cast<QDateTimeAxis *>(charts.dailyView->chart()->axes(Qt::Horizontal).value(0))
            ->setTickCount(5);
    }
    charts.weekView->chart()->setTitle(weekTitle(result.supercapacitor) + QStringLiteral("<br>") +
                                       weekName(inputs, result.run, week));
    QChartView *const views[] = {charts.weekView, charts.dailyView, charts.histogramView};
    QChartView *drawn = views[int(which)];
    area->addWidget(drawn);
    for (QChartView *view : views) {
        if (view != drawn) {
            view->setParent(&holder); // deleted with the holder, never shown
            view->hide();
        }
    }
    charts.refresh(inputs, result, week);
    holder.setAttribute(Qt::WA_DontShowOnScreen);
    holder.resize(size.toSize());
    holder.show();
    area->activate();
    drawn->scene()->render(&painter, QRectF(QPointF(), size), drawn->sceneRect());
}

QString HourlyCharts::weekName(const SimulationInputs &inputs, const Hourly::Run &run, int week)
{
    const HourlyDays::Dates dates = HourlyDays::weekDates(inputs, run, week);
    const QLocale english = chartLocale();
    const QString format = QStringLiteral("ddd yyyy-MM-dd");
    return QStringLiteral("Week %1 of %2: %3 to %4")
        .arg(week + 1)
        .arg(HourlyDays::weekCount(run))
        .arg(english.toString(dates.first, format), english.toString(dates.last, format));
}

QString HourlyCharts::weekTitle(bool voltage)
{
    return voltage ? QStringLiteral("Capacitor voltage hour by hour over a week (V)")
                   : QStringLiteral("Battery charge hour by hour over a week (mAh)");
}

QString HourlyCharts::dailyTitle(bool voltage)
{
    return voltage ? QStringLiteral("Lowest and highest voltage of each day (V)")
                   : QStringLiteral("Lowest and highest charge of each day (mAh)");
}

void HourlyCharts::showLevelsAs(bool shownAsVoltage)
{
    if (voltage == shownAsVoltage)
        return;
    voltage = shownAsVoltage;
    const QString unit = voltage ? QStringLiteral("V") : QStringLiteral("mAh");
    weekCharge->setName(voltage ? QStringLiteral("Voltage (V)") : QStringLiteral("Charge (mAh)"));
    for (QChartView *view : {weekView, dailyView})
        for (QAbstractAxis *axis : view->chart()->axes(Qt::Vertical))
            if (axis->alignment() == Qt::AlignLeft)
                axis->setTitleText(unit);
    // A title that names the week (a saved image's) is set by whoever drew it.
    if (weekView->chart()->title() == weekTitle(!voltage))
        weekView->chart()->setTitle(weekTitle(voltage));
    dailyView->chart()->setTitle(dailyTitle(voltage));
    for (QAbstractAxis *axis : histogramView->chart()->axes(Qt::Horizontal))
        axis->setTitleText(histogramAxisTitle(voltage));
}

QString HourlyCharts::histogramAxisTitle(bool voltage)
{
    // A supercapacitor's bins are tenths of the way from its minimum voltage to its maximum.
    return voltage ? QStringLiteral("voltage, % from minimum to maximum")
                   : QStringLiteral("charge, % of the capacity");
}

QString HourlyCharts::histogramTitle()
{
    return QStringLiteral("Time at each state of charge (%)");
}

QStringList HourlyCharts::binNames()
{
    QStringList names;
    for (int b = 0; b < Hourly::kHistogramBins; ++b)
        names << QStringLiteral("%1-%2").arg(b * 10).arg((b + 1) * 10);
    return names;
}

void HourlyCharts::build()
{
    weekView = makeView(weekTitle());
    QChart *week = weekView->chart();
    weekHarvest = new QLineSeries;
    weekLight = new QAreaSeries(weekHarvest);
    weekHarvest->setParent(weekLight); // an area series does not own its edges
    weekLight->setName(QStringLiteral("Harvest (µA, right)"));
    weekLight->setColor(QColor(255, 213, 79, 110));
    weekLight->setBorderColor(QColor(255, 179, 0, 160));
    weekCharge = new QLineSeries;
    weekCharge->setName(QStringLiteral("Charge (mAh)"));
    weekCharge->setColor(QColor(21, 101, 192));
    weekDays = new QCategoryAxis;
    weekDays->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    weekDays->setStartValue(0);
    auto *chargeAxis = valueAxis(QStringLiteral("mAh"));
    auto *harvestAxis = valueAxis(QStringLiteral("µA"));
    week->addAxis(weekDays, Qt::AlignBottom);
    week->addAxis(chargeAxis, Qt::AlignLeft);
    week->addAxis(harvestAxis, Qt::AlignRight);
    // The light first, so that the charge is drawn over it.
    attach(week, weekLight, weekDays, harvestAxis);
    attach(week, weekCharge, weekDays, chargeAxis);

    dailyView = makeView(dailyTitle());
    // A thousand days a line, a pixel or less apart: smoothing their edges costs more than
    // a change's whole update and shows nothing.
    dailyView->setRenderHint(QPainter::Antialiasing, false);
    QChart *daily = dailyView->chart();
    dailyLowest = new QLineSeries;
    dailyLowest->setName(QStringLiteral("Lowest"));
    dailyLowest->setColor(QColor(198, 40, 40));
    dailyHighest = new QLineSeries;
    dailyHighest->setName(QStringLiteral("Highest"));
    dailyHighest->setColor(QColor(46, 125, 50));
    auto *dates = new QDateTimeAxis;
    dates->setFormat(QStringLiteral("MMM-yyyy"));
    dates->setTickCount(7);
    auto *dailyAxis = valueAxis(QStringLiteral("mAh"));
    daily->addAxis(dates, Qt::AlignBottom);
    daily->addAxis(dailyAxis, Qt::AlignLeft);
    attach(daily, dailyLowest, dates, dailyAxis);
    attach(daily, dailyHighest, dates, dailyAxis);

    // A histogram over the charge in % of the capacity: each tenth a step of the height of
    // its time share, the two stretches over each other.
    histogramView = makeView(histogramTitle());
    QChart *histogram = histogramView->chart();
    auto *charge = valueAxis(histogramAxisTitle(false));
    charge->setRange(0, 100);
    // A label every fifth of the way and a grid line at every bin's edge: eleven labels do
    // not fit the chart's width beside the answers.
    charge->setTickCount(Hourly::kHistogramBins / 2 + 1);
    charge->setMinorTickCount(1);
    auto *share = valueAxis(QStringLiteral("%"));
    histogram->addAxis(charge, Qt::AlignBottom);
    histogram->addAxis(share, Qt::AlignLeft);
    const auto steps = [&](const QString &name, const QColor &colour) {
        auto *edge = new QLineSeries;
        auto *area = new QAreaSeries(edge);
        edge->setParent(area);
        area->setName(name);
        QColor fill = colour;
        fill.setAlpha(90);
        area->setColor(fill);
        area->setBorderColor(colour);
        attach(histogram, area, charge, share);
        return area;
    };
    histogramRun = steps(QStringLiteral("36 months"), QColor(33, 150, 243));
    histogramPeriod = steps(QStringLiteral("Repeating year"), QColor(67, 160, 71));
    for (QChart *chart : {week, daily, histogram})
        fastLines(chart);
}

void HourlyCharts::refresh(const SimulationInputs &inputs, const Hourly::Result &result, int week)
{
    showLevelsAs(result.supercapacitor);
    showWeek(inputs, result.run, week);

    const std::vector<HourlyDays::Range> ranges = HourlyDays::dailyRanges(result.run);
    const QDate zero = Hourly::dayZero(inputs);
    // A day's time costs a time-zone look-up; they change only with day 0 and the length.
    if (zero != daysFrom || dayTimes.size() != int(ranges.size())) {
        daysFrom = zero;
        dayTimes.clear();
        dayTimes.reserve(int(ranges.size()));
        for (std::size_t d = 0; d < ranges.size(); ++d)
            dayTimes.append(dayTime(zero.addDays(qint64(d))));
    }
    QVector<QPointF> lowest;
    QVector<QPointF> highest;
    lowest.reserve(int(ranges.size()));
    highest.reserve(int(ranges.size()));
    for (std::size_t d = 0; d < ranges.size(); ++d) {
        const qreal x = dayTimes[int(d)];
        lowest.append(QPointF(x, ranges[d].lowest));
        highest.append(QPointF(x, ranges[d].highest));
    }
    QChart *daily = dailyView->chart();
    auto *dates = qobject_cast<QDateTimeAxis *>(daily->axes(Qt::Horizontal).value(0));
    auto *levels = qobject_cast<QValueAxis *>(daily->axes(Qt::Vertical).value(0));
    const QDateTime first(zero, QTime(0, 0), Qt::LocalTime);
    const QDateTime last(zero.addDays(qint64(ranges.size())), QTime(0, 0), Qt::LocalTime);
    const bool newDates = dates->min() != first || dates->max() != last;
    const Scale levelScale(levelTop(inputs));
    Refill dailyFill(daily, newDates || !levelScale.shownBy(levels));
    dailyFill.add(dailyLowest, std::move(lowest));
    dailyFill.add(dailyHighest, std::move(highest));
    if (newDates)
        dates->setRange(first, last);
    levelScale.showOn(levels);
    dailyFill.finish();

    const auto steps = [](const std::array<double, Hourly::kHistogramBins> &bins) {
        QVector<QPointF> points;
        const double width = 100.0 / Hourly::kHistogramBins;
        for (int b = 0; b < int(bins.size()); ++b) {
            points.append(QPointF(b * width, bins[std::size_t(b)]));
            points.append(QPointF((b + 1) * width, bins[std::size_t(b)]));
        }
        return points;
    };
    double tallest = 0;
    for (double bin : result.run.answers.histogram)
        tallest = std::max(tallest, bin);
    for (double bin : result.period.answers.histogram)
        tallest = std::max(tallest, bin);
    QChart *histogram = histogramView->chart();
    auto *shares = qobject_cast<QValueAxis *>(histogram->axes(Qt::Vertical).value(0));
    const Scale shareScale(tallest);
    Refill histogramFill(histogram, !shareScale.shownBy(shares));
    histogramFill.add(histogramRun->upperSeries(), steps(result.run.answers.histogram));
    histogramFill.add(histogramPeriod->upperSeries(), steps(result.period.answers.histogram));
    histogramPeriod->setName(DesignFigures::periodText(result));
    shareScale.showOn(shares);
    histogramFill.finish();
}

// The top of the level axes: the capacity, or a supercapacitor's maximum voltage.
double HourlyCharts::levelTop(const SimulationInputs &inputs) const
{
    return voltage ? inputs.maximumVoltage : inputs.batteryCapacity;
}

void HourlyCharts::showWeek(const SimulationInputs &inputs, const Hourly::Run &run, int week)
{
    const std::vector<HourlyDays::Point> points = HourlyDays::weekPoints(run, week);
    const double begin = week * HourlyDays::kHoursPerWeek;
    QVector<QPointF> charge;
    QVector<QPointF> harvest;
    charge.reserve(int(points.size()));
    harvest.reserve(2 * int(points.size()));
    double mostHarvest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const HourlyDays::Point &p = points[i];
        charge.append(QPointF(p.time - begin, p.charge));
        // The harvest holds from one point to the next: a step.
        if (i + 1 < points.size()) {
            harvest.append(QPointF(p.time - begin, p.harvest));
            harvest.append(QPointF(points[i + 1].time - begin, p.harvest));
            mostHarvest = std::max(mostHarvest, p.harvest);
        }
    }

    const HourlyDays::Dates dates = HourlyDays::weekDates(inputs, run, week);
    const int days = int(dates.first.daysTo(dates.last)) + 1;
    const QLocale english = chartLocale();
    QStringList labels;
    for (int d = 0; d < days; ++d)
        labels << english.toString(dates.first.addDays(d), dayFormat);
    QChart *chart = weekView->chart();
    QValueAxis *levels = nullptr;
    QValueAxis *harvestAxis = nullptr;
    const auto vertical = chart->axes(Qt::Vertical);
    for (QAbstractAxis *axis : vertical) {
        if (axis->alignment() == Qt::AlignLeft)
            levels = qobject_cast<QValueAxis *>(axis);
        else
            harvestAxis = qobject_cast<QValueAxis *>(axis);
    }
    const Scale levelScale(levelTop(inputs));
    const Scale harvestScale(mostHarvest);
    const bool newLabels = weekDays->categoriesLabels() != labels;
    const bool newLength = weekDays->min() != 0 || weekDays->max() != days * Hourly::kHoursPerDay;
    Refill fill(chart, newLabels || newLength || !levelScale.shownBy(levels) ||
                           !harvestScale.shownBy(harvestAxis));
    fill.add(weekCharge, std::move(charge));
    fill.add(weekHarvest, std::move(harvest));

    // Every label set lays the chart out again; the same week keeps its labels.
    if (newLabels) {
        const QStringList old = weekDays->categoriesLabels();
        for (const QString &label : old)
            weekDays->remove(label);
        for (int d = 0; d < days; ++d)
            weekDays->append(labels[d], (d + 1) * Hourly::kHoursPerDay);
    }
    if (newLength)
        weekDays->setRange(0, days * Hourly::kHoursPerDay);
    levelScale.showOn(levels);
    harvestScale.showOn(harvestAxis);
    fill.finish();
}

QString HourlyCharts::weekCsv(const Hourly::Run &run, int week)
{
    QString text = QStringLiteral("time_h,charge_mAh,harvest_uA\n");
    for (const HourlyDays::Point &p : HourlyDays::weekPoints(run, week))
        text += exactText(p.time) + QLatin1Char(',') + exactText(p.charge) + QLatin1Char(',') +
                exactText(p.harvest) + QLatin1Char('\n');
    return text;
}

QString HourlyCharts::dailyCsv(const SimulationInputs &inputs, const Hourly::Run &run)
{
    QString text = QStringLiteral("date,lowest_mAh,highest_mAh\n");
    const QDate zero = Hourly::dayZero(inputs);
    const std::vector<HourlyDays::Range> ranges = HourlyDays::dailyRanges(run);
    for (std::size_t d = 0; d < ranges.size(); ++d)
        text += zero.addDays(qint64(d)).toString(Qt::ISODate) + QLatin1Char(',') +
                exactText(ranges[d].lowest) + QLatin1Char(',') + exactText(ranges[d].highest) +
                QLatin1Char('\n');
    return text;
}

QString HourlyCharts::histogramCsv(const Hourly::Result &result)
{
    QString text = QStringLiteral("bin,run_percent,period_percent\n");
    const QStringList names = binNames();
    for (int b = 0; b < Hourly::kHistogramBins; ++b)
        text += names[b] + QLatin1Char(',') +
                exactText(result.run.answers.histogram[std::size_t(b)]) + QLatin1Char(',') +
                exactText(result.period.answers.histogram[std::size_t(b)]) + QLatin1Char('\n');
    return text;
}
