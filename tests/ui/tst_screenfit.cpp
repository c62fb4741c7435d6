// The window as it opens on a real X server with a window manager (run under Xvfb at the
// screen sizes and scale factors that CTest gives it; openbox is started here): it lies
// inside the screen's available area, frame included; on a screen at least 1366 pixels
// wide it needs no horizontal scroll bar, shows the logo button and Help whole, no chart
// shortens a label and the verdict line below them shows its whole text; on every tab it
// opens without scroll bars, the verdict badge whole in the tab bar's corner; the about
// dialog shows its texts whole at the desktop's fonts.

#include "aboutdialog.h"
#include "default_inputs.h"
#include "designdocument.h"
#include "fitprobe.h"
#include "widget.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUndoStack>

#include <cmath>
#include <memory>

namespace {

// Where the window keeps its geometry between sessions.
QSettings settings()
{
    return QSettings(QStringLiteral("Pellix"), QStringLiteral("Solar System Simulator"));
}

QStringList shortenedLabels(const QChartView *view)
{
    QStringList shortened;
    const auto items = view->scene()->items();
    for (QGraphicsItem *item : items) {
        if (auto *text = dynamic_cast<QGraphicsTextItem *>(item)) {
            const QString shown = text->toPlainText();
            if (shown.endsWith(QLatin1String("...")) || shown.endsWith(QChar(0x2026)))
                shortened << shown;
        }
    }
    return shortened;
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void drawnWithoutGlIntegration();
    void opensInsideTheScreen();
    void everythingVisibleWhereWideEnough();
    void everyTabWithoutScrollBars_data();
    void everyTabWithoutScrollBars();
    void aboutDialogTextsFit();
    void geometryRemembered();
    void rememberedGeometryCorrected_data();
    void rememberedGeometryCorrected();

private:
    bool verdictShown() const;
    // A window as the program opens it, fitted and with the geometry remembered, on screen.
    std::unique_ptr<Widget> reopened();

    QProcess windowManager;
    QTemporaryDir folder;
    std::unique_ptr<Widget> window;
};

void TestScreenFit::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(folder.isValid());
    const QString ready = folder.filePath(QStringLiteral("ready"));
    windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowManager.start(QStringLiteral("openbox"),
                        {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                         QStringLiteral("touch ") + ready});
    QVERIFY2(windowManager.waitForStarted(), qPrintable(windowManager.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), 20000);
    settings().clear(); // what an earlier run remembered

    window = std::make_unique<Widget>();
    window->fitToScreen();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The frame is the window manager's, and the window fits it in after the first exposure.
    QTRY_VERIFY(window->frameGeometry() != window->geometry());
    QTest::qWait(200);
    qInfo("screen %dx%d (available %dx%d at scale %s), window %dx%d, frame %dx%d at %d,%d",
          window->screen()->geometry().width(), window->screen()->geometry().height(),
          window->screen()->availableGeometry().width(),
          window->screen()->availableGeometry().height(),
          qgetenv("QT_SCALE_FACTOR").isEmpty() ? "1" : qgetenv("QT_SCALE_FACTOR").constData(),
          window->width(), window->height(), window->frameGeometry().width(),
          window->frameGeometry().height(), window->frameGeometry().x(),
          window->frameGeometry().y());
}

void TestScreenFit::cleanupTestCase()
{
    window.reset();
    windowManager.terminate();
    windowManager.waitForFinished(5000);
}

// The tests on X run with the GL integration kept out (QT_XCB_GL_INTEGRATION=none), so that
// the platform's GL library, which leaks on some machines, is never loaded.
void TestScreenFit::drawnWithoutGlIntegration()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray loaded = maps.readAll();
    QVERIFY2(!loaded.contains("/xcbglintegrations/"),
             "a GL integration was loaded: run with QT_XCB_GL_INTEGRATION=none");
}

void TestScreenFit::opensInsideTheScreen()
{
    const QRect available = window->screen()->availableGeometry();
    QTRY_VERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
    // Never smaller than the form where the screen has the room.
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize room = available.size() - frame;
    QCOMPARE(window->width(), std::min(std::max(1042, window->width()), room.width()));
    QCOMPARE(window->height(), std::min(std::max(775, window->height()), room.height()));
}

void TestScreenFit::everythingVisibleWhereWideEnough()
{
    if (window->screen()->availableGeometry().width() < 1280)
        QSKIP("a screen narrower than 1280 pixels may need the horizontal scroll bar");
    auto *area = window->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(area);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    for (const char *name : {"QclinkTarrow", "btDoc"}) {
        auto *button = window->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY2(wholeInView(area, button), name);
    }
    QVERIFY(verdictShown());
    const ResultCharts &charts = window->resultCharts();
    for (const QChartView *view : {charts.trajectoryView, charts.harvestView, charts.netView})
        QVERIFY2(shortenedLabels(view).isEmpty(),
                 qPrintable(view->chart()->title() + QStringLiteral(": ") +
                            shortenedLabels(view).join(QStringLiteral(", "))));
}

void TestScreenFit::everyTabWithoutScrollBars_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("supercapacitor");
    QTest::newRow("first tab") << QStringLiteral("tab") << false;
    QTest::newRow("Sizing") << QStringLiteral("sizingTab") << false;
    QTest::newRow("Device") << QStringLiteral("deviceTab") << false;
    QTest::newRow("Hour by hour") << QStringLiteral("hourlyTab") << false;
    // Its six inputs on the Device tab, and long answers in two rows on the Sizing tab.
    QTest::newRow("Sizing, a supercapacitor") << QStringLiteral("sizingTab") << true;
    QTest::newRow("Device, a supercapacitor") << QStringLiteral("deviceTab") << true;
    QTest::newRow("Hour by hour, a supercapacitor") << QStringLiteral("hourlyTab") << true;
}

void TestScreenFit::everyTabWithoutScrollBars()
{
    QFETCH(QString, page);
    QFETCH(bool, supercapacitor);
    if (supercapacitor) {
        SimulationInputs design = withSupercapacitor(window->document().inputs());
        design.cellArea = 2;
        window->document().change(design, QStringLiteral("A supercapacitor"));
    }
    const auto restore = qScopeGuard([&] {
        if (supercapacitor)
            window->document().undoStack()->undo();
    });
    auto *tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    auto *shown = tabs->findChild<QWidget *>(page);
    QVERIFY(shown);
    tabs->setCurrentWidget(shown);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QList<QScrollArea *> areas = shown->findChildren<QScrollArea *>();
    QVERIFY(!areas.isEmpty());
    for (const QScrollArea *area : areas) {
        QVERIFY2(!area->horizontalScrollBar()->isVisible(), qPrintable(area->objectName()));
        QVERIFY2(!area->verticalScrollBar()->isVisible(),
                 qPrintable(QStringLiteral("%1: the content needs %2 pixels, the view has %3")
                                .arg(area->objectName())
                                .arg(area->widget()->minimumSizeHint().height())
                                .arg(area->viewport()->height())));
    }
    // The verdict in short, whole in the tab bar's corner, on every tab.
    auto *badge = window->findChild<QLabel *>(QStringLiteral("verdictBadge"));
    QVERIFY(badge && badge->isVisible() && !badge->text().isEmpty());
    QVERIFY(tabs->rect().contains(QRect(badge->mapTo(tabs, QPoint()), badge->size())));
    QVERIFY(badge->fontMetrics().horizontalAdvance(badge->text()) <= badge->contentsRect().width());
    if (page == QLatin1String("tab"))
        QVERIFY(verdictShown());
}

bool TestScreenFit::verdictShown() const
{
    // The line below the charts, whole; on a screen too low for it, the badge's tool tip.
    const auto *verdict = window->findChild<QLabel *>(QStringLiteral("verdictLabel"));
    const auto *badge = window->findChild<QLabel *>(QStringLiteral("verdictBadge"));
    if (!verdict || !badge)
        return false;
    if (verdict->isHidden()) {
        qInfo("the verdict line is left out: %s", qPrintable(badge->toolTip()));
        return window->screen()->availableGeometry().height() < 768 &&
               badge->toolTip() == verdict->text() && !verdict->text().isEmpty();
    }
    return verdictWhole(*window);
}

void TestScreenFit::aboutDialogTextsFit()
{
    aboutDialog dialog(window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *name = dialog.findChild<QLabel *>(QStringLiteral("label_2"));
    auto *description = dialog.findChild<QLabel *>(QStringLiteral("label_3"));
    QVERIFY(name && description);
    const QFontMetrics metrics(name->font());
    QVERIFY(metrics.horizontalAdvance(name->text()) <= name->contentsRect().width());
    QTextDocument text;
    text.setDocumentMargin(0);
    text.setDefaultFont(description->font());
    text.setHtml(description->text());
    text.setTextWidth(description->contentsRect().width());
    QVERIFY(text.size().height() <= description->contentsRect().height());
    QVERIFY(dialog.rect().contains(description->geometry()));
}

std::unique_ptr<Widget> TestScreenFit::reopened()
{
    auto opened = std::make_unique<Widget>();
    opened->fitToScreen();
    opened->restoreRememberedGeometry();
    opened->show();
    if (!QTest::qWaitForWindowExposed(opened.get(), 10000))
        return nullptr;
    // The window manager's frame, and the fitting it brings; a loaded machine takes longer.
    // (Without one in time, the checks that follow say what is wrong.)
    const bool framed =
        QTest::qWaitFor([&] { return opened->frameGeometry() != opened->geometry(); }, 5000);
    Q_UNUSED(framed);
    QTest::qWait(200);
    return opened;
}

void TestScreenFit::geometryRemembered()
{
    const QRect available = window->screen()->availableGeometry();
    const QSize frame = window->frameGeometry().size() - window->size();
    // Wider than it opens, where the screen has room: a size the user chose.
    const QSize chosen = window->size().expandedTo(
        QSize(std::min(window->width() + 50, available.width() - frame.width()), 0));
    {
        Widget closed;
        closed.fitToScreen();
        closed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&closed));
        // Framed, as the window a user resizes is: a geometry saved before the frame came
        // would not say where the frame stood. A loaded machine takes longer for it.
        QTRY_VERIFY_WITH_TIMEOUT(closed.frameGeometry() != closed.geometry(), 5000);
        QTest::qWait(200);
        closed.resize(chosen);
        QTRY_COMPARE(closed.size(), chosen);
        QVERIFY(closed.close());
    }
    const std::unique_ptr<Widget> opened = reopened();
    QVERIFY(opened);
    // At a fractional scale a size goes through whole device pixels on its way back. A frame
    // that comes late is fitted in when it comes, which a loaded machine may take a while for.
    const qreal ratio = opened->devicePixelRatioF();
    const int slack = ratio != std::floor(ratio) ? 1 : 0;
    QTRY_VERIFY2_WITH_TIMEOUT(std::abs(opened->width() - chosen.width()) <= slack &&
                                  std::abs(opened->height() - chosen.height()) <= slack,
                              qPrintable(QStringLiteral("%1x%2, closed at %3x%4")
                                             .arg(opened->width())
                                             .arg(opened->height())
                                             .arg(chosen.width())
                                             .arg(chosen.height())),
                              5000);
    QVERIFY(available.contains(opened->frameGeometry()));
}

void TestScreenFit::rememberedGeometryCorrected_data()
{
    // Geometries as another session could leave them, relative to the available area.
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("size");
    QTest::newRow("too small") << QPoint(40, 40) << QSize(500, 300);
    QTest::newRow("past the right and bottom edges") << QPoint(5000, 4000) << QSize(0, 0);
    QTest::newRow("above and left of the screen") << QPoint(-3000, -2000) << QSize(0, 0);
    QTest::newRow("larger than the screen") << QPoint(0, 0) << QSize(4000, 3000);
}

void TestScreenFit::rememberedGeometryCorrected()
{
    QFETCH(QPoint, offset);
    QFETCH(QSize, size);
    const QRect available = window->screen()->availableGeometry();
    {
        QWidget stored; // never shown: its geometry is what it is given
        stored.setGeometry(
            QRect(available.topLeft() + offset, size.isEmpty() ? window->size() : size));
        settings().setValue(QStringLiteral("geometry"), stored.saveGeometry());
    }
    const std::unique_ptr<Widget> opened = reopened();
    QVERIFY(opened);
    QTRY_VERIFY2_WITH_TIMEOUT(available.contains(opened->frameGeometry()),
                              qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                             .arg(opened->frameGeometry().x())
                                             .arg(opened->frameGeometry().y())
                                             .arg(opened->frameGeometry().width())
                                             .arg(opened->frameGeometry().height())),
                              5000);
    // At least the size it opens at without a remembered geometry: the content fits. At a
    // fractional scale a size in device pixels can round to one logical pixel less.
    const qreal ratio = opened->devicePixelRatioF();
    const int slack = ratio != std::floor(ratio) ? 1 : 0;
    QVERIFY2(opened->width() >= window->width() - slack &&
                 opened->height() >= window->height() - slack,
             qPrintable(QStringLiteral("%1x%2, fitted %3x%4")
                            .arg(opened->width())
                            .arg(opened->height())
                            .arg(window->width())
                            .arg(window->height())));
    auto *area = opened->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(!area->horizontalScrollBar()->isVisible() && !area->verticalScrollBar()->isVisible());
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
