// The answers beside the charts: the verdict line below them, and the Sizing tab with the
// smallest area and capacity that run for ever, the energy-neutral and no-deficit areas and
// the feasibility map, each checked against the model and driven as a user drives them.

#include "chart_scale.h"
#include "chartprobe.h"
#include "default_inputs.h"
#include "designdocument.h"
#include "designfigures.h"
#include "feasibilitymapview.h"
#include "supercapacitor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QUndoStack>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace ChartProbe;

namespace {

// A change of the default design, made through the form.
struct Change
{
    double area = 1.6;
    double capacity = 220;
    double initialCharge = 120;
    double consumption = 130;
    QDate start = QDate(2016, 4, 1);
    double voltage = 3;
};

void apply(Widget &window, const Change &change)
{
    // Capacity first: the initial charge is read as it is, whatever the capacity.
    spinBox(window, "BattCapacity")->setValue(change.capacity);
    spinBox(window, "ChargeInit")->setValue(change.initialCharge);
    spinBox(window, "Idd")->setValue(change.consumption);
    spinBox(window, "CellSize")->setValue(change.area);
    spinBox(window, "BattVoltage")->setValue(change.voltage);
    child<QDateEdit>(window, "StartDate")->setDate(change.start);
}

QString month(const QDate &startDate, std::int64_t index)
{
    return QLocale(QLocale::English, QLocale::AnyCountry)
        .toString(Endurance::monthOf(startDate, index), QStringLiteral("MMM-yyyy"));
}

QString mAh(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" mAh");
}

// The verdict as the line must word it, from the model's verdict of the form's design.
QString expectedVerdict(const SimulationInputs &in)
{
    const Endurance::Verdict v = Endurance::assess(in, EnergyBalance::compute(in));
    const QString net = mAh(v.yearlyNet);
    QString text =
        (v.runsForever
             ? QStringLiteral("Runs for ever.")
             : QStringLiteral("Runs empty in %1.").arg(month(in.startDate, v.firstEmptyIndex))) +
        QStringLiteral(" Lowest charge: %1 in %2. Year's net: %3.")
            .arg(mAh(v.lowestCharge), month(in.startDate, v.lowestChargeIndex),
                 net.startsWith(QLatin1Char('-')) ? net : QLatin1Char('+') + net);
    // The capacity cuts the initial charge, and the line says so.
    if (in.initialCharge > in.batteryCapacity)
        text += QStringLiteral(" The initial charge of %1 is above the capacity: it counts as %2.")
                    .arg(mAh(in.initialCharge), mAh(in.batteryCapacity));
    return text;
}

bool runsForever(SimulationInputs in, double SimulationInputs::*quantity, double value)
{
    in.*quantity = value;
    return Endurance::runsForever(in, EnergyBalance::compute(in));
}

// The number a figure label shows before its unit, or NaN for "none up to ...".
double shownFigure(const QLabel *label)
{
    bool ok = false;
    const double value = label->text().section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? value : std::nan("");
}

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Endurance::Verdict)

class TestSizingTab : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnTheFirstTab();
    void verdictLine_data();
    void verdictLine();
    void verdictWording_data();
    void verdictWording();
    void verdictWordingAtAReserve_data();
    void verdictWordingAtAReserve();
    void sizingFigures_data();
    void sizingFigures();
    void marginsEqualTheModel_data();
    void marginsEqualTheModel();
    void buttonsPutFiguresIntoTheForm();
    void clickOnMapChangesTheForm_data();
    void clickOnMapChangesTheForm();
    void keyboardChoosesACell();
    void mapFollowsTheFormWhileShown();
    void tabOrder();
    void tabTextsWhole_data();
    void tabTextsWhole();
    void figureBoxesFitTheWidth_data();
    void figureBoxesFitTheWidth();
    void supercapacitorIsSizedByItsCapacitance();
    void figureLabels_data();
    void figureLabels();

private:
    void showSizingTab();
    QLabel *figure(const char *name) { return child<QLabel>(*window, name); }
    // The label in the first column of the figure's row, "Cell area at 220.00 mAh:".
    QString labelBeside(const char *name);
    FeasibilityMapView *map() { return child<FeasibilityMapView>(*window, "feasibilityMap"); }

    std::unique_ptr<Widget> window;
};

void TestSizingTab::init()
{
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestSizingTab::cleanup()
{
    window.reset();
}

void TestSizingTab::showSizingTab()
{
    child<QTabWidget>(*window, "tabWidget")->setCurrentIndex(1);
    QVERIFY(child<QWidget>(*window, "sizingTab")->isVisible());
}

void TestSizingTab::opensOnTheFirstTab()
{
    auto *tabs = child<QTabWidget>(*window, "tabWidget");
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->widget(0), child<QWidget>(*window, "tab"));
    QCOMPARE(tabs->widget(1), child<QWidget>(*window, "sizingTab"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Sizing"));
    QCOMPARE(tabs->widget(2), child<QWidget>(*window, "deviceTab"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Device"));
    QCOMPARE(tabs->widget(3), child<QWidget>(*window, "hourlyTab"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Hour by hour"));

    // The verdict sits in the chart group below the charts, which keep their place; the
    // chart group keeps all the extra height.
    auto *group = child<QLayout>(*window, "verticalLayout_2");
    QCOMPARE(group->count(), 2);
    QCOMPARE(group->itemAt(0)->layout(), child<QLayout>(*window, "vlOverTheYear"));
    QCOMPARE(group->itemAt(1)->widget(), child<QLabel>(*window, "verdictLabel"));
    QCOMPARE(child<QVBoxLayout>(*window, "verticalLayout")->stretch(1), 1);
    QCOMPARE(child<QVBoxLayout>(*window, "vlOverTheYear")->count(), 2);
}

void TestSizingTab::verdictLine_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("lasts36Months");

    QTest::newRow("default design") << Change{} << "Runs for ever." << true;
    QTest::newRow("too small a cell: empty within 36 months")
        << Change{0.5} << "Runs empty in Aug-2016." << false;
    // 1.34 cm² survives the 36 months and loses charge every year.
    QTest::newRow("1.34 cm²: empty after the 36 months")
        << Change{1.34} << "Runs empty in " << true;
    QTest::newRow("December start")
        << Change{1.6, 220, 120, 130, QDate(2016, 12, 1)} << "Runs for ever." << true;
    // The initial charge stands at index 4 (May) for an April start; June is the first
    // month after it.
    QTest::newRow("no battery") << Change{1.6, 0} << "Runs empty in Jun-2016." << false;
    QTest::newRow("initial charge above the capacity")
        << Change{1.6, 50, 400} << "Runs empty in " << false;
    QTest::newRow("no consumption") << Change{0, 220, 120, 0} << "Runs for ever." << true;
}

void TestSizingTab::verdictLine()
{
    QFETCH(Change, change);
    QFETCH(QString, start);
    QFETCH(bool, lasts36Months);
    apply(*window, change);
    const QString shown = child<QLabel>(*window, "verdictLabel")->text();
    QVERIFY2(shown.startsWith(start), qPrintable(shown));
    const SimulationInputs in = formInputs(*window);
    QCOMPARE(shown, expectedVerdict(in));
    QCOMPARE(Endurance::assess(in, EnergyBalance::compute(in)).lasts36Months, lasts36Months);
}

void TestSizingTab::verdictWording_data()
{
    QTest::addColumn<Endurance::Verdict>("verdict");
    QTest::addColumn<QString>("text");
    auto verdict = [](bool endless, std::int64_t empty, double lowest, std::int64_t lowestIndex,
                      double net) {
        Endurance::Verdict v;
        v.runsForever = endless;
        v.firstEmptyIndex = empty;
        v.lowestCharge = lowest;
        v.lowestChargeIndex = lowestIndex;
        v.yearlyNet = net;
        return v;
    };
    // Indices count months from January of the start year, 2016.
    QTest::newRow("runs for ever") << verdict(true, -1, 61.5, 13, 12.5)
                                   << "Runs for ever. Lowest charge: 61.50 mAh in Feb-2017. "
                                      "Year's net: +12.50 mAh.";
    QTest::newRow("empty within the 36 months")
        << verdict(false, 6, 0, 6, -45.68)
        << "Runs empty in Jul-2016. Lowest charge: 0.00 mAh in Jul-2016. Year's net: -45.68 mAh.";
    QTest::newRow("a net just below 0 keeps its sign")
        << verdict(false, 12 * 400 + 2, 0, 12 * 400 + 2, -0.001)
        << "Runs empty in Mar-2416. Lowest charge: 0.00 mAh in Mar-2416. Year's net: -0.00 mAh.";
    QTest::newRow("beyond the calendar: the year")
        << verdict(false, std::int64_t(12) * 1500000000, 0, -1, -1e-9)
        << "Runs empty in the year 1500002016. Lowest charge: 0.00 mAh. Year's net: -0.00 mAh.";
    QTest::newRow("a trillion years on")
        << verdict(false, Endurance::kLatestIndex, 0, -1, -1e-300)
        << "Runs empty, but only after a trillion years or more. Lowest charge: 0.00 mAh. "
           "Year's net: -0.00 mAh.";
    QTest::newRow("a lowest charge only approached")
        << verdict(true, -1, 61.5, -1, 0)
        << "Runs for ever. Lowest charge: 61.50 mAh. Year's net: +0.00 mAh.";
}

void TestSizingTab::verdictWording()
{
    QFETCH(Endurance::Verdict, verdict);
    QFETCH(QString, text);
    SimulationInputs in = defaultInputs();
    QCOMPARE(DesignFigures::verdictText(in, verdict), text);
}

// With a reserve the battery runs empty where it falls to it, and the line names it; a
// design that keeps it reads as without one.
void TestSizingTab::verdictWordingAtAReserve_data()
{
    QTest::addColumn<bool>("runsForever");
    QTest::addColumn<qint64>("firstEmptyIndex");
    QTest::addColumn<qint64>("lowestChargeIndex");
    QTest::addColumn<QString>("text");
    QTest::newRow("keeps it") << true << qint64(-1) << qint64(13)
                              << "Runs for ever. Lowest charge: 4.20 mAh in Feb-2017. "
                                 "Year's net: -1.50 mAh.";
    QTest::newRow("falls to it in a month")
        << false << qint64(13) << qint64(13)
        << "Falls to the reserve of 5.00 mAh in Feb-2017. Lowest charge: 4.20 mAh in Feb-2017. "
           "Year's net: -1.50 mAh.";
    QTest::newRow("beyond the calendar: the year")
        << false << qint64(12) * 1500000000 << qint64(-1)
        << "Falls to the reserve of 5.00 mAh in the year 1500002016. Lowest charge: 4.20 mAh. "
           "Year's net: -1.50 mAh.";
    QTest::newRow("a trillion years on")
        << false << qint64(Endurance::kLatestIndex) << qint64(-1)
        << "Falls to the reserve of 5.00 mAh, but only after a trillion years or more. Lowest "
           "charge: 4.20 mAh. Year's net: -1.50 mAh.";
}

void TestSizingTab::verdictWordingAtAReserve()
{
    QFETCH(bool, runsForever);
    QFETCH(qint64, firstEmptyIndex);
    QFETCH(qint64, lowestChargeIndex);
    QFETCH(QString, text);
    Endurance::Verdict v;
    v.runsForever = runsForever;
    v.firstEmptyIndex = firstEmptyIndex;
    v.lowestCharge = 4.2;
    v.lowestChargeIndex = lowestChargeIndex;
    v.yearlyNet = -1.5;
    SimulationInputs in = defaultInputs();
    in.reserve = 5;
    QCOMPARE(DesignFigures::verdictText(in, v), text);
    QCOMPARE(DesignFigures::reserveText(in), QString("the reserve of 5.00 mAh"));
    in.reserve = 0;
    QVERIFY(DesignFigures::reserveText(in).isEmpty());
}

void TestSizingTab::sizingFigures_data()
{
    QTest::addColumn<Change>("change");
    QTest::newRow("default design") << Change{};
    QTest::newRow("small cell") << Change{0.3};
    QTest::newRow("small battery") << Change{1.6, 30, 20};
    QTest::newRow("December start") << Change{1.6, 220, 120, 130, QDate(2016, 12, 1)};
    QTest::newRow("no battery") << Change{1.6, 0};
    QTest::newRow("heavy load at a high voltage: no cell is large enough")
        << Change{1.6, 220, 120, 1000000, QDate(2016, 4, 1), 99.99};
}

void TestSizingTab::sizingFigures()
{
    QFETCH(Change, change);
    apply(*window, change);
    showSizingTab();
    const SimulationInputs in = formInputs(*window);

    // The smallest area and capacity are the grid values where "runs for ever" begins.
    const double area = shownFigure(figure("smallestAreaLabel"));
    if (std::isnan(area)) {
        QCOMPARE(figure("smallestAreaLabel")->text(), QStringLiteral("none up to 100000.00 cm²"));
        QVERIFY(!runsForever(in, &SimulationInputs::cellArea, 100000));
    } else {
        QVERIFY(runsForever(in, &SimulationInputs::cellArea, area));
        QVERIFY(area == 0 || !runsForever(in, &SimulationInputs::cellArea, area - 0.01));
    }
    const double capacity = shownFigure(figure("smallestCapacityLabel"));
    if (std::isnan(capacity)) {
        QCOMPARE(figure("smallestCapacityLabel")->text(),
                 QStringLiteral("none up to 10000.00 mAh"));
        QVERIFY(!runsForever(in, &SimulationInputs::batteryCapacity, 10000));
    } else {
        QVERIFY(runsForever(in, &SimulationInputs::batteryCapacity, capacity));
        QVERIFY(capacity == 0 ||
                !runsForever(in, &SimulationInputs::batteryCapacity, capacity - 0.01));
    }

    auto areaText = [](const std::optional<double> &value) {
        return value ? QString::number(*value, 'f', 2) + QStringLiteral(" cm²")
                     : QStringLiteral("none up to 100000.00 cm²");
    };
    QCOMPARE(figure("energyNeutralAreaLabel")->text(), areaText(Endurance::energyNeutralArea(in)));
    QCOMPARE(figure("noDeficitAreaLabel")->text(), areaText(Endurance::noDeficitArea(in)));
    QCOMPARE(figure("designSummaryLabel")->text(),
             QStringLiteral("Current design: %1 cm² and %2 mAh. ")
                     .arg(in.cellArea, 0, 'f', 2)
                     .arg(in.batteryCapacity, 0, 'f', 2) +
                 expectedVerdict(in));
    QCOMPARE(figure("designSummaryLabel")
                 ->text()
                 .mid(figure("designSummaryLabel")->text().indexOf(QStringLiteral("Runs"))),
             child<QLabel>(*window, "verdictLabel")->text());

    if (QByteArray(QTest::currentDataTag()) == "default design") {
        // The worked values of the default scenario.
        QCOMPARE(figure("smallestAreaLabel")->text(), QStringLiteral("1.40 cm²"));
        QCOMPARE(figure("smallestCapacityLabel")->text(), QStringLiteral("66.05 mAh"));
    }
}

void TestSizingTab::marginsEqualTheModel_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("runsForever");
    QTest::newRow("default design") << Change{} << true;
    // Enough by the month, not for the nights: the hour's margins are none.
    QTest::newRow("2.0 cm², 0.01 mAh") << Change{2.0, 0.01, 0.01} << true;
    QTest::newRow("2.0 cm², 2.59 mAh") << Change{2.0, 2.59, 2.59} << true;
    QTest::newRow("runs empty") << Change{0.5} << false;
}

void TestSizingTab::marginsEqualTheModel()
{
    QFETCH(Change, change);
    QFETCH(bool, runsForever);
    showSizingTab();
    apply(*window, change);
    const SimulationInputs in = formInputs(*window);
    const Sizing::Margins month = Sizing::margins(in, Sizing::Resolution::Month);
    const Sizing::Margins hour = Sizing::margins(in, Sizing::Resolution::Hour);
    QCOMPARE(bool(month.light), runsForever);
    const std::pair<const char *, std::optional<double>> shown[] = {
        {"lightMarginLabel", month.light},
        {"loadMarginLabel", month.load},
        {"hourlyLightMarginLabel", hour.light},
        {"hourlyLoadMarginLabel", hour.load}};
    for (const auto &[name, margin] : shown) {
        const QString text = child<QLabel>(*window, name)->text();
        QCOMPARE(text, margin ? QString::number(*margin, 'f', 1) + QStringLiteral(" %")
                              : QStringLiteral("none: it does not run for ever"));
        // On the 0.1 % grid.
        if (margin)
            QCOMPARE(std::round(*margin * 10) / 10, *margin);
    }
}

void TestSizingTab::buttonsPutFiguresIntoTheForm()
{
    showSizingTab();
    auto *useArea = child<QPushButton>(*window, "useSmallestArea");
    auto *useCapacity = child<QPushButton>(*window, "useSmallestCapacity");
    QVERIFY(useArea->isEnabled());
    QTest::mouseClick(useArea, Qt::LeftButton);
    QCOMPARE(shownNumber(*window, "CellSize"), 1.4);
    QCOMPARE(shownNumber(*window, "BattCapacity"), 220.0);
    QVERIFY2(!useArea->isEnabled(), "the form holds this area already");
    QCOMPARE(child<QLabel>(*window, "verdictLabel")->text(), expectedVerdict(formInputs(*window)));

    // At 1.40 cm² the smallest capacity is another one; the button puts that one in.
    const double capacity = shownFigure(figure("smallestCapacityLabel"));
    QVERIFY(!std::isnan(capacity));
    QTest::mouseClick(useCapacity, Qt::LeftButton);
    QCOMPARE(shownNumber(*window, "BattCapacity"), capacity);
    QCOMPARE(shownNumber(*window, "CellSize"), 1.4);
    QVERIFY(child<QLabel>(*window, "verdictLabel")->text().startsWith("Runs for ever."));

    // None to put in: the buttons are off.
    apply(*window, Change{1.6, 220, 120, 1000000, QDate(2016, 4, 1), 99.99});
    QVERIFY(!useArea->isEnabled());
    QVERIFY(!useCapacity->isEnabled());
}

void TestSizingTab::clickOnMapChangesTheForm_data()
{
    QTest::addColumn<double>("across"); // where in the plot, 0 to 1 from the left
    QTest::addColumn<double>("up");     // and from the bottom
    QTest::newRow("bottom left cell") << 0.0 << 0.0;
    QTest::newRow("top right cell") << 1.0 << 1.0;
    QTest::newRow("left of the middle") << 0.3 << 0.6;
    QTest::newRow("a small area, a large battery") << 0.2 << 0.9;
    QTest::newRow("a large area, a small battery") << 0.8 << 0.1;
}

void TestSizingTab::clickOnMapChangesTheForm()
{
    QFETCH(double, across);
    QFETCH(double, up);
    showSizingTab();
    const SimulationInputs in = formInputs(*window);
    const Endurance::FeasibilityMap expected =
        Endurance::feasibilityMap(in, Endurance::mapRangesAround(in));
    FeasibilityMapView *view = map();
    QVERIFY(view->map().cellAreas == expected.cellAreas);
    QVERIFY(view->map().capacities == expected.capacities);
    QVERIFY(view->map().outcomes == expected.outcomes);

    const std::size_t columns = expected.cellAreas.size();
    const std::size_t rows = expected.capacities.size();
    const auto column = std::min(columns - 1, std::size_t(across * double(columns)));
    const auto row = std::min(rows - 1, std::size_t(up * double(rows)));
    const QRect plot = view->plotRect();
    const QPoint centre(plot.left() + int((double(column) + 0.5) * plot.width() / double(columns)),
                        plot.top() + plot.height() - 1 -
                            int((double(row) + 0.5) * plot.height() / double(rows)));

    // The cell shows the colour of its outcome (the rows keep clear of the design's marker).
    const QImage shown = view->grab().toImage();
    const double ratio = shown.devicePixelRatio();
    QCOMPARE(shown.pixelColor(int(centre.x() * ratio), int(centre.y() * ratio)),
             FeasibilityMapView::colourOf(expected.at(column, row)));

    // One recomputation for the design chosen: one change of the document; the line of the
    // charge, hidden behind this tab, is drawn once the first tab shows again.
    QSignalSpy redrawn(window->resultCharts().trajectorySeries, SIGNAL(pointsReplaced()));
    QSignalSpy changed(&window->document(), &DesignDocument::changed);
    const int steps = window->document().undoStack()->count();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(redrawn.count(), 0);
    // And one step to undo.
    QCOMPARE(window->document().undoStack()->count(), steps + 1);
    QCOMPARE(shownNumber(*window, "CellSize"), expected.cellAreas[column]);
    QCOMPARE(shownNumber(*window, "BattCapacity"), expected.capacities[row]);
    QCOMPARE(child<QLabel>(*window, "verdictLabel")->text(), expectedVerdict(formInputs(*window)));
    // The map is drawn anew around the chosen design.
    const SimulationInputs chosen = formInputs(*window);
    QVERIFY(view->map().outcomes ==
            Endurance::feasibilityMap(chosen, Endurance::mapRangesAround(chosen)).outcomes);
    QVERIFY(view->map().cellAreas ==
            Endurance::feasibilityMap(chosen, Endurance::mapRangesAround(chosen)).cellAreas);

    // A click beside the cells changes nothing.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QCOMPARE(formInputs(*window).cellArea, chosen.cellArea);
    QCOMPARE(formInputs(*window).batteryCapacity, chosen.batteryCapacity);
    QCOMPARE(changed.count(), 1);

    // Shown again, the first tab's charts show the chosen design, drawn once.
    child<QTabWidget>(*window, "tabWidget")->setCurrentIndex(0);
    QCOMPARE(redrawn.count(), 1);
    compareWithResult(window->resultCharts(), EnergyBalance::compute(chosen));
}

void TestSizingTab::keyboardChoosesACell()
{
    showSizingTab();
    const SimulationInputs in = formInputs(*window);
    const Endurance::FeasibilityMap expected =
        Endurance::feasibilityMap(in, Endurance::mapRangesAround(in));
    FeasibilityMapView *view = map();
    view->setFocus();
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Down);
    }
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(shownNumber(*window, "CellSize"), expected.cellAreas[1]);
    QCOMPARE(shownNumber(*window, "BattCapacity"), expected.capacities[2]);
}

void TestSizingTab::mapFollowsTheFormWhileShown()
{
    showSizingTab();
    FeasibilityMapView *view = map();
    const std::vector<double> before = view->map().cellAreas;

    // Hidden, the tab is left as it is; shown again, it follows the form.
    child<QTabWidget>(*window, "tabWidget")->setCurrentIndex(0);
    spinBox(*window, "CellSize")->setValue(12.5);
    QVERIFY(view->map().cellAreas == before);
    QCOMPARE(figure("smallestCapacityLabel")->text(), QStringLiteral("66.05 mAh"));
    showSizingTab();
    SimulationInputs in = formInputs(*window);
    QVERIFY(view->map().cellAreas ==
            Endurance::feasibilityMap(in, Endurance::mapRangesAround(in)).cellAreas);
    QVERIFY(figure("smallestCapacityLabel")->text() != QStringLiteral("66.05 mAh"));

    // Shown, every change of the form redraws it at once.
    spinBox(*window, "BattCapacity")->setValue(1000);
    in = formInputs(*window);
    QVERIFY(view->map().capacities ==
            Endurance::feasibilityMap(in, Endurance::mapRangesAround(in)).capacities);
}

void TestSizingTab::tabOrder()
{
    showSizingTab();
    QWidget *first = child<QPushButton>(*window, "useSmallestArea");
    first->setFocus();
    QCOMPARE(QApplication::focusWidget(), first);
    const char *order[] = {"useSmallestCapacity", "feasibilityMap", "saveReportButton"};
    for (const char *name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
    }
}

namespace {

// The columns, left to right, in which the text drawn in a band of rows of an image differs
// from the background at the band's left end.
std::pair<int, int> inkColumns(const QImage &image, const QRect &band)
{
    auto differs = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                   std::abs(qBlue(a) - qBlue(b)) >
               90;
    };
    int first = image.width(), last = -1;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        const QRgb background = image.pixel(band.left(), y);
        for (int x = band.left(); x <= band.right(); ++x) {
            if (differs(image.pixel(x, y), background)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

} // namespace

void TestSizingTab::tabTextsWhole_data()
{
    QTest::addColumn<int>("selected");
    QTest::newRow("first tab selected") << 0;
    QTest::newRow("Sizing tab selected") << 1;
}

// The style sheet gives a selected tab negative side margins, so the tab bar's tabs change
// size with the selection; whichever is selected, each tab shows its whole text: as wide as
// the same text drawn on its own. Qt 5.15 kept the sizes made for the tab selected first,
// and cut two or three pixels off the first tab's text once the Sizing tab was chosen.
void TestSizingTab::tabTextsWhole()
{
    QFETCH(int, selected);
    auto *tabs = child<QTabWidget>(*window, "tabWidget");
    tabs->setCurrentIndex(1 - selected);
    QCoreApplication::processEvents();
    tabs->setCurrentIndex(selected);
    QCoreApplication::processEvents();
    QTabBar *bar = tabs->tabBar();
    const QImage image = bar->grab().toImage();
    QCOMPARE(image.devicePixelRatio(), 1.0);
    for (int index = 0; index < bar->count(); ++index) {
        const QString text = bar->tabText(index);
        // At the tab bar's resolution, so that the font has the same size in pixels.
        QImage alone(bar->fontMetrics().horizontalAdvance(text) + 20,
                     bar->fontMetrics().height() + 10, QImage::Format_RGB32);
        alone.setDotsPerMeterX(qRound(bar->logicalDpiX() / 0.0254));
        alone.setDotsPerMeterY(qRound(bar->logicalDpiY() / 0.0254));
        alone.fill(Qt::white);
        {
            QPainter painter(&alone);
            painter.setFont(bar->font());
            painter.setPen(Qt::black);
            painter.drawText(10, 5 + bar->fontMetrics().ascent(), text);
        }
        const auto [aloneLeft, aloneRight] = inkColumns(alone, alone.rect());
        // Inside the tab's borders, and clear of a selected neighbour drawn over its ends.
        const QRect tab = bar->tabRect(index).adjusted(5, 3, -5, -3);
        const auto [left, right] = inkColumns(image, tab);
        // A pixel less for antialiasing, where the text starts between two pixels.
        QVERIFY2(right - left >= aloneRight - aloneLeft - 1,
                 qPrintable(QStringLiteral("%1: %2 pixels of text shown, %3 drawn alone")
                                .arg(text)
                                .arg(right - left + 1)
                                .arg(aloneRight - aloneLeft + 1)));
    }
}

QString TestSizingTab::labelBeside(const char *name)
{
    QLabel *value = figure(name);
    auto *grid = qobject_cast<QGridLayout *>(value->parentWidget()->layout());
    if (!grid)
        return {};
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(value), &row, &column, &rows, &columns);
    QLayoutItem *item = grid->itemAtPosition(row, 0);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QString();
}

void TestSizingTab::figureLabels_data()
{
    QTest::addColumn<bool>("supercapacitor");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("battery")
        << false << QStringList{"Cell area at 220.00 mAh:", "Battery capacity at 1.60 cm²:",
                                "Energy-neutral area:",     "No-deficit area:",
                                "Light may fall by:",       "Application current may rise by:"}
        << QStringList{"1.40 cm²", "66.05 mAh", "1.40 cm²", "1.99 cm²", "12.6 %", "14.5 %"};
    QTest::newRow("supercapacitor")
        << true << QStringList{"Cell area at 0.470 F:", "Capacitance at 10.00 cm²:",
                               "Energy-neutral area:",  "No-deficit area:",
                               "Light may fall by:",    "Application current may rise by:"}
        << QStringList{"0.29 cm²", "0.001 F", "0.21 cm²", "0.30 cm²", "97.1 %", "3539.9 %"};
}

// Each figure beside its short label, the margins' under "By the month" and "Hour by hour".
void TestSizingTab::figureLabels()
{
    QFETCH(bool, supercapacitor);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    if (supercapacitor) {
        SimulationInputs given = withSupercapacitor(window->document().inputs(), 0.47, 4);
        given.maximumVoltage = 5;
        given.minimumVoltage = 2.2;
        given.leakageCurrent = 1;
        given.consumption = 15;
        given.cellArea = 10;
        window->document().change(given, QStringLiteral("a small supercapacitor"));
    }
    showSizingTab();
    QStringList shownLabels, shownValues;
    for (const char *name : {"smallestAreaLabel", "smallestCapacityLabel", "energyNeutralAreaLabel",
                             "noDeficitAreaLabel", "lightMarginLabel", "loadMarginLabel"}) {
        shownLabels << labelBeside(name);
        shownValues << figure(name)->text();
    }
    QCOMPARE(shownLabels, labels);
    QCOMPARE(shownValues, values);
    auto *margins = child<QGroupBox>(*window, "marginsBox");
    auto *grid = qobject_cast<QGridLayout *>(margins->layout());
    QVERIFY(grid);
    QCOMPARE(qobject_cast<QLabel *>(grid->itemAtPosition(0, 1)->widget())->text(),
             QStringLiteral("By the month"));
    QCOMPARE(qobject_cast<QLabel *>(grid->itemAtPosition(0, 2)->widget())->text(),
             QStringLiteral("Hour by hour"));
}

QTEST_MAIN(TestSizingTab)
void TestSizingTab::figureBoxesFitTheWidth_data()
{
    QTest::addColumn<bool>("longAnswers");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("twoRows");
    // A load no cell carries: no area, no capacity runs for ever ("none up to 100000.00 cm²",
    // "none up to 10000.00 mAh") and no margin ("none: it does not run for ever").
    QTest::newRow("long answers, the window's width") << true << 1194 << true;
    QTest::newRow("long answers, a wide window") << true << 2400 << false;
    QTest::newRow("the defaults, a wide window") << false << 2400 << false;
}

void TestSizingTab::figureBoxesFitTheWidth()
{
    QFETCH(bool, longAnswers);
    QFETCH(int, width);
    QFETCH(bool, twoRows);
    window->resize(width, 775);
    showSizingTab();
    if (longAnswers)
        apply(*window, Change{1.6, 220, 120, 1000000});
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    auto *smallest = child<QWidget>(*window, "smallestBox");
    auto *balance = child<QWidget>(*window, "balanceBox");
    auto *margins = child<QWidget>(*window, "marginsBox");
    QCOMPARE(balance->y(), smallest->y());
    QCOMPARE(margins->y() > smallest->geometry().bottom(), twoRows);
    if (!twoRows)
        QCOMPARE(margins->y(), smallest->y());
    // Nothing to scroll sideways: the boxes are within the tab's width.
    auto *scroll = child<QWidget>(*window, "sizingTab")->findChild<QScrollArea *>();
    QVERIFY(scroll);
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QVERIFY(margins->geometry().right() < scroll->viewport()->width());
    // Nor downwards at the form's height: in two rows the map gives way.
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
}

void TestSizingTab::supercapacitorIsSizedByItsCapacitance()
{
    SimulationInputs given = withSupercapacitor(window->document().inputs());
    given.cellArea = 2;
    window->document().change(given, QStringLiteral("a supercapacitor"));
    const SimulationInputs monthly = Supercapacitor::monthlyBattery(given);

    // The first tab: the battery's fields are replaced, and the charge is drawn on the scale
    // of the charge it holds, not of the capacity the form still shows.
    for (const char *name : {"BattVoltage", "BattCapacity", "ChargeInit"}) {
        QVERIFY2(!spinBox(*window, name)->isEnabled(), name);
        QVERIFY2(spinBox(*window, name)->toolTip().startsWith("Replaced by the supercapacitor"),
                 name);
    }
    QVERIFY(spinBox(*window, "BattCapacity")->toolTip().contains("3.92 mAh"));
    compareWithResult(window->resultCharts(), EnergyBalance::compute(monthly));
    const auto *charge = qobject_cast<QValueAxis *>(
        window->resultCharts().trajectoryView->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(charge);
    QCOMPARE(charge->max(), double(ChartScale::trajectoryUpper(monthly.batteryCapacity)));

    // The Sizing tab: the smallest capacitance, as pellix-sim --solve capacitance finds it.
    showSizingTab();
    const std::optional<double> capacitance =
        Sizing::solve(given, Sizing::Quantity::Capacitance, Sizing::Criterion::RunsForever).value;
    QVERIFY(capacitance);
    QCOMPARE(child<QLabel>(*window, "smallestCapacityLabel")->text(),
             QString::number(*capacitance, 'f', 3) + QStringLiteral(" F"));
    auto *use = child<QPushButton>(*window, "useSmallestCapacity");
    QCOMPARE(use->text(), QStringLiteral("Use this capacitance"));

    // The map is of usable charges around the design's own, each cell the outcome of the
    // capacitance a click on it chooses.
    FeasibilityMapView *view = map();
    const Endurance::FeasibilityMap &shown = view->map();
    QVERIFY(shown.capacities.front() < monthly.batteryCapacity);
    QVERIFY(monthly.batteryCapacity < shown.capacities.back());
    const std::size_t columns = shown.cellAreas.size();
    const std::size_t rows = shown.capacities.size();
    for (std::size_t row = 0; row < rows; row += 3) {
        for (std::size_t column = 0; column < columns; column += 4) {
            SimulationInputs chosen =
                Supercapacitor::withMonthlyCapacity(given, shown.capacities[row]);
            chosen.cellArea = shown.cellAreas[column];
            const SimulationInputs battery = Supercapacitor::monthlyBattery(chosen);
            // At least the charge of the row, but for the rounding of the quotient.
            QVERIFY2(battery.batteryCapacity >= shown.capacities[row] * (1 - 1e-12),
                     qPrintable(QString::number(battery.batteryCapacity - shown.capacities[row])));
            const Endurance::Verdict verdict =
                Endurance::assess(battery, EnergyBalance::compute(battery));
            QCOMPARE(verdict.runsForever, shown.at(column, row) == Endurance::Outcome::RunsForever);
        }
    }
    const QRect plot = view->plotRect();
    const std::size_t column = columns * 3 / 4;
    const std::size_t row = rows - 1;
    const QPoint centre(plot.left() + int((double(column) + 0.5) * plot.width() / double(columns)),
                        plot.top() + plot.height() - 1 -
                            int((double(row) + 0.5) * plot.height() / double(rows)));
    const Endurance::Outcome clicked = shown.at(column, row);
    const double area = shown.cellAreas[column];
    const double usable = shown.capacities[row];
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
    const SimulationInputs afterClick = window->document().inputs();
    QCOMPARE(afterClick.cellArea, area);
    QCOMPARE(afterClick.capacitance,
             Supercapacitor::withMonthlyCapacity(given, usable).capacitance);
    QCOMPARE(afterClick.batteryCapacity, given.batteryCapacity); // the battery's is not used
    const SimulationInputs clickedBattery = Supercapacitor::monthlyBattery(afterClick);
    QCOMPARE(Endurance::runsForever(clickedBattery, EnergyBalance::compute(clickedBattery)),
             clicked == Endurance::Outcome::RunsForever);

    // The button puts the smallest capacitance in, one step to undo.
    window->document().undoStack()->undo();
    QCOMPARE(window->document().inputs().capacitance, 4.7);
    QVERIFY(use->isEnabled());
    const int steps = window->document().undoStack()->index();
    QTest::mouseClick(use, Qt::LeftButton);
    QCOMPARE(window->document().inputs().capacitance, *capacitance);
    QCOMPARE(window->document().undoStack()->index(), steps + 1);
    QVERIFY(child<QLabel>(*window, "verdictLabel")->text().startsWith("Runs for ever."));
    QVERIFY(!use->isEnabled());
}

#include "tst_sizingtab.moc"
