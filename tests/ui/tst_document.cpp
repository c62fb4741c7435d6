// The window's document driven as a user drives it: a file given on the command line, every
// kind of device input edited, undone and redone, saved and opened again, a bad file, the
// prompt before unsaved changes are lost, a comma typed in two locales, F1, a drop.

#include "chartprobe.h"
#include "designdocument.h"
#include "formdriver.h"
#include "helpdocument.h"
#include "resultexport.h"
#include "scenario.h"
#include "scenario_file.h"
#include "supercapacitor.h"
#include "widget.h"
#include "windowmenu.h"

#include "../sim/simrunner.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ChartProbe;
using namespace FormDriver;

namespace {

// The exact title of a window that has no file, trailing spaces included, since the tests compare
// it whole. With a file open the document's name and "[*] — " come before it.
const QString kTitle = QStringLiteral("TARROW   ");

// Finds a widget or action by its object name, at any depth below the window. The result is null
// when there is none, and the warning then names the missing object, which a null pointer alone
// would not tell.
template <typename T> T *child(const QWidget &window, const QString &name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qWarning("no %s", qPrintable(name));
    return found;
}

// Gives an empty array both for a file that cannot be opened and for an empty one. Two missing
// files would therefore compare as equal, so the tests that compare with the command line's file
// first check that its bytes are not empty.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two designs are the same when they are written as the same scenario text. A field that the
// writer leaves out is not compared, so this is as strict as the file format and no stricter.
bool same(const SimulationInputs &a, const SimulationInputs &b)
{
    return ScenarioFile::write(a) == ScenarioFile::write(b);
}

// A design with every kind of device input.
SimulationInputs deviceDesign()
{
    SimulationInputs inputs = Scenario::defaultInputs();
    inputs.batteryCapacity = 40;
    inputs.selfDischarge = 3;
    inputs.standbyCurrent = 0.5;
    // The average over the 60 s cycle is (2 × 59 + 5000 × 1) / 60 = 85.3 µA, the figure that the
    // tests look for in the load's label and in the consumption's tool tip.
    inputs.load = {{QStringLiteral("sleep"), 2, 59}, {QStringLiteral("send"), 5000, 1}};
    CustomTechnology cell{QStringLiteral("My cell"), {{3.1, 35, 420, 5900}}};
    inputs.customTechnology = cell;
    CustomProfile light{QStringLiteral("Warehouse"), {}, {}};
    // The same four values for each of the twelve months, with all the hours in the second column.
    // The tests read them back at row 11, column 1.
    for (auto &month : light.hours)
        month = {{0, 240, 0, 0}};
    inputs.customProfile = light;
    return inputs;
}

// One week of readings every ten minutes: 500 lux from 8:00 to 18:00, dark otherwise.
QByteArray officeLog()
{
    QByteArray csv = "timestamp,lux\n";
    const QDateTime start(QDate(2015, 2, 5), QTime(0, 0));
    // The bound is inclusive: 7 × 24 × 6 = 1008 steps of ten minutes give 1009 readings, and the
    // last one falls at midnight on 2015-02-12. The note about the log is expected to name that
    // day as its end.
    for (int i = 0; i <= 7 * 24 * 6; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * 600);
        const int hour = at.time().hour();
        // The ISO form puts a T between date and time, and reopenedLogShowsItsCoverage() searches
        // for that form to cut its gap. The last lit reading of a day is at 17:50, as 18:00 is
        // already dark.
        csv += at.toString(Qt::ISODate).toLatin1() + (hour >= 8 && hour < 18 ? ",500\n" : ",0\n");
    }
    return csv;
}

// The office week with more columns: `header` names them, `row` gives a reading's fields
// after the timestamp from its lux.
QByteArray officeLogWith(const QByteArray &header, const std::function<QByteArray(int)> &row,
                         char separator = ',')
{
    // The header is used as it is given, so it must be written with the same separator as the
    // rows.
    QByteArray csv = header + '\n';
    const QDateTime start(QDate(2015, 2, 5), QTime(0, 0));
    for (int i = 0; i <= 7 * 24 * 6; ++i) {
        const QDateTime at = start.addSecs(qint64(i) * 600);
        const int hour = at.time().hour();
        // The separator is put between the timestamp and the row's text and nowhere else, so a
        // `row` that gives several fields joins them itself. The timestamp has a space and no
        // seconds here, unlike the one in officeLog().
        csv += at.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toLatin1() + separator +
               row(hour >= 8 && hour < 18 ? 500 : 0) + '\n';
    }
    return csv;
}

// Selects the table's cell, opens its editor and types over it, then Enter.
void typeIntoCell(QTableWidget *table, int row, int column, const QString &text)
{
    // The editor is found through the focus, so the table has to hold the focus in an active
    // window before the cell is opened.
    table->setFocus();
    table->setCurrentCell(row, column);
    table->editItem(table->item(row, column));
    QWidget *editor = QApplication::focusWidget();
    // If no editor took the focus, the keys would go to the table itself. A failed check returns
    // from this helper alone, so a caller that must stop asks QTest::currentTestFailed().
    QVERIFY(editor && editor != table);
    // Number cells open a spin box, which is typed into as the form's own fields are. The others
    // open an editor for text, where Ctrl+A selects the old text so that the typed one replaces
    // it.
    if (auto *number = qobject_cast<QAbstractSpinBox *>(editor)) {
        typeInto(number, text);
    } else {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Enter);
    }
    // The view commits the text and closes the editor at the next turn of the event loop.
    const QPointer<QWidget> open(editor);
    // The pointer turns null when the editor is destroyed. Waiting for that keeps the next call
    // from finding the old editor in focus, and lets the caller read a document that has taken the
    // value.
    QTRY_VERIFY(!open);
}

using Action = std::function<void(Widget &)>;

} // namespace

// QtTest stores the columns of a data table as meta types, so each type used with addColumn() and
// QFETCH() here that Qt does not know has to be declared. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(SimulationInputs)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls the private slots by their names: initTestCase() once at the start, init() and
    // cleanup() around each test and each of its data rows, and a slot ending in _data to fill the
    // rows of the test it is named after.
    void initTestCase();
    void init();
    void cleanup();

    void menuActions();
    void opensTheFileOnTheCommandLine();
    void editUndoRedo_data();
    void editUndoRedo();
    void undoKeysInEveryField_data();
    void undoKeysInEveryField();
    void loadStatesReorderAndRemove();
    void historyKeepsTheLastSteps();
    void savesWhatTheCommandLineSaves();
    void badFileLeavesTheDesign_data();
    void badFileLeavesTheDesign();
    void promptBeforeChangesAreLost_data();
    void promptBeforeChangesAreLost();
    void commaIsNeverAGroupSeparator_data();
    void commaIsNeverAGroupSeparator();
    void helpKeyOpensTheNote();
    void wheelTurnsOnlyAFocusedField();
    void chargeAboveCapacityIsSaid();
    void levelAboveCapacityIsNotTaken();
    void unreadableDesignIsNotSaved_data();
    void unreadableDesignIsNotSaved();
    void toolTipsFromTheVocabulary();
    void dropOpensOrImports();
    void reopenedLogShowsItsCoverage();
    void scheduleRulesCheckedAndOrdered();
    void scheduleStopsAtItsBound();
    void scheduleSavesWhatTheCommandLineSaves();
    void importAsksForTheLightColumn_data();
    void importAsksForTheLightColumn();
    void importedColumnSavesWhatTheCommandLineSaves();

private:
    // Replaces the current window. The new one is built before the old one is destroyed, and the
    // old one may ask about its changes, so `answer` has to be set before the call when there are
    // any.
    void makeWindow();
    // Brings the device tab to the front and returns the widget that holds its fields. The pointer
    // belongs to the current window and must be fetched again after makeWindow().
    QWidget *showDeviceTab();
    // Sends the shortcut of undo, or of redo, the given number of times. It does not check that a
    // step was there to undo, which lets a test press once more at the end of the history.
    void pressUndo(int times, bool redo = false);
    // The document, the charts and the fields of both tabs show `expected`.
    void checkShows(const SimulationInputs &expected);

    std::unique_ptr<Widget> window;
    // Lives as long as the test object, as the settings path set in initTestCase() points into it
    // for the whole run. `folder` below is a new one for each test.
    QTemporaryDir settingsHome;
    std::unique_ptr<QTemporaryDir> folder;
    QString savePath; // what the save dialog answers
    QString openPath; // what the open dialog answers
    // What the prompt about unsaved changes gets as its answer. init() does not reset it, and
    // cleanup() leaves it at Discard, so a test that depends on another answer sets it first.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // The light column the user picks on import, and what the dialog was shown.
    std::optional<int> columnChoice;
    QStringList askedColumns;
    // Stays at -1, with askedColumns empty, when the import did not ask for a column. Both are
    // checked to tell "not asked" from "asked and cancelled".
    int offeredColumn = -1;
    int prompts = 0;
};

void TestDocument::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The recent files and the last folder of this run alone: the test mode's settings are
    // shared by every test process at once (the builds' suites run side by side).
    QVERIFY(settingsHome.isValid());
    // setPath() has no effect on QSettings objects that already exist, so this comes before the
    // first window is made. Both formats are redirected, whichever of the two the program uses.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settingsHome.path());
    // The askers stand in for dialogs that would wait for a user. They read the members when they
    // are called, not now, so a test may set savePath, openPath, columnChoice or answer at any
    // time before the step that asks.
    ResultExport::setFileAsker(
        [this](QWidget *, const ResultExport::SaveRequest &) { return savePath; });
    WindowMenu::setOpenAsker(
        [this](QWidget *, const QString &, const QStringList &) { return openPath; });
    WindowMenu::setColumnAsker(
        [this](QWidget *, const QString &, const LightLog::Header &header, int preselected) {
            // Records what the dialog would have shown, for the test to compare. An empty
            // columnChoice is returned as it is and means that the user cancelled.
            askedColumns = header.columns;
            offeredColumn = preselected;
            return columnChoice;
        });
    WindowMenu::setPrompt([this](QWidget *, const QString &) {
        // Counting the calls lets a test prove that nothing was asked, which the answer alone
        // could not show.
        ++prompts;
        return answer;
    });
}

void TestDocument::init()
{
    // The locale is set before the window is made, because widgets take the default locale when
    // they are created. With the C locale the numbers have a decimal point on every machine.
    QLocale::setDefault(QLocale::c());
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    savePath.clear();
    openPath.clear();
    columnChoice.reset();
    askedColumns.clear();
    offeredColumn = -1;
    prompts = 0;
    makeWindow();
}

void TestDocument::makeWindow()
{
    window = std::make_unique<Widget>();
    window->show();
    // The tests find editors through the focus and send shortcuts, and both need an active window.
    // Without this wait the first keys could come before the window is ready for them.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestDocument::cleanup()
{
    // A window with changes asks when it goes; the tests have answered by now.
    answer = QMessageBox::Discard;
    // The window goes before the folder, so the files it may still refer to exist for as long as
    // it does.
    window.reset();
    folder.reset();
    // A test that sets another locale may fail and return early, so the default is put back here
    // and not at the end of that test.
    QLocale::setDefault(QLocale::c());
}

QWidget *TestDocument::showDeviceTab()
{
    // Clicks the middle of the tab itself, as a user would. The fields are looked up after the
    // click, since checkShows() allows for a window where they do not exist yet.
    auto *tabs = child<QTabWidget>(*window, QStringLiteral("tabWidget"));
    QTest::mouseClick(
        tabs->tabBar(), Qt::LeftButton, {},
        tabs->tabBar()
            ->tabRect(tabs->indexOf(child<QWidget>(*window, QStringLiteral("deviceTab"))))
            .center());
    return window->findChild<QWidget *>(QStringLiteral("deviceInputs"));
}

void TestDocument::pressUndo(int times, bool redo)
{
    // From the tab bar; the keys are the desktop's: Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y.
    QTabBar *bar = child<QTabWidget>(*window, QStringLiteral("tabWidget"))->tabBar();
    // With the focus on the tab bar no field is there to take the keys as its own undo of typed
    // text. undoKeysInEveryField() covers the keys pressed inside the fields.
    bar->setFocus();
    // The keys are read from the action, so the helper follows whatever the desktop binds. An
    // empty shortcut would send nothing, and a test would then look at a design that was never
    // undone.
    const QKeySequence keys =
        child<QAction>(*window, redo ? QStringLiteral("actionRedo") : QStringLiteral("actionUndo"))
            ->shortcut();
    QVERIFY(!keys.isEmpty());
    for (int i = 0; i < times; ++i)
        QTest::keySequence(bar, keys);
}

void TestDocument::checkShows(const SimulationInputs &expected)
{
    // On a mismatch the message is the whole scenario as the document holds it. As in the other
    // helpers, a failed check ends this function but not the test that called it.
    QVERIFY2(same(window->document().inputs(), expected),
             ScenarioFile::write(window->document().inputs()).constData());
    // By the month a supercapacitor is drawn as the battery it counts as.
    compareWithResult(window->resultCharts(),
                      EnergyBalance::compute(Supercapacitor::monthlyBattery(expected)));
    // `field` is a pointer to a member of the inputs and `formField` the widget's object name, so
    // an input added to this list is checked here without a change.
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs) {
        // When the design has a load, its average replaces the consumption, so the field does not
        // show the design's own consumption value and cannot be compared with it.
        if (input == &Scenario::kConsumption && !expected.load.empty())
            continue;
        QCOMPARE(shownNumber(*window, input->formField), expected.*input->field);
    }
    // The device tab is checked when its widget exists and passed over otherwise. A test that
    // wants its fields checked therefore calls showDeviceTab() first.
    if (QWidget *device = window->findChild<QWidget *>(QStringLiteral("deviceInputs"))) {
        for (const auto &inputs : {Scenario::kStorageInputs, Scenario::kThresholdInputs})
            for (const Scenario::NumberInput *input : inputs)
                QCOMPARE(child<QDoubleSpinBox>(*device, QLatin1String(input->name))->value(),
                         expected.*input->field);
        const bool capacitor = expected.storageKind == kSupercapacitorStorage;
        for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs) {
            auto *field = child<QDoubleSpinBox>(*device, QLatin1String(input->name));
            QCOMPARE(field->value(), expected.*input->field);
            // isVisibleTo() asks whether the row would show if the tab did, so the check also
            // holds while the other tab is in front. isVisible() would be false there for every
            // field.
            QCOMPARE(field->isVisibleTo(device), capacitor);
        }
        // The battery's own rows of the tab (self-discharge, reserve, restart charge) give way
        // to the supercapacitor's.
        for (const Scenario::NumberInput *input : Scenario::kBatteryOnlyInputs)
            if (auto *field = device->findChild<QDoubleSpinBox *>(QLatin1String(input->name)))
                QCOMPARE(field->isVisibleTo(device), !capacitor);
        QCOMPARE(child<QComboBox>(*device, QLatin1String(Scenario::kStorageKind.name))
                     ->currentData()
                     .toInt(),
                 expected.storageKind);
        // For the load the number of rows is compared, and for the own cell whether its box is
        // checked. Their texts and values are checked by the tests that edit them.
        auto *load = child<QTableWidget>(*device, QStringLiteral("load"));
        QCOMPARE(load->rowCount(), int(expected.load.size()));
        auto *cell = child<QGroupBox>(*device, QStringLiteral("customTechnology"));
        QCOMPARE(cell->isChecked(), expected.customTechnology.has_value());
    }
}

void TestDocument::menuActions()
{
    // Every action in the corner's menu, those with a standard key reachable by it.
    auto *menu = child<QMenu>(*window, QStringLiteral("windowMenu"));
    QVERIFY(menu);
    const QStringList withKeys{"actionNew",        "actionOpen", "actionSave", "actionSaveAs",
                               "actionSaveReport", "actionUndo", "actionRedo", "actionHelp"};
    // The import of a light log is added apart from the others because it has no standard key. It
    // has to be in the menu, but an empty shortcut passes for it.
    for (const QString &name : withKeys + QStringList{"actionImportLightLog"}) {
        auto *action = child<QAction>(*window, name);
        // The action must belong to the window as well as to the menu. A shortcut works through
        // the widgets its action was added to, and the menu is closed when the user presses the
        // keys.
        QVERIFY2(action && menu->actions().contains(action) && window->actions().contains(action),
                 qPrintable(name));
        QVERIFY2(!withKeys.contains(name) || !action->shortcut().isEmpty(), qPrintable(name));
    }
    QVERIFY(child<QMenu>(*window, QStringLiteral("menuOpenRecent")));
    auto *tabs = child<QTabWidget>(*window, QStringLiteral("tabWidget"));
    // The menu button and the verdict sit in the corner beside the tabs, outside the pages, so
    // they stay in view whichever tab is in front.
    QVERIFY(
        tabs->cornerWidget()->isAncestorOf(child<QWidget>(*window, QStringLiteral("menuButton"))));
    QVERIFY(tabs->cornerWidget()->isAncestorOf(
        child<QWidget>(*window, QStringLiteral("verdictBadge"))));
}

void TestDocument::opensTheFileOnTheCommandLine()
{
    const QString path = folder->filePath(QStringLiteral("design.json"));
    const SimulationInputs design = deviceDesign();
    // writeFile() returns a text that says what went wrong, so an empty one means that the file
    // was written.
    QVERIFY(ScenarioFile::writeFile(path, design).isEmpty());

    // The first argument is the program's name, as in a real command line. Neither it, nor the
    // unknown option, nor the .csv name may be taken for the design, which comes last.
    window->openArguments({QStringLiteral("pellix-solar-simulator"),
                           QStringLiteral("--no-such-option"), QStringLiteral("input.csv"), path});

    checkShows(design);
    // windowTitle() gives the text as it was set, with Qt's [*] placeholder still in it. Whether
    // the mark is shown is a separate state, checked on the next line.
    QCOMPARE(window->windowTitle(), QStringLiteral("design.json[*] — ") + kTitle);
    QVERIFY(!window->isWindowModified());
    // The load replaces the consumption, the device's light and cell the buttons' choices.
    QVERIFY(!spinBox(*window, "Idd")->isEnabled());
    QVERIFY(spinBox(*window, "Idd")->toolTip().contains(QStringLiteral("85.3 µA")));
    QCOMPARE(
        child<QButtonGroup>(*window, QStringLiteral("btGrroupIlluminationProfile"))->checkedId(),
        -1);
    QCOMPARE(child<QButtonGroup>(*window, QStringLiteral("btGroupTechno"))->checkedId(), -1);

    // Everything is checked a second time once the tab is shown, as its fields have to take the
    // design that was loaded before.
    QWidget *device = showDeviceTab();
    QVERIFY(device);
    checkShows(design);
    auto *load = child<QTableWidget>(*device, QStringLiteral("load"));
    QCOMPARE(load->item(0, 0)->text(), QStringLiteral("sleep"));
    // The edit role gives the number itself, free of the unit or the rounding that the cell's text
    // may have. Column 0 is the state's name, 1 its current and 2 its duration.
    QCOMPARE(load->item(1, 1)->data(Qt::EditRole).toDouble(), 5000.0);
    QVERIFY(child<QLabel>(*device, QStringLiteral("loadAverage"))
                ->text()
                .contains(QStringLiteral("85.3 µA")));
    QCOMPARE(child<QLineEdit>(*device, QStringLiteral("customTechnology.name"))->text(),
             QStringLiteral("My cell"));
    QCOMPARE(child<QDoubleSpinBox>(*device, QStringLiteral("customTechnology.yields[3]"))->value(),
             5900.0);
    QVERIFY(child<QRadioButton>(*device, QStringLiteral("lightTable"))->isChecked());
    QCOMPARE(child<QTableWidget>(*device, QStringLiteral("customProfile.hours"))
                 ->item(11, 1)
                 ->data(Qt::EditRole)
                 .toDouble(),
             240.0);
}

void TestDocument::editUndoRedo_data()
{
    // Each row gives what the user does, how many undo steps that must make, and the design it
    // must lead to. The test undoes exactly that many steps, so a wrong count shows up twice.
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("steps");
    QTest::addColumn<SimulationInputs>("expected");

    // The lambda copies the two pointers, which is enough because they point to string literals
    // that outlive the table.
    auto field = [](const char *name, const char *text) {
        return Action([=](Widget &w) {
            typeInto(child<QAbstractSpinBox>(w, QLatin1String(name)), QLatin1String(text));
        });
    };
    const SimulationInputs defaults = Scenario::defaultInputs();
    SimulationInputs expected = defaults;

    expected.selfDischarge = 3;
    QTest::newRow("self-discharge") << field("selfDischarge", "3") << 1 << expected;
    // The same variable is filled again for each row, so it goes back to the defaults first. The
    // capacitance row is the exception: it builds on the supercapacitor chosen just above it.
    expected = defaults;
    expected.standbyCurrent = 0.5;
    QTest::newRow("standby current") << field("standbyCurrent", "0.5") << 1 << expected;
    expected = defaults;
    expected.chargeEfficiency = 95;
    QTest::newRow("charge efficiency") << field("chargeEfficiency", "95") << 1 << expected;
    expected = defaults;
    expected.minimumInputPower = 20;
    QTest::newRow("minimum input power") << field("minimumInputPower", "20") << 1 << expected;
    expected = defaults;
    expected.reserve = 5;
    QTest::newRow("reserve") << field("reserve", "5") << 1 << expected;

    // A supercapacitor chosen, then its capacitance typed.
    expected = defaults;
    expected.storageKind = kSupercapacitorStorage;
    QTest::newRow("supercapacitor") << Action([](Widget &w) {
        auto *kind = child<QComboBox>(w, QLatin1String(Scenario::kStorageKind.name));
        kind->setFocus();
        // The arrow moves the choice to the next kind of storage. The list is not opened, and the
        // change has to arrive as a single step.
        QTest::keyClick(kind, Qt::Key_Down);
    }) << 1 << expected;
    expected.capacitance = 4.7;
    QTest::newRow("supercapacitor's capacitance") << Action([](Widget &w) {
        auto *kind = child<QComboBox>(w, QLatin1String(Scenario::kStorageKind.name));
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);
        typeInto(child<QAbstractSpinBox>(w, QStringLiteral("capacitance")), QStringLiteral("4.7"));
    }) << 2 << expected;

    // Two states, each current and duration typed: 2 µA for 59 s, 5 mA for 1 s.
    expected = defaults;
    // The second state is never given a name or a duration: its empty name and its 1 s are what a
    // newly added state starts with.
    expected.load = {{QStringLiteral("sleep"), 2, 59}, {QString(), 5000, 1}};
    QTest::newRow("load states") << Action([](Widget &w) {
        auto *load = child<QTableWidget>(w, QStringLiteral("load"));
        // Six steps in all: two states added and four cells typed, each cell committed as a step
        // of its own.
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("addLoadState")), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("addLoadState")), Qt::LeftButton);
        typeIntoCell(load, 0, 0, QStringLiteral("sleep"));
        typeIntoCell(load, 0, 1, QStringLiteral("2"));
        typeIntoCell(load, 0, 2, QStringLiteral("59"));
        typeIntoCell(load, 1, 1, QStringLiteral("5000"));
        const QString average = child<QLabel>(w, QStringLiteral("loadAverage"))->text();
        QVERIFY2(average.contains(QStringLiteral("85.3 µA")), qPrintable(average));
    }) << 6 << expected;

    // The cell starts from the technology's yields; one of them typed.
    expected = defaults;
    CustomTechnology cell{QStringLiteral("My cell"), {}};
    // The expected cell copies the reference yields and changes the first, so the row also proves
    // that the other three came over from the chosen technology.
    const auto yields = ReferenceData::technologyYields(defaults.technologyId);
    std::copy(yields.begin(), yields.end(), cell.yields.begin());
    cell.yields[0] = 5;
    expected.customTechnology = cell;
    QTest::newRow("custom cell") << Action([](Widget &w) {
        auto *group = child<QGroupBox>(w, QStringLiteral("customTechnology"));
        // Space checks the group's box, which makes the custom cell, the first step. The typed
        // yield is the second.
        group->setFocus();
        QTest::keyClick(group, Qt::Key_Space);
        typeInto(child<QAbstractSpinBox>(w, QStringLiteral("customTechnology.yields[0]")),
                 QStringLiteral("5"));
    }) << 2 << expected;

    // A table of hours starts from the profile's; one hour typed.
    expected = defaults;
    CustomProfile light{QStringLiteral("My profile"), {}, {}};
    // As with the cell, the expected table starts as a copy of the default profile's hours. Only
    // the first column of the first month differs afterwards.
    const auto hours = ReferenceData::profileHours(defaults.profileId);
    std::copy(hours.begin(), hours.end(), light.hours.begin());
    light.hours[0][0] = 100;
    expected.customProfile = light;
    QTest::newRow("table of hours") << Action([](Widget &w) {
        QTest::mouseClick(child<QRadioButton>(w, QStringLiteral("lightTable")), Qt::LeftButton);
        typeIntoCell(child<QTableWidget>(w, QStringLiteral("customProfile.hours")), 0, 0,
                     QStringLiteral("100"));
    }) << 2 << expected;

    // A schedule starts from working days under office light; a weekend rule added and typed.
    expected = defaults;
    // The days are a bit mask with Monday as the lowest bit: 0x1f is Monday to Friday, and 0x60,
    // bits 5 and 6, is Saturday and Sunday. The hours from and to and the lux follow.
    expected.schedule = {{0x1f, 8, 18, 500}, {0x60, 10, 14, 50}};
    QTest::newRow("weekly schedule") << Action([](Widget &w) {
        // Six steps: the schedule chosen, a rule added, and its four cells typed. The first rule
        // is left as it comes, so the row also fixes the rule that a new schedule starts with.
        QTest::mouseClick(child<QRadioButton>(w, QStringLiteral("lightSchedule")), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("addScheduleRule")), Qt::LeftButton);
        auto *rules = child<QTableWidget>(w, QStringLiteral("schedule"));
        typeIntoCell(rules, 1, 0, QStringLiteral("Sat-Sun"));
        typeIntoCell(rules, 1, 1, QStringLiteral("10:00"));
        typeIntoCell(rules, 1, 2, QStringLiteral("14:00"));
        typeIntoCell(rules, 1, 3, QStringLiteral("50"));
    }) << 6 << expected;

    expected = defaults;
    expected.profileId = ReferenceData::kOutdoorId;
    QTest::newRow("built-in profile") << Action([](Widget &w) {
        auto *profile = child<QComboBox>(w, QStringLiteral("profile"));
        profile->setFocus();
        // The outdoor profile stands just before the default one in the list, so one press reaches
        // it. A change to the order of the profiles needs a change here.
        QTest::keyClick(profile, Qt::Key_Up);
    }) << 1 << expected;
}

void TestDocument::editUndoRedo()
{
    QFETCH(Action, action);
    QFETCH(int, steps);
    QFETCH(SimulationInputs, expected);
    const SimulationInputs defaults = Scenario::defaultInputs();
    QVERIFY(showDeviceTab());

    action(*window);
    // A check that fails inside the action, or in a helper it calls, returns from that function
    // and no further. Without this test the rest would run on a half-made design and bury the
    // first message.
    if (QTest::currentTestFailed())
        return;
    checkShows(expected);
    QCOMPARE(window->document().undoStack()->count(), steps);
    QVERIFY(window->document().isModified());

    // Undoing all the steps has to reach the defaults and also the unmodified state, as the window
    // starts on a design with nothing to save. Redoing them has to give the same design as the
    // typing did.
    pressUndo(steps);
    checkShows(defaults);
    QVERIFY(!window->document().isModified());
    pressUndo(steps, true);
    checkShows(expected);
}

void TestDocument::undoKeysInEveryField_data()
{
    QTest::addColumn<bool>("deviceTab");
    // What `prepare` does is part of the starting point and stays in place: the test counts the
    // undo steps after it and expects a single one more from `type`.
    QTest::addColumn<Action>("prepare"); // steps before the one undone
    QTest::addColumn<Action>("type");    // one step, the focus left in the field

    const auto none = Action([](Widget &) {});
    const auto typeNumber = [](const char *name, const char *text) {
        return Action([=](Widget &w) {
            typeInto(child<QAbstractSpinBox>(w, QLatin1String(name)), QLatin1String(text));
        });
    };
    const auto ownCell = Action([](Widget &w) {
        auto *group = child<QGroupBox>(w, QStringLiteral("customTechnology"));
        group->setFocus();
        QTest::keyClick(group, Qt::Key_Space);
    });
    const auto addLoadState = Action([](Widget &w) {
        QTest::mouseClick(child<QPushButton>(w, QStringLiteral("addLoadState")), Qt::LeftButton);
    });
    // The cell typed and committed, then its editor opened again, as a second look does.
    const auto typeCell = [](int column, const char *text) {
        return Action([=](Widget &w) {
            auto *load = child<QTableWidget>(w, QStringLiteral("load"));
            typeIntoCell(load, 0, column, QLatin1String(text));
            // Committing the text closes the editor, so it is opened again to put the focus back
            // inside the cell. The undo keys are then pressed in an open editor, with nothing
            // newly typed in it.
            load->editItem(load->item(0, column));
        });
    };

    QTest::newRow("number on the first tab") << false << none << typeNumber("CellSize", "3.5");
    QTest::newRow("start date") << false << none << Action([](Widget &w) {
        auto *date = child<QAbstractSpinBox>(w, QStringLiteral("StartDate"));
        date->setFocus();
        // An arrow press changes the date by one step and leaves the focus in the field, with no
        // text to type in the locale's date format.
        QTest::keyClick(date, Qt::Key_Up);
    });
    QTest::newRow("number on the device tab") << true << none << typeNumber("reserve", "5");
    QTest::newRow("cell's yield") << true << ownCell
                                  << typeNumber("customTechnology.yields[0]", "5");
    QTest::newRow("cell's name") << true << ownCell << Action([](Widget &w) {
        auto *name = child<QLineEdit>(w, QStringLiteral("customTechnology.name"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Mine"));
        // Enter ends the edit, so the name becomes a step in the history while the focus stays in
        // the line edit, where the undo key is pressed next.
        QTest::keyClick(name, Qt::Key_Enter);
    });
    QTest::newRow("load state's current in its editor") << true << addLoadState << typeCell(1, "2");
    QTest::newRow("load state's name in its editor")
        << true << addLoadState << typeCell(0, "sleep");
}

void TestDocument::undoKeysInEveryField()
{
    QFETCH(bool, deviceTab);
    QFETCH(Action, prepare);
    QFETCH(Action, type);
    if (deviceTab)
        QVERIFY(showDeviceTab());
    prepare(*window);
    // The design is taken after `prepare`, so the undo must come back to this one and not to the
    // defaults.
    const SimulationInputs before = window->document().inputs();
    const int steps = window->document().undoStack()->count();
    type(*window);
    if (QTest::currentTestFailed())
        return;
    const SimulationInputs after = window->document().inputs();
    QVERIFY(!DesignDocument::same(before, after));
    QCOMPARE(window->document().undoStack()->count(), steps + 1);

    // Each key pressed where the focus is: in the field, which also takes keys of its own.
    const auto press = [&](const QKeySequence &keys) {
        // The focus is looked up again for each press, since an undo may refresh the form. It must
        // still be an editable field of this window; elsewhere the keys would reach the window
        // without the conflict that is tested here.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(focus) || qobject_cast<QAbstractSpinBox *>(focus));
        QVERIFY(window->isAncestorOf(focus));
        QTest::keySequence(focus, keys);
    };
    // Line edits and spin boxes have an undo of their own for typed text. If the field took the
    // key for itself, the design would not go back to `before`.
    press(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QVERIFY(DesignDocument::same(window->document().inputs(), before));
    press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QVERIFY(DesignDocument::same(window->document().inputs(), after));
    // Every binding the desktop gives undo and redo.
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Undo)) {
        press(keys);
        QVERIFY2(DesignDocument::same(window->document().inputs(), before),
                 qPrintable(keys.toString()));
        // Each turn ends with a redo, so the next binding starts from the edited design again. The
        // loop for redo does the reverse and undoes before it presses the binding.
        press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    }
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Redo)) {
        press(QKeySequence(Qt::CTRL | Qt::Key_Z));
        press(keys);
        QVERIFY2(DesignDocument::same(window->document().inputs(), after),
                 qPrintable(keys.toString()));
    }
    // Undo and redo move along the history and add nothing to it. A larger count would mean that a
    // field, when refreshed, had sent its value back as a new edit.
    QCOMPARE(window->document().undoStack()->count(), steps + 1);
    checkShows(after);
}

void TestDocument::loadStatesReorderAndRemove()
{
    const QString path = folder->filePath(QStringLiteral("design.json"));
    QVERIFY(ScenarioFile::writeFile(path, deviceDesign()).isEmpty());
    QVERIFY(window->openFile(path));
    QWidget *device = showDeviceTab();
    auto *load = child<QTableWidget>(*device, QStringLiteral("load"));

    // The buttons act on the table's current row, so it is set first, as a click on the state
    // would do.
    load->setCurrentCell(0, 0);
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("moveLoadStateDown")),
                      Qt::LeftButton);
    SimulationInputs expected = deviceDesign();
    std::swap(expected.load[0], expected.load[1]);
    checkShows(expected);
    // The selection moves along with the state, so a user can press the button again to move the
    // same state further.
    QCOMPARE(load->currentRow(), 1);

    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("removeLoadState")),
                      Qt::LeftButton);
    // The current row is still the second one, where "sleep" was moved, so it is that state that
    // goes and "send" that is left.
    expected.load.pop_back();
    checkShows(expected);
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("removeLoadState")),
                      Qt::LeftButton);
    expected.load.clear();
    checkShows(expected);
    // Without a state the consumption counts again.
    QVERIFY(spinBox(*window, "Idd")->isEnabled());

    // A duration of 0 makes no load: the table says why and the design keeps its last load.
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("addLoadState")), Qt::LeftButton);
    // This is the state as it is added: no name, a current of 0 and a duration of 1 s. The 0 s
    // typed into it next must not reach the document.
    expected.load = {{QString(), 0, 1}};
    typeIntoCell(load, 0, 2, QStringLiteral("0"));
    checkShows(expected);
    QVERIFY(child<QLabel>(*device, QStringLiteral("loadAverage"))
                ->text()
                .startsWith(QStringLiteral("load[0].seconds")));
}

void TestDocument::historyKeepsTheLastSteps()
{
    // An arrow press in each of four fields in turn, each its own step and a design of its
    // own: these fields have room for every press.
    const char *const fields[] = {"Idd", "BattCapacity", "ChargeInit", "CellSize"};
    // designs[n] is the design after n presses, with the defaults at 0. The tests below find the
    // design at any depth of the history by counting back from the end.
    std::vector<SimulationInputs> designs{window->document().inputs()};
    const auto pressUp = [&](int times) {
        for (int i = 0; i < times; ++i) {
            QAbstractSpinBox *field = spinBox(*window, fields[designs.size() % std::size(fields)]);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Up);
            designs.push_back(window->document().inputs());
        }
    };
    constexpr int kLimit = DesignDocument::kUndoLimit;
    const QUndoStack *stack = window->document().undoStack();
    // 37 steps more than the history keeps, so the 37 oldest fall out of it and the defaults
    // cannot be reached again.
    pressUp(kLimit + 37);
    QCOMPARE(stack->count(), kLimit);
    // Shows that the last press still changed something. A field stopped at its upper limit would
    // add no step, and the counts below would no longer fit.
    QVERIFY(!DesignDocument::same(designs[designs.size() - 2], designs.back()));

    // Back to the oldest step kept, no further: the unsaved defaults are out of reach.
    const auto undoAll = [&] {
        int undone = 0;
        // The second condition ends the loop one step past the limit, so a history that is too
        // long fails the comparison below instead of running on.
        for (; stack->canUndo() && undone <= kLimit; ++undone) {
            pressUndo(1);
            QVERIFY(window->document().isModified());
        }
        QCOMPARE(undone, kLimit);
    };
    undoAll();
    if (QTest::currentTestFailed())
        return;
    // The list has kLimit + 38 designs at this point, so the index is 37: the design after the 37
    // lost steps. This is a reference into the vector, so it may not be used after the next
    // pressUp(), which can move the elements.
    const SimulationInputs &oldest = designs[designs.size() - 1 - std::size_t(kLimit)];
    checkShows(oldest);
    // One press more at the end of the history has to change nothing.
    pressUndo(1);
    checkShows(oldest);
    pressUndo(kLimit, true);
    checkShows(designs.back());
    QVERIFY(window->document().isModified());

    // Saved, then steps enough to push older ones out: the saved one stays in reach.
    savePath = folder->filePath(QStringLiteral("design.json"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window->isWindowModified());
    const SimulationInputs saved = window->document().inputs();
    // The history is full, so these 40 steps push out the 40 oldest. The saved design was the
    // newest, so it now lies exactly 40 steps back.
    pressUp(40);
    QCOMPARE(stack->count(), kLimit);
    QVERIFY(window->isWindowModified());
    pressUndo(40);
    checkShows(saved);
    QVERIFY(!window->isWindowModified());
    // The design before the save differs from the file too, so going back past the saved step
    // marks the window again. The 41 redos that follow undo this press and the 40 before it.
    pressUndo(1);
    QVERIFY(window->isWindowModified());
    pressUndo(41, true);
    checkShows(designs.back());

    // Once the saved step is pushed out too, no step is the saved design; a save makes one.
    pressUp(kLimit);
    // The saved design is now 40 + kLimit steps back and out of reach, so undoAll() finds the
    // window modified at every step down to the oldest one kept.
    undoAll();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(window->isWindowModified());
    // Saves at the very bottom of the history, with every step still waiting to be redone. That
    // position must now count as the saved one, and a single redo must leave it.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window->isWindowModified());
    const ScenarioFile::ReadResult read = ScenarioFile::readFile(savePath);
    QVERIFY2(read.inputs, qPrintable(read.error()));
    // Read back from the disk, the file must hold the oldest design kept and not the newest one,
    // which is still in the list to be redone.
    QVERIFY(same(*read.inputs, designs[designs.size() - 1 - std::size_t(kLimit)]));
    pressUndo(1, true);
    QVERIFY(window->isWindowModified());
}

void TestDocument::savesWhatTheCommandLineSaves()
{
    // The design of a user: 40 mAh at 3.7 V, amorphous cell, office, 3 % a month, and a load
    // of 2 µA for 59 s and 5 mA for 1 s.
    typeInto(spinBox(*window, "BattCapacity"), QStringLiteral("40"));
    typeInto(spinBox(*window, "BattVoltage"), QStringLiteral("3.7"));
    // The two buttons choose the technology and the light profile that the command line below
    // gives by name.
    QTest::mouseClick(child<QPushButton>(*window, QStringLiteral("pushButton_6")), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*window, QStringLiteral("pushButton_3")), Qt::LeftButton);
    QWidget *device = showDeviceTab();
    typeInto(child<QAbstractSpinBox>(*device, QStringLiteral("selfDischarge")),
             QStringLiteral("3"));
    auto *load = child<QTableWidget>(*device, QStringLiteral("load"));
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("addLoadState")), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("addLoadState")), Qt::LeftButton);
    // The names of the states are left empty here, because the load given to the command line has
    // none and a name would make the two files differ.
    typeIntoCell(load, 0, 1, QStringLiteral("2"));
    typeIntoCell(load, 0, 2, QStringLiteral("59"));
    typeIntoCell(load, 1, 1, QStringLiteral("5000"));
    QCOMPARE(window->windowTitle(), kTitle);

    savePath = folder->filePath(QStringLiteral("design.json"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    const QString cliPath = folder->filePath(QStringLiteral("cli.json"));
    // Runs the command-line program on the same design. Comparing the files byte for byte also
    // covers the order of the members and the way the numbers are written, which comparing the
    // values would miss.
    const Run run = sim(
        {QStringLiteral("--capacity"), QStringLiteral("40"), QStringLiteral("--voltage"),
         QStringLiteral("3.7"), QStringLiteral("--technology"), QStringLiteral("amorphous-silicon"),
         QStringLiteral("--profile"), QStringLiteral("indoor-office"),
         QStringLiteral("--self-discharge"), QStringLiteral("3"), QStringLiteral("--load"),
         QStringLiteral("2:59,5000:1"), QStringLiteral("--save-scenario"), cliPath});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!fileBytes(cliPath).isEmpty());
    QCOMPARE(fileBytes(savePath), fileBytes(cliPath));
    QCOMPARE(window->windowTitle(), QStringLiteral("design.json[*] — ") + kTitle);
    QVERIFY(!window->isWindowModified());
    const SimulationInputs saved = window->document().inputs();
    // The file is the first of the recent ones.
    auto *recent = child<QMenu>(*window, QStringLiteral("menuOpenRecent"));
    // Sends the signal that the menu gives before it opens, so that its entries are up to date
    // without a popup on the screen.
    QMetaObject::invokeMethod(recent, "aboutToShow");
    QVERIFY(!recent->actions().isEmpty());
    QCOMPARE(recent->actions().first()->text(), QDir::toNativeSeparators(savePath));

    // An edit marks the title; New brings the defaults back, after the prompt.
    typeInto(spinBox(*window, "CellSize"), QStringLiteral("20"));
    QVERIFY(window->isWindowModified());
    answer = QMessageBox::Discard;
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(prompts, 1);
    checkShows(Scenario::defaultInputs());
    QCOMPARE(window->windowTitle(), kTitle);

    openPath = savePath;
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(prompts, 1); // nothing unsaved this time
    checkShows(saved);
    QVERIFY(!window->isWindowModified());
    // Opening a file starts a new history, so undo cannot lead back into the design that was open
    // before it.
    QCOMPARE(window->document().undoStack()->count(), 0);
}

void TestDocument::badFileLeavesTheDesign_data()
{
    QTest::addColumn<QByteArray>("content"); // none: the file does not exist
    QTest::addColumn<QString>("why");
    // The wording of the parser's message is left open in this row. The test still requires that
    // some reason is given.
    QTest::newRow("not JSON") << QByteArray("{ \"format\": ") << QString();
    QByteArray outOfRange = ScenarioFile::write(Scenario::defaultInputs());
    // Works on the default cell area as the writer prints it. If the default or the format
    // changes, nothing is replaced, the file stays valid and this row fails for another reason.
    outOfRange.replace("\"cellArea\": 1.6", "\"cellArea\": -1");
    QTest::newRow("member out of range") << outOfRange << QStringLiteral("inputs.cellArea");
    QTest::newRow("no such file") << QByteArray() << QStringLiteral("cannot read");
}

void TestDocument::badFileLeavesTheDesign()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    const QString path = folder->filePath(QStringLiteral("bad.json"));
    // With no content the file is not created, which is how the row for a missing file works. The
    // file object closes at the end of the block, before the window reads from the path.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // One edit before the bad file is opened, so the test can tell a design that was kept from one
    // that was set back to the defaults.
    typeInto(spinBox(*window, "Idd"), QStringLiteral("200"));
    const SimulationInputs before = window->document().inputs();

    openPath = path;
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);

    auto *box = window->findChild<QMessageBox *>(QStringLiteral("fileProblem"));
    QVERIFY(box);
    // The box is found by its name right after the key press, while its appearance on the screen
    // may take a few turns of the event loop.
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("bad.json")), qPrintable(box->text()));
    QVERIFY2(!box->informativeText().isEmpty(), "no reason");
    QVERIFY2(box->informativeText().contains(why), qPrintable(box->informativeText()));
    checkShows(before);
    QCOMPARE(window->windowTitle(), kTitle);
    // The one step is the edit made above: a file that is refused neither adds to the history nor
    // clears it.
    QCOMPARE(window->document().undoStack()->count(), 1);
    box->close();
}

void TestDocument::promptBeforeChangesAreLost_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QMessageBox::StandardButton>("choice");
    QTest::addColumn<bool>("closes");
    // With no changes the prompt must not appear, so the Cancel given here is never asked for and
    // cannot keep the window open.
    QTest::newRow("nothing to lose") << false << QMessageBox::Cancel << true;
    QTest::newRow("cancel") << true << QMessageBox::Cancel << false;
    QTest::newRow("discard") << true << QMessageBox::Discard << true;
    QTest::newRow("save") << true << QMessageBox::Save << true;
}

void TestDocument::promptBeforeChangesAreLost()
{
    QFETCH(bool, edited);
    QFETCH(QMessageBox::StandardButton, choice);
    QFETCH(bool, closes);
    if (edited)
        typeInto(spinBox(*window, "CellSize"), QStringLiteral("3.5"));
    answer = choice;
    savePath = folder->filePath(QStringLiteral("kept"));

    // close() tells whether the window agreed to go. The two negations compare it with the
    // expected value as plain truth values.
    QVERIFY(!window->close() == !closes);

    QCOMPARE(prompts, edited ? 1 : 0);
    QCOMPARE(window->isVisible(), !closes);
    if (choice == QMessageBox::Save) {
        // The save dialog's name gets the suffix of scenario files.
        const ScenarioFile::ReadResult saved =
            ScenarioFile::readFile(folder->filePath(QStringLiteral("kept.json")));
        QVERIFY2(saved.inputs, qPrintable(saved.error()));
        QCOMPARE(saved.inputs->cellArea, 3.5);
    }
}

void TestDocument::commaIsNeverAGroupSeparator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");
    // The same three texts in both locales. In the C locale the comma would normally separate
    // thousands, so "1,000" has to give 1 there as well and not 1000.
    for (const char *locale : {"C", "de_DE"}) {
        QTest::addRow("%s, comma", locale) << locale << "85,3" << 85.3;
        QTest::addRow("%s, point", locale) << locale << "85.3" << 85.3;
        QTest::addRow("%s, thousands", locale) << locale << "1,000" << 1.0;
    }
}

void TestDocument::commaIsNeverAGroupSeparator()
{
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(double, value);
    // The window made by init() already has the C locale, so a new one is made after the change.
    // It is the new window's fields that are tested.
    QLocale::setDefault(QLocale(locale));
    answer = QMessageBox::Discard;
    makeWindow();

    typeInto(spinBox(*window, "Idd"), typed);
    QCOMPARE(window->document().inputs().consumption, value);
    compareWithResult(window->resultCharts(), EnergyBalance::compute(window->document().inputs()));

    QWidget *device = showDeviceTab();
    typeInto(child<QAbstractSpinBox>(*device, QStringLiteral("standbyCurrent")), typed);
    QCOMPARE(window->document().inputs().standbyCurrent, value);
}

void TestDocument::helpKeyOpensTheNote()
{
    QList<QUrl> asked;
    // The opener keeps a reference to the local list and answers true, as if a viewer had opened
    // the note. No program is started.
    HelpDocument::setOpener([&asked](const QUrl &url) {
        asked << url;
        return true;
    });
    QTest::keyClick(window.get(), Qt::Key_F1);
    // The opener is removed before the checks. A failed check returns at once and would leave an
    // opener that refers to a list that no longer exists.
    HelpDocument::setOpener({});
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.first().toLocalFile().endsWith(QStringLiteral(".pdf")));
}

void TestDocument::wheelTurnsOnlyAFocusedField()
{
    QDoubleSpinBox *area = spinBox(*window, "CellSize");
    auto turn = [area] {
        const QPoint at(area->width() / 2, area->height() / 2);
        // An angle of 120 is one notch of a common wheel, which is one step of the field: 1.6
        // becomes 2.6. The event is sent straight to the field, so whether it has the focus is all
        // that differs between the two turns.
        QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &wheel);
    };
    // The focus is put on another field first, so the turn that must have no effect happens while
    // this one is surely without it.
    spinBox(*window, "Idd")->setFocus();
    turn();
    QCOMPARE(window->document().inputs().cellArea, 1.6);
    area->setFocus();
    turn();
    QCOMPARE(window->document().inputs().cellArea, 2.6);
}

void TestDocument::chargeAboveCapacityIsSaid()
{
    auto *note = child<QLabel>(*window, QStringLiteral("chargeNote"));
    QVERIFY(!note->isVisible());
    // The defaults have a capacity of 220 mAh, so 300 is above it. The note has to name the
    // capacity and not just the typed charge.
    typeInto(spinBox(*window, "ChargeInit"), QStringLiteral("300"));
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().contains(QStringLiteral("220 mAh")), qPrintable(note->text()));
    // The computation stays as it is: the charge starts at the capacity.
    compareWithResult(window->resultCharts(), EnergyBalance::compute(window->document().inputs()));
    // With the capacity at 300 as well the two are equal, and a full battery is not above its
    // capacity, so the note goes.
    typeInto(spinBox(*window, "BattCapacity"), QStringLiteral("300"));
    QVERIFY(!note->isVisible());
}

// A reserve above the capacity computes nothing: the field says why, and goes back to the
// design's value once the edit ends.
void TestDocument::levelAboveCapacityIsNotTaken()
{
    QWidget *device = showDeviceTab();
    auto *note = child<QLabel>(*device, QStringLiteral("storageNote"));
    auto *reserve = child<QAbstractSpinBox>(*device, QStringLiteral("reserve"));
    // isHidden() tells whether the note itself was hidden, whichever tab is in front. isVisible()
    // would also depend on the page around it.
    QVERIFY(note->isHidden());
    typeInto(reserve, QStringLiteral("500"));
    QVERIFY(!note->isHidden());
    for (const char *part : {"500 mAh", "220 mAh"})
        QVERIFY2(note->text().contains(QLatin1String(part)), qPrintable(note->text()));
    // The digits typed before the last were a reserve that fits.
    QCOMPARE(window->document().inputs().reserve, 50.0);
    // The field shows the design's value again, with its two decimals, and not the 500 that was
    // refused.
    QCOMPARE(reserve->text(), QStringLiteral("50.00"));
    // A capacity lowered on the first tab below it is said here too.
    typeInto(spinBox(*window, "BattCapacity"), QStringLiteral("20"));
    QVERIFY(!note->isHidden());
    QVERIFY2(note->text().contains(QStringLiteral("20 mAh")), qPrintable(note->text()));
}

// What the reader would refuse is not written: the error dialog says why, and the design
// stays unsaved.
void TestDocument::unreadableDesignIsNotSaved_data()
{
    QTest::addColumn<SimulationInputs>("inputs");
    QTest::addColumn<QString>("why");
    SimulationInputs large = Scenario::defaultInputs();
    // No single value is wrong in this design; the number of states alone makes it one that the
    // reader refuses.
    large.load.assign(15000, LoadState{QString(), 1, 1});
    QTest::newRow("a load of 15000 states") << large << "a load of 15000 states";
    SimulationInputs reserve = Scenario::defaultInputs();
    reserve.reserve = 50;
    // The capacity of 20 is below the reserve of 50. The message names the member as it is called
    // in the file, with its group.
    reserve.batteryCapacity = 20;
    QTest::newRow("a reserve above the capacity") << reserve << "storage.reserve";
}

void TestDocument::unreadableDesignIsNotSaved()
{
    QFETCH(SimulationInputs, inputs);
    QFETCH(QString, why);
    // The design is set in the document directly, so the save is tested without going through the
    // checks of the fields.
    window->document().change(inputs, QStringLiteral("A design"));
    savePath = folder->filePath(QStringLiteral("design.json"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    auto *box = window->findChild<QMessageBox *>(QStringLiteral("fileProblem"));
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QVERIFY2(box->text().contains(QStringLiteral("design.json")), qPrintable(box->text()));
    QVERIFY2(box->informativeText().contains(why), qPrintable(box->informativeText()));
    box->close();
    // No file may be left behind, not even a partial one, and the title stays that of a window
    // without a file.
    QVERIFY(!QFileInfo::exists(savePath));
    QVERIFY(window->document().isModified());
    QCOMPARE(window->windowTitle(), kTitle);
}

void TestDocument::toolTipsFromTheVocabulary()
{
    QWidget *device = showDeviceTab();
    // The unit and the allowed range come from the same table that describes the input, so a tool
    // tip written by hand with an old range would fail here. A field that is missing is reported
    // by its name.
    auto check = [](const QWidget *field, const Scenario::NumberInput &input) {
        QVERIFY2(field, input.name);
        const QString tip = field->toolTip();
        QVERIFY2(tip.contains(QString::fromUtf8(input.unit)), qPrintable(tip));
        QVERIFY2(tip.contains(Scenario::allowedText(input)), qPrintable(tip));
    };
    for (const Scenario::NumberInput *input : Scenario::kNumberInputs)
        check(window->findChild<QWidget *>(QLatin1String(input->formField)), *input);
    for (const auto &inputs : {Scenario::kStorageInputs, Scenario::kThresholdInputs})
        for (const Scenario::NumberInput *input : inputs)
            check(device->findChild<QWidget *>(QLatin1String(input->name)), *input);
    // These fields are found although the design has a battery: their rows are hidden while it is
    // chosen, not removed.
    for (const Scenario::NumberInput *input : Scenario::kSupercapacitorInputs)
        check(device->findChild<QWidget *>(QLatin1String(input->name)), *input);
}

void TestDocument::dropOpensOrImports()
{
    const QString logPath = folder->filePath(QStringLiteral("office.csv"));
    {
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(officeLog());
    }
    // Sends the two events that a drop consists of. The first has to be accepted, as Qt delivers
    // no drop to a widget that refused the drag. The data lives until both have been handled.
    auto drop = [this](const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    };

    drop(logPath);
    // One week in February: imported, with the months it leaves thin named.
    auto *warning = window->findChild<QMessageBox *>(QStringLiteral("fileProblem"));
    QVERIFY(warning);
    QTRY_VERIFY(warning->isVisible());
    QVERIFY2(warning->text().contains(QStringLiteral("office.csv")), qPrintable(warning->text()));
    QVERIFY2(warning->informativeText().contains(QStringLiteral("under 24 hours logged in Jan")),
             qPrintable(warning->informativeText()));
    warning->close();
    SimulationInputs expected = Scenario::defaultInputs();
    // The expected light comes from reading the same log with the program's own reader, so this
    // part tests that the window takes the result over whole, and not the reading itself.
    const LightLogResult log = LightLog::readFile(logPath);
    QVERIFY(log.profile);
    expected.customProfile = LightLog::customProfile(*log.profile);
    checkShows(expected);
    QWidget *device = showDeviceTab();
    QVERIFY(child<QRadioButton>(*device, QStringLiteral("lightLog"))->isChecked());
    const QString note = child<QLabel>(*device, QStringLiteral("lightNote"))->text();
    QVERIFY2(
        note.contains(QStringLiteral("one week, 2015-02-05 to 02-12, repeated for every month")),
        qPrintable(note));

    const QString path = folder->filePath(QStringLiteral("design.json"));
    QVERIFY(ScenarioFile::writeFile(path, deviceDesign()).isEmpty());
    // The imported log is an unsaved change, so opening the design asks about it first.
    answer = QMessageBox::Discard;
    drop(path);
    checkShows(deviceDesign());
}

void TestDocument::reopenedLogShowsItsCoverage()
{
    // A week of February with a gap of three hours: thin months and dark time hour by hour.
    QByteArray csv = officeLog();
    const int gap = int(csv.indexOf("2015-02-06T10:00"));
    // Cuts whole lines, since each search finds the start of one: the readings from 10:00 to
    // 12:50. From 09:50 to 13:00 there is then none, and the 2.2 h expected in the note is less
    // than those 3 h 10 min.
    csv.remove(gap, int(csv.indexOf("2015-02-06T13:00")) - gap);
    const QString logPath = folder->filePath(QStringLiteral("office.csv"));
    {
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(csv);
    }
    QVERIFY(window->openFile(logPath));
    if (auto *warning = window->findChild<QMessageBox *>(QStringLiteral("fileProblem")))
        warning->close();
    QWidget *device = showDeviceTab();
    auto *note = child<QLabel>(*device, QStringLiteral("lightNote"));
    // The note's text is kept from the import and compared whole with the one shown after
    // reopening, which has just the saved design to make it from.
    const QString imported = note->text();
    for (const char *part : {"one week, 2015-02-05 to 02-12", "Under 24 hours logged in Jan",
                             "2.2 h of gaps between readings"})
        QVERIFY2(imported.contains(QLatin1String(part)), qPrintable(imported));

    savePath = folder->filePath(QStringLiteral("design.json"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window->isWindowModified());
    // The design was saved just before, so New has nothing to ask. It clears the log's note, so a
    // text that was merely left standing cannot pass the check after the file is opened again.
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QVERIFY(!child<QRadioButton>(*device, QStringLiteral("lightLog"))->isChecked());
    QVERIFY(!note->text().contains(QStringLiteral("light log")));

    // Reopened, from the file and from a new window: the tab says what the import said.
    QVERIFY(window->openFile(savePath));
    QVERIFY(child<QRadioButton>(*device, QStringLiteral("lightLog"))->isChecked());
    QCOMPARE(note->text(), imported);
    makeWindow();
    window->openArguments({QStringLiteral("pellix-solar-simulator"), savePath});
    // The old window is gone and its widgets with it, so the tab has to be fetched from the new
    // one. `note` and the old `device` may not be used from here on.
    device = showDeviceTab();
    QVERIFY(child<QRadioButton>(*device, QStringLiteral("lightLog"))->isChecked());
    QCOMPARE(child<QLabel>(*device, QStringLiteral("lightNote"))->text(), imported);
}

void TestDocument::importAsksForTheLightColumn_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("asked"); // the header shown; none: not asked
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("choice");     // -1: cancel
    QTest::addColumn<QString>("column"); // the log read with this column asked for
    // The simplest row: the lux is the one field after the timestamp.
    const auto lux = [](int lux) { return QByteArray::number(lux); };
    QTest::newRow("a lux column alone: not asked")
        << officeLogWith("timestamp,lux", lux) << QStringList() << -1 << 0 << QString();
    // The first sensible column is offered and the user keeps it. The column recorded is then
    // empty, as for a log where nothing was asked.
    QTest::newRow("lux and a temperature: the lux offered and taken")
        << officeLogWith("timestamp,Lux (lx),Temperature (°C)",
                         [](int lux) { return QByteArray::number(lux) + ",21.5"; })
        << QStringList{"timestamp", "Lux (lx)", "Temperature (°C)"} << 1 << 1 << QString();
    // The first sensor reads 50 lux all the time and the second has the office week, so taking the
    // wrong column gives clearly different light.
    QTest::newRow("two sensors, the second picked")
        << officeLogWith("Time,Sensor 1 (lx),Sensor 2 (lx)",
                         [](int lux) { return "50," + QByteArray::number(lux); })
        << QStringList{"Time", "Sensor 1 (lx)", "Sensor 2 (lx)"} << 1 << 2
        << QStringLiteral("Sensor 2 (lx)");
    // The comma is the decimal sign here, so the fields are parted by semicolons: a lit reading
    // ends in "21,5;500,5". No heading is recognised as light, so the first column after the time
    // is offered.
    QTest::newRow("semicolons, decimal commas, no light named")
        << officeLogWith(
               "Zeit;Temperatur (°C);Beleuchtung",
               [](int lux) { return "21,5;" + QByteArray::number(lux) + ",5"; }, ';')
        << QStringList{"Zeit", "Temperatur (°C)", "Beleuchtung"} << 1 << 2
        << QStringLiteral("Beleuchtung");
    QTest::newRow("cancelled") << officeLogWith(
                                      "Time,Sensor 1 (lx),Sensor 2 (lx)",
                                      [](int lux) { return "50," + QByteArray::number(lux); })
                               << QStringList{"Time", "Sensor 1 (lx)", "Sensor 2 (lx)"} << 1 << -1
                               << QString();
}

void TestDocument::importAsksForTheLightColumn()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, asked);
    QFETCH(int, offered);
    QFETCH(int, choice);
    QFETCH(QString, column);
    const QString path = folder->filePath(QStringLiteral("logger.csv"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(log);
    }
    // For a cancelled dialog columnChoice stays empty, as init() left it, and the asker hands that
    // on.
    if (choice >= 0)
        columnChoice = choice;
    openPath = path;
    child<QAction>(*window, QStringLiteral("actionImportLightLog"))->trigger();
    // The warning about thin months may be open after an import. It is closed so that it does not
    // stand over the window for the rest of the test.
    if (auto *warning = window->findChild<QMessageBox *>(QStringLiteral("fileProblem")))
        warning->close();
    QCOMPARE(askedColumns, asked);
    QCOMPARE(offeredColumn, offered);
    if (choice < 0) {
        // Cancelling leaves the document as it was, without even an empty step in the history.
        checkShows(Scenario::defaultInputs());
        QCOMPARE(window->document().undoStack()->count(), 0);
        return;
    }
    // With no column named the reader finds the light by itself, which must give what the import
    // gave in the rows where the recorded column is empty.
    const LightLogResult read = LightLog::readFile(path, column);
    QVERIFY2(read.profile, qPrintable(read.error));
    SimulationInputs expected = Scenario::defaultInputs();
    expected.customProfile = LightLog::customProfile(*read.profile);
    QCOMPARE(window->document().inputs().customProfile->log->column, column);
    checkShows(expected);
    // The office's 50 h of Normal light a week, not the first sensor's Low light all week.
    QVERIFY(window->document().inputs().customProfile->hours[1][1] > 200);
    QWidget *device = showDeviceTab();
    QVERIFY(child<QRadioButton>(*device, QStringLiteral("lightLog"))->isChecked());
    const QString note = child<QLabel>(*device, QStringLiteral("lightNote"))->text();
    // The note names the column when the user chose one other than the reader's own, and does not
    // speak of columns otherwise.
    QVERIFY2(column.isEmpty() ? !note.contains(QStringLiteral("column")) : note.contains(column),
             qPrintable(note));
}

void TestDocument::importedColumnSavesWhatTheCommandLineSaves()
{
    const QString logPath = folder->filePath(QStringLiteral("logger.csv"));
    {
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(officeLogWith("Time,Sensor 1 (lx),Sensor 2 (lx)",
                                 [](int lux) { return "50," + QByteArray::number(lux); }));
    }
    // Counted from the timestamp at 0, so 2 is the second sensor, the column that the command line
    // below gives by its heading.
    columnChoice = 2;
    QVERIFY(window->openFile(logPath));
    if (auto *warning = window->findChild<QMessageBox *>(QStringLiteral("fileProblem")))
        warning->close();
    savePath = folder->filePath(QStringLiteral("design.json"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    const QString cliPath = folder->filePath(QStringLiteral("cli.json"));
    const Run run =
        sim({QStringLiteral("--light-log"), logPath, QStringLiteral("--light-column"),
             QStringLiteral("Sensor 2 (lx)"), QStringLiteral("--save-scenario"), cliPath});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!fileBytes(cliPath).isEmpty());
    QCOMPARE(fileBytes(savePath), fileBytes(cliPath));
    // Equal files could both lack the column, so its presence is checked too. Without it the
    // reopened design would not know which sensor it was made from.
    QVERIFY(fileBytes(savePath).contains("\"column\": \"Sensor 2 (lx)\""));

    // Reopened, the design reads the same column again.
    const SimulationInputs saved = window->document().inputs();
    makeWindow();
    QVERIFY(window->openFile(savePath));
    checkShows(saved);
    QCOMPARE(window->document().inputs().customProfile->log->column,
             QStringLiteral("Sensor 2 (lx)"));
}

// The table adds no rule beyond the bound that files and the command line keep.
void TestDocument::scheduleStopsAtItsBound()
{
    SimulationInputs design = Scenario::defaultInputs();
    // As many equal rules as a design may have, so the next one added would be one too many.
    design.schedule.assign(std::size_t(Scenario::kMostScheduleRules), {0x01, 6, 12, 500});
    window->document().change(design, QStringLiteral("A schedule"));
    QWidget *device = showDeviceTab();
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("addScheduleRule")),
                      Qt::LeftButton);
    // The document and the table are both checked, as a row without a rule behind it would be
    // wrong too.
    QCOMPARE(window->document().inputs().schedule.size(),
             std::size_t(Scenario::kMostScheduleRules));
    QCOMPARE(child<QTableWidget>(*device, QStringLiteral("schedule"))->rowCount(),
             Scenario::kMostScheduleRules);
    const QString note = child<QLabel>(*device, QStringLiteral("scheduleNote"))->text();
    QVERIFY2(note.contains(QStringLiteral("at most %1 rules").arg(Scenario::kMostScheduleRules)),
             qPrintable(note));
}

void TestDocument::scheduleRulesCheckedAndOrdered()
{
    // Two rules over Monday morning: the later one's Good light wins where they overlap.
    SimulationInputs design = Scenario::defaultInputs();
    design.schedule = {{0x01, 6, 12, 500}, {0x01, 8, 10, 2000}};
    const QString path = folder->filePath(QStringLiteral("design.json"));
    QVERIFY(ScenarioFile::writeFile(path, design).isEmpty());
    QVERIFY(window->openFile(path));
    QWidget *device = showDeviceTab();
    QVERIFY(child<QRadioButton>(*device, QStringLiteral("lightSchedule"))->isChecked());
    checkShows(design);
    auto *rules = child<QTableWidget>(*device, QStringLiteral("schedule"));
    auto *note = child<QLabel>(*device, QStringLiteral("scheduleNote"));
    auto *lightNote = child<QLabel>(*device, QStringLiteral("lightNote"));
    QCOMPARE(rules->rowCount(), 2);
    // A rule for one day is written as that day alone, and its hours with two digits.
    QCOMPARE(rules->item(1, 0)->text(), QStringLiteral("mon"));
    QCOMPARE(rules->item(1, 1)->text(), QStringLiteral("08:00"));
    // Per week 4 h of Normal and 2 h of Good light: 720 h × 4 / 168 and × 2 / 168 a month.
    QVERIFY2(lightNote->text().contains(QStringLiteral("Normal 17.14 h, Good 8.57 h")),
             qPrintable(lightNote->text()));

    // Invalid rules say what the file reader says, and compute nothing.
    const struct
    {
        int column;
        const char *text;
        const char *message;
    } faults[] = {
        {2, "05:00", "schedule[1].to: give a time after from"},
        {1, "8 h", "schedule[1].from: give a time of day as HH:MM from 00:00 to 24:00"},
        {0, "weekdays",
         "schedule[1].days: give a day or a range of days, such as mon, mon-fri or sat-sun"},
    };
    for (const auto &fault : faults) {
        // The valid text is kept and typed back at the end of each turn, so every fault is tried
        // on an otherwise valid rule and its message cannot come from the one before.
        const QString before = rules->item(1, fault.column)->text();
        typeIntoCell(rules, 1, fault.column, QLatin1String(fault.text));
        QCOMPARE(note->text(), QLatin1String(fault.message));
        // A refused text makes no step, and typing the old text back makes none either, as the
        // design has not changed in between.
        QCOMPARE(window->document().undoStack()->count(), 0);
        checkShows(design);
        typeIntoCell(rules, 1, fault.column, before);
        QVERIFY(note->text().isEmpty());
    }
    QCOMPARE(window->document().undoStack()->count(), 0);

    // Moved first, the brighter rule is overridden all morning: 6 h of Normal a week.
    rules->setCurrentCell(1, 0);
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("moveScheduleRuleUp")),
                      Qt::LeftButton);
    SimulationInputs expected = design;
    // The dimmer rule now comes last and covers 6:00 to 12:00 whole, so 6 h × 720 / 168 = 25.71 h
    // a month are Normal and none are Good.
    std::swap(expected.schedule[0], expected.schedule[1]);
    checkShows(expected);
    QCOMPARE(rules->currentRow(), 0);
    QVERIFY2(lightNote->text().contains(QStringLiteral("Normal 25.71 h, Good 0 h")),
             qPrintable(lightNote->text()));

    // The last rule stays: another light is chosen to leave the schedule.
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("removeScheduleRule")),
                      Qt::LeftButton);
    // The selection moved up with the brighter rule, so that is the one removed and the rule of
    // 500 lux is left.
    expected.schedule.erase(expected.schedule.begin());
    checkShows(expected);
    QVERIFY(!child<QPushButton>(*device, QStringLiteral("removeScheduleRule"))->isEnabled());
    QTest::mouseClick(child<QRadioButton>(*device, QStringLiteral("lightBuiltIn")), Qt::LeftButton);
    expected.schedule.clear();
    checkShows(expected);
    // Three steps so far: the rule moved, a rule removed, and the built-in light chosen. Choosing
    // the schedule again adds the fourth, so the four undos below lead back to the opened file.
    QCOMPARE(window->document().undoStack()->count(), 3);
    // Chosen again, the schedule comes back with its rules.
    QTest::mouseClick(child<QRadioButton>(*device, QStringLiteral("lightSchedule")),
                      Qt::LeftButton);
    expected.schedule = {design.schedule[0]};
    checkShows(expected);
    pressUndo(4);
    checkShows(design);
}

void TestDocument::scheduleSavesWhatTheCommandLineSaves()
{
    QWidget *device = showDeviceTab();
    // Choosing the schedule already brings its first rule, Monday to Friday from 8:00 to 18:00 at
    // 500 lux, which the command line has to spell out.
    QTest::mouseClick(child<QRadioButton>(*device, QStringLiteral("lightSchedule")),
                      Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(*device, QStringLiteral("addScheduleRule")),
                      Qt::LeftButton);
    auto *rules = child<QTableWidget>(*device, QStringLiteral("schedule"));
    // A range may run over the end of the week: this one is Friday, Saturday, Sunday and Monday.
    // The hour 24:00 is the end of the day and, unlike 00:00, lies after 18:00.
    typeIntoCell(rules, 1, 0, QStringLiteral("fri-mon"));
    typeIntoCell(rules, 1, 1, QStringLiteral("18:00"));
    typeIntoCell(rules, 1, 2, QStringLiteral("24:00"));
    typeIntoCell(rules, 1, 3, QStringLiteral("12.5"));

    savePath = folder->filePath(QStringLiteral("design.json"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    const QString cliPath = folder->filePath(QStringLiteral("cli.json"));
    const Run run = sim({QStringLiteral("--schedule"),
                         QStringLiteral("days=mon-fri,from=08:00,to=18:00,lux=500;"
                                        "days=fri-mon,from=18:00,to=24:00,lux=12.5"),
                         QStringLiteral("--save-scenario"), cliPath});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!fileBytes(cliPath).isEmpty());
    QCOMPARE(fileBytes(savePath), fileBytes(cliPath));

    const SimulationInputs saved = window->document().inputs();
    // Makes sure that the typed rule was taken. The same design is then expected once the file is
    // opened again.
    QCOMPARE(saved.schedule.size(), std::size_t(2));
    answer = QMessageBox::Discard;
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    checkShows(Scenario::defaultInputs());
    // New also has to put the choice of light back, or the tab would still show a schedule that
    // the design does not have.
    QVERIFY(child<QRadioButton>(*device, QStringLiteral("lightBuiltIn"))->isChecked());
    QVERIFY(window->openFile(savePath));
    checkShows(saved);
    // The rule must come back in the form it was typed: a range over the weekend rather than a
    // list of days, and an end at 24:00 rather than 00:00.
    QCOMPARE(rules->item(1, 0)->text(), QStringLiteral("fri-mon"));
    QCOMPARE(rules->item(1, 2)->text(), QStringLiteral("24:00"));
}

// Makes the main() that creates the application and runs the tests. The class has Q_OBJECT and is
// defined in a .cpp file, so its generated .moc file has to be included at the end.
QTEST_MAIN(TestDocument)
#include "tst_document.moc"
