// Export from the window: the context menu of each chart and of the feasibility map saves
// a PNG image or an SVG drawing and copies the values as CSV; "Save report…" (Ctrl+P, the
// menus, the Sizing tab's button) writes a PDF. The file names come through the export's
// seam instead of a dialog; every file is read back and checked against the model.

#include "chartimage.h"
#include "chartprobe.h"
#include "chartwindow.h"
#include "default_inputs.h"
#include "designdocument.h"
#include "feasibilitymapview.h"
#include "pdftext.h"
#include "resultexport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <memory>

using namespace ChartProbe;

namespace {

// Tells which exporting widget a data row is about. The rows carry the value rather than a pointer
// because the window is built anew for each row; view() turns it into the live widget.
enum class View
{
    Trajectory,
    Harvest,
    Net,
    Map
};

// The text must match exactly, the "…" character included. A missing action ends the test program
// through qFatal, so callers can chain ->trigger() on the result without a null check.
QAction *actionOf(QWidget *view, const QString &text)
{
    // The const copy keeps the range-for from detaching the list.
    const auto actions = view->actions();
    for (QAction *action : actions)
        if (action->text() == text)
            return action;
    qFatal("%s has no action %s", qPrintable(view->objectName()), qPrintable(text));
    return nullptr;
}

// The rows of a CSV text without its header, split at the commas.
QList<QStringList> csvRows(const QString &csv, const QString &header)
{
    // The text must end with a newline, which leaves an empty last piece: "h\na,1\n" splits into
    // "h", "a,1" and "".
    QStringList lines = csv.split(QLatin1Char('\n'));
    // A wrong header or a missing final newline gives no rows at all, which the callers notice
    // when they compare the row count. split() returns at least one piece, so last() has something
    // to look at even for an empty text.
    if (lines.value(0) != header || !lines.last().isEmpty())
        return {};
    lines.removeFirst();
    lines.removeLast();
    QList<QStringList> rows;
    for (const QString &line : lines)
        rows << line.split(QLatin1Char(','));
    return rows;
}

double number(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        qFatal("\"%s\" is no number", qPrintable(text));
    return value;
}

// Asks the pdfinfo tool for the page count. The result is -1 when the tool can't be started, runs
// longer than 30 seconds, exits with an error or prints no "Pages:" line, so a comparison with a
// real count fails in those cases.
int pdfPages(const QString &path)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0)
        return -1;
    const QStringList lines = QString::fromUtf8(pdfinfo.readAllStandardOutput()).split('\n');
    // The six characters of "Pages:" are cut off and the padding trimmed: "Pages:    3" gives 3.
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

} // namespace

// QTest::addColumn and QFETCH keep the values in metatypes, so both types must be declared before
// the test functions use them, and outside a namespace as the macro requires.
Q_DECLARE_METATYPE(View)
Q_DECLARE_METATYPE(SimulationInputs)

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, then init() and cleanup() around each data row, or around
    // the function itself if it has no rows.
    void initTestCase();
    void init();
    void cleanup();

    // A slot whose name ends in _data fills the table of rows for the slot named without that
    // ending; it isn't run as a test of its own.
    void menusOfferTheExports_data();
    void menusOfferTheExports();
    void savedImage_data();
    void savedImage();
    void openInAWindow_data();
    void openInAWindow();
    void copiedData_data();
    void copiedData();
    void report_data();
    void report();
    void reportFromTheSizingTab();
    void reportShowsTheSchedule();
    void reportShowsTheStorage_data();
    void reportShowsTheStorage();
    void longReportGoesOn_data();
    void longReportGoesOn();
    void cancelWritesNothing();
    void failureIsReported_data();
    void failureIsReported();

private:
    // The helpers stand outside the slots so that Qt Test doesn't take them for tests.
    QWidget *view(View which);
    // Names lie inside the row's temporary folder. A name such as "missing/chart.png" points into
    // a subfolder that doesn't exist, which the failure tests rely on.
    QString path(const QString &name) const { return folder->filePath(name); }
    // Answers the next request for a file name with `answer`.
    void answerWith(const QString &answer)
    {
        // The answer is captured by value, so it outlives the caller's string. The function stays
        // set for later requests too, each getting the same answer, until another call or
        // cleanup() replaces it.
        ResultExport::setFileAsker(
            [this, answer](QWidget *parent, const ResultExport::SaveRequest &request) {
                requests << request;
                parents << parent;
                return answer;
            });
    }
    // Looks among the window's children for a message box on screen and gives null if there is
    // none. Hidden boxes are passed over, as a closed one may still exist. It can find something
    // only because the export returns while its message is still open.
    QMessageBox *shownMessage() const
    {
        const auto boxes = window->findChildren<QMessageBox *>();
        for (QMessageBox *box : boxes)
            if (box->isVisible())
                return box;
        return nullptr;
    }

    std::unique_ptr<Widget> window;
    // The directory is deleted with its object: when init() puts the next one in its place, or
    // when the test object goes.
    std::unique_ptr<QTemporaryDir> folder;
    // What the file asker was given, in order of the requests. `requests` and `parents` grow
    // together, so the same index in both belongs to one request.
    QList<ResultExport::SaveRequest> requests;
    QList<QWidget *> parents;
    // Filled by the size asker, one entry for each time an image export asks for a size.
    QList<QSize> suggestedSizes;
};

// Set once for the whole run, unlike the file asker, because the answer doesn't depend on the row.
void TestExport::initTestCase()
{
    qRegisterMetaType<View>();
    // The size dialog answers with the size it suggests.
    ChartWindow::setSizeAsker([this](QWidget *, const QSize &suggested) {
        suggestedSizes << suggested;
        return std::optional<QSize>(suggested);
    });
}

// A fresh folder, empty records and a new window with the default inputs for each row, so that a
// check such as requests.size() == 1 counts the requests of this row alone. The wait is needed
// because the tests send keys and clicks and open menus, which want a window on screen.
void TestExport::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    requests.clear();
    parents.clear();
    suggestedSizes.clear();
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

// The window goes first, while the asker it may use is still in place. Clearing the asker
// afterwards keeps one row's file name from answering in the next.
void TestExport::cleanup()
{
    window.reset();
    ResultExport::setFileAsker({});
}

// Gives the live widget for a row. Asking for the map also switches the window to its second tab,
// so call this before taking positions or triggering actions on the map. The switch has no
// default, so a compiler can warn when a new enumerator isn't handled.
QWidget *TestExport::view(View which)
{
    const ResultCharts &charts = window->resultCharts();
    switch (which) {
    case View::Trajectory:
        return charts.trajectoryView;
    case View::Harvest:
        return charts.harvestView;
    case View::Net:
        return charts.netView;
    case View::Map:
        break;
    }
    // The map is drawn while its tab is shown.
    child<QTabWidget>(*window, "tabWidget")->setCurrentIndex(1);
    return child<FeasibilityMapView>(*window, "feasibilityMap");
}

void TestExport::menusOfferTheExports_data()
{
    QTest::addColumn<View>("which");
    QTest::newRow("trajectory chart") << View::Trajectory;
    QTest::newRow("harvest chart") << View::Harvest;
    QTest::newRow("net chart") << View::Net;
    QTest::newRow("feasibility map") << View::Map;
}

// Checks the menu twice: as the list of actions on the widget, and as the popup that a
// context-menu event really opens.
void TestExport::menusOfferTheExports()
{
    QFETCH(View, which);
    QWidget *shown = view(which);
    // With this policy Qt builds the menu from the widget's actions() in their order, so the order
    // compared below is the order the user sees.
    QCOMPARE(shown->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    const auto actions = shown->actions();
    for (const QAction *action : actions)
        texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
    QCOMPARE(texts,
             QStringList({"Save image…", "Copy data", "Open in a window", "--", "Save report…"}));
    QCOMPARE(actionOf(shown, "Save report…")->shortcut(), QKeySequence(QKeySequence::Print));

    // A right-click opens the menu with these entries.
    QStringList shownEntries;
    // The menu runs an event loop of its own, so sendEvent() doesn't return until the popup is
    // closed. The timer is queued beforehand and fires inside that loop, where it notes the
    // entries and closes the menu; without it the test would hang. If no popup appears, the list
    // stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&shownEntries] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            const auto entries = popup->actions();
            for (const QAction *entry : entries)
                shownEntries << (entry->isSeparator() ? QStringLiteral("--") : entry->text());
            popup->close();
        }
    });
    // The click goes to the widget under the mouse: a chart view's viewport.
    const QPoint centre = shown->rect().center();
    // childAt() gives null when no child covers the centre, and then the widget itself takes the
    // event. A child that leaves the event alone passes it on to its parent, as with a real click.
    // The position must be in the target's own coordinates, hence mapFrom().
    QWidget *target = shown->childAt(centre) ? shown->childAt(centre) : shown;
    QContextMenuEvent event(QContextMenuEvent::Mouse, target->mapFrom(shown, centre),
                            shown->mapToGlobal(centre));
    QApplication::sendEvent(target, &event);
    QCOMPARE(shownEntries, texts);
}

// Each view is saved in both formats, eight rows in all. The suggested name carries no suffix. The
// title is looked for only in the SVG files, where text can be read back.
void TestExport::savedImage_data()
{
    QTest::addColumn<View>("which");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suggested");
    const char *const suffixes[] = {"png", "svg"};
    for (const char *suffix : suffixes) {
        QTest::addRow("trajectory chart, %s", suffix)
            << View::Trajectory << suffix << "Battery charge over 3 years (mAh)"
            << "battery-charge";
        QTest::addRow("harvest chart, %s", suffix)
            << View::Harvest << suffix << "Output capacity extracted by month (mAh)"
            << "monthly-harvest";
        QTest::addRow("net chart, %s", suffix)
            << View::Net << suffix << "Resulting capacity by month (mAh)"
            << "monthly-net";
        QTest::addRow("feasibility map, %s", suffix)
            << View::Map << suffix << FeasibilityMapView::title() << "feasibility-map";
    }
}

// Saves one picture and reads it back. A PNG of a chart is compared pixel by pixel with a drawing
// made here from the same inputs; for the map only the format and size are checked. An SVG is
// parsed for its title and its viewBox.
void TestExport::savedImage()
{
    QFETCH(View, which);
    QFETCH(QString, suffix);
    QFETCH(QString, title);
    QFETCH(QString, suggested);
    QWidget *shown = view(which);
    // The asker returns nothing but a path, so the suffix alone tells the export which format is
    // wanted.
    const QString file = path(QStringLiteral("picture.") + suffix);
    answerWith(file);
    actionOf(shown, "Save image…")->trigger();

    QCOMPARE(requests.size(), 1);
    // The dialog belongs to the main window, not to the chart whose menu was used.
    QCOMPARE(parents.value(0), window.get());
    QCOMPARE(requests[0].suggestedName, suggested);
    QCOMPARE(requests[0].filters, QStringList({"PNG image (*.png)", "SVG drawing (*.svg)"}));
    QVERIFY(!shownMessage());

    // Saved at the size asked for, 1600 x 900 unless the user gives another.
    QCOMPARE(suggestedSizes, QList<QSize>({QSize(1600, 900)}));
    const QSize size(1600, 900);
    if (suffix == QLatin1String("png")) {
        QImage image;
        // Naming the format makes the load fail if the file called .png holds some other kind of
        // image.
        QVERIFY(image.load(file, "PNG"));
        QCOMPARE(image.size(), size);
        if (which != View::Map) {
            // The chart laid out at that size, as the picture of the charts draws it, and
            // none of its labels shortened.
            ChartImage::Request request;
            // The window hasn't been touched since init(), so it still shows the default inputs
            // and the two drawings start from the same design.
            request.inputs = Scenario::defaultInputs();
            request.result = EnergyBalance::compute(request.inputs);
            request.size = size;
            request.charts = which == View::Trajectory ? ChartImage::Charts::Trajectory
                             : which == View::Harvest  ? ChartImage::Charts::Harvest
                                                       : ChartImage::Charts::Net;
            const ChartImage::Picture picture = ChartImage::draw(request);
            QVERIFY2(picture.shortened.isEmpty(), qPrintable(picture.shortened.join(", ")));
            // Image equality also looks at the pixel format, and a loaded PNG may have another one
            // than the drawn picture. Bringing both to RGB32 leaves only the colours to compare.
            QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
                     picture.image.convertToFormat(QImage::Format_RGB32));
        }
        return;
    }

    QFile svg(file);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    QString drawnText;
    QString viewBox;
    // atEnd() is also true after a parse error, so the loop ends on a broken file as well;
    // hasError() below tells the two endings apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Text may sit in child elements of <text>. IncludeChildElements gathers it, where the
        // default would raise a parse error at the first child.
        if (xml.name() == QLatin1String("svg"))
            viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
        else if (xml.name() == QLatin1String("text"))
            drawnText += xml.readElementText(QXmlStreamReader::IncludeChildElements) + '\n';
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(drawnText.contains(title), qPrintable(drawnText));
    // The drawing's coordinates run over the size asked for: "0 0 1600 900".
    QCOMPARE(viewBox, QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()));
}

void TestExport::openInAWindow_data()
{
    QTest::addColumn<View>("which");
    QTest::addColumn<QString>("title");
    QTest::newRow("trajectory chart") << View::Trajectory << "Battery charge over 3 years (mAh)";
    QTest::newRow("harvest chart") << View::Harvest << "Output capacity extracted by month (mAh)";
    QTest::newRow("net chart") << View::Net << "Resulting capacity by month (mAh)";
    QTest::newRow("feasibility map") << View::Map << FeasibilityMapView::title();
}

void TestExport::openInAWindow()
{
    QFETCH(View, which);
    QFETCH(QString, title);
    actionOf(view(which), "Open in a window")->trigger();
    // The chart's window is a child of the main window although it is a window of its own, so
    // findChild() reaches it. The QPointer turns null when the object is destroyed, which the last
    // check waits for.
    QPointer<QWidget> opened = window->findChild<QWidget *>(QStringLiteral("chartWindow"));
    QVERIFY(opened);
    QVERIFY(opened->isWindow());
    QVERIFY(opened->isVisible());
    QCOMPARE(opened->windowTitle(), title);

    // Resized, it draws the chart at its new size, not the strip's picture scaled.
    opened->resize(1400, 800);
    // RGB32 has no transparency, so a pixel reads as fully opaque and can be compared with qRgb()
    // directly.
    const QImage shot = opened->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // grab() works in device pixels: with a ratio of 2 the picture is 2800 x 1600.
    QCOMPARE(shot.size(), QSize(1400, 800) * opened->devicePixelRatioF());
    // Looks at one pixel in sixteen, 350 x 200 = 70,000 of them at a ratio of 1. A blank white
    // window would count 0; a drawn chart has to pass 100.
    int coloured = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4)
            coloured += shot.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    }
    QVERIFY(coloured > 100);
    QVERIFY(!shownMessage());
    opened->close();
    // The window must be destroyed on closing, not just hidden. QTRY_VERIFY runs the event loop
    // while it waits, so a deferred deletion gets its turn.
    QTRY_VERIFY(!opened);
}

// The area is typed into the form before copying, so the rows cover different results. For the map
// it also moves the ranges, which are laid around the inputs.
void TestExport::copiedData_data()
{
    QTest::addColumn<View>("which");
    QTest::addColumn<double>("area");
    QTest::newRow("trajectory chart") << View::Trajectory << 1.6;
    QTest::newRow("trajectory chart, runs empty") << View::Trajectory << 0.37;
    QTest::newRow("harvest chart") << View::Harvest << 1.6;
    QTest::newRow("net chart") << View::Net << 0.37;
    QTest::newRow("feasibility map") << View::Map << 1.6;
    QTest::newRow("feasibility map, a large cell") << View::Map << 123.45;
}

// Copies the values and compares them with a fresh run of the model, number by number.
void TestExport::copiedData()
{
    QFETCH(View, which);
    QFETCH(double, area);
    spinBox(*window, "CellSize")->setValue(area);
    QWidget *shown = view(which);
    // Without this, the text copied by an earlier row could pass for this row's.
    QGuiApplication::clipboard()->clear();
    actionOf(shown, "Copy data")->trigger();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    const QString csv = copied->text();
    // The clipboard offers the same text twice, as plain text and as text/csv, so the two mustn't
    // drift apart.
    QCOMPARE(QString::fromUtf8(copied->data(QStringLiteral("text/csv"))), csv);

    // Read back from the form rather than built here, so the expected values start from what the
    // form holds, after any rounding by its fields.
    const SimulationInputs in = formInputs(*window);
    const SimulationResult result = EnergyBalance::compute(in);
    static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    switch (which) {
    case View::Trajectory: {
        const QList<QStringList> rows = csvRows(csv, QStringLiteral("month,charge_mAh"));
        QCOMPARE(rows.size(), 36);
        for (int i = 0; i < 36; ++i) {
            // The months count on from January 2016: i = 0 is 2016-01, i = 13 is 2017-02 and i =
            // 35 is 2018-12.
            QCOMPARE(rows[i].value(0), QStringLiteral("%1-%2")
                                           .arg(2016 + i / 12)
                                           .arg(i % 12 + 1, 2, 10, QLatin1Char('0')));
            // Compared with == on purpose: QCOMPARE allows doubles a small difference. The CSV
            // must therefore hold enough digits to read back as the very same double. The checks
            // of the other views below do likewise.
            QVERIFY(number(rows[i].value(1)) == result.chargeTrajectory[std::size_t(i)]);
        }
        break;
    }
    case View::Harvest:
    case View::Net: {
        const bool harvest = which == View::Harvest;
        const QList<QStringList> rows =
            csvRows(csv, harvest ? QStringLiteral("month,harvest_mAh") : "month,net_mAh");
        QCOMPARE(rows.size(), 12);
        for (int m = 0; m < 12; ++m) {
            QCOMPARE(rows[m].value(0), months[m]);
            const double expected =
                harvest ? result.monthlyHarvest[std::size_t(m)] : result.monthlyNet[std::size_t(m)];
            QVERIFY(number(rows[m].value(1)) == expected);
        }
        break;
    }
    case View::Map: {
        const Endurance::FeasibilityMap map =
            Endurance::feasibilityMap(in, Endurance::mapRangesAround(in));
        const QList<QStringList> rows =
            csvRows(csv, QStringLiteral("cell_area_cm2,battery_capacity_mAh,outcome"));
        const std::size_t columns = map.cellAreas.size();
        QCOMPARE(std::size_t(rows.size()), columns * map.capacities.size());
        static const QStringList keys = {"runs-empty", "lasts-36-months", "runs-for-ever"};
        for (int i = 0; i < rows.size(); ++i) {
            // The area runs fastest, so all areas for one capacity come before the next capacity.
            // With 10 columns, for instance, i = 23 would be column 3 of row 2.
            const std::size_t column = std::size_t(i) % columns;
            const std::size_t row = std::size_t(i) / columns;
            QVERIFY(number(rows[i].value(0)) == map.cellAreas[column]);
            QVERIFY(number(rows[i].value(1)) == map.capacities[row]);
            // The outcome's numeric value picks the key, so the list of keys must keep the order
            // of the enumerators.
            QCOMPARE(rows[i].value(2), keys[int(map.at(column, row))]);
        }
        break;
    }
    }
}

// `profileButton` is the object name of the button to click, and `shown` holds texts the report
// must contain besides those the test works out for itself.
void TestExport::report_data()
{
    QTest::addColumn<QString>("profileButton");
    QTest::addColumn<double>("area");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("default design") << "pushButton_2" << 1.6
                                    << QStringList{"130.00 µA",
                                                   "3.00 V",
                                                   "220.00 mAh",
                                                   "120.00 mAh",
                                                   "2016-04-01",
                                                   "Indoor",
                                                   "Monocrystaline Silicon",
                                                   "1.60 cm²",
                                                   "1.40 cm²",
                                                   "66.05 mAh"};
    QTest::newRow("outdoor, a small cell")
        << "pushButton" << 0.05 << QStringList{"Outdoor", "Monocrystaline Silicon", "0.05 cm²"};
}

// Writes the report through the shortcut, turns it back into text and looks for the inputs and
// results in it. The expected figures are computed here from the inputs in the form.
void TestExport::report()
{
    QFETCH(QString, profileButton);
    QFETCH(double, area);
    QFETCH(QStringList, shown);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");

    // The profile and the area are set first, since the report tells of the design as it stands
    // when the shortcut is pressed.
    child<QPushButton>(*window, profileButton.toLatin1().constData())->click();
    spinBox(*window, "CellSize")->setValue(area);
    const QString file = path(QStringLiteral("report.pdf"));
    answerWith(file);
    // Sent to an input field, so the shortcut has to work while the user is typing in the form.
    QTest::keyClick(spinBox(*window, "Idd"), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].filters, QStringList({"PDF document (*.pdf)"}));
    QCOMPARE(requests[0].suggestedName, QStringLiteral("pellix-design-report"));
    QVERIFY(!shownMessage());

    // pdftotext gives ligatures as their own characters ("ﬁ"); compatibility form on both
    // sides compares the letters.
    auto plain = [](const QString &text) {
        // simplified() makes each run of white space, line breaks included, one space, so a label
        // and its value set apart on the page read as "label value". The compatibility form also
        // turns "²" into "2" and "…" into "...", so the expected texts must go through this
        // function as well.
        return text.normalized(QString::NormalizationForm_KC).simplified();
    };
    const QString text = plain(pdfText(file));
    // Keeps a copy to look at, since the temporary folder is deleted. The variable's value is a
    // prefix to the row's name: "out-" gives "out-default design.pdf". QFile::copy doesn't
    // overwrite, so a copy of that name from an earlier run stays.
    if (qEnvironmentVariableIsSet("PELLIX_KEEP_REPORT"))
        QFile::copy(file, qEnvironmentVariable("PELLIX_KEEP_REPORT") + QTest::currentDataTag() +
                              QStringLiteral(".pdf"));
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    // The monthly pages, then the hour-by-hour section on a page of its own.
    const int pages = pdfPages(file);
    // A failed pdfinfo gives -1 and so falls outside the range too.
    QVERIFY2(pages >= 2 && pages <= 3, qPrintable(QString::number(pages)));

    // The inputs, the verdict line, the sizing figures (each beside its label) and the
    // titles of the charts and the map.
    const SimulationInputs in = formInputs(*window);
    // An empty value means no area was found within the search's limit, and the report says so in
    // words; 1.4 becomes "1.40 cm²".
    auto areaText = [](const std::optional<double> &value) {
        return value ? QString::number(*value, 'f', 2) + QStringLiteral(" cm²")
                     : QStringLiteral("none up to 100000.00 cm²");
    };
    QStringList expected = shown;
    // The verdict is taken from the window's label, so report and window must say the same
    // sentence. The smallest-area line is checked by its label alone; its 220.00 mAh is the
    // default capacity, which neither row changes.
    expected << child<QLabel>(*window, "verdictLabel")->text()
             << QStringLiteral("Energy-neutral area (the year's net is not negative) ") +
                    areaText(Endurance::energyNeutralArea(in))
             << QStringLiteral("No-deficit area (no month in deficit) ") +
                    areaText(Endurance::noDeficitArea(in))
             << QStringLiteral("Smallest cell area that runs for ever at 220.00 mAh")
             << QStringLiteral("Battery charge over 3 years (mAh)")
             << QStringLiteral("Output capacity extracted by month (mAh)")
             << QStringLiteral("Resulting capacity by month (mAh)") << FeasibilityMapView::title();
    // The hour-by-hour section: the model's answers for the same design, and its margins.
    const Hourly::Result hourly = Hourly::compute(in);
    const Sizing::Margins hourlyMargins = Sizing::margins(in, Sizing::Resolution::Hour);
    // The texts come from DesignFigures, so this checks that the right figures stand beside their
    // labels, not how they are worded. Availability has two values next to each other, first the
    // whole run's and then the period's, and their order matters.
    expected << QStringLiteral("Hour by hour")
             << DesignFigures::hourlyVerdictText(hourly.runsForever) +
                    QStringLiteral(" Ride-through from full without light: ") +
                    DesignFigures::hoursText(hourly.rideThrough)
             << QStringLiteral("Availability ") +
                    DesignFigures::percentText(hourly.run.answers.availability, 2) +
                    QLatin1Char(' ') +
                    DesignFigures::percentText(hourly.period.answers.availability, 2)
             << QStringLiteral("Light may fall by, hour by hour ") +
                    DesignFigures::marginText(hourlyMargins.light)
             << QStringLiteral("Battery charge hour by hour over a week (mAh)")
             << QStringLiteral("Lowest and highest charge of each day (mAh)");
    for (const QString &item : expected)
        QVERIFY2(text.contains(plain(item)), qPrintable(item + " not in: " + text));
    // No chart shortens a label to make it fit the page.
    QVERIFY2(!text.contains(QLatin1String("...")) && !text.contains(QChar(0x2026)),
             qPrintable(text));
}

void TestExport::reportShowsTheSchedule()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // A schedule in place of the profile: the report names it and its rules, no profile.
    SimulationInputs design = window->document().inputs();
    // A rule is a set of days, a start hour, an end hour and the light in lux. Bit 0 of the days
    // is Monday: 0x1f sets bits 0 to 4, "mon-fri", and 0x60 sets bits 5 and 6, "sat-sun".
    design.schedule = {{0x1f, 8, 18, 500}, {0x60, 10, 14, 50.5}};
    window->document().change(design, QStringLiteral("Use a schedule"));
    const QString file = path(QStringLiteral("schedule.pdf"));
    answerWith(file);
    QTest::keyClick(spinBox(*window, "Idd"), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(!shownMessage());
    // In compatibility form, as pdftotext gives ligatures as characters of their own.
    const QString text = pdfText(file).normalized(QString::NormalizationForm_KC).simplified();
    // Each item must appear unbroken once white space is collapsed. The second rule is looked for
    // without a label, as "Weekly schedule" stands before the first rule only.
    for (const char *item :
         {"Illumination profile Weekly schedule", "Weekly schedule mon-fri, 08:00 to 18:00: 500 lx",
          "sat-sun, 10:00 to 14:00: 50.5 lx",
          // The hour-by-hour section tells how a schedule lights the days and how it repeats.
          "each week follows the schedule's rules",
          "the first period of the light (7 days) whose starting charge recurs"})
        QVERIFY2(text.contains(QLatin1String(item)), qPrintable(item + (" not in: " + text)));
    for (const char *profileOnly : {"Illumination profile Indoor", "centred on noon"})
        QVERIFY2(!text.contains(QLatin1String(profileOnly)), qPrintable(text));
}

// `listed` holds labels with their values; `unlisted` holds bare labels that belong to the other
// kind of store or that the design has no use for.
void TestExport::reportShowsTheStorage_data()
{
    QTest::addColumn<SimulationInputs>("design");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("unlisted");

    SimulationInputs thresholds = Scenario::defaultInputs();
    thresholds.minimumInputPower = 5;
    thresholds.reserve = 10;
    thresholds.restartCharge = 20;
    QTest::newRow("the chip's thresholds")
        << thresholds
        << QStringList{"Minimum input power 5.00 µW", "Reserve 10.00 mAh",
                       "Restart charge 20.00 mAh", "Battery capacity 220.00 mAh"}
        << QStringList{"Storage", "Capacitance"};

    // The supercapacitor's own inputs first, then the battery that stands for it by the
    // month; its leakage counts in the standby current, which says so.
    SimulationInputs capacitor = withSupercapacitor(Scenario::defaultInputs());
    capacitor.restartVoltage = 2.5;
    capacitor.leakageCurrent = 1.5;
    capacitor.cellArea = 2;
    // The battery's figures follow from the capacitor's: 4.7 F x (5 - 2) V = 14.1 C, which at 3.6
    // C per mAh is 3.92 mAh, and 3.50 V is the middle of 2 and 5 V.
    QTest::newRow("a supercapacitor")
        << capacitor
        << QStringList{"Storage supercapacitor, by the month the battery below",
                       "Capacitance 4.700 F",
                       "Maximum voltage 5.00 V",
                       "Minimum voltage 2.00 V",
                       "Initial voltage 4.50 V",
                       "Restart voltage 2.50 V",
                       "Battery voltage 3.50 V",
                       "Battery capacity 3.92 mAh",
                       "Standby current 1.50 µA"}
        << QStringList{"Leakage current", "Reserve"};
}

void TestExport::reportShowsTheStorage()
{
    QFETCH(SimulationInputs, design);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, unlisted);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // The design goes in through the document instead of the form's fields, so one call sets all
    // of its values.
    window->document().change(design, QStringLiteral("Use the design"));
    const QString file = path(QStringLiteral("storage.pdf"));
    answerWith(file);
    QTest::keyClick(spinBox(*window, "Idd"), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(!shownMessage());
    // In compatibility form on both sides: pdftotext gives ligatures as characters of their
    // own, and the micro sign as the Greek letter.
    auto plain = [](const QString &text) {
        return text.normalized(QString::NormalizationForm_KC).simplified();
    };
    const QString text = plain(pdfText(file));
    for (const QString &item : listed)
        QVERIFY2(text.contains(plain(item)), qPrintable(item + " not in: " + text));
    // A space after the label means that a value or another word follows it, as in the report's
    // lines. It is added after plain(), which would strip it from the end.
    for (const QString &item : unlisted)
        QVERIFY2(!text.contains(plain(item) + QLatin1Char(' ')), qPrintable(item + " in: " + text));
}

// Designs whose lists are too long for the usual layout: many load states, many schedule rules,
// and both at once.
void TestExport::longReportGoesOn_data()
{
    QTest::addColumn<SimulationInputs>("design");
    std::vector<LoadState> load{{QStringLiteral("measure"), 2, 59}};
    // Names and currents differ from state to state, the currents falling from 4900 to 1100, so no
    // two lines of the list are alike.
    for (int i = 1; i < 40; ++i)
        load.push_back({QStringLiteral("state %1").arg(i), 100.0 * (50 - i), 1});
    std::vector<ScheduleRule> schedule;
    // Each rule covers a single day and three hours. Starts go from 0 to 19, so ends reach 22 at
    // most and stay within the day. For i = 59 that is day bit 3, 19 to 22 hours, 159 lx.
    for (int i = 0; i < 60; ++i)
        schedule.push_back({1 << (i % 7), double(i % 20), double(i % 20 + 3), 100.0 + i});

    SimulationInputs longLoad = Scenario::defaultInputs();
    longLoad.load = load;
    SimulationInputs longSchedule = Scenario::defaultInputs();
    longSchedule.schedule = schedule;
    SimulationInputs both = longLoad;
    both.schedule = schedule;
    QTest::newRow("40 load states") << longLoad;
    QTest::newRow("60 rules of a schedule") << longSchedule;
    QTest::newRow("40 load states and 60 rules") << both;
}

// Checks that a long list pushes the rest of the report on to further pages instead of cutting it
// off: first that the answers after the list are there, then that each word lies inside the page's
// margins, with only the footer in the footer's band.
void TestExport::longReportGoesOn()
{
    QFETCH(SimulationInputs, design);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    window->document().change(design, QStringLiteral("Use the design"));
    const QString file = path(QStringLiteral("long.pdf"));
    answerWith(file);
    QTest::keyClick(spinBox(*window, "Idd"), Qt::Key_P, Qt::ControlModifier);
    QVERIFY(!shownMessage());
    if (qEnvironmentVariableIsSet("PELLIX_KEEP_REPORT"))
        QFile::copy(file, qEnvironmentVariable("PELLIX_KEEP_REPORT") + QTest::currentDataTag() +
                              QStringLiteral(".pdf"));

    // The answers are there whatever the list before them.
    auto plain = [](const QString &text) {
        return text.normalized(QString::NormalizationForm_KC).simplified();
    };
    const QString text = plain(pdfText(file));
    const SimulationInputs in = window->document().inputs();
    for (const QString &item :
         {child<QLabel>(*window, "verdictLabel")->text(),
          QStringLiteral("Smallest cell area that runs for ever at %1 %2")
              .arg(DesignFigures::storeSizeText(in),
                   DesignFigures::areaText(SizingFigures::of(in).smallestCellArea)),
          QStringLiteral("No-deficit area (no month in deficit)"), QStringLiteral("Hour by hour")})
        QVERIFY2(text.contains(plain(item)), qPrintable(item + " not in: " + text));

    // Within the margins of 15 mm, above the footer's 24 px of 1/96 inch, lies all but the
    // footer, which says which page of how many it is.
    const std::vector<PdfPage> pages = pdfWords(file);
    // Two separate tools must agree on the number of pages, so a page that pdfWords() failed to
    // return can't escape the checks below.
    QCOMPARE(int(pages.size()), pdfPages(file));
    QVERIFY(pages.size() >= 3);
    // Positions are in points, 72 to the inch: 15 mm is 42.5 points, and the footer's 24 px at 96
    // to the inch are 18 points.
    const double margin = 15 / 25.4 * 72;
    const double footer = 24 * 0.75;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QSizeF size = pages[p].size;
        // The area above the footer. On an A4 page of 595 x 842 points it would end at about
        // 781.5, with the footer's band below it down to 799.5.
        const QRectF body(margin, margin, size.width() - 2 * margin,
                          size.height() - 2 * margin - footer);
        QStringList footerWords;
        for (const PdfWord &word : pages[p].words) {
            const QString where = QStringLiteral("page %1: '%2' at %3,%4 to %5,%6")
                                      .arg(p + 1)
                                      .arg(word.text)
                                      .arg(word.box.left())
                                      .arg(word.box.top())
                                      .arg(word.box.right())
                                      .arg(word.box.bottom());
            // One point of slack on each side allows for rounding in the word boxes. The lower
            // limit includes the footer's band, as footer words are checked here too.
            QVERIFY2(word.box.left() >= body.left() - 1 && word.box.right() <= body.right() + 1 &&
                         word.box.top() >= body.top() - 1 &&
                         word.box.bottom() <= body.bottom() + footer + 1,
                     qPrintable(where + " is beyond the margins"));
            // A word reaching below the body counts as part of the footer and must then start
            // there as well. On that A4 page, a word from 775 to 785 would fail, as it hangs out
            // of the body into the band.
            if (word.box.bottom() > body.bottom() + 1) {
                QVERIFY2(word.box.top() >= body.bottom() - 1,
                         qPrintable(where + " runs into the footer"));
                footerWords << word.text;
            }
        }
        // The band's words must make up exactly this line, so a stray word from the body that
        // lands there fails as well. It also proves that the page number and the total are right
        // on each page.
        QCOMPARE(footerWords.join(QLatin1Char(' ')),
                 QStringLiteral("Pellix Solar System Simulator: design report, page %1 of %2")
                     .arg(p + 1)
                     .arg(pages.size()));
    }
}

void TestExport::reportFromTheSizingTab()
{
    // The button sits on the second tab, which must be in front before the mouse can click it.
    child<QTabWidget>(*window, "tabWidget")->setCurrentIndex(1);
    const QString file = path(QStringLiteral("from-the-tab.pdf"));
    answerWith(file);
    QTest::mouseClick(child<QPushButton>(*window, "saveReportButton"), Qt::LeftButton);
    QCOMPARE(requests.size(), 1);
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The signature is enough to show that a PDF was written; the contents are checked by the
    // tests that read the text. This one therefore runs without pdftotext.
    QVERIFY(pdf.read(5) == "%PDF-");

    // The same action from a chart's menu.
    actionOf(window->resultCharts().netView, "Save report…")->trigger();
    // The asker is still set, so the second report goes to the same path as the first.
    QCOMPARE(requests.size(), 2);
}

void TestExport::cancelWritesNothing()
{
    // An empty name is the asker's way of saying that the user cancelled.
    answerWith(QString());
    actionOf(view(View::Harvest), "Save image…")->trigger();
    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    // Both exports did ask for a name, so the empty folder below comes from the cancelling and not
    // from an action that never ran.
    QCOMPARE(requests.size(), 2);
    QVERIFY(QDir(folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QVERIFY(!shownMessage());
}

// `report` chooses between the PDF and the image export. The names are relative to the temporary
// folder, where no "missing" subfolder is ever made; "chart.xyz" has a valid folder but a suffix
// that names no format.
void TestExport::failureIsReported_data()
{
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("name");
    QTest::newRow("image into a missing folder") << false << "missing/chart.png";
    QTest::newRow("image of an unknown format") << false << "chart.xyz";
    QTest::newRow("drawing into a missing folder") << false << "missing/chart.svg";
    QTest::newRow("report into a missing folder") << true << "missing/report.pdf";
}

// A failed export must leave no file behind and must tell the user, with the path in the message
// and a reason in the text below it.
void TestExport::failureIsReported()
{
    QFETCH(bool, report);
    QFETCH(QString, name);
    const QString file = path(name);
    answerWith(file);
    if (report)
        QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    else
        actionOf(view(View::Trajectory), "Save image…")->trigger();
    QCOMPARE(requests.size(), 1);
    QVERIFY(!QFileInfo::exists(file));
    QMessageBox *box = shownMessage();
    QVERIFY(box);
    // The message shows the path with the platform's own separators, so the expected path is
    // converted in the same way.
    QVERIFY2(box->text().contains(QDir::toNativeSeparators(file)), qPrintable(box->text()));
    QVERIFY(!box->informativeText().isEmpty());
    box->close();
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"
