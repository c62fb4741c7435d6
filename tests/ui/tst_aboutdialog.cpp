// The logo button and the about dialog it opens: the logo from the bundle, the dialog's
// fixed layout, texts and links, that it runs application-modally so the window takes
// no input, and that closing it in any way destroys it and leaves the window as it was.

#include "aboutdialog.h"
#include "chartprobe.h"
#include "stubopener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <memory>

using namespace ChartProbe;

namespace {

// The adjacent literals and the macro join into one string at compile time, so the macro must
// expand to a string literal. The result is compared whole with the label's href, the recorded URL
// and the opener's argument; description() also spells the path out once more, so a new path has
// to change in both places.
const QString kWebLink =
    QStringLiteral("http://" PELLIX_MAKER_WEB_HOST "/products/power-management");
const QString kMailLink = QStringLiteral("mailto:" PELLIX_MAKER_MAILBOX);

// What the charts draw, to compare before and after a dialog.
struct Drawn
{
    QList<qreal> harvest;
    QList<qreal> net;
    QList<qreal> trajectory;

    // The values compare exactly, without a tolerance, and lists of different lengths are unequal,
    // so a bar or point added or dropped shows up as well as a changed value.
    bool operator==(const Drawn &other) const
    {
        return harvest == other.harvest && net == other.net && trajectory == other.trajectory;
    }
};

// Copies the values out of the live charts, so that a snapshot taken before a dialog keeps the old
// numbers whatever the window redraws later.
Drawn drawn(const Widget &window)
{
    const ResultCharts &charts = window.resultCharts();
    Drawn d;
    for (int i = 0; i < charts.harvestSet->count(); ++i)
        d.harvest << charts.harvestSet->at(i);
    for (int i = 0; i < charts.netSet->count(); ++i)
        d.net << charts.netSet->at(i);
    // Only the height of each point is kept. A curve that merely moved along the time axis would
    // compare equal here; the callers notice a changed start date through sameInputs().
    for (int i = 0; i < charts.trajectorySeries->count(); ++i)
        d.trajectory << charts.trajectorySeries->at(i).y();
    return d;
}

// Compares field by field, so an input added to SimulationInputs has to be added here too, or a
// change to it passes unnoticed. Exact comparison of the doubles works because formInputs() parses
// them from the shown text: the same text gives the same number.
bool sameInputs(const SimulationInputs &a, const SimulationInputs &b)
{
    return a.consumption == b.consumption && a.batteryCapacity == b.batteryCapacity &&
           a.batteryVoltage == b.batteryVoltage && a.initialCharge == b.initialCharge &&
           a.startDate == b.startDate && a.profileId == b.profileId &&
           a.technologyId == b.technologyId && a.cellArea == b.cellArea;
}

// Records the links that the desktop is asked to open.
class LinkRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls the handler by its name through the meta-object, so this has to stay
    // a slot that takes a single QUrl, and a rename must be matched in the strings passed to
    // setUrlHandler().
    void open(const QUrl &url) { urls << url; }
};

// Moves the mouse over the label, row by row, until the cursor shows the wanted link, the
// way a user finds one. Links are told apart by the rows without a link between them.
QPoint findLink(QLabel *label, int index)
{
    // A link counts only at the first sampled row that touches it. For index 1, the first link's
    // top row brings index down to 0, its further rows are skipped because the row above had a
    // link too, a row without one clears the flag, and the next hit is returned.
    bool previousRowHadLink = false;
    // Sampling each third pixel keeps the number of events down. Between two links a gap of three
    // pixel rows is sure to hold a sampled row; with a narrower one they can run together and
    // count as one link.
    for (int y = 2; y < label->height(); y += 3) {
        bool rowHasLink = false;
        for (int x = 2; x < label->width(); x += 3) {
            QMouseEvent move(QEvent::MouseMove, QPointF(x, y),
                             QPointF(label->mapToGlobal(QPoint(x, y))), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            // sendEvent() returns after the label has handled the move, so the cursor read next
            // already belongs to this position.
            QApplication::sendEvent(label, &move);
            if (label->cursor().shape() != Qt::PointingHandCursor)
                continue;
            rowHasLink = true;
            if (!previousRowHadLink && index == 0)
                return QPoint(x, y);
            // One hit settles the row, so two links side by side on one line would count as one.
            break;
        }
        // A link that starts while index is 0 has already been returned above, so a non-negative
        // index never drops below zero here.
        if (rowHasLink && !previousRowHadLink)
            --index;
        previousRowHadLink = rowHasLink;
    }
    // No such link: the callers test for x >= 0 before they click.
    return QPoint(-1, -1);
}

// Both branches return the pixmap by value. In Qt 5 the plain pixmap() returns a pointer, hence
// the overload with the tag.
QPixmap labelPixmap(const QLabel *label)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return label->pixmap();
#else
    return label->pixmap(Qt::ReturnByValue);
#endif
}

} // namespace

// QtTest finds the private slots through the meta-object and runs init() and cleanup() around each
// test and each data row, so no test sees another's window. Tests of the real run go through
// runDialog(), which clicks the logo button and acts inside the dialog's own event loop. Tests of
// layout, text and links mostly build an aboutDialog on the stack and show it without exec(), so
// that they can carry on in a straight line.
class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void logoButtonShowsLogo();
    void logoLooksAsTheFullLogoScaled_data();
    void logoLooksAsTheFullLogoScaled();
    void childGeometry_data();
    void childGeometry();
    void texts();
    void textsFitTheirLabels_data();
    void textsFitTheirLabels();
    void description();
    void linksOpenThroughDesktop_data();
    void linksOpenThroughDesktop();
    void linkThatFailsIsReported_data();
    void linkThatFailsIsReported();
    void runsApplicationModal();
    void closingLeavesWindowUnchanged_data();
    void closingLeavesWindowUnchanged();
    void threeCyclesLeaveNoDialog();

private:
    // Clicks the logo button; while the dialog runs, calls whileOpen with it and then
    // closeIt. Returns once exec() has returned.
    void runDialog(const std::function<void(aboutDialog *)> &whileOpen,
                   const std::function<void(aboutDialog *)> &closeIt);

    // Made in init() and destroyed in cleanup(). The dialogs that tests build on the stack are its
    // children, and they are gone when the test function returns, before their parent.
    std::unique_ptr<Widget> window;
};

void TestAboutDialog::initTestCase()
{
    // The offscreen platform's default font is 12 points; desktops (and the X server of the
    // window tests) give 9, at which the fixed description shows all five paragraphs.
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
}

void TestAboutDialog::init()
{
    window = std::make_unique<Widget>();
    window->show();
    // Keys, clicks and geometry checks need a window that is really on the screen, so no test
    // starts before it is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestAboutDialog::cleanup()
{
    // The undoing is done here and not at the end of the tests, because a failed check returns
    // from the test at once while cleanup() still runs. The window goes first, so the font change
    // below no longer reaches it.
    window.reset();
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);
    // URL handlers are registered for the whole process, one per scheme. Removing them puts links
    // back on their ordinary route for the next test, and does nothing where none was set.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void TestAboutDialog::runDialog(const std::function<void(aboutDialog *)> &whileOpen,
                                const std::function<void(aboutDialog *)> &closeIt)
{
    bool ran = false;
    // The click further down does not return while the dialog runs, so the work is queued
    // beforehand: the zero timer fires inside the dialog's nested event loop.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<aboutDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return; // the watchdog below ends whatever is running
        ran = true;
        // A failed QVERIFY inside whileOpen returns from that callback only, so closeIt still runs
        // and ends the dialog.
        whileOpen(dialog);
        closeIt(dialog);
    });
    // Should a check leave the dialog open, this ends the nested loop instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, this, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Ten seconds. The timer is a local object, so it dies with this call and cannot close a
    // dialog of a later test.
    watchdog.start(10000);

    // Blocks until the dialog has closed; both callbacks have run by the time it returns.
    child<QPushButton>(*window, "QclinkTarrow")->click();
    // A failure here is recorded but leaves only runDialog(), so the calling test goes on to its
    // own checks.
    QVERIFY2(ran, "the logo button ran no modal about dialog");
}

void TestAboutDialog::logoLooksAsTheFullLogoScaled_data()
{
    // The sizes with a copy in the bundle, and some without.
    QTest::addColumn<int>("side");
    for (int side : {100, 150, 200, 64, 256, 300})
        QTest::newRow(qPrintable(QString::number(side))) << side;
}

void TestAboutDialog::logoLooksAsTheFullLogoScaled()
{
    // What an icon made of the full logo draws at each size, pixel for pixel, in each mode.
    QFETCH(int, side);
    const QIcon shown = child<QPushButton>(*window, "QclinkTarrow")->icon();
    const QIcon reference(QStringLiteral(":/TarrowLogo_tranparent.png"));
    // Without this, a missing resource would make the reference empty, and two empty pictures
    // would compare equal.
    QVERIFY(!reference.pixmap(QSize(side, side)).isNull());
    QCOMPARE(shown.actualSize(QSize(side, side)), reference.actualSize(QSize(side, side)));
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
        const QImage drawn = shown.pixmap(QSize(side, side), mode).toImage();
        const QImage expected = reference.pixmap(QSize(side, side), mode).toImage();
        QCOMPARE(drawn.size(), expected.size());
        // Both sides are brought to one format first, since the two pixmaps may come back as
        // images of different formats, which would not compare by their colours alone.
        QVERIFY2(drawn.convertToFormat(QImage::Format_ARGB32) ==
                     expected.convertToFormat(QImage::Format_ARGB32),
                 qPrintable(QStringLiteral("mode %1").arg(int(mode))));
    }
}

void TestAboutDialog::logoButtonShowsLogo()
{
    auto *button = child<QPushButton>(*window, "QclinkTarrow");
    QVERIFY(button->text().isEmpty());
    QCOMPARE(button->iconSize(), QSize(100, 100));
    QVERIFY(!button->icon().isNull());

    // The icon is the bundled logo: the same picture at the size the button draws it.
    const QImage shown =
        button->icon().pixmap(QSize(100, 100)).toImage().convertToFormat(QImage::Format_ARGB32);
    // Ignoring the aspect ratio makes the result exactly 100 by 100, so the loop below can read
    // both images at the same coordinates.
    const QImage logo = QImage(QStringLiteral(":/TarrowLogo_tranparent.png"))
                            .scaled(100, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(100, 100));
    // One pixel known to be transparent and one known to be opaque: an empty picture fails the
    // second check, a filled square the first.
    QCOMPARE(qAlpha(shown.pixel(1, 1)), 0);
    QCOMPARE(qAlpha(shown.pixel(44, 62)), 255);
    // Two scalers need not agree to the last bit, so the comparison has slack: a pixel counts when
    // its alpha is off by 17 or more, and 99 such pixels out of 10,000 still pass while 100 fail.
    // Colours are left to logoLooksAsTheFullLogoScaled().
    int differing = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (qAbs(qAlpha(shown.pixel(x, y)) - qAlpha(logo.pixel(x, y))) > 16)
                ++differing;
    QVERIFY2(differing < 100, qPrintable(QString::number(differing)));
}

void TestAboutDialog::childGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("buttonBox") << QStringLiteral("buttonBox") << QRect(100, 260, 341, 32);
    QTest::newRow("label (logo)") << QStringLiteral("label") << QRect(10, 10, 100, 100);
    QTest::newRow("label_2 (name)") << QStringLiteral("label_2") << QRect(130, 20, 271, 41);
    QTest::newRow("label_3 (description)") << QStringLiteral("label_3") << QRect(120, 80, 341, 191);
}

void TestAboutDialog::childGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);

    aboutDialog dialog(window.get());
    QCOMPARE(dialog.size(), QSize(479, 300));
    // With no layout, the children keep the geometry the form gave them, which is what the resize
    // at the end relies on.
    QVERIFY(!dialog.layout());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), &dialog);
    // Where and how large the form puts it; the name grows to the right where its text needs
    // more room at the desktop's fonts (textsFitTheirLabels covers every text).
    if (name == QLatin1String("label_2"))
        geometry.setSize(geometry.size().expandedTo(widget->sizeHint()));
    // expandedTo() takes the larger value of each dimension: a size hint of 300 by 30 makes the
    // expected name 300 by 41, and one of 250 by 30 leaves it at 271 by 41.
    QCOMPARE(widget->geometry(), geometry);

    // Enlarging the dialog moves and stretches nothing.
    dialog.resize(800, 600);
    // Lets pending events run, so that a layout pass posted by the resize would have moved the
    // child before it is checked.
    QTest::qWait(0);
    QCOMPARE(widget->geometry(), geometry);
}

void TestAboutDialog::texts()
{
    aboutDialog dialog(window.get());
    QCOMPARE(dialog.objectName(), QStringLiteral("aboutDialog"));
    QCOMPARE(dialog.metaObject()->className(), "aboutDialog");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Application"));
    QCOMPARE(dialog.parentWidget(), window.get());
    QVERIFY(!dialog.isModal()); // modal only while exec() runs it

    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(buttons);
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    QCOMPARE(buttons->orientation(), Qt::Horizontal);

    auto *logo = dialog.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(logo);
    QVERIFY(logo->text().isEmpty());
    // The label scales the picture while painting, so the pixmap it holds stays at full size and
    // can be compared with the bundled file directly.
    QVERIFY(logo->hasScaledContents());
    const QPixmap pixmap = labelPixmap(logo);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(QStringLiteral(":/TarrowLogo_tranparent.png"))
                 .convertToFormat(QImage::Format_ARGB32));

    auto *name = dialog.findChild<QLabel *>(QStringLiteral("label_2"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("Pellix Solar Simulation"));
    // The name has a size of its own, apart from the 9 points that initTestCase() gives the
    // application.
    QCOMPARE(name->font().pointSize(), 16);
    QVERIFY(name->font().bold());

    auto *description = dialog.findChild<QLabel *>(QStringLiteral("label_3"));
    QVERIFY(description);
    QCOMPARE(description->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(description->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(description->sizePolicy().horizontalStretch(), 0);
    QCOMPARE(description->sizePolicy().verticalStretch(), 0);
    // Equal minimum and maximum pin the size. The height holds for the 9-point font in force here;
    // at other sizes textsFitTheirLabels() allows a different height and moves the expected button
    // row with it.
    QCOMPARE(description->minimumSize(), QSize(341, 191));
    QCOMPARE(description->maximumSize(), QSize(341, 191));
    QCOMPARE(description->toolTipDuration(), 0);
    QVERIFY(description->wordWrap());
    // With this set, the label hands a clicked link to QDesktopServices, where
    // linksOpenThroughDesktop() catches it.
    QVERIFY(description->openExternalLinks());
}

// At every font size the name and the five paragraphs fit their labels whole: font metrics
// and the laid-out description against each label's contents rectangle. The labels keep
// their places, the buttons stay as far below the description as the form has them, and
// the dialog holds everything.
void TestAboutDialog::textsFitTheirLabels_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::newRow("7 pt") << 7;
    QTest::newRow("9 pt, the desktops here") << 9;
    QTest::newRow("10 pt") << 10;
    QTest::newRow("11 pt") << 11;
    QTest::newRow("12 pt, the offscreen platform's") << 12;
    QTest::newRow("14 pt") << 14;
    QTest::newRow("18 pt") << 18;
}

void TestAboutDialog::textsFitTheirLabels()
{
    QFETCH(int, pointSize);
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    // Set before the dialog is built, so that it is constructed with this font; cleanup() puts 9
    // points back.
    QApplication::setFont(font);

    aboutDialog dialog(window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *logo = dialog.findChild<QLabel *>(QStringLiteral("label"));
    auto *name = dialog.findChild<QLabel *>(QStringLiteral("label_2"));
    auto *description = dialog.findChild<QLabel *>(QStringLiteral("label_3"));
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QVERIFY(logo && name && description && buttons);

    const QFontMetrics nameMetrics(name->font());
    QVERIFY2(nameMetrics.horizontalAdvance(name->text()) <= name->contentsRect().width(),
             qPrintable(QString::number(nameMetrics.horizontalAdvance(name->text()))));
    QVERIFY(nameMetrics.height() <= name->contentsRect().height());

    // Lays the description out again outside the label, with the same font, HTML and wrapping
    // width, to learn the height it needs. The width has to be set before the height is read,
    // because wrapping decides the number of lines.
    QTextDocument text;
    text.setDocumentMargin(0); // a label lays its text out without one
    text.setDefaultFont(description->font());
    text.setHtml(description->text());
    text.setTextWidth(description->contentsRect().width());
    QCOMPARE(text.blockCount(), 5);
    QVERIFY2(text.size().height() <= description->contentsRect().height(),
             qPrintable(QString::number(text.size().height())));

    QCOMPARE(logo->geometry(), QRect(10, 10, 100, 100));
    QCOMPARE(name->pos(), QPoint(130, 20));
    QCOMPARE(name->height(), 41);
    QCOMPARE(description->pos(), QPoint(120, 80));
    QCOMPARE(description->width(), 341);
    // The button row moves by as much as the description outgrows its 191 pixels: at 191 it stays
    // at y = 260, and at 230 it is expected at 260 + 230 - 191 = 299.
    QCOMPARE(buttons->geometry(), QRect(100, 260 + description->height() - 191, 341, 32));
    QVERIFY(dialog.width() >= 479 && dialog.height() >= 300);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (const QWidget *child :
         {static_cast<QWidget *>(logo), static_cast<QWidget *>(name),
          static_cast<QWidget *>(description), static_cast<QWidget *>(buttons)})
        QVERIFY2(dialog.rect().contains(child->geometry()), qPrintable(child->objectName()));
}

void TestAboutDialog::description()
{
    aboutDialog dialog(window.get());
    auto *description = dialog.findChild<QLabel *>(QStringLiteral("label_3"));
    QVERIFY(description);
    // A label in its default text format makes the same test to choose between HTML and plain
    // text; failing it would show the tags.
    QVERIFY(Qt::mightBeRichText(description->text()));

    QTextDocument document;
    document.setHtml(description->text());
    QStringList paragraphs;
    QStringList links;
    QStringList linkTexts;
    QStringList boldWords;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        paragraphs << block.text();
        // A fragment is a run of text in one character format, so a link or a bold word inside a
        // paragraph comes out as a piece of its own: the second paragraph yields "Author" apart
        // from the rest.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor()) {
                links << format.anchorHref();
                linkTexts << it.fragment().text();
                QVERIFY(format.fontUnderline());
                QCOMPARE(format.foreground().color(), QColor(0x00, 0x00, 0xff));
            }
            if (format.fontWeight() > QFont::Normal)
                boldWords << it.fragment().text();
        }
    }
    QCOMPARE(paragraphs,
             (QStringList{QStringLiteral("Pellix Solar simulator is a tool used to size the solar "
                                         "elements and the battery capacity for your application"),
                          QStringLiteral("Author : Tarrow"), QStringLiteral("Version : 0.1"),
                          QStringLiteral("For further information on the Pellix visit Tarrow site"),
                          QStringLiteral("or contact us at TarrowDirect")}));
    QCOMPARE(boldWords, (QStringList{QStringLiteral("Author"), QStringLiteral("Version")}));
    QCOMPARE(linkTexts, (QStringList{QStringLiteral("Tarrow"), QStringLiteral("TarrowDirect")}));
    QCOMPARE(links, (QStringList{kWebLink, kMailLink}));
    // The comparison above returns from the test on a mismatch, so both entries exist here.
    QCOMPARE(QUrl(links[0]).scheme(), QStringLiteral("http"));
    QCOMPARE(QUrl(links[0]).path(), QStringLiteral("/products/power-management"));
    QCOMPARE(QUrl(links[1]).scheme(), QStringLiteral("mailto"));
}

void TestAboutDialog::linksOpenThroughDesktop_data()
{
    // The index is findLink()'s count from the top. The two links stand in separate paragraphs, so
    // each has rows of its own.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Tarrow") << 0 << kWebLink;
    QTest::newRow("TarrowDirect") << 1 << kMailLink;
}

void TestAboutDialog::linksOpenThroughDesktop()
{
    QFETCH(int, index);
    QFETCH(QString, expected);

    // Declared before the dialog, so it is destroyed after it and is there for as long as a link
    // can be clicked.
    LinkRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &desktop, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &desktop, "open");

    aboutDialog dialog(window.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *description = dialog.findChild<QLabel *>(QStringLiteral("label_3"));
    const QPoint link = findLink(description, index);
    QVERIFY2(link.x() >= 0, "no link under the mouse anywhere on the description");
    QTest::mouseClick(description, Qt::LeftButton, Qt::NoModifier, link);

    // Comparing the whole list also shows that one click opens the link exactly once.
    QCOMPARE(desktop.urls, QList<QUrl>{QUrl(expected)});
    QVERIFY(dialog.isVisible()); // a link leaves the dialog open
}

// The desktop's opener runs as a child whose exit status counts: one that fails (a stub on
// PATH exiting 3) brings a message over the dialog that names the address; one that
// succeeds, none. The dialog stays open either way.
void TestAboutDialog::linkThatFailsIsReported_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("address");
    // The failing status 3 appears again as text in the check for "exit status 3" at the end of
    // the test; the two have to change together.
    QTest::addColumn<int>("exitStatus");
    QTest::newRow("web link, the opener fails") << 0 << kWebLink << 3;
    QTest::newRow("mail link, the opener fails") << 1 << kMailLink << 3;
    QTest::newRow("web link, the opener succeeds") << 0 << kWebLink << 0;
    QTest::newRow("mail link, the opener succeeds") << 1 << kMailLink << 0;
}

void TestAboutDialog::linkThatFailsIsReported()
{
    QFETCH(int, index);
    QFETCH(QString, address);
    QFETCH(int, exitStatus);
    // Lives to the end of the test, so PATH is the stub's during the click and is restored on any
    // return, an early one included.
    const StubOpener opener(exitStatus);
    QVERIFY(opener.isValid());

    QStringList asked;
    QStringList messages;
    bool openAfterwards = false;
    runDialog(
        [&](aboutDialog *dialog) {
            auto *description = dialog->findChild<QLabel *>(QStringLiteral("label_3"));
            const QPoint link = findLink(description, index);
            QVERIFY2(link.x() >= 0, "no link under the mouse anywhere on the description");
            QTest::mouseClick(description, Qt::LeftButton, Qt::NoModifier, link);
            // The click returns at once; the opener's end is seen from the event loop.
            QTRY_COMPARE(opener.asked().size(), 1);
            // The process object disappears only after its end has been dealt with. Without this
            // wait, finding no message after a successful run would prove nothing, as one might
            // still be on its way.
            QTRY_VERIFY(window->findChildren<QProcess *>().isEmpty());
            QCoreApplication::processEvents();
            asked = opener.asked();
            const QList<QMessageBox *> boxes = dialog->findChildren<QMessageBox *>();
            for (QMessageBox *box : boxes) {
                // The main text and the details are joined by a line break, which the startsWith()
                // check below includes to make sure that the main text ends there.
                messages << box->text() + QLatin1Char('\n') + box->informativeText();
                QVERIFY(box->isVisible());
                box->close();
            }
            openAfterwards = dialog->isVisible();
        },
        [](aboutDialog *dialog) { dialog->accept(); });

    // The list holds one entry per run of the opener, so this checks both the address and that it
    // was started once.
    QCOMPARE(asked, QStringList{address});
    QVERIFY(openAfterwards);
    if (exitStatus == 0) {
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        return;
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QStringLiteral("The link could not be opened.\n")),
             qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(address), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(QStringLiteral("exit status 3")),
             qPrintable(messages.first()));
}

void TestAboutDialog::runsApplicationModal()
{
    auto *consumption = spinBox(*window, "Idd");
    // Puts the focus where a stray key would do visible harm: without the modal block, the 9 or
    // the Up key would change this field.
    consumption->setFocus();
    QApplication::setActiveWindow(window.get());
    const SimulationInputs before = formInputs(*window);
    const Drawn drawnBefore = drawn(*window);
    // Events given to the QWindow take the route of real input, where a modal dialog blocks them.
    // QTest would send events given to a widget straight to it, past that block.
    QWindow *mainWindow = window->windowHandle();
    QVERIFY(mainWindow);

    // The findings are collected in flags and checked after the dialog has closed. They start as
    // false, so a callback that never ran fails the test too.
    bool modal = false;
    bool parented = false;
    bool visible = false;
    bool inputsHeld = false;
    bool chartsHeld = false;
    runDialog(
        [&](aboutDialog *dialog) {
            modal = dialog->isModal() && dialog->windowModality() == Qt::ApplicationModal;
            parented = dialog->parentWidget() == window.get();
            visible = dialog->isVisible();
            // A user types into the main window and clicks its buttons: the toolkit
            // delivers none of it while the dialog runs.
            QTest::keyClick(mainWindow, Qt::Key_9);
            QTest::keyClick(mainWindow, Qt::Key_Up);
            auto *outdoor = child<QPushButton>(*window, "pushButton");
            // The click goes to the window, so the button's centre is translated into window
            // coordinates.
            QTest::mouseClick(mainWindow, Qt::LeftButton, Qt::NoModifier,
                              outdoor->mapTo(window.get(), outdoor->rect().center()));
            QTest::qWait(20);
            inputsHeld = sameInputs(formInputs(*window), before);
            chartsHeld = drawn(*window) == drawnBefore;
        },
        [](aboutDialog *dialog) { dialog->accept(); });

    QVERIFY(modal);
    QVERIFY(parented);
    QVERIFY(visible);
    QVERIFY(inputsHeld);
    QVERIFY(chartsHeld);

    // The same keys reach the field once the dialog is gone, so the check above had teeth.
    QApplication::setActiveWindow(window.get());
    consumption->setFocus();
    QTest::keyClick(mainWindow, Qt::Key_Up);
    // Up steps the field by one.
    QCOMPARE(consumption->value(), before.consumption + 1);
}

void TestAboutDialog::closingLeavesWindowUnchanged_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("OK") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close button") << 2;
}

void TestAboutDialog::closingLeavesWindowUnchanged()
{
    QFETCH(int, way);
    const SimulationInputs before = formInputs(*window);
    const Drawn drawnBefore = drawn(*window);
    // A QPointer turns null when its object is destroyed, so it can be asked about the dialog
    // after the run without touching freed memory.
    QPointer<aboutDialog> ran;

    runDialog([&](aboutDialog *dialog) { ran = dialog; },
              [way](aboutDialog *dialog) {
                  if (way == 0) {
                      auto *buttons =
                          dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                      QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                  } else if (way == 1) {
                      QTest::keyClick(dialog, Qt::Key_Escape);
                  } else {
                      dialog->close(); // what the title bar's close button asks for
                  }
              });

    // No events are processed between runDialog() and this check, so the dialog has to be gone by
    // the time the click returns. A dialog that never opened would leave the pointer null as well,
    // but runDialog() has then already recorded a failure.
    QVERIFY2(ran.isNull(), "the dialog still exists after it closed");
    QVERIFY(window->findChildren<aboutDialog *>().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(sameInputs(formInputs(*window), before));
    QVERIFY(drawn(*window) == drawnBefore);
}

void TestAboutDialog::threeCyclesLeaveNoDialog()
{
    for (int cycle = 0; cycle < 3; ++cycle) {
        runDialog([](aboutDialog *) {}, [](aboutDialog *dialog) { dialog->accept(); });
        QVERIFY(window->findChildren<aboutDialog *>().isEmpty());
        // Catches a leftover dialog of any other kind, such as a message box.
        QVERIFY(window->findChildren<QDialog *>().isEmpty());
    }
    // The searches above see only children of the window; this one also finds an about dialog
    // without a parent or under another one.
    for (QWidget *widget : QApplication::allWidgets())
        QVERIFY2(!qobject_cast<aboutDialog *>(widget), "an about dialog outlived its run");
}

// Creates the QApplication before the tests run, as widgets need one. The moc file is included
// below because classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
