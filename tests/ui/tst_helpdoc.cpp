// The Help button: every click writes the bundled application note to the run's private
// folder and asks the desktop to open that local file, whatever the working directory
// holds; when the desktop cannot open it, a message names the file.

#include "chartprobe.h"
#include "helpdocument.h"
#include "stubopener.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace ChartProbe;

namespace {

// Stands in for the desktop: records every request to open a local file.
class Desktop : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> requests;

public slots:
    void open(const QUrl &url) { requests << url; }
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                             QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

class TestHelpDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensBundledNote_data();
    void opensBundledNote();
    void copyIsReplacedInOneStep();
    void failureNamesTheFile();
    void openerThatFailsIsReported_data();
    void openerThatFailsIsReported();

private:
    void clickHelp() { child<QPushButton>(*window, "btDoc")->click(); }

    std::unique_ptr<Widget> window;
    Desktop desktop;
    QString startDirectory;
    QTemporaryDir decoyDirectory;
    QByteArray bundled;
};

void TestHelpDocument::initTestCase()
{
    startDirectory = QDir::currentPath();
    bundled = bytesOf(HelpDocument::bundledPath());
    QVERIFY(bundled.startsWith("%PDF-"));

    // A folder that holds some other file under the note's name.
    QVERIFY(decoyDirectory.isValid());
    QFile decoy(decoyDirectory.filePath(HelpDocument::fileName()));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.write("%PDF-1.4 not the application note\n");
}

void TestHelpDocument::init()
{
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // After the window, which hands the desktop's files to an opener of its own.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    desktop.requests.clear();
}

void TestHelpDocument::cleanup()
{
    window.reset();
    HelpDocument::setOpener({});
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDir::setCurrent(startDirectory);
}

void TestHelpDocument::opensBundledNote_data()
{
    QTest::addColumn<QString>("workingDirectory");
    QTest::addColumn<int>("clicks");
    QTest::newRow("started from the build, one click") << QString() << 1;
    QTest::newRow("started from the root folder, three clicks") << QDir::rootPath() << 3;
    QTest::newRow("next to another file of the note's name") << QStringLiteral("decoy") << 2;
}

void TestHelpDocument::opensBundledNote()
{
    QFETCH(QString, workingDirectory);
    QFETCH(int, clicks);
    if (workingDirectory == QLatin1String("decoy"))
        workingDirectory = decoyDirectory.path();
    if (!workingDirectory.isEmpty())
        QVERIFY(QDir::setCurrent(workingDirectory));
    const SimulationInputs before = formInputs(*window);

    for (int i = 0; i < clicks; ++i)
        clickHelp();

    QCOMPARE(desktop.requests.size(), clicks);
    for (const QUrl &request : qAsConst(desktop.requests)) {
        QCOMPARE(request, desktop.requests.first()); // one place for the whole run
        QVERIFY2(request.isLocalFile(), qPrintable(request.toString()));
        const QFileInfo file(request.toLocalFile());
        QVERIFY(file.isAbsolute());
        QCOMPARE(file.fileName(), HelpDocument::fileName());
        QVERIFY2(file.absolutePath() != QDir::currentPath(), "not the working directory's file");
        QVERIFY(bytesOf(file.filePath()) == bundled);
        QCOMPARE(file.permissions() & kOthers, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(file.absolutePath()).permissions() & kOthers,
                 QFileDevice::Permissions());
    }
    QVERIFY(window->findChildren<QMessageBox *>().isEmpty());
    const SimulationInputs after = formInputs(*window);
    QCOMPARE(after.consumption, before.consumption);
    QCOMPARE(after.profileId, before.profileId);
}

void TestHelpDocument::copyIsReplacedInOneStep()
{
    clickHelp();
    QCOMPARE(desktop.requests.size(), 1);
    const QString path = desktop.requests.first().toLocalFile();

    // Someone spoils the copy while a viewer still reads it.
    {
        QFile spoil(path);
        QVERIFY(spoil.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoil.write("spoilt");
    }
    QFile viewer(path);
    QVERIFY(viewer.open(QIODevice::ReadOnly));

    clickHelp();
    QCOMPARE(desktop.requests.size(), 2);
    QCOMPARE(desktop.requests.last().toLocalFile(), path);
    QVERIFY(bytesOf(path) == bundled);
#ifdef Q_OS_UNIX
    // The new copy took the old one's place by renaming, so the open file is untouched.
    QCOMPARE(viewer.readAll(), QByteArray("spoilt"));
#endif
}

void TestHelpDocument::failureNamesTheFile()
{
    QList<QUrl> asked;
    HelpDocument::setOpener([&asked](const QUrl &url) {
        asked << url;
        return false;
    });
    const SimulationInputs before = formInputs(*window);

    clickHelp(); // returns at once: the message does not wait

    QCOMPARE(asked.size(), 1);
    const QString path = QDir::toNativeSeparators(asked.first().toLocalFile());
    const QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    QCOMPARE(boxes.size(), 1);
    QPointer<QMessageBox> box = boxes.first();
    QVERIFY(box->isVisible());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->text(), QStringLiteral("The application note could not be opened."));
    QVERIFY2(box->informativeText().contains(path), qPrintable(box->informativeText()));
    QVERIFY(desktop.requests.isEmpty());

    QTest::keyClick(box, Qt::Key_Escape);
    QTRY_VERIFY(box.isNull());
    const SimulationInputs after = formInputs(*window);
    QCOMPARE(after.consumption, before.consumption);
    QCOMPARE(after.cellArea, before.cellArea);
}

// The desktop's opener runs as a child whose exit status counts, and Help returns at once:
// an opener that fails (a stub on PATH exiting 3), or none at all, brings the message that
// names the file; one that succeeds, none.
void TestHelpDocument::openerThatFailsIsReported_data()
{
    QTest::addColumn<int>("exitStatus");
    QTest::addColumn<bool>("reported");
    QTest::newRow("the opener fails") << 3 << true;
    QTest::newRow("the opener succeeds") << 0 << false;
    QTest::newRow("no opener at all") << StubOpener::kNoOpener << true;
}

void TestHelpDocument::openerThatFailsIsReported()
{
    QFETCH(int, exitStatus);
    QFETCH(bool, reported);
    // A window of its own, with the file requests going to its opener, not to the recorder.
    window.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    window = std::make_unique<Widget>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const StubOpener opener(exitStatus);
    QVERIFY(opener.isValid());

    clickHelp();
    if (exitStatus != StubOpener::kNoOpener) {
        QTRY_COMPARE(opener.asked().size(), 1);
        const QString path = opener.asked().first();
        QCOMPARE(QFileInfo(path).fileName(), HelpDocument::fileName());
        QVERIFY(bytesOf(path) == bundled);
    }
    QTRY_VERIFY(window->findChildren<QProcess *>().isEmpty());
    QCoreApplication::processEvents();

    const QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    if (!reported) {
        QVERIFY(boxes.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
    QCOMPARE(boxes.first()->icon(), QMessageBox::Warning);
    QCOMPARE(boxes.first()->text(), QStringLiteral("The application note could not be opened."));
    const QString problem = boxes.first()->informativeText();
    QVERIFY2(problem.contains(HelpDocument::fileName()), qPrintable(problem));
    if (exitStatus != StubOpener::kNoOpener) {
        QVERIFY2(problem.contains(QDir::toNativeSeparators(opener.asked().first())),
                 qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("exit status 3")), qPrintable(problem));
    }
}

QTEST_MAIN(TestHelpDocument)
#include "tst_helpdoc.moc"
