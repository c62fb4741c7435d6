// The Hour-by-hour tab driven as a user drives it: its answers against the model's
// hour-by-hour run for the design the window holds, the week chart and its slider, the daily
// range against a plain fine-step reference, a design that cannot be followed hour by hour,
// and that a change of an input never leaves an old answer in sight.

#include "chartprobe.h"
#include "default_inputs.h"
#include "designdocument.h"
#include "designfigures.h"
#include "fine_steps.h"
#include "hourlytab.h"
#include "light_log.h"
#include "resultcharts.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <memory>

using namespace ChartProbe;

namespace {

// What a row of the table changes: device inputs beside the form's, given through the
// document as the Device tab gives them.
struct Design
{
    double area = 1.6;
    double capacity = 220;
    double initialCharge = 120;
    double selfDischarge = -1; // < 0: as it is
    double reserve = -1;
    QByteArray lightLog = QByteArray(); // replayed in place of the profile; empty: the profile
};

void apply(Widget &window, const Design &design)
{
    spinBox(window, "BattCapacity")->setValue(design.capacity);
    spinBox(window, "ChargeInit")->setValue(design.initialCharge);
    spinBox(window, "CellSize")->setValue(design.area);
    SimulationInputs next = window.document().inputs();
    if (design.selfDischarge >= 0)
        next.selfDischarge = design.selfDischarge;
    if (design.reserve >= 0)
        next.reserve = design.reserve;
    if (!design.lightLog.isEmpty()) {
        const LightLogResult read = LightLog::read(design.lightLog, QStringLiteral("log"));
        QVERIFY2(read.profile, qPrintable(read.error));
        next.customProfile = LightLog::customProfile(*read.profile);
    }
    if (!DesignDocument::same(next, window.document().inputs()))
        window.document().change(next, QStringLiteral("Change the device"));
}

QStringList column(const QTableWidget *table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return texts;
}

// The answers as the tab must word them, from the model's words for each figure.
QStringList expectedColumn(const Hourly::Answers &a)
{
    QStringList texts;
    for (const DesignFigures::Figure &figure : DesignFigures::hourlyAnswerFigures(a))
        texts << figure.text;
    return texts;
}

double lowestOf(const QLineSeries *series)
{
    double lowest = qInf();
    const auto points = series->points();
    for (const QPointF &p : points)
        lowest = std::min(lowest, p.y());
    return lowest;
}

QString weekText(const QDate &first, const QDate &last)
{
    const QLocale english(QLocale::English, QLocale::AnyCountry);
    return english.toString(first, QStringLiteral("ddd yyyy-MM-dd")) + QStringLiteral(" to ") +
           english.toString(last, QStringLiteral("ddd yyyy-MM-dd"));
}

QImage pixels(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels in which two pictures differ; all of them where their sizes differ.
int differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return std::max(a.width() * a.height(), b.width() * b.height());
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += qRgb(qRed(lineA[x]), qGreen(lineA[x]), qBlue(lineA[x])) !=
                     qRgb(qRed(lineB[x]), qGreen(lineB[x]), qBlue(lineB[x]));
    }
    return count;
}

// Counts the paint events a widget gets.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

Q_DECLARE_METATYPE(Design)

class TestHourlyTab : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void builtWhenFirstShown();
    void answersEqualTheModel_data();
    void answersEqualTheModel();
    void dailyRangeAgreesWithAFineStepReference();
    void sliderMovesTheWeek();
    void refusedDesignSaysWhy_data();
    void refusedDesignSaysWhy();
    void inputChangeNeverLeavesAnOldAnswer();
    void chartMenusCopyWhatIsShown_data();
    void chartMenusCopyWhatIsShown();
    void supercapacitorShowsItsVoltage();
    void tableWholeBesideOrAboveTheHistogram_data();
    void tableWholeBesideOrAboveTheHistogram();
    void chartsDrawnOnceAsIfNew_data();
    void chartsDrawnOnceAsIfNew();
    void valueLabelsWholeAtTheLeastHeight_data();
    void valueLabelsWholeAtTheLeastHeight();

private:
    void showTab();
    HourlyTab *tab() const { return child<HourlyTab>(*window, "hourlyTab"); }

    std::unique_ptr<Widget> window;
};

void TestHourlyTab::init()
{
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestHourlyTab::cleanup()
{
    window.reset();
}

void TestHourlyTab::showTab()
{
    auto *tabs = child<QTabWidget>(*window, "tabWidget");
    tabs->setCurrentWidget(tab());
    QVERIFY(tab()->isVisible());
}

void TestHourlyTab::builtWhenFirstShown()
{
    QVERIFY(!tab()->charts());
    QVERIFY(!window->findChild<QTableWidget *>(QStringLiteral("hourlyAnswers")));
    showTab();
    QVERIFY(tab()->charts());
    QVERIFY(child<QTableWidget>(*window, "hourlyAnswers")->isVisible());
    QVERIFY(child<QChartView>(*window, "hourlyWeekChart")->isVisible());
    QVERIFY(child<QChartView>(*window, "hourlyDailyChart")->isVisible());
    QVERIFY(child<QChartView>(*window, "hourlyHistogram")->isVisible());
}

void TestHourlyTab::answersEqualTheModel_data()
{
    QTest::addColumn<Design>("design");
    QTest::newRow("default design") << Design{};
    // The headline case: the month calls 0.01 mAh enough; by the hour it is empty at night.
    QTest::newRow("2.0 cm², 0.01 mAh") << Design{2.0, 0.01, 0.01};
    QTest::newRow("2.0 cm², 2.59 mAh") << Design{2.0, 2.59, 2.59};
    QTest::newRow("leaky, small cell") << Design{0.8, 220, 120, 5};
    QTest::newRow("a reserve") << Design{1.6, 50, 50, -1, 10};
}

void TestHourlyTab::answersEqualTheModel()
{
    QFETCH(Design, design);
    showTab();
    apply(*window, design);
    const SimulationInputs in = window->document().inputs();
    QCOMPARE(in.cellArea, design.area);
    const Hourly::Result expected = Hourly::compute(in);

    const auto *table = child<QTableWidget>(*window, "hourlyAnswers");
    QCOMPARE(column(table, 0), expectedColumn(expected.run.answers));
    QCOMPARE(column(table, 1), expectedColumn(expected.period.answers));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), DesignFigures::periodText(expected));
    const QString verdict = child<QLabel>(*window, "hourlyVerdictLabel")->text();
    QVERIFY2(verdict.startsWith(DesignFigures::hourlyVerdictText(expected.runsForever)),
             qPrintable(verdict));
    QVERIFY2(verdict.contains(DesignFigures::hoursText(expected.rideThrough)), qPrintable(verdict));
    QVERIFY(!child<QLabel>(*window, "hourlyRefusalLabel")->isVisible());

    // The histogram's steps stand at the model's shares, a tenth of the capacity each.
    const HourlyCharts &charts = *tab()->charts();
    const auto steps = charts.histogramRun->upperSeries()->points();
    QCOMPARE(steps.size(), 2 * Hourly::kHistogramBins);
    for (int b = 0; b < Hourly::kHistogramBins; ++b) {
        QCOMPARE(steps[2 * b].x(), b * 10.0);
        QCOMPARE(steps[2 * b + 1].x(), (b + 1) * 10.0);
        QCOMPARE(steps[2 * b].y(), expected.run.answers.histogram[std::size_t(b)]);
    }

    // The week shown first holds the run's lowest charge.
    QCOMPARE(lowestOf(charts.weekCharge), expected.run.answers.lowest.value);
    QCOMPARE(tab()->week(), expected.run.answers.lowest.day / 7);
    QVERIFY(child<QLabel>(*window, "hourlyWeekLabel")->text().endsWith("(the lowest charge)"));
    QVERIFY(!child<QPushButton>(*window, "hourlyWorstWeek")->isEnabled());
}

void TestHourlyTab::dailyRangeAgreesWithAFineStepReference()
{
    // Nights that empty the small battery, days that fill it: both bounds are met.
    showTab();
    apply(*window, Design{2.0, 1.0, 1.0});
    const SimulationInputs in = window->document().inputs();
    const HourlyCharts &charts = *tab()->charts();
    const auto lowest = charts.dailyLowest->points();
    const auto highest = charts.dailyHighest->points();
    QCOMPARE(lowest.size(), (35 - in.startDate.month()) * 30);
    QCOMPARE(highest.size(), lowest.size());

    // Steps of a second: the lowest charge up to each day's end is the least of the days'
    // lows, and each midnight's charge lies within the ranges of the days on both sides.
    const double second = 1.0 / 3600;
    double lowSoFar = qInf();
    for (int day = 0; day < 12; ++day) {
        lowSoFar = std::min(lowSoFar, lowest[day].y());
        const FineSteps::Reference reference = FineSteps::run(in, day + 1, second);
        QVERIFY2(std::abs(reference.lowest - lowSoFar) < 1e-3,
                 qPrintable(QStringLiteral("day %1: %2, reference %3")
                                .arg(day)
                                .arg(lowSoFar)
                                .arg(reference.lowest)));
        QVERIFY(lowest[day].y() <= highest[day].y());
        QVERIFY(reference.charge <= highest[day].y() + 1e-3);
        QVERIFY(reference.charge >= lowest[day].y() - 1e-3);
    }
    // The first point stands on the first day of day 0, in the calendar.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(qint64(lowest[0].x())).date(), QDate(2016, 6, 1));
}

void TestHourlyTab::sliderMovesTheWeek()
{
    showTab();
    apply(*window, Design{2.0, 1.0, 1.0});
    const SimulationInputs in = window->document().inputs();
    const Hourly::Run run = Hourly::run(in, true);
    auto *slider = child<QSlider>(*window, "hourlyWeekSlider");
    auto *label = child<QLabel>(*window, "hourlyWeekLabel");
    auto *worst = child<QPushButton>(*window, "hourlyWorstWeek");
    const int weeks = ((35 - in.startDate.month()) * 30 + 6) / 7;
    QCOMPARE(slider->maximum(), weeks - 1);
    const int first = tab()->week();

    // The keys a user presses on the slider: Home, one to the right, End.
    slider->setFocus();
    const struct
    {
        Qt::Key key;
        int week;
    } moves[] = {{Qt::Key_Home, 0}, {Qt::Key_Right, 1}, {Qt::Key_End, weeks - 1}};
    for (const auto &move : moves) {
        QTest::keyClick(slider, move.key);
        QCOMPARE(tab()->week(), move.week);
        const QDate start = QDate(2016, 6, 1).addDays(7 * move.week);
        const int days = std::min(7, int(run.answers.hours / 24) - 7 * move.week);
        const QString expected = QStringLiteral("Week %1 of %2: ").arg(move.week + 1).arg(weeks) +
                                 weekText(start, start.addDays(days - 1));
        QVERIFY2(label->text().startsWith(expected), qPrintable(label->text() + " / " + expected));
        // The chart starts at the week's first midnight with the run's charge there.
        const auto points = tab()->charts()->weekCharge->points();
        QVERIFY(!points.isEmpty());
        QCOMPARE(points.first().x(), 0.0);
        QCOMPARE(points.last().x(), days * 24.0);
        const double midnight = 7 * 24.0 * move.week;
        const auto row = std::find_if(run.rows.begin(), run.rows.end(),
                                      [&](const Hourly::Row &r) { return r.time >= midnight; });
        QVERIFY(row != run.rows.end());
        QCOMPARE(row->time, midnight);
        QCOMPARE(points.first().y(), row->charge);
        QCOMPARE(worst->isEnabled(), move.week != first);
    }

    // The slider stays on the user's week through a change; "Worst week" goes back.
    spinBox(*window, "CellSize")->setValue(2.1);
    QCOMPARE(tab()->week(), weeks - 1);
    QTest::mouseClick(worst, Qt::LeftButton);
    const Hourly::Run changed = Hourly::run(window->document().inputs());
    QCOMPARE(tab()->week(), changed.answers.lowest.day / 7);
    QCOMPARE(slider->value(), tab()->week());
    QCOMPARE(lowestOf(tab()->charts()->weekCharge), changed.answers.lowest.value);
}

void TestHourlyTab::refusedDesignSaysWhy_data()
{
    QTest::addColumn<Design>("design");
    QTest::newRow("a self-discharge of 100 %") << Design{1.6, 220, 120, 100};
    // A day of readings a second apart, 5000 lux and 50 lux in turn: too many stretches to
    // keep a row of each.
    QByteArray flicker("timestamp,lux\n");
    const QDateTime midnight(QDate(2026, 3, 1), QTime(0, 0));
    for (int s = 0; s < 86400; ++s)
        flicker +=
            midnight.addSecs(s).toString(Qt::ISODate).toLatin1() + (s % 2 ? ",50\n" : ",5000\n");
    QTest::newRow("a light log changing every second") << Design{1.6, 220, 120, -1, -1, flicker};
}

void TestHourlyTab::refusedDesignSaysWhy()
{
    QFETCH(Design, design);
    showTab();
    apply(*window, design);
    if (QTest::currentTestFailed())
        return;
    const SimulationInputs in = window->document().inputs();
    const QString why = Hourly::refusal(in);
    QVERIFY(!why.isEmpty());
    auto *refusal = child<QLabel>(*window, "hourlyRefusalLabel");
    QVERIFY(refusal->isVisible());
    QVERIFY2(refusal->text().contains(why), qPrintable(refusal->text()));
    QVERIFY(!child<QTableWidget>(*window, "hourlyAnswers")->isVisible());
    QVERIFY(!child<QChartView>(*window, "hourlyWeekChart")->isVisible());

    // Undo brings the answers back.
    window->document().undoStack()->undo();
    QVERIFY(!refusal->isVisible());
    QVERIFY(child<QTableWidget>(*window, "hourlyAnswers")->isVisible());
    QCOMPARE(column(child<QTableWidget>(*window, "hourlyAnswers"), 0),
             expectedColumn(Hourly::compute(window->document().inputs()).run.answers));
}

void TestHourlyTab::inputChangeNeverLeavesAnOldAnswer()
{
    showTab();
    auto *table = child<QTableWidget>(*window, "hourlyAnswers");
    auto *tabs = child<QTabWidget>(*window, "tabWidget");
    // Each change, typed into the form, shows the answer of the design it makes at once,
    // on the tab or when it is shown again after a change made elsewhere.
    const double areas[] = {2.0, 0.5, 1.3};
    for (double area : areas) {
        spinBox(*window, "CellSize")->setValue(area);
        QCOMPARE(column(table, 0),
                 expectedColumn(Hourly::compute(window->document().inputs()).run.answers));
    }
    tabs->setCurrentIndex(0);
    spinBox(*window, "CellSize")->setValue(2.0);
    spinBox(*window, "BattCapacity")->setValue(3);
    showTab();
    QCOMPARE(column(table, 0),
             expectedColumn(Hourly::compute(window->document().inputs()).run.answers));
}

void TestHourlyTab::chartMenusCopyWhatIsShown_data()
{
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QString>("header");
    QTest::newRow("week") << "hourlyWeekChart"
                          << "time_h,charge_mAh,harvest_uA";
    QTest::newRow("days") << "hourlyDailyChart"
                          << "date,lowest_mAh,highest_mAh";
    QTest::newRow("state of charge") << "hourlyHistogram"
                                     << "bin,run_percent,period_percent";
}

void TestHourlyTab::chartMenusCopyWhatIsShown()
{
    QFETCH(QString, chart);
    QFETCH(QString, header);
    showTab();
    apply(*window, Design{2.0, 1.0, 1.0});
    auto *view = child<QChartView>(*window, chart.toLatin1().constData());
    QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    const auto actions = view->actions();
    for (QAction *action : actions)
        if (!action->isSeparator())
            texts << action->text();
    QCOMPARE(texts, QStringList({"Save image…", "Copy data", "Open in a window", "Save report…"}));

    actions[1]->trigger();
    const QStringList lines =
        QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), header);
    // Each row holds, exactly, what the chart draws.
    const HourlyCharts &charts = *tab()->charts();
    const QList<QPointF> drawn =
        chart == QLatin1String("hourlyWeekChart")    ? charts.weekCharge->points()
        : chart == QLatin1String("hourlyDailyChart") ? charts.dailyLowest->points()
                                                     : QList<QPointF>();
    const Hourly::Result result = Hourly::compute(window->document().inputs());
    const int rows = drawn.isEmpty() ? Hourly::kHistogramBins : int(drawn.size());
    QCOMPARE(lines.size(), rows + 1);
    for (int r = 0; r < rows; ++r) {
        const double value = lines[r + 1].section(QLatin1Char(','), 1, 1).toDouble();
        QCOMPARE(value,
                 drawn.isEmpty() ? result.run.answers.histogram[std::size_t(r)] : drawn[r].y());
    }
    if (chart == QLatin1String("hourlyDailyChart"))
        QVERIFY(lines[1].startsWith(QStringLiteral("2016-06-01,")));
}

// A supercapacitor's levels are voltages: the charts say so and scale to its maximum, and
// go back to the battery's charge when the battery returns.
void TestHourlyTab::supercapacitorShowsItsVoltage()
{
    showTab();
    SimulationInputs next = withSupercapacitor(window->document().inputs(), 4.7, 3);
    next.minimumVoltage = 2.2;
    window->document().change(next, QStringLiteral("A supercapacitor"));
    const HourlyCharts &charts = *tab()->charts();
    const auto leftAxis = [](const QChartView *view) {
        for (QAbstractAxis *axis : view->chart()->axes(Qt::Vertical))
            if (axis->alignment() == Qt::AlignLeft)
                return qobject_cast<QValueAxis *>(axis);
        return static_cast<QValueAxis *>(nullptr);
    };
    for (const QChartView *view : {charts.weekView, charts.dailyView}) {
        QValueAxis *axis = leftAxis(view);
        QVERIFY(axis);
        QCOMPARE(axis->titleText(), QStringLiteral("V"));
        QVERIFY2(axis->max() >= 5 && axis->max() < 10, qPrintable(QString::number(axis->max())));
    }
    QCOMPARE(charts.weekCharge->name(), QStringLiteral("Voltage (V)"));
    QCOMPARE(charts.dailyView->chart()->title(), HourlyCharts::dailyTitle(true));
    for (const QPointF &p : charts.weekCharge->points())
        QVERIFY(p.y() >= 0 && p.y() <= 5 + 1e-9);
    // The histogram's bins and the table's lowest are the voltage's too.
    const auto histogramAxis = [&] {
        return charts.histogramView->chart()->axes(Qt::Horizontal).value(0)->titleText();
    };
    QCOMPARE(histogramAxis(), HourlyCharts::histogramAxisTitle(true));
    auto *answers = child<QTableWidget>(*window, "hourlyAnswers");
    const auto rowNames = [&] {
        QStringList names;
        for (int r = 0; r < answers->rowCount(); ++r)
            names << answers->verticalHeaderItem(r)->text();
        return names;
    };
    QVERIFY2(rowNames().contains(QStringLiteral("Lowest voltage")),
             qPrintable(rowNames().join(',')));
    QVERIFY(!rowNames().contains(QStringLiteral("Lowest charge")));

    window->document().undoStack()->undo();
    QCOMPARE(leftAxis(charts.weekView)->titleText(), QStringLiteral("mAh"));
    QCOMPARE(charts.weekView->chart()->title(), HourlyCharts::weekTitle());
    QVERIFY(leftAxis(charts.dailyView)->max() >= 220);
    QCOMPARE(histogramAxis(), HourlyCharts::histogramAxisTitle());
    QVERIFY(rowNames().contains(QStringLiteral("Lowest charge")));
}

void TestHourlyTab::chartsDrawnOnceAsIfNew_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVector<double>>("values");
    // Each a new scale of the charge (labels wider, then narrower) or a new light and week.
    QTest::newRow("capacity") << "BattCapacity" << QVector<double>{1500, 40, 90, 220, 221};
    QTest::newRow("cell area") << "CellSize" << QVector<double>{0.35, 12.5, 3.2, 1.6};
    QTest::newRow("week") << "hourlyWeekSlider" << QVector<double>{0, 1, 60};
}

void TestHourlyTab::chartsDrawnOnceAsIfNew()
{
    // After each change every chart is drawn once, and as charts made anew for the design
    // would be drawn at the same size: nothing of the old design's axes or layout stays.
    QFETCH(QString, field);
    QFETCH(QVector<double>, values);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6.4 places an axis line of a chart laid out again a fraction of a pixel from where
    // it stands in a new chart (7 pixels of one column); a stale label differs in dozens.
    constexpr int kAxisLineDrift = 12;
#else
    constexpr int kAxisLineDrift = 0;
#endif
    showTab();
    QCoreApplication::processEvents();
    const HourlyCharts &charts = *tab()->charts();
    QChartView *const shown[] = {charts.weekView, charts.dailyView, charts.histogramView};
    for (double value : values) {
        std::vector<std::unique_ptr<PaintCount>> counts;
        for (QChartView *view : shown)
            counts.push_back(std::make_unique<PaintCount>(view->viewport()));
        if (auto *slider = window->findChild<QSlider *>(field))
            slider->setValue(int(value));
        else
            spinBox(*window, qPrintable(field))->setValue(value);
        QCoreApplication::processEvents();
        for (std::size_t c = 0; c < counts.size(); ++c)
            QVERIFY2(counts[c]->paints <= 1, qPrintable(QStringLiteral("%1 drawn %2 times at %3")
                                                            .arg(shown[c]->objectName())
                                                            .arg(counts[c]->paints)
                                                            .arg(value)));

        HourlyCharts fresh;
        fresh.build();
        QChartView *const made[] = {fresh.weekView, fresh.dailyView, fresh.histogramView};
        std::vector<std::unique_ptr<QChartView>> owned(std::begin(made), std::end(made));
        for (std::size_t c = 0; c < owned.size(); ++c) {
            ResultCharts::tighten(made[c]);
            made[c]->setAttribute(Qt::WA_DontShowOnScreen);
            made[c]->resize(shown[c]->size());
            made[c]->show();
        }
        const SimulationInputs &inputs = window->document().inputs();
        fresh.refresh(inputs, Hourly::compute(inputs, true), tab()->week());
        QCoreApplication::processEvents();
        for (std::size_t c = 0; c < owned.size(); ++c) {
            const int differing = differingPixels(pixels(shown[c]), pixels(made[c]));
            QVERIFY2(differing <= kAxisLineDrift,
                     qPrintable(QStringLiteral("%1 at %2: %3 pixels differ")
                                    .arg(shown[c]->objectName())
                                    .arg(value)
                                    .arg(differing)));
        }
    }
}

QTEST_MAIN(TestHourlyTab)
#include "tst_hourlytab.moc"

void TestHourlyTab::tableWholeBesideOrAboveTheHistogram_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("beside");
    QTest::addColumn<QSize>("later"); // resized to it after, if valid
    QTest::newRow("wide window") << QSize(1500, 900) << true << QSize();
    QTest::newRow("narrow window") << QSize(800, 700) << false << QSize();
    QTest::newRow("narrowed, then widened") << QSize(800, 700) << true << QSize(1500, 900);
}

void TestHourlyTab::tableWholeBesideOrAboveTheHistogram()
{
    // Every column whole, for long figures and after them short ones; the histogram beside
    // the table where there is room for both, else below it.
    QFETCH(QSize, size);
    QFETCH(bool, beside);
    QFETCH(QSize, later);
    window->resize(size);
    showTab();
    if (later.isValid()) {
        QCoreApplication::processEvents();
        window->resize(later);
    }
    const auto *table = child<QTableWidget>(*window, "hourlyAnswers");
    const auto *histogram = child<QChartView>(*window, "hourlyHistogram");
    int widths[2] = {0, 0};
    // An empty battery's lowest charge, then full ones: the texts get shorter.
    for (const Design &design : {Design{2.0, 0.01, 0.01}, Design{}, Design{12.5, 40, 40}}) {
        apply(*window, design);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QFontMetrics metrics(table->font());
        for (int c = 0; c < 2; ++c) {
            QVERIFY2(table->columnWidth(c) >= widths[c], "a column never gets narrower");
            widths[c] = table->columnWidth(c);
            for (const QString &text : column(table, c))
                QVERIFY2(metrics.horizontalAdvance(text) < table->columnWidth(c), qPrintable(text));
        }
        QVERIFY2(table->horizontalHeader()->length() <= table->viewport()->width(),
                 qPrintable(QStringLiteral("the columns need %1 pixels, the table shows %2")
                                .arg(table->horizontalHeader()->length())
                                .arg(table->viewport()->width())));
        const QRect tableBox(table->mapTo(window.get(), QPoint()), table->size());
        const QRect histogramBox(histogram->mapTo(window.get(), QPoint()), histogram->size());
        QVERIFY(!tableBox.intersects(histogramBox));
        if (beside)
            QVERIFY(histogramBox.left() > tableBox.right());
        else
            QVERIFY(histogramBox.top() > tableBox.bottom());
    }
    // Beside, the tab fits this window: no scroll bar stays from a narrower one.
    if (beside) {
        const auto *area = tab()->findChild<QScrollArea *>();
        QVERIFY(area);
        QVERIFY(!area->verticalScrollBar()->isVisible());
    }
}

void TestHourlyTab::valueLabelsWholeAtTheLeastHeight_data()
{
    QTest::addColumn<bool>("supercapacitor");
    QTest::addColumn<double>("capacity");
    QTest::newRow("a battery: four labels each") << false << 220.0;
    // Five labels on the daily chart's axis: 0 to 400 mAh.
    QTest::newRow("a battery of 400 mAh") << false << 400.0;
    // Five on the week chart's harvest axis: 0 to 4000 µA.
    QTest::newRow("a supercapacitor") << true << 220.0;
}

void TestHourlyTab::valueLabelsWholeAtTheLeastHeight()
{
    // A window too low for the tab: the charts stand at their least heights, and every label
    // of their values is still whole, in the desktops' 9-point text.
    QFETCH(bool, supercapacitor);
    QFETCH(double, capacity);
    const QFont given = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(given); });
    QFont desktop = given;
    desktop.setPointSize(9);
    QApplication::setFont(desktop);
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->resize(1200, 400);
    showTab();
    SimulationInputs next = window->document().inputs();
    next.cellArea = 2;
    next.batteryCapacity = capacity;
    if (supercapacitor)
        next = withSupercapacitor(next);
    window->document().change(next, QStringLiteral("A design"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const HourlyCharts &charts = *tab()->charts();
    for (QChartView *view : {charts.weekView, charts.dailyView}) {
        QCOMPARE(view->height(), view->minimumHeight());
        int labels = 0;
        QStringList shortened;
        for (const QGraphicsItem *item : view->scene()->items()) {
            const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
            if (!text || !text->isVisible())
                continue;
            ++labels;
            if (text->toPlainText().endsWith(QChar(0x2026)) ||
                text->toPlainText().endsWith(QLatin1String("...")))
                shortened << text->toPlainText();
        }
        QVERIFY(labels > 10);
        QVERIFY2(shortened.isEmpty(),
                 qPrintable(view->objectName() + QLatin1String(": ") + shortened.join(' ')));
    }
}
