// The window as it opens on a real X server with a window manager (run under Xvfb at the
// screen sizes and scale factors that CTest gives it; openbox is started here): it lies
// inside the screen's available area, frame included; on a screen at least 1366 pixels
// wide it needs no horizontal scroll bar, shows the logo button and Help whole, no chart
// shortens a label and the verdict line below them shows its whole text; the about dialog
// shows its texts whole at the desktop's fonts.

#include "aboutdialog.h"
#include "fitprobe.h"
#include "widget.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

namespace {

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

    void opensInsideTheScreen();
    void everythingVisibleWhereWideEnough();
    void aboutDialogTextsFit();

private:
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
    if (window->screen()->availableGeometry().width() < 1366)
        QSKIP("a screen narrower than 1366 pixels may need the horizontal scroll bar");
    auto *area = window->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(area);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    for (const char *name : {"QclinkTarrow", "btDoc"}) {
        auto *button = window->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY2(wholeInView(area, button), name);
    }
    QVERIFY(verdictWhole(*window));
    const ResultCharts &charts = window->resultCharts();
    for (const QChartView *view : {charts.trajectoryView, charts.harvestView, charts.netView})
        QVERIFY2(shortenedLabels(view).isEmpty(),
                 qPrintable(view->chart()->title() + QStringLiteral(": ") +
                            shortenedLabels(view).join(QStringLiteral(", "))));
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

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
