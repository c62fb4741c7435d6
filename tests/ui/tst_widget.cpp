/*
 * Tests the main window from the user's side: the form's start values and names, the recomputation
 * after each input, and the contents and axes of the three charts. The usual path is to change the
 * form by key, click or setValue(), read it back with formInputs(), run EnergyBalance::compute()
 * on that and compare the result with what resultCharts() holds. Drawing is counted by the
 * trajectory line's pointsReplaced() signal. Reading resultCharts() can itself draw a result that
 * is still pending, so its place among the counting steps matters.
 */
#include "chartprobe.h"
#include "default_inputs.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

using namespace ChartProbe;
using namespace FormDriver;

namespace {

// One user action on the window.
using Action = std::function<void(Widget &)>;

// The button is looked up when the action runs, not when it is made: QTest builds the data rows
// before init() has created a window. Only the pointer to the name is kept, so it must outlive the
// action, as a string literal does.
Action click(const char *button)
{
    return [button](Widget &w) { child<QPushButton>(w, button)->click(); };
}

// Looks the field up as a plain QWidget, so the same action serves the spin boxes and the date
// field. Up raises a number by one step and a date by one unit of its current section.
Action keyUp(const char *field)
{
    return [field](Widget &w) {
        QWidget *input = w.findChild<QWidget *>(QString::fromLatin1(field));
        input->setFocus();
        QTest::keyClick(input, Qt::Key_Up);
    };
}

} // namespace

// Lets a data row carry the action itself, which everyInputRecomputes() then fetches and runs.
Q_DECLARE_METATYPE(Action)

class TestWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startValues_data();
    void startValues();
    void checkedAtStart();
    void objectNames_data();
    void objectNames();
    void slotsOfTheMetaObject();
    void defaultResultsDrawn();
    void typedValueStaysInRange_data();
    void typedValueStaysInRange();
    void groupsStayExclusive_data();
    void groupsStayExclusive();
    void plainButtonsChangeNoSelection_data();
    void plainButtonsChangeNoSelection();
    void everyInputRecomputes_data();
    void everyInputRecomputes();
    void typedNumberRecomputes();
    void hiddenChartsDrawnWhenSeen_data();
    void hiddenChartsDrawnWhenSeen();
    void seriesKeepTheirSize();
    void oneAxisEachWay_data();
    void oneAxisEachWay();
    void axisRangesFromResult_data();
    void axisRangesFromResult();
    void axisRangesFromForm_data();
    void axisRangesFromForm();
    void probeTellsTheLeastDifference_data();
    void probeTellsTheLeastDifference();

public slots:
    // Takes the request to open a file in plainButtonsChangeNoSelection(). QDesktopServices calls
    // it by name, so it has to be a slot with a QUrl argument; it is public because QTest looks
    // for tests among the private slots.
    void ignoreUrl(const QUrl &) {}

private:
    // Holds a window only between init() and cleanup(); the _data() methods run outside that time
    // and cannot use it.
    std::unique_ptr<Widget> window;
};

// Runs before each data row, so no row sees the inputs another has changed. The charts must be on
// screen, as a window that is not visible may put off its drawing.
void TestWidget::init()
{
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestWidget::cleanup()
{
    window.reset();
}

void TestWidget::startValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("shown");
    QTest::newRow("consumption") << "Idd" << 130.0 << 1000000.0 << "130.00";
    // The maximum of 99.99 leaves room for two digits before the point, which the typing test
    // below relies on.
    QTest::newRow("battery voltage") << "BattVoltage" << 3.0 << 99.99 << "3.00";
    QTest::newRow("battery capacity") << "BattCapacity" << 220.0 << 10000.0 << "220.00";
    QTest::newRow("initial charge") << "ChargeInit" << 120.0 << 100000.0 << "120.00";
    QTest::newRow("cell area") << "CellSize" << 1.6 << 100000.0 << "1.60";
}

void TestWidget::startValues()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(double, maximum);
    QFETCH(QString, shown);
    auto *box = window->findChild<QDoubleSpinBox *>(field);
    QVERIFY(box);
    QCOMPARE(box->value(), value);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->minimum(), 0.0);
    QCOMPARE(box->decimals(), 2);
    // text() is what the user sees, prefix and suffix included, so this also shows that the field
    // adds no unit to the number.
    QCOMPARE(box->text(), shown);
}

void TestWidget::checkedAtStart()
{
    QCOMPARE(child<QDateEdit>(*window, "StartDate")->date(), QDate(2016, 4, 1));
    auto *profiles = child<QButtonGroup>(*window, "btGrroupIlluminationProfile");
    auto *technologies = child<QButtonGroup>(*window, "btGroupTechno");
    // QButtonGroup numbers buttons by itself from -2 downwards in the order of adding, and -1
    // means no button. So -3 is the second profile and, below, -4 the third technology.
    QCOMPARE(profiles->checkedId(), -3);
    QCOMPARE(profiles->checkedButton()->text(), QStringLiteral("Indoor"));
    QCOMPARE(technologies->checkedId(), -4);
    QCOMPARE(technologies->checkedButton()->text(), QStringLiteral("Monocrystaline Silicon"));
    QVERIFY(profiles->exclusive());
    QVERIFY(technologies->exclusive());
    // The comparison is exact: the three trailing blanks belong to the title.
    QCOMPARE(window->windowTitle(), QStringLiteral("TARROW   "));
}

void TestWidget::objectNames_data()
{
    // The ids are the identifiers of the reference tables; the names are what the other
    // parts of the program look the widgets up by.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    // Both groups count from -2, so an id means something only together with its group: -3 is
    // Indoor in one and Amorphous Silicon in the other. Adding a button in another place would
    // shift the ids after it.
    QTest::newRow("Outdoor") << "pushButton"
                             << "btGrroupIlluminationProfile" << -2 << "Outdoor";
    QTest::newRow("Indoor") << "pushButton_2"
                            << "btGrroupIlluminationProfile" << -3 << "Indoor";
    QTest::newRow("Indoor Office") << "pushButton_3"
                                   << "btGrroupIlluminationProfile" << -4 << "Indoor Office";
    QTest::newRow("Indoor Home") << "pushButton_4"
                                 << "btGrroupIlluminationProfile" << -5 << "Indoor Home";
    QTest::newRow("Gallium Arsenide") << "pushButton_5"
                                      << "btGroupTechno" << -2 << "Gallium Arsenide";
    QTest::newRow("Amorphous Silicon") << "pushButton_6"
                                       << "btGroupTechno" << -3 << "Amorphous Silicon";
    QTest::newRow("Monocrystaline Silicon") << "pushButton_7"
                                            << "btGroupTechno" << -4 << "Monocrystaline Silicon";
}

void TestWidget::objectNames()
{
    QFETCH(QString, button);
    QFETCH(QString, group);
    QFETCH(int, id);
    QFETCH(QString, text);
    auto *b = window->findChild<QPushButton *>(button);
    auto *g = window->findChild<QButtonGroup *>(group);
    QVERIFY(b);
    QVERIFY(g);
    QCOMPARE(g->parent(), window.get());
    QCOMPARE(g->id(b), id);
    QCOMPARE(b->text(), text);
    // Checkable, but kept to one choice by the group alone; autoExclusive would tie buttons
    // together by their common parent instead.
    QVERIFY(b->isCheckable());
    QVERIFY(!b->autoExclusive());

    // From here on the checks do not depend on the data row and are simply repeated with each one.
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("QclinkTarrow")));
    QVERIFY(window->findChild<QPushButton *>(QStringLiteral("btDoc")));
    QVERIFY(window->findChild<QGroupBox *>(QStringLiteral("gbChart")));
    QVERIFY(window->findChild<QGroupBox *>(QStringLiteral("gbChart_2")));
    auto *chartArea = window->findChild<QVBoxLayout *>(QStringLiteral("vlOverTheYear"));
    QVERIFY(chartArea);
    // The charts went into the chart area: the trajectory view, then the row of bar charts.
    QCOMPARE(chartArea->count(), 2);
    // The first item is a widget and the second a nested layout, so each is asked for in its own
    // way; the accessor that does not fit returns null.
    QCOMPARE(chartArea->itemAt(0)->widget(), window->resultCharts().trajectoryView);
    QVERIFY(chartArea->itemAt(1)->layout());
}

void TestWidget::slotsOfTheMetaObject()
{
    // Connections by signature find the slot at run time only; the name must be exact.
    const QMetaObject &meta = Widget::staticMetaObject;
    QCOMPARE(meta.className(), "Widget");
    // QWidget has an update() slot too. The search starts at the most derived class, and an index
    // equal to methodOffset() proves that Widget's own slot was found, not the inherited one. It
    // also fixes the slot as the first method Widget declares.
    const int update = meta.indexOfSlot("update()");
    QCOMPARE(update, meta.methodOffset());
    // Private is no obstacle to a connection by signature, which does not check access.
    QCOMPARE(meta.method(update).access(), QMetaMethod::Private);
    const int infoDialogBox = meta.indexOfSlot("infoDialogBox()");
    QCOMPARE(infoDialogBox, meta.methodOffset() + 1);
    QCOMPARE(meta.method(infoDialogBox).access(), QMetaMethod::Private);
    const int appNoteDoc = meta.indexOfSlot("appNoteDoc()");
    QCOMPARE(appNoteDoc, meta.methodOffset() + 2);
    QCOMPARE(meta.method(appNoteDoc).access(), QMetaMethod::Private);
    // Three methods and no more: a new signal, slot or invokable method in Widget makes this fail,
    // and one declared before these three also shifts the indices above.
    QCOMPARE(meta.methodCount(), meta.methodOffset() + 3);
}

void TestWidget::defaultResultsDrawn()
{
    // Nobody has touched the window: the charts already hold the results of the defaults.
    const ResultCharts &charts = window->resultCharts();
    compareWithResult(charts, EnergyBalance::compute(defaultInputs()));
    // A failed check inside the helper returns only from the helper, so the caller has to stop by
    // itself.
    if (QTest::currentTestFailed())
        return;
    // The default capacity of 220 gives 240, the next multiple of 20 above it.
    QCOMPARE(verticalAxis(charts.trajectorySeries)->max(), 240.0);
    QVERIFY(charts.trajectoryView->isVisible());
    QVERIFY(charts.harvestView->isVisible());
    QVERIFY(charts.netView->isVisible());
}

void TestWidget::typedValueStaysInRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    // "2" and "25" are accepted; "250" would pass 99.99, so the last key is dropped and 25
    // remains.
    QTest::newRow("voltage above 99.99 is cut") << "BattVoltage"
                                                << "250" << 25.0;
    QTest::newRow("voltage keeps two decimals") << "BattVoltage"
                                                << "3.14159" << 3.14;
    // "1234" fits, while a fifth digit would make 12345, above 10000. The 6 after it fails in the
    // same way.
    QTest::newRow("capacity above 10000 is cut") << "BattCapacity"
                                                 << "123456" << 1234.0;
    QTest::newRow("a negative number is refused") << "Idd"
                                                  << "-5" << 130.0;
    QTest::newRow("consumption at its maximum") << "Idd"
                                                << "1000000" << 1000000.0;
    QTest::newRow("cell area at its maximum") << "CellSize"
                                              << "100000" << 100000.0;
}

void TestWidget::typedValueStaysInRange()
{
    // The field refuses each key that would leave its range, so what the user ends up
    // with is the longest acceptable prefix.
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, value);
    auto *box = window->findChild<QDoubleSpinBox *>(field);
    typeInto(box, typed);
    QCOMPARE(box->value(), value);
    QVERIFY(box->value() <= box->maximum());

    // Stepping up past the maximum holds at the maximum.
    box->setValue(box->maximum() - 0.5);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(box->value(), box->maximum());
}

void TestWidget::groupsStayExclusive_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("otherId");
    // The second column is the button checked at the start, the third another one of the same
    // group with the id it must report.
    QTest::newRow("profiles") << "btGrroupIlluminationProfile"
                              << "pushButton_2"
                              << "pushButton_4" << -5;
    QTest::newRow("technologies") << "btGroupTechno"
                                  << "pushButton_7"
                                  << "pushButton_5" << -2;
}

void TestWidget::groupsStayExclusive()
{
    QFETCH(QString, group);
    QFETCH(QString, checked);
    QFETCH(QString, other);
    QFETCH(int, otherId);
    auto *g = window->findChild<QButtonGroup *>(group);
    auto *checkedButton = window->findChild<QPushButton *>(checked);
    auto *otherButton = window->findChild<QPushButton *>(other);
    const int startId = g->checkedId();

    // A click on a checkable button normally toggles it; in an exclusive group the checked one
    // must stay checked.
    QTest::mouseClick(checkedButton, Qt::LeftButton);
    QVERIFY(checkedButton->isChecked());
    QCOMPARE(g->checkedId(), startId);

    QTest::mouseClick(otherButton, Qt::LeftButton);
    QVERIFY(otherButton->isChecked());
    QVERIFY(!checkedButton->isChecked());
    QCOMPARE(g->checkedId(), otherId);
    // checkedId() names a single button even if two were down, so the checked ones are counted as
    // well.
    int checkedCount = 0;
    const auto buttons = g->buttons();
    for (QAbstractButton *b : buttons)
        checkedCount += b->isChecked() ? 1 : 0;
    QCOMPARE(checkedCount, 1);
}

void TestWidget::plainButtonsChangeNoSelection_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("logo") << "QclinkTarrow";
    QTest::newRow("Help") << "btDoc";
}

void TestWidget::plainButtonsChangeNoSelection()
{
    QFETCH(QString, button);
    auto *b = window->findChild<QPushButton *>(button);
    QVERIFY(!b->isCheckable());
    QVERIFY(!b->group());
    // id() answers -1 for a button that is not in the group.
    QCOMPARE(child<QButtonGroup>(*window, "btGroupTechno")->id(b), -1);
    QCOMPARE(child<QButtonGroup>(*window, "btGrroupIlluminationProfile")->id(b), -1);
    // The logo button runs the about dialog modally: close it as soon as it runs. Help asks
    // the desktop to open a file: let this object take the request instead.
    QTimer::singleShot(0, this, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Set before the click and removed right after it, because the handler holds for the whole
    // application. The timer above is also armed first: the click on the logo does not return
    // until the dialog closes, and the dialog's own event loop fires the timer. With Help there is
    // no modal window and the timer does nothing.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "ignoreUrl");
    QTest::mouseClick(b, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The defaults, Monocrystaline Silicon and Indoor, are still checked.
    QCOMPARE(child<QButtonGroup>(*window, "btGroupTechno")->checkedId(), -4);
    QCOMPARE(child<QButtonGroup>(*window, "btGrroupIlluminationProfile")->checkedId(), -3);
}

void TestWidget::everyInputRecomputes_data()
{
    QTest::addColumn<Action>("action");
    // Tells whether the numbers differ afterwards, not whether a recomputation takes place: that
    // is expected in every row.
    QTest::addColumn<bool>("valuesChange");
    QTest::newRow("technology Gallium Arsenide") << click("pushButton_5") << true;
    QTest::newRow("technology Amorphous Silicon") << click("pushButton_6") << true;
    // Clicking the button that is already checked leaves the inputs as they were, so the line is
    // refilled with equal values.
    QTest::newRow("technology already checked") << click("pushButton_7") << false;
    QTest::newRow("profile Outdoor") << click("pushButton") << true;
    QTest::newRow("profile Indoor Office") << click("pushButton_3") << true;
    QTest::newRow("profile Indoor Home") << click("pushButton_4") << true;
    QTest::newRow("profile already checked") << click("pushButton_2") << false;
    // The day section comes first: another day of the same month.
    QTest::newRow("start date, next day") << keyUp("StartDate") << false;
    // One press of Up raises the field by its step, which is enough to change at least one of the
    // three series.
    QTest::newRow("consumption") << keyUp("Idd") << true;
    QTest::newRow("battery capacity") << keyUp("BattCapacity") << true;
    QTest::newRow("battery voltage") << keyUp("BattVoltage") << true;
    QTest::newRow("initial charge") << keyUp("ChargeInit") << true;
    QTest::newRow("cell area") << keyUp("CellSize") << true;
}

void TestWidget::everyInputRecomputes()
{
    QFETCH(Action, action);
    QFETCH(bool, valuesChange);
    const ResultCharts &charts = window->resultCharts();
    // Computed from the form before the action, to be set against the same computation after it.
    const SimulationResult before = EnergyBalance::compute(formInputs(*window));
    // Every recomputation refills the line with its 36 points, in one go.
    QSignalSpy refills(charts.trajectorySeries, SIGNAL(pointsReplaced()));

    action(*window);

    // Exactly one: 0 would mean that the input is not connected, 2 that one change is computed
    // twice.
    QCOMPARE(refills.count(), 1);
    QCOMPARE(charts.trajectorySeries->count(), 36);
    const SimulationResult after = EnergyBalance::compute(formInputs(*window));
    compareWithResult(charts, after);
    if (QTest::currentTestFailed())
        return;
    // Exact comparison, and one differing series is enough: consumption, for example, has no part
    // in the harvest but changes the net.
    const bool changed = before.monthlyHarvest != after.monthlyHarvest ||
                         before.monthlyNet != after.monthlyNet ||
                         before.chargeTrajectory != after.chargeTrajectory;
    QCOMPARE(changed, valuesChange);
}

void TestWidget::typedNumberRecomputes()
{
    // Typing recomputes on every key that changes the value; the last result stays.
    QSignalSpy refills(window->resultCharts().trajectorySeries, SIGNAL(pointsReplaced()));
    typeInto(spinBox(*window, "CellSize"), QStringLiteral("25.5"));
    QCOMPARE(spinBox(*window, "CellSize")->value(), 25.5);
    // No exact number is asked for, since not each key changes the value: "25." is still 25.
    QVERIFY(refills.count() >= 1);
    QCOMPARE(window->resultCharts().trajectorySeries->count(), 36);
    compareWithResult(window->resultCharts(), EnergyBalance::compute(formInputs(*window)));
}

void TestWidget::hiddenChartsDrawnWhenSeen_data()
{
    QTest::addColumn<QString>("tab");
    QTest::newRow("Sizing") << "sizingTab";
    QTest::newRow("Device") << "deviceTab";
    QTest::newRow("Hour by hour") << "hourlyTab";
}

void TestWidget::hiddenChartsDrawnWhenSeen()
{
    // Behind another tab the first tab's charts are not drawn at each change; whoever reads
    // them, and the first tab shown again, gets the current design's result, drawn once.
    QFETCH(QString, tab);
    // Fetched once, before anything changes. A later call to resultCharts() only to get the line
    // would draw the pending result and spoil the count of 0 below.
    const QLineSeries *line = window->resultCharts().trajectorySeries;
    auto *tabs = child<QTabWidget>(*window, "tabWidget");
    tabs->setCurrentWidget(child<QWidget>(*window, qPrintable(tab)));
    QSignalSpy refills(line, SIGNAL(pointsReplaced()));
    auto *cellArea = spinBox(*window, "CellSize");
    auto *capacity = spinBox(*window, "BattCapacity");
    cellArea->setValue(0.8);
    // Two changes behind the other tab, yet the read that follows draws once: only the latest
    // design is drawn, not each step on the way.
    capacity->setValue(40);
    QCOMPARE(refills.count(), 0);
    // The call to resultCharts() in this line is what draws, raising the count from 0 to 1.
    compareWithResult(window->resultCharts(), EnergyBalance::compute(formInputs(*window)));
    QCOMPARE(refills.count(), 1);
    window->resultCharts(); // nothing new to draw
    QCOMPARE(refills.count(), 1);

    cellArea->setValue(12.5);
    QCOMPARE(refills.count(), 1);
    // Showing the first tab draws the change to 12.5 by itself, before anyone reads the charts.
    tabs->setCurrentIndex(0);
    QCOMPARE(refills.count(), 2);
    compareWithResult(window->resultCharts(), EnergyBalance::compute(formInputs(*window)));
    // Shown, each change draws at once.
    capacity->setValue(1500);
    // 3 rather than 4 also shows that the comparison before this change found nothing left to
    // draw.
    QCOMPARE(refills.count(), 3);
    compareWithResult(window->resultCharts(), EnergyBalance::compute(formInputs(*window)));
}

void TestWidget::seriesKeepTheirSize()
{
    const ResultCharts &charts = window->resultCharts();
    QBarSet *harvestSet = charts.harvestSet;
    // Profiles and technologies take turns, so each round's click selects a button that is not
    // checked at that moment.
    const char *buttons[] = {"pushButton", "pushButton_5", "pushButton_3", "pushButton_6"};
    // Ten rounds of four inputs each: had the charts appended instead of replaced, the surplus
    // would show in the counts below.
    for (int round = 0; round < 10; ++round) {
        child<QPushButton>(*window, buttons[round % 4])->click();
        keyUp("Idd")(*window);
        keyUp("StartDate")(*window);
        spinBox(*window, "CellSize")->setValue(1 + round);
    }
    // The bars are replaced in place, never appended again: same sets, 12 values each.
    QCOMPARE(charts.harvestSeries->count(), 1);
    // Compares the pointers: a new set with equal values would fail too. value(0) gives null for
    // an empty list, where an index would be out of range.
    QCOMPARE(charts.harvestSeries->barSets().value(0), harvestSet);
    QCOMPARE(charts.netSeries->count(), 1);
    compareWithResult(charts, EnergyBalance::compute(formInputs(*window)));
}

void TestWidget::oneAxisEachWay_data()
{
    // Index into the two arrays of the test, which must list trajectory, harvest and net in this
    // same order.
    QTest::addColumn<int>("view");
    // The axis's own word for its kind: the class names differ between the toolkit's
    // versions (with and without the charts' namespace).
    QTest::addColumn<int>("horizontalType");
    QTest::newRow("trajectory") << 0 << int(QAbstractAxis::AxisTypeDateTime);
    QTest::newRow("harvest") << 1 << int(QAbstractAxis::AxisTypeBarCategory);
    QTest::newRow("net") << 2 << int(QAbstractAxis::AxisTypeBarCategory);
}

void TestWidget::oneAxisEachWay()
{
    // Each chart holds its series' two axes and no other: a value axis on the left and the
    // kind of horizontal axis the chart shows at the bottom, both attached to the series,
    // and no axis object left behind in the chart.
    QFETCH(int, view);
    QFETCH(int, horizontalType);
    const ResultCharts &charts = window->resultCharts();
    const QChartView *const views[] = {charts.trajectoryView, charts.harvestView, charts.netView};
    QAbstractSeries *const series[] = {charts.trajectorySeries, charts.harvestSeries,
                                       charts.netSeries};
    QChart *chart = views[view]->chart();
    QCOMPARE(chart->series(), QList<QAbstractSeries *>{series[view]});
    const auto axes = chart->axes();
    QCOMPARE(axes.size(), 2);
    const auto horizontal = chart->axes(Qt::Horizontal);
    const auto vertical = chart->axes(Qt::Vertical);
    QCOMPARE(horizontal.size(), 1);
    QCOMPARE(vertical.size(), 1);
    QCOMPARE(int(horizontal[0]->type()), horizontalType);
    QVERIFY(qobject_cast<QValueAxis *>(vertical[0]));
    QCOMPARE(horizontal[0]->alignment(), Qt::AlignBottom);
    QCOMPARE(vertical[0]->alignment(), Qt::AlignLeft);
    const auto attached = series[view]->attachedAxes();
    QCOMPARE(attached.size(), 2);
    QVERIFY(attached.contains(horizontal[0]) && attached.contains(vertical[0]));
    // axes() lists the axes the chart uses; the search among its children also finds one that was
    // taken off but not deleted.
    QCOMPARE(chart->findChildren<QAbstractAxis *>().size(), 2);
}

// Bounds lie strictly above the data. Harvest and net go to the next multiple of 10, the
// trajectory to the next multiple of 20 above the capacity: 123.4 gives 130, 0 gives 10, and a
// capacity of 230 gives 240.
void TestWidget::axisRangesFromResult_data()
{
    QTest::addColumn<double>("largestHarvest");
    QTest::addColumn<double>("netLo");
    QTest::addColumn<double>("netHi");
    QTest::addColumn<double>("capacity");
    QTest::addColumn<double>("harvestMax");
    QTest::addColumn<double>("netMax");
    QTest::addColumn<double>("trajectoryMax");
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("all zero, capacity 0") << 0.0 << 0.0 << 0.0 << 0.0 << 10.0 << 10.0 << 20.0;
    QTest::newRow("29.99 | -123.7, 50 | 220")
        << 29.99 << -123.7 << 50.0 << 220.0 << 30.0 << 130.0 << 240.0;
    // Values that sit on a multiple still move up, 30 to 40 and 40 to 50, so the tallest bar does
    // not touch the edge.
    QTest::newRow("30 | -40, 40 | 230") << 30.0 << -40.0 << 40.0 << 230.0 << 40.0 << 50.0 << 240.0;
    QTest::newRow("123.4 | 0, 55 | 10000")
        << 123.4 << 0.0 << 55.0 << 10000.0 << 130.0 << 60.0 << 10020.0;
    QTest::newRow("every month negative")
        << 5.0 << -123.7 << 0.0 << 220.0 << 10.0 << 130.0 << 240.0;
    // 3e9 is above INT_MAX, 2147483647, and the bound stops there. For the net the size counts,
    // not the sign.
    QTest::newRow("beyond the int range is held")
        << 3e9 << -3e9 << 0.0 << 220.0 << double(INT_MAX) << double(INT_MAX) << 240.0;
    QTest::newRow("infinity counts as 0") << inf << -inf << 0.0 << 220.0 << 10.0 << 10.0 << 240.0;
    // The harvest has only NaN and zeros and falls back to 10; in the net the 55 still counts and
    // gives 60.
    QTest::newRow("NaN never wins") << nan << nan << 55.0 << 220.0 << 10.0 << 60.0 << 240.0;
}

void TestWidget::axisRangesFromResult()
{
    // The charts of the window, fed a result that the form could not produce.
    QFETCH(double, largestHarvest);
    QFETCH(double, netLo);
    QFETCH(double, netHi);
    QFETCH(double, capacity);
    QFETCH(double, harvestMax);
    QFETCH(double, netMax);
    QFETCH(double, trajectoryMax);
    SimulationResult result;
    result.monthlyHarvest[3] = largestHarvest;
    // A smaller value later in the year: a bound taken from the last filled month would be wrong,
    // 50 instead of 130 for 123.4.
    result.monthlyHarvest[9] = largestHarvest / 3;
    result.monthlyNet[1] = netLo;
    result.monthlyNet[6] = netHi;
    SimulationInputs inputs = formInputs(*window);
    inputs.batteryCapacity = capacity;

    // A copy, because refresh() cannot be called through the const reference. It holds the same
    // chart pointers, so the window's own charts are the ones redrawn.
    ResultCharts charts = window->resultCharts();
    charts.refresh(result, inputs);

    QCOMPARE(verticalAxis(charts.harvestSeries)->min(), 0.0);
    QCOMPARE(verticalAxis(charts.harvestSeries)->max(), harvestMax);
    // The net axis is symmetric: the larger of the deficit and the surplus sets both ends, so
    // -123.7 and 50 give -130 to 130.
    QCOMPARE(verticalAxis(charts.netSeries)->min(), -netMax);
    QCOMPARE(verticalAxis(charts.netSeries)->max(), netMax);
    QCOMPARE(verticalAxis(charts.trajectorySeries)->min(), 0.0);
    QCOMPARE(verticalAxis(charts.trajectorySeries)->max(), trajectoryMax);
}

void TestWidget::axisRangesFromForm_data()
{
    QTest::addColumn<double>("voltage");
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("capacity");
    QTest::addColumn<bool>("harvestHeld");
    QTest::addColumn<double>("trajectoryMax");
    QTest::newRow("defaults") << 3.0 << 1.6 << 220.0 << false << 240.0;
    QTest::newRow("capacity at its maximum") << 3.0 << 1.6 << 10000.0 << false << 10020.0;
    QTest::newRow("no capacity") << 3.0 << 1.6 << 0.0 << false << 20.0;
    // A voltage of 0 must still give a finite harvest: with harvestHeld false, the bound has to
    // lie above the largest month.
    QTest::newRow("battery at 0 V") << 0.0 << 1.6 << 220.0 << false << 240.0;
    // About 2.4e9 mAh a month: the bound would leave the int range.
    QTest::newRow("huge cell, tiny voltage") << 0.01 << 100000.0 << 220.0 << true << 240.0;
}

void TestWidget::axisRangesFromForm()
{
    QFETCH(double, voltage);
    QFETCH(double, area);
    QFETCH(double, capacity);
    QFETCH(bool, harvestHeld);
    QFETCH(double, trajectoryMax);
    spinBox(*window, "BattVoltage")->setValue(voltage);
    spinBox(*window, "CellSize")->setValue(area);
    spinBox(*window, "BattCapacity")->setValue(capacity);

    const ResultCharts &charts = window->resultCharts();
    // Computed apart from the charts, so the bound is checked against the model's own largest
    // month.
    const SimulationResult result = EnergyBalance::compute(formInputs(*window));
    double largest = 0;
    for (double v : result.monthlyHarvest)
        largest = qMax(largest, v);
    const double harvestMax = verticalAxis(charts.harvestSeries)->max();
    if (harvestHeld) {
        // Makes sure that the row really passes the int range; otherwise the check of the held
        // bound would prove nothing.
        QVERIFY(largest > double(INT_MAX));
        QCOMPARE(harvestMax, double(INT_MAX));
    } else {
        // Above the largest month, at most 10 above it and a multiple of 10: together these leave
        // one possible value, such as 130 for 122.10.
        QVERIFY(harvestMax > largest);
        QVERIFY(harvestMax <= largest + 10);
        QCOMPARE(std::fmod(harvestMax, 10.0), 0.0);
    }
    QCOMPARE(verticalAxis(charts.trajectorySeries)->max(), trajectoryMax);
    // The axis follows the capacity alone, so this confirms that no point of the stored charge
    // rises out of the chart.
    for (int i = 0; i < 36; ++i)
        QVERIFY(charts.trajectorySeries->at(i).y() <= trajectoryMax);
}

void TestWidget::probeTellsTheLeastDifference_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("notANumber");
    // The difference is far below what QCOMPARE notices between two doubles, since it compares
    // them with a tolerance; the probe has to be exact.
    QTest::newRow("harvest, January, one step of the last bit") << "monthlyHarvest" << 0 << false;
    QTest::newRow("net, June, one step of the last bit") << "monthlyNet" << 5 << false;
    QTest::newRow("trajectory, last point, one step of the last bit")
        << "chargeTrajectory" << 35 << false;
    QTest::newRow("net, December, NaN") << "monthlyNet" << 11 << true;
}

void TestWidget::probeTellsTheLeastDifference()
{
    // The probe every window test compares with: a value one bit off, or a NaN (which
    // matches nothing, not even itself), is named by series and index.
    QFETCH(QString, series);
    QFETCH(int, index);
    QFETCH(bool, notANumber);
    const SimulationInputs inputs = formInputs(*window);
    const SimulationResult computed = EnergyBalance::compute(inputs);
    SimulationResult drawn = computed;
    // Points at the first element of the series the row names; a name other than the first two
    // means the trajectory. Adding the index then relies on the values lying side by side in
    // memory.
    double *value = series == QLatin1String("monthlyHarvest") ? &drawn.monthlyHarvest[0]
                    : series == QLatin1String("monthlyNet")   ? &drawn.monthlyNet[0]
                                                              : &drawn.chargeTrajectory[0];
    value += index;
    *value = notANumber ? std::numeric_limits<double>::quiet_NaN()
                        : std::nextafter(*value, std::numeric_limits<double>::infinity());

    ResultCharts charts = window->resultCharts();
    // Draws the altered result in the window's charts through a copy that shares their pointers,
    // while computed keeps the original values.
    charts.refresh(drawn, inputs);

    const QString difference = firstDifference(charts, computed);
    // The text must begin with the exact place, "monthlyNet[5]: " for the June row, so a
    // difference reported elsewhere fails.
    QVERIFY2(difference.startsWith(QStringLiteral("%1[%2]: ").arg(series).arg(index)),
             qPrintable(difference));
    // Against the very values that were drawn, the one-bit rows must show no difference, while the
    // NaN row must still show one.
    QCOMPARE(firstDifference(charts, drawn).isEmpty(), !notANumber);
}

// Supplies main() with a QApplication, which has to exist before a widget is made. The class is
// defined in a .cpp file, so the code moc generates for its Q_OBJECT is included below it.
QTEST_MAIN(TestWidget)
#include "tst_widget.moc"
