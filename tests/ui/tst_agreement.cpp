// The window, its report and pellix-sim answer the same question the same way: for one
// design typed into the form and given as options, the verdict line, the Sizing tab's figures
// and its map say what the command line's summary, --solve and --map say, and the report
// pellix-sim writes is the window's. A design with the device's own inputs (a scenario file
// and a light log) goes through the same assessment: the Sizing tab showing it, the report
// and pellix-sim's summary agree, and the report lists every device input given.

#include "../sim/simrunner.h"
#include "assessment.h"
#include "chartprobe.h"
#include "default_inputs.h"
#include "feasibilitymapview.h"
#include "light_log.h"
#include "pdftext.h"
#include "resultexport.h"
#include "scenario.h"
#include "scenario_file.h"
#include "sizingpanel.h"
#include "supercapacitor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

using namespace ChartProbe;

namespace {

// Test rows fill this aggregate by position, so the order of the fields is part of its use:
// Design{1.34} changes the area alone and Design{1.6, 0} the area and the capacity, with the rest
// left at these defaults. A field inserted in the middle would shift the values of the longer
// rows.
struct Design
{
    double area = 1.6;
    double capacity = 220;
    double initialCharge = 120;
    double consumption = 130;
    double voltage = 3;
    QDate start = QDate(2016, 4, 1);
    // Keys for Scenario::choiceByKey and for the --profile and --technology options. The pointer
    // alone is stored and copied into the test table, so it has to be a string literal or
    // something else that outlives the rows.
    const char *profile = "indoor";
    const char *technology = "monocrystalline-silicon";
};

// Gives the design as a flat list in which each option's name is followed by its value. solving()
// relies on that pairing when it cuts an option out.
QStringList options(const Design &d)
{
    // Two decimals are what the command line gets, while type() hands the form the full double. A
    // row with a finer value, such as 1.345, could then put two different designs side by side.
    auto number = [](double value) { return QString::number(value, 'f', 2); };
    return {QStringLiteral("--area"),           number(d.area),
            QStringLiteral("--capacity"),       number(d.capacity),
            QStringLiteral("--initial-charge"), number(d.initialCharge),
            QStringLiteral("--consumption"),    number(d.consumption),
            QStringLiteral("--voltage"),        number(d.voltage),
            QStringLiteral("--start"),          d.start.toString(Qt::ISODate),
            QStringLiteral("--profile"),        QString::fromLatin1(d.profile),
            QStringLiteral("--technology"),     QString::fromLatin1(d.technology)};
}

// Sets the design through the form's own widgets, found by object name, so that the window works
// from the same route as a user's input. The window has to exist already; the callers show it
// first.
void type(Widget &window, const Design &d)
{
    // Capacity first: the initial charge is read as it is, whatever the capacity.
    spinBox(window, "BattCapacity")->setValue(d.capacity);
    spinBox(window, "ChargeInit")->setValue(d.initialCharge);
    spinBox(window, "Idd")->setValue(d.consumption);
    spinBox(window, "CellSize")->setValue(d.area);
    spinBox(window, "BattVoltage")->setValue(d.voltage);
    child<QDateEdit>(window, "StartDate")->setDate(d.start);
    const Scenario::Choice *profile =
        Scenario::choiceByKey(Scenario::kProfile, QString::fromLatin1(d.profile));
    const Scenario::Choice *technology =
        Scenario::choiceByKey(Scenario::kTechnology, QString::fromLatin1(d.technology));
    // In a helper QVERIFY returns from the helper alone: an unknown key is recorded as a failure
    // and nothing is dereferenced, but the calling test goes on with the form partly filled.
    QVERIFY(profile && technology);
    // The choice's id doubles as the button's id in its group. click() is used rather than
    // setChecked() because it also sends the clicked signals that a user's press would.
    child<QButtonGroup>(window, "btGrroupIlluminationProfile")->button(profile->id)->click();
    child<QButtonGroup>(window, "btGroupTechno")->button(technology->id)->click();
}

// Runs pellix-sim with JSON output and returns the parsed root. An unexpected exit code is logged
// here, not failed, and output that is no JSON object comes back as an empty object, so the
// callers' own checks have to notice it.
QJsonObject json(const QStringList &arguments, int expectedExit = 0)
{
    const Run run =
        sim(arguments + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
    if (run.exitCode != expectedExit)
        qWarning("pellix-sim %s: exit %d, %s", qPrintable(arguments.join(QLatin1Char(' '))),
                 run.exitCode, run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

// The options without the one that --solve finds.
QStringList solving(QStringList given, const QString &quantity)
{
    // "area" drops --area; other quantities drop --capacity. The list must hold that option, as
    // the one from options() does, because the index is used without a check.
    const int at = given.indexOf(quantity == QLatin1String("area") ? QStringLiteral("--area")
                                                                   : QStringLiteral("--capacity"));
    // Two entries go, the option and its value. The list was passed by value, so the caller's copy
    // keeps both and can be used again for the next quantity.
    given.erase(given.begin() + at, given.begin() + at + 2);
    return given + QStringList{QStringLiteral("--solve"), quantity};
}

// "2019-01" as the window writes it: "Jan-2019".
QString monthName(const QJsonValue &month)
{
    // The day is added because an ISO date needs one, and the locale is fixed to English so that
    // the month's name does not follow the machine's language. A null month gives an invalid date
    // and thus an empty text.
    return QLocale(QLocale::English, QLocale::AnyCountry)
        .toString(QDate::fromString(month.toString() + QStringLiteral("-01"), Qt::ISODate),
                  QStringLiteral("MMM-yyyy"));
}

// A figure as the Sizing tab writes it, from the command line's number or null.
QString figureText(const QJsonValue &value, const char *unit, const char *none, int decimals = 2)
{
    // Null means that no value was found and gives the "none" wording. A key that is absent is
    // undefined rather than null in Qt's JSON, so it would come out as "0.00 cm²" instead of
    // passing for "none".
    return value.isNull()
               ? QString::fromUtf8(none)
               : QString::number(value.toDouble(), 'f', decimals) + QString::fromUtf8(unit);
}

// The report's text as pdftotext lays it out, without the line that dates it, up to the
// first chart: the charts' tick labels follow the font of the process that draws them.
// Empty when poppler-utils are missing.
QString reportText(const QString &path)
{
    // Two reports made a minute apart would otherwise differ. The pattern takes digits, hyphens,
    // colons and spaces up to the full stop, and it is applied before line breaks are collapsed,
    // so it expects the date on one line.
    static const QRegularExpression made(QStringLiteral("Made on [-0-9: ]+\\."));
    // The words in their order: the columns' widths follow the application's font.
    const QString text =
        pdfText(path).remove(made).normalized(QString::NormalizationForm_KC).simplified();
    // Should the heading not be found, indexOf gives -1 and left(-1) returns the whole text, so
    // the comparison then covers the charts as well instead of nothing.
    return text.left(text.indexOf(QStringLiteral("Battery charge over 3 years (mAh)")));
}

// Where two texts part, with what follows in each.
QString parting(const QString &a, const QString &b)
{
    // Stops at the first difference or at the end of the shorter text, whose excerpt is then
    // empty. For "abcd" and "abXd" it stops at 2 and quotes "cd" and "Xd".
    int i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // Both excerpts go in through one arg() call, which replaces %2 and %3 in a single pass.
    // Report text holds percent signs, and with chained calls a "%3" inside the first excerpt
    // would be taken for a placeholder.
    return QStringLiteral("at %1: \"%2\" / \"%3\"").arg(i).arg(a.mid(i, 80), b.mid(i, 80));
}

// Searches the PATH for the tool that the report checks need; the tests skip those checks when it
// is not there.
bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// The sensor of a worked example: asleep at 2 µA, awake at 5 mA for 1 s a minute, on a 40 mAh
// 3.7 V battery that loses 3 % a month, with an amorphous cell in an office.
SimulationInputs sensor()
{
    // Starts from the defaults, so inputs not set below keep their default values. The choices are
    // dereferenced unchecked, so both keys must exist in Scenario's tables.
    SimulationInputs in = Scenario::defaultInputs();
    in.batteryCapacity = 40;
    in.initialCharge = 20;
    in.batteryVoltage = 3.7;
    in.cellArea = 35.5;
    in.profileId = Scenario::choiceByKey(Scenario::kProfile, QStringLiteral("indoor-office"))->id;
    in.technologyId =
        Scenario::choiceByKey(Scenario::kTechnology, QStringLiteral("amorphous-silicon"))->id;
    in.selfDischarge = 3;
    // Each entry is a name, a current in µA and a duration in seconds. The average is (2 × 59 +
    // 5000 × 1) / 60 = 5118 / 60 = 85.30 µA, the figure that the report is expected to list.
    in.load = {{QStringLiteral("sleep"), 2, 59}, {QStringLiteral("measure"), 5000, 1}};
    return in;
}

// A week of a lux log in February, bright around noon: a profile named "office-week".
QByteArray officeWeek()
{
    QByteArray csv = "timestamp,lux\n";
    const QDateTime start(QDate(2015, 2, 5), QTime(0, 0));
    // One line for each hour, 168 in all, starting at midnight so that hour % 24 is the hour of
    // the day.
    for (int hour = 0; hour < 7 * 24; ++hour) {
        const int h = hour % 24;
        // The conditions are tried from left to right: 0 before 8 h and after 18 h, 12000 at 12 h,
        // then 450 where the hour is not a multiple of 3 and 1500 where it is. So 8 h gives 450,
        // and 9, 15 and 18 h give 1500.
        const int lux = h < 8 || h > 18 ? 0 : h == 12 ? 12000 : h % 3 ? 450 : 1500;
        csv += start.addSecs(qint64(hour) * 3600).toString(Qt::ISODate).toLatin1() + ',' +
               QByteArray::number(lux) + '\n';
    }
    return csv;
}

// What the Sizing tab shows of an assessment, as the user reads it.
struct ShownSizing
{
    // shownOnSizingTab() fills these by position, so the labels it reads have to keep this order;
    // all five are strings and a swap would still compile. The map is held by value because the
    // panel it comes from is gone by the time it is compared.
    QString summary, smallestArea, smallestCapacity, energyNeutralArea, noDeficitArea;
    Endurance::FeasibilityMap map;
};

// Shows an assessment in a Sizing panel of its own, without the main window or its form, and
// copies out what the labels and the map then hold.
ShownSizing shownOnSizingTab(const DesignAssessment &assessment)
{
    SizingPanel panel;
    panel.setDesign(assessment);
    panel.show();
    // QVERIFY expands to a plain return, which a function that returns a value cannot use, so a
    // panel that does not appear ends the whole run through qFatal.
    if (!QTest::qWaitForWindowExposed(&panel))
        qFatal("the Sizing tab does not show");
    auto text = [&panel](const char *name) { return child<QLabel>(panel, name)->text(); };
    return {
        text("designSummaryLabel"),    text("smallestAreaLabel"),
        text("smallestCapacityLabel"), text("energyNeutralAreaLabel"),
        text("noDeficitAreaLabel"),    child<FeasibilityMapView>(panel, "feasibilityMap")->map()};
}

} // namespace

// addColumn and QFETCH carry these types in a QVariant, which needs them declared as metatypes.
// The macro has to stand at global scope, hence outside the unnamed namespace.
Q_DECLARE_METATYPE(Design)
Q_DECLARE_METATYPE(SimulationInputs)

class TestAgreement : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a test with its rows by the "_data" suffix and runs the test once for each
    // row, so the two names have to be changed together.
    void windowAndCommandLineAgree_data();
    void windowAndCommandLineAgree();
    void reportOfWindowAndCommandLine_data();
    void reportOfWindowAndCommandLine();
    void deviceInputsAgree_data();
    void deviceInputsAgree();
    void hourByHourAgrees_data();
    void hourByHourAgrees();
};

void TestAgreement::windowAndCommandLineAgree_data()
{
    QTest::addColumn<Design>("design");
    QTest::newRow("default design") << Design{};
    // Only the area is given, and it is below the default 1.6 cm². The verdict has to look past
    // the 36 months of the summary to find the month in which this design runs empty.
    QTest::newRow("1.34 cm²: lasts 36 months, empty later") << Design{1.34};
    QTest::newRow("too small a cell") << Design{0.5};
    QTest::newRow("December start, office light, amorphous cell")
        << Design{4, 150, 100, 40, 3.7, QDate(2021, 12, 1), "indoor-office", "amorphous-silicon"};
    QTest::newRow("outdoor, gallium arsenide, small battery")
        << Design{0.2, 15, 10, 60, 2.4, QDate(2019, 7, 1), "outdoor", "gallium-arsenide"};
    // The initial charge stays at its default of 120 mAh although the capacity is 0, so both sides
    // also have to treat a charge that has no room in the same way.
    QTest::newRow("no battery") << Design{1.6, 0};
    // The extreme consumption and voltage are there for the "none up to" wording and for --solve's
    // exit code 3. The technology is left at its default.
    QTest::newRow("no cell is large enough")
        << Design{1.6, 220, 120, 1000000, 99.99, QDate(2016, 4, 1), "indoor-home"};
}

// Types one design into the window and gives the same design to pellix-sim as options, then turns
// the command line's numbers into the window's wording and compares the texts. The JSON summary,
// two --solve runs and the CSV map are checked in turn.
void TestAgreement::windowAndCommandLineAgree()
{
    QFETCH(Design, design);
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    type(window, design);
    // Index 1 is the Sizing tab, which holds the labels and the map read below.
    child<QTabWidget>(window, "tabWidget")->setCurrentIndex(1);
    auto text = [&window](const char *name) { return child<QLabel>(window, name)->text(); };

    // The summary: the verdict line words the same verdict and year's net.
    const QStringList given = options(design);
    // The expected exit code is 0 for each row here: a design that runs empty is an answer and not
    // an error. Exit 3 belongs to --solve.
    const QJsonObject summary = json(given).value(QStringLiteral("summary")).toObject();
    const QString verdict = text("verdictLabel");
    if (summary.value(QStringLiteral("runsForever")).toBool()) {
        QVERIFY2(verdict.startsWith(QStringLiteral("Runs for ever.")), qPrintable(verdict));
        // isNull() is false for an absent key, so this also asks that pellix-sim writes
        // runsEmptyIn with an explicit null.
        QVERIFY(summary.value(QStringLiteral("runsEmptyIn")).isNull());
    } else {
        const QString empty = QStringLiteral("Runs empty in %1.")
                                  .arg(monthName(summary.value(QStringLiteral("runsEmptyIn"))));
        QVERIFY2(verdict.startsWith(empty), qPrintable(verdict + QStringLiteral(" / ") + empty));
    }
    // The verdict's lowest charge is that of the months continued past the 36; the summary's
    // is within them, so they are different figures (the model's tests check both).
    const QString net =
        QString::number(summary.value(QStringLiteral("yearlyNet")).toDouble(), 'f', 2);
    // The window writes a sign in front of gains as well: 163.39 becomes "+163.39", while a
    // negative number already brings its own minus.
    QVERIFY2(
        verdict.contains(QStringLiteral("Year's net: %1 mAh.")
                             .arg(net.startsWith(QLatin1Char('-')) ? net : QLatin1Char('+') + net)),
        qPrintable(verdict));
    QCOMPARE(text("energyNeutralAreaLabel"),
             figureText(summary.value(QStringLiteral("energyNeutralArea")), " cm²",
                        "none up to 100000.00 cm²"));
    QCOMPARE(text("noDeficitAreaLabel"), figureText(summary.value(QStringLiteral("noDeficitArea")),
                                                    " cm²", "none up to 100000.00 cm²"));

    // --solve, which exits 3 when no value in range suffices.
    const QJsonObject area =
        json(solving(given, QStringLiteral("area")),
             text("smallestAreaLabel").startsWith(QStringLiteral("none")) ? 3 : 0);
    QCOMPARE(text("smallestAreaLabel"), figureText(area.value(QStringLiteral("smallestCellArea")),
                                                   " cm²", "none up to 100000.00 cm²"));
    // The expected exit code is taken from the window's label, so that the warning in json()
    // appears when the two sides disagree on whether a solution exists. The comparison of the
    // texts below is what fails the test.
    const QJsonObject capacity =
        json(solving(given, QStringLiteral("capacity")),
             text("smallestCapacityLabel").startsWith(QStringLiteral("none")) ? 3 : 0);
    QCOMPARE(text("smallestCapacityLabel"),
             figureText(capacity.value(QStringLiteral("smallestCapacity")), " mAh",
                        "none up to 10000.00 mAh"));

    // The map, point for point, at the window's own number of points.
    const Endurance::FeasibilityMap &shown =
        child<FeasibilityMapView>(window, "feasibilityMap")->map();
    // The directory and the files in it are removed when this object goes out of scope at the end
    // of the test.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("map.csv"));
    // The size is given as the number of areas, then the number of capacities. Both come from the
    // map on show, because a grid of another size would give other points and the texts could not
    // match.
    QCOMPARE(
        sim(given +
            QStringList{
                QStringLiteral("--map"), path, QStringLiteral("--map-size"),
                QStringLiteral("%1x%2").arg(shown.cellAreas.size()).arg(shown.capacities.size())})
            .exitCode,
        0);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The shown map goes through mapCsv and is compared as text, so the header, the order of the
    // points and the number format have to agree as well as the values.
    QCOMPARE(QString::fromUtf8(written.readAll()), Endurance::mapCsv(shown));
}

void TestAgreement::reportOfWindowAndCommandLine_data()
{
    QTest::addColumn<Design>("design");
    QTest::addColumn<QString>("verdictEnd");
    // The initial charge of 200 mAh exceeds the capacity of 150 mAh, so the verdict has to end
    // with the sentence that says which charge counts.
    QTest::newRow("an initial charge above the capacity")
        << Design{4, 150, 200, 40, 3.7, QDate(2021, 12, 1), "indoor-office", "amorphous-silicon"}
        << QStringLiteral(
               "The initial charge of 200.00 mAh is above the capacity: it counts as 150.00 mAh.");
    // A leap year at the start: the time axis has its widest labels ("Dec-2016").
    QTest::newRow("the defaults") << Design{} << QStringLiteral("Year's net: +163.39 mAh.");
}

// Has the window write its report through its keyboard shortcut and pellix-sim write one for the
// same design, then compares the words of the two PDFs and looks for the window's verdict in them.
void TestAgreement::reportOfWindowAndCommandLine()
{
    QFETCH(Design, design);
    QFETCH(QString, verdictEnd);
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    type(window, design);
    QTemporaryDir dir;
    const QString fromWindow = dir.filePath(QStringLiteral("window.pdf"));
    // Stands in for the question where to save, so that no file dialog opens and blocks the test.
    ResultExport::setFileAsker(
        [&](QWidget *, const ResultExport::SaveRequest &) { return fromWindow; });
    // keyClick delivers the key before it returns, so the window has asked for its file name by
    // the time the asker is reset on the next line.
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    // The lambda refers to local variables of this test, so it must not stay installed after the
    // test has ended.
    ResultExport::setFileAsker(nullptr);
    const QString fromSim = dir.filePath(QStringLiteral("sim.pdf"));
    QCOMPARE(sim(options(design) + QStringList{QStringLiteral("--report"), fromSim}).exitCode, 0);

    // The same pages, word for word (the minute it was made aside), with the verdict (one
    // that says that the capacity cuts the initial charge).
    const QString shown = reportText(fromWindow);
    // Two empty texts would compare equal, so an unreadable report has to be caught before the
    // comparison.
    QVERIFY(!shown.isEmpty());
    const QString written = reportText(fromSim);
    QVERIFY2(written == shown, qPrintable(parting(written, shown)));
    // The charts are laid out for their labels: none is shortened ("Dec-20...").
    for (const QString &file : {fromWindow, fromSim}) {
        // Reads the full text rather than reportText(), which stops before the first chart and
        // would leave out the very labels looked for. Both three dots and the single ellipsis
        // character are searched for.
        const QString pages = pdfText(file);
        QVERIFY2(!pages.contains(QLatin1String("...")) && !pages.contains(QChar(0x2026)),
                 qPrintable(file + QStringLiteral(": ") + pages));
    }
    const QString verdict = child<QLabel>(window, "verdictLabel")->text();
    QVERIFY2(verdict.endsWith(verdictEnd), qPrintable(verdict));
    // The report's text has had its runs of white space collapsed, so the verdict gets the same
    // treatment. It is not put through the Unicode normalization, which works as long as it holds
    // no character such as "²" that this would change.
    QVERIFY(shown.contains(verdict.simplified()));
}

void TestAgreement::deviceInputsAgree_data()
{
    QTest::addColumn<SimulationInputs>("design");
    QTest::addColumn<QByteArray>("lightLog"); // given with --light-log where not empty
    // The report's words for each device input given.
    QTest::addColumn<QStringList>("listed");

    // Kept as a variable because the light log's row below starts from the same sensor.
    const SimulationInputs sensorDesign = sensor();
    QTest::newRow("sensor: a load and self-discharge")
        << sensorDesign << QByteArray()
        << QStringList{"Self-discharge",
                       "3.00 %",
                       "2 µA for 59 s (sleep)",
                       "5000 µA for 1 s (measure)",
                       "Load's average current 85.30 µA",
                       "replaced by the load"};

    // The three inputs are set in one design, so this row also checks that the report lists them
    // side by side.
    SimulationInputs standby = Scenario::defaultInputs();
    standby.standbyCurrent = 4.5;
    standby.chargeEfficiency = 80;
    standby.customTechnology =
        CustomTechnology{QStringLiteral("Flexible film"), {{2.5, 30, 300, 4000}}};
    QTest::newRow("standby, charge efficiency and a custom cell")
        << standby << QByteArray()
        << QStringList{"Standby current", "4.50 µA", "Charge efficiency", "80.00 %",
                       "Flexible film (custom: 2.5, 30, 300, 4000 µW/cm²)"};

    // Keeps the sensor's load but drops its self-discharge and takes a smaller cell. The profile
    // id is still set; the log given with the row replaces it.
    SimulationInputs logged = sensorDesign;
    logged.selfDischarge = 0;
    logged.cellArea = 20;
    // The name looked for is that of the file, office-week.csv, which deviceInputsAgree() writes
    // the log to. Renaming that file means changing these words too.
    QTest::newRow("a light log in place of the profile")
        << logged << officeWeek()
        << QStringList{"office-week (custom)", "Hours per month of office-week"};

    // February 2017 holds 153.95 mAh: the design falls to a reserve of 154 then.
    SimulationInputs reserved = Scenario::defaultInputs();
    // Set just above the 153.95 mAh of that month, so the charge goes below the reserve without
    // the battery being empty. That is what brings out the "Falls to" wording.
    reserved.reserve = 154;
    QTest::newRow("a reserve it falls to")
        << reserved << QByteArray()
        << QStringList{"Falls to the reserve of 154.00 mAh in Feb-2017."};

    // Sized by its capacitance; its map is of its usable charge around its own.
    SimulationInputs supercapacitor = withSupercapacitor(Scenario::defaultInputs());
    supercapacitor.cellArea = 2;
    // Capacitances are written with three decimals, unlike the two of the charges and areas, and
    // the solved figures are worded as capacitance.
    QTest::newRow("a supercapacitor")
        << supercapacitor << QByteArray()
        << QStringList{"Capacitance", "4.700 F",
                       "Smallest capacitance that runs for ever at 2.00 cm²",
                       "Smallest cell area that runs for ever at 4.700 F"};
}

// Sends one design down two paths: through files to pellix-sim, and in memory through assess().
// The single assessment is then checked against the JSON summary, shown on a Sizing tab and
// written as a report, each compared with pellix-sim's own output.
void TestAgreement::deviceInputsAgree()
{
    QFETCH(SimulationInputs, design);
    QFETCH(QByteArray, lightLog);
    QFETCH(QStringList, listed);
    QTemporaryDir dir;
    const QString scenario = dir.filePath(QStringLiteral("design.json"));
    // writeFile returns the error's text, so an empty string means that the file was written.
    QVERIFY(ScenarioFile::writeFile(scenario, design).isEmpty());
    QStringList given{QStringLiteral("--scenario"), scenario};
    // A copy, because the light log's profile is added to it below. The scenario file is written
    // without that profile; pellix-sim gets it through --light-log.
    SimulationInputs in = design;
    if (!lightLog.isEmpty()) {
        const QString log = dir.filePath(QStringLiteral("office-week.csv"));
        QFile file(log);
        // write() returns the number of bytes taken or -1, so a partly written log fails here and
        // not later as a difference between the two sides.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(lightLog) == lightLog.size());
        // Closing flushes the buffer; both LightLog::readFile and pellix-sim open the file by its
        // path afterwards and have to find all of it.
        file.close();
        given << QStringLiteral("--light-log") << log;
        const LightLogResult read = LightLog::readFile(log);
        QVERIFY2(read.profile, qPrintable(read.error));
        in.customProfile = LightLog::customProfile(*read.profile);
    }
    const DesignAssessment assessed = assess(in, Assessment::windowScope(in, true));

    // pellix-sim's summary is the assessment's.
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    // The report is written in the same run as the JSON, so that the summary and the report
    // compared below come from one call.
    const QJsonObject root = json(given + QStringList{QStringLiteral("--report"), report});
    const QJsonObject summary = root.value(QStringLiteral("summary")).toObject();
    QVERIFY(!summary.isEmpty());
    QCOMPARE(summary.value(QStringLiteral("runsForever")).toBool(), assessed.verdict.runsForever);
    // Compared with == because QCOMPARE accepts doubles that are merely close. Both sides are
    // meant to come from the same calculation, so the numbers have to be identical after the trip
    // through JSON.
    QVERIFY(summary.value(QStringLiteral("yearlyNet")).toDouble() == assessed.summary.yearlyNet);
    QVERIFY(summary.value(QStringLiteral("lowestCharge")).toDouble() ==
            assessed.summary.lowestCharge);

    // The Sizing tab shows that assessment as pellix-sim words the same figures.
    const ShownSizing shown = shownOnSizingTab(assessed);
    const QString verdict = assessed.verdictText();
    // The label may put words of its own before the verdict, so its end is what is compared.
    QVERIFY2(shown.summary.endsWith(verdict), qPrintable(shown.summary));
    // runsEmptyIn holds the month in both cases; the wording depends on the reserve. With a
    // reserve of 154 the verdict starts "Falls to the reserve of 154.00 mAh in Feb-2017.", and
    // without one "Runs empty in" and the month.
    if (!assessed.verdict.runsForever) {
        const QString reserve = DesignFigures::reserveText(in);
        const QString month = monthName(summary.value(QStringLiteral("runsEmptyIn")));
        QVERIFY2(verdict.startsWith(reserve.isEmpty()
                                        ? QStringLiteral("Runs empty in %1.").arg(month)
                                        : QStringLiteral("Falls to %1 in %2.").arg(reserve, month)),
                 qPrintable(verdict));
    }
    QCOMPARE(shown.energyNeutralArea, figureText(summary.value(QStringLiteral("energyNeutralArea")),
                                                 " cm²", "none up to 100000.00 cm²"));
    QCOMPARE(shown.noDeficitArea, figureText(summary.value(QStringLiteral("noDeficitArea")), " cm²",
                                             "none up to 100000.00 cm²"));
    // Nothing has to be cut from the options as solving() does: the area is in the scenario file
    // and is not given as an option.
    const QJsonObject area =
        json(given + QStringList{QStringLiteral("--solve"), QStringLiteral("area")},
             shown.smallestArea.startsWith(QStringLiteral("none")) ? 3 : 0);
    QCOMPARE(shown.smallestArea, figureText(area.value(QStringLiteral("smallestCellArea")), " cm²",
                                            "none up to 100000.00 cm²"));
    // A supercapacitor's store is its capacitance.
    const bool supercapacitor = Supercapacitor::isUsed(in);
    // The quantity asked for has to fit the kind of store, and the answer's key changes with it:
    // smallestCapacitance or smallestCapacity.
    const QJsonObject capacity =
        json(given + QStringList{QStringLiteral("--solve"), supercapacitor
                                                                ? QStringLiteral("capacitance")
                                                                : QStringLiteral("capacity")},
             shown.smallestCapacity.startsWith(QStringLiteral("none")) ? 3 : 0);
    // The two stores differ in unit, decimals and upper limit, so the "none" texts differ too: up
    // to 1000.000 F or up to 10000.00 mAh.
    QCOMPARE(shown.smallestCapacity,
             supercapacitor ? figureText(capacity.value(QStringLiteral("smallestCapacitance")),
                                         " F", "none up to 1000.000 F", 3)
                            : figureText(capacity.value(QStringLiteral("smallestCapacity")), " mAh",
                                         "none up to 10000.00 mAh"));
    const QString mapPath = dir.filePath(QStringLiteral("map.csv"));
    // No --map-size is given, so this also checks that pellix-sim's default grid is the one the
    // assessment was made with.
    QCOMPARE(sim(given + QStringList{QStringLiteral("--map"), mapPath}).exitCode, 0);
    QFile map(mapPath);
    QVERIFY(map.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(map.readAll()), Endurance::mapCsv(shown.map));

    // The report pellix-sim wrote is the one of the assessment, and lists the device's inputs.
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString windowReport = dir.filePath(QStringLiteral("window.pdf"));
    QString error;
    // Writes the assessment's report directly, without a window or a file dialog. On failure the
    // error text becomes the test's message.
    QVERIFY2(ResultExport::writeReport(windowReport, assessed, &error), qPrintable(error));
    const QString text = reportText(report);
    const QString windows = reportText(windowReport);
    QVERIFY2(text == windows, qPrintable(parting(text, windows)));
    const QString &flat = text;
    // This fails on an empty text as well, so two unreadable reports cannot pass by being equal
    // above.
    QVERIFY2(flat.contains(verdict.simplified()), qPrintable(flat));
    // reportText() has normalized the report, which turns "cm²" into "cm2" and the micro sign into
    // the Greek letter. The expected words need the same step or they would not be found.
    for (const QString &item : listed)
        QVERIFY2(flat.contains(item.normalized(QString::NormalizationForm_KC)),
                 qPrintable(item + QStringLiteral(" not in: ") + flat));
}

void TestAgreement::hourByHourAgrees_data()
{
    QTest::addColumn<Design>("design");
    QTest::newRow("default design") << Design{};
    // The capacity and the initial charge are both 0.01 mAh, so the battery starts full and holds
    // next to nothing for the night.
    QTest::newRow("2.0 cm², 0.01 mAh: empty every night") << Design{2.0, 0.01, 0.01};
    QTest::newRow("2.0 cm², 2.59 mAh") << Design{2.0, 2.59, 2.59};
    QTest::newRow("December start, office light, amorphous cell")
        << Design{4, 150, 100, 40, 3.7, QDate(2021, 12, 1), "indoor-office", "amorphous-silicon"};
    QTest::newRow("too small a cell") << Design{0.5};
}

// Compares pellix-sim's hourly answers with the window's hourly tab cell by cell, then its verdict
// line, and last the margins on the Sizing tab.
void TestAgreement::hourByHourAgrees()
{
    QFETCH(Design, design);
    Widget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    type(window, design);
    auto *tabs = child<QTabWidget>(window, "tabWidget");
    tabs->setCurrentWidget(child<QWidget>(window, "hourlyTab"));

    const QJsonObject root =
        json(options(design) + QStringList{QStringLiteral("--resolution"), QStringLiteral("hour")});
    const QJsonObject hourly = root.value(QStringLiteral("hourly")).toObject();
    // An absent "hourly" object would turn the figures below into zeros, so it is reported here as
    // what it is.
    QVERIFY(!hourly.isEmpty());
    // Each answer as the tab writes it, from pellix-sim's number.
    auto fixed = [](const QJsonValue &value, int decimals, const char *unit) {
        // A null would be written as 0, so the callers for which null has a meaning, the
        // ride-through and the margins, test for it first.
        return QString::number(value.toDouble(), 'f', decimals) + QString::fromUtf8(unit);
    };
    // Builds one column of the table as text. The entries stand in the order of the table's rows,
    // so a row moved or added in the window has to be moved or added here.
    auto column = [&](const QJsonObject &a) {
        const QJsonObject lowest = a.value(QStringLiteral("lowest")).toObject();
        return QStringList{
            fixed(a.value(QStringLiteral("availability")), 2, " %"),
            fixed(a.value(QStringLiteral("hoursOff")), 1, " h"),
            fixed(a.value(QStringLiteral("daysWithOutage")), 1, " %"),
            fixed(a.value(QStringLiteral("longestOutage")), 1, " h"),
            fixed(a.value(QStringLiteral("chargeMissed")), 2, " mAh"),
            fixed(a.value(QStringLiteral("hoursFull")), 1, " h"),
            fixed(a.value(QStringLiteral("chargeLostAtFull")), 2, " mAh"),
            QStringLiteral("%1 mAh on day %2 (%3) at %4 h")
                .arg(QString::number(lowest.value(QStringLiteral("value")).toDouble(), 'f', 4))
                .arg(lowest.value(QStringLiteral("day")).toInt())
                .arg(lowest.value(QStringLiteral("weekday")).toString())
                .arg(QString::number(lowest.value(QStringLiteral("hour")).toDouble(), 'f', 2))};
    };
    const auto *table = child<QTableWidget>(window, "hourlyAnswers");
    const QJsonObject parts[] = {hourly.value(QStringLiteral("run")).toObject(),
                                 hourly.value(QStringLiteral("period")).toObject()};
    // Column 0 is the run and column 1 the period, in the order of parts. All of the table's rows
    // are collected, so an extra row makes the lists differ in length and fails the comparison.
    for (int c = 0; c < 2; ++c) {
        QStringList shown;
        for (int r = 0; r < table->rowCount(); ++r)
            shown << table->item(r, c)->text();
        QCOMPARE(shown, column(parts[c]));
    }
    // Null stands for a battery that is not emptied without light, which the window words as
    // "never".
    const QJsonValue ride = hourly.value(QStringLiteral("rideThrough"));
    const QString verdict = child<QLabel>(window, "hourlyVerdictLabel")->text();
    QCOMPARE(verdict, QStringLiteral("%1 Ride-through from full without light: %2.")
                          .arg(hourly.value(QStringLiteral("runsForever")).toBool()
                                   ? QStringLiteral("Runs for ever hour by hour.")
                                   : QStringLiteral("Does not run for ever hour by hour."),
                               ride.isNull() ? QStringLiteral("never") : fixed(ride, 1, " h")));

    // The Sizing tab's margins are the summary's and the hour-by-hour ones.
    tabs->setCurrentIndex(1);
    // Null means that there is no margin because the design does not run for ever. The monthly and
    // the hourly margins use the same keys, so one lambda serves both.
    auto margin = [&](const QJsonObject &margins, const char *key) {
        const QJsonValue value = margins.value(QLatin1String(key));
        return value.isNull() ? QStringLiteral("none: it does not run for ever")
                              : fixed(value, 1, " %");
    };
    const QJsonObject month = root.value(QStringLiteral("summary"))
                                  .toObject()
                                  .value(QStringLiteral("margins"))
                                  .toObject();
    const QJsonObject hour = hourly.value(QStringLiteral("margins")).toObject();
    QCOMPARE(child<QLabel>(window, "lightMarginLabel")->text(), margin(month, "light"));
    QCOMPARE(child<QLabel>(window, "loadMarginLabel")->text(), margin(month, "load"));
    QCOMPARE(child<QLabel>(window, "hourlyLightMarginLabel")->text(), margin(hour, "light"));
    QCOMPARE(child<QLabel>(window, "hourlyLoadMarginLabel")->text(), margin(hour, "load"));
}

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestAgreement)
#include "tst_agreement.moc"
