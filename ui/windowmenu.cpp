/*
 * Builds the window's menu with its actions and shortcuts, and carries out the file commands
 * behind them: new, open, recent files, save and light log import. Commands that replace the
 * design go through maySave() first, then read a file, and reset the document only once the read
 * has succeeded. A save marks the document as saved only after the file is written. The document
 * reports its file state back through a signal, which keeps the window title current. The recent
 * files, the last folder and the window geometry live in QSettings, and failures are shown in a
 * message box that does not block the caller.
 */
#include "windowmenu.h"

#include "designdocument.h"
#include "light_log.h"
#include "resultexport.h"
#include "scenario.h"
#include "scenario_file.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <QUndoStack>

namespace {

// addRecent() drops the oldest entries beyond this many.
constexpr int kRecentFiles = 8;

// One asker for the whole process, shared by every WindowMenu. While it is empty, askOpen() and
// askImport() show Qt's file dialog; once set, it replaces the dialog in both.
WindowMenu::OpenAsker &openAsker()
{
    static WindowMenu::OpenAsker asker;
    return asker;
}

// While empty, maySave() shows a message box; once set, its return value stands for the button
// pressed.
WindowMenu::Prompt &prompt()
{
    static WindowMenu::Prompt function;
    return function;
}

// While empty, importLightLog() falls back to askColumn() below.
WindowMenu::ColumnAsker &columnAsker()
{
    static WindowMenu::ColumnAsker asker;
    return asker;
}

// The dialog: every column but the timestamp's, each with its first reading.
std::optional<int> askColumn(QWidget *parent, const QString &path, const LightLog::Header &header,
                             int preselected)
{
    QStringList items;
    // Runs parallel to items and maps a list position back to a column. The two differ because the
    // timestamp column is left out: with the timestamp in column 0 and light in column 2, the
    // light is item 1, and indices[1] gives 2 again.
    std::vector<int> indices;
    int current = 0;
    for (int i = 0; i < header.columns.size(); ++i) {
        if (i == header.timestamp)
            continue;
        // Taken before the append, so the current size is the position this column's item is about
        // to get. A preselected of -1 matches no column and leaves the first item selected.
        if (i == preselected)
            current = int(items.size());
        // There can be fewer samples than columns; a column without one is listed by its name
        // alone.
        const QString sample = i < header.samples.size() ? header.samples[i] : QString();
        items << (sample.isEmpty() ? header.columns[i]
                                   : WindowMenu::tr("%1 (first reading: %2)")
                                         .arg(Scenario::printableName(header.columns[i]),
                                              Scenario::printableName(sample)));
        indices.push_back(i);
    }
    // The file name's %1 is left open here and filled in where the dialog is built.
    const QString why = header.named < 0
                            ? WindowMenu::tr("No column of %1 is named lux, illuminance or light.")
                            : WindowMenu::tr("Several columns of %1 hold numbers.");
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent, WindowMenu::tr("Light column"),
                              why.arg(QFileInfo(path).fileName()) + QLatin1Char('\n') +
                                  WindowMenu::tr("Which column holds the light, in lux?"),
                              items, current, false, &ok);
    // Cancelling gives nullopt, and so does a list with no items, since the empty answer is then
    // not found in it.
    if (!ok || items.indexOf(chosen) < 0)
        return std::nullopt;
    return indices[std::size_t(items.indexOf(chosen))];
}

// The design's undo and redo keys reach the window's actions wherever the focus is in it.
// A text field (a number field's, a date's, a table cell's editor) would accept the
// shortcut override for its own text's history, which the design's steps already hold;
// left unaccepted, the override lets the action's shortcut fire. Filtering the application
// covers the editors that tables make as they open.
class UndoKeys : public QObject
{
public:
    explicit UndoKeys(QWidget *window) : QObject(window), window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // This check has to come before the cast below: only after it is the event known to be a
        // QKeyEvent.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->matches(QKeySequence::Undo) && !key->matches(QKeySequence::Redo))
            return false;
        // Dialogs are windows of their own, so a text field in one keeps its own undo; only
        // widgets inside the main window are affected.
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != window)
            return false;
        // Both steps are needed: returning true keeps the event from reaching the text field,
        // which would accept it, and ignore() leaves it unaccepted so that the shortcut is tried
        // next.
        event->ignore();
        return true;
    }

private:
    QWidget *window;
};

// Opens the same store on each call, so what one call writes the next one reads. QSettings cannot
// be copied; returning it by value works because the object is built directly in the caller.
// Changing either name would leave the remembered files, folder and geometry behind.
QSettings settings()
{
    return QSettings(QStringLiteral("Pellix"), QStringLiteral("Solar System Simulator"));
}

QString scenarioFilter()
{
    return WindowMenu::tr("Scenario (*.json)");
}

QString logFilter()
{
    return WindowMenu::tr("Light log (*.csv)");
}

} // namespace

void WindowMenu::setOpenAsker(OpenAsker asker)
{
    openAsker() = std::move(asker);
}

void WindowMenu::setColumnAsker(ColumnAsker asker)
{
    columnAsker() = std::move(asker);
}

void WindowMenu::setPrompt(Prompt function)
{
    prompt() = std::move(function);
}

// The window must have its plain title before this runs: it is kept in title and becomes the
// ending of the later titles.
WindowMenu::WindowMenu(QWidget *window, DesignDocument *document, QAction *saveReport)
    : QObject(window), window(window), document(document), title(window->windowTitle())
{
    auto *menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("windowMenu"));
    auto add = [&](const char *name, const QString &text, QKeySequence key, auto slot) {
        auto *action = new QAction(text, window);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        // Adding the action to the window as well as to the menu ties its shortcut to the window,
        // so the key works while the menu is closed.
        window->addAction(action);
        menu->addAction(action);
        return action;
    };
    add("actionNew", tr("&New"), QKeySequence::New, [this] { newDesign(); });
    add("actionOpen", tr("&Open…"), QKeySequence::Open, [this] { askOpen(); });
    recent = menu->addMenu(tr("Open &Recent"));
    recent->setObjectName(QStringLiteral("menuOpenRecent"));
    // Filled each time it is about to open, so it shows what the settings hold at that moment.
    connect(recent, &QMenu::aboutToShow, this, &WindowMenu::fillRecent);
    add("actionSave", tr("&Save"), QKeySequence::Save, [this] { save(); });
    // The local variable hides the method of the same name, hence this-> in the lambda.
    QAction *saveAs =
        add("actionSaveAs", tr("Save &As…"), QKeySequence::SaveAs, [this] { this->saveAs(); });
    // Desktops without a key for it get the common one.
    if (saveAs->shortcut().isEmpty())
        saveAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    menu->addSeparator();
    add("actionImportLightLog", tr("&Import light log…"), QKeySequence(), [this] { askImport(); });
    saveReport->setObjectName(QStringLiteral("actionSaveReport"));
    menu->addAction(saveReport);
    menu->addSeparator();

    QUndoStack *stack = document->undoStack();
    QAction *undo = stack->createUndoAction(window, tr("&Undo"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    // The plural call takes all the platform's bindings for undo, where setShortcut() in add()
    // takes just the primary one.
    undo->setShortcuts(QKeySequence::Undo);
    QAction *redo = stack->createRedoAction(window, tr("&Redo"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    // Every key the desktop has for it, and Ctrl+Shift+Z where it has not that one.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    const QKeySequence commonRedo(QStringLiteral("Ctrl+Shift+Z"));
    // With Ctrl+Y as the only binding, the list becomes Ctrl+Y and Ctrl+Shift+Z; where the common
    // key is already present, nothing is added twice.
    if (!redoKeys.contains(commonRedo))
        redoKeys.append(commonRedo);
    redo->setShortcuts(redoKeys);
    for (QAction *action : {undo, redo}) {
        window->addAction(action);
        menu->addAction(action);
    }
    // Owned by the window and destroyed with it, which also ends the filtering.
    new UndoKeys(window);
    menu->addSeparator();
    add("actionHelp", tr("Application &note"), QKeySequence::HelpContents,
        [this] { emit helpRequested(); });
    add("actionAbout", tr("&About"), QKeySequence(), [this] { emit aboutRequested(); });
    menu->addSeparator();
    // Closing the window, not ending the application directly, sends it through its closeEvent()
    // first.
    add("actionQuit", tr("&Quit"), QKeySequence::Quit, [this] { this->window->close(); });

    // Has no parent yet; it gets one when it is placed in a widget or layout.
    menuButton = new QToolButton;
    menuButton->setObjectName(QStringLiteral("menuButton"));
    menuButton->setText(tr("Menu"));
    menuButton->setToolTip(tr("Files, undo and help"));
    menuButton->setMenu(menu);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setAutoRaise(true);
    // Out of the form's tab chain, as a menu bar is; F10 opens it from the keyboard.
    menuButton->setFocusPolicy(Qt::NoFocus);
    auto *showMenu = new QAction(tr("Menu"), window);
    showMenu->setObjectName(QStringLiteral("actionShowMenu"));
    showMenu->setShortcut(Qt::Key_F10);
    connect(showMenu, &QAction::triggered, menuButton, &QToolButton::showMenu);
    window->addAction(showMenu);

    connect(document, &DesignDocument::fileStateChanged, this, &WindowMenu::updateTitle);
    updateTitle();
}

// Runs once at construction and then whenever the document's file state changes. A design without
// a file shows the plain title and no modified mark, even if it has unsaved changes; maySave()
// still asks about those.
void WindowMenu::updateTitle()
{
    if (document->path().isEmpty()) {
        window->setWindowTitle(title);
        window->setWindowModified(false);
        return;
    }
    // Qt shows an asterisk in place of [*] while the window is marked modified and nothing
    // otherwise, so the title has to hold the placeholder before the mark is set.
    window->setWindowTitle(QFileInfo(document->path()).fileName() + QStringLiteral("[*] — ") +
                           title);
    window->setWindowModified(document->isModified());
}

// Tells whether the caller may go on and replace the design. True means that nothing was unsaved,
// that the save succeeded or that the changes are to be discarded; the document itself is not
// touched on discard.
bool WindowMenu::maySave()
{
    if (!document->isModified())
        return true;
    const QString name =
        document->path().isEmpty() ? tr("The design") : QFileInfo(document->path()).fileName();
    const QString text = tr("%1 has changes that are not saved. Save them?").arg(name);
    QMessageBox::StandardButton answer;
    if (prompt()) {
        answer = prompt()(window, text);
    } else {
        answer = QMessageBox::warning(
            window, title.trimmed(), text,
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    }
    // A save that fails, or whose file dialog is cancelled, returns false here, so the unsaved
    // design is not replaced.
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

void WindowMenu::newDesign()
{
    if (maySave())
        document->reset(Scenario::defaultInputs(), QString());
}

// The question about unsaved changes comes before the file dialog, so refusing it ends the command
// at once.
void WindowMenu::askOpen()
{
    if (!maySave())
        return;
    const QStringList filters{scenarioFilter()};
    const QString path =
        openAsker() ? openAsker()(window, tr("Open scenario"), filters)
                    : QFileDialog::getOpenFileName(window, tr("Open scenario"), lastFolder(),
                                                   filters.join(QStringLiteral(";;")));
    if (!path.isEmpty())
        open(path);
}

// Does not ask about unsaved changes itself: askOpen() and the recent files call maySave() first.
// If the file cannot be read, the document, the last folder and the recent list stay as they were.
bool WindowMenu::open(const QString &path)
{
    const ScenarioFile::ReadResult read = ScenarioFile::readFile(path);
    if (!read.inputs) {
        complain(tr("%1 could not be opened.").arg(QDir::toNativeSeparators(path)), read.error());
        return false;
    }
    // Absolute from here on, so that the document's path and the recent entry do not depend on the
    // working directory, and a file reached by different relative paths is listed once.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    document->reset(*read.inputs, absolute, read.lightLog);
    setLastFolder(absolute);
    addRecent(absolute);
    return true;
}

// Unlike askOpen(), it does not call maySave(): the log goes into the current design and does not
// replace it through reset().
void WindowMenu::askImport()
{
    const QStringList filters{logFilter()};
    const QString path =
        openAsker() ? openAsker()(window, tr("Import light log"), filters)
                    : QFileDialog::getOpenFileName(window, tr("Import light log"), lastFolder(),
                                                   filters.join(QStringLiteral(";;")));
    if (!path.isEmpty())
        importLightLog(path);
}

bool WindowMenu::importLightLog(const QString &path)
{
    // The column found by its name is read as the command line reads it, without naming it.
    QString column;
    const LightLog::Header header = LightLog::headerOfFile(path);
    if (header.needsChoice()) {
        // Offers the column already found, else the first numeric one, else none (-1). With
        // nothing found and numeric columns 1 and 2, column 1 is preselected.
        const int preselected = header.found >= 0
                                    ? header.found
                                    : (header.numeric.isEmpty() ? -1 : header.numeric.first());
        const std::optional<int> chosen = columnAsker()
                                              ? columnAsker()(window, path, header, preselected)
                                              : askColumn(window, path, header, preselected);
        // An asker set from outside can return any number, so the index is checked before it is
        // used. A cancelled choice ends the import without a message.
        if (!chosen || *chosen < 0 || *chosen >= header.columns.size())
            return false;
        // Choosing the found column leaves the name empty, so the file is read just as if no
        // question had been asked.
        if (*chosen != header.found)
            column = header.columns[*chosen];
    }
    const LightLogResult read = LightLog::readFile(path, column);
    if (!read.profile) {
        complain(tr("%1 could not be imported.").arg(QDir::toNativeSeparators(path)), read.error);
        return false;
    }
    setLastFolder(QFileInfo(path).absoluteFilePath());
    document->importLightLog(*read.profile);
    // Imported all the same: the warnings say where the profile rests on little.
    const QStringList warnings = LightLog::coverageWarnings(*read.profile);
    if (!warnings.isEmpty())
        complain(tr("%1 covers some months thinly.").arg(QDir::toNativeSeparators(path)),
                 warnings.join(QLatin1Char('\n')));
    return true;
}

// Returns whether the design is now on disk, which maySave() relies on. A design without a path
// goes to saveAs() for a name.
bool WindowMenu::save()
{
    if (document->path().isEmpty())
        return saveAs();
    return writeTo(document->path());
}

bool WindowMenu::saveAs()
{
    const QString suggested = document->path().isEmpty()
                                  ? QStringLiteral("design")
                                  : QFileInfo(document->path()).completeBaseName();
    QString path =
        ResultExport::askFileName(window, {tr("Save scenario"), suggested, {scenarioFilter()}});
    if (path.isEmpty())
        return false;
    // Only a name without any suffix gets one: "design" becomes "design.json", while "plan.v2"
    // already counts as having a suffix and is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    return writeTo(path);
}

// The common end of save() and saveAs(). An empty error string means success. The document is
// marked saved only after that, so a failed write leaves its unsaved changes counted as unsaved.
bool WindowMenu::writeTo(const QString &path)
{
    const QString error = ScenarioFile::writeFile(path, document->inputs());
    if (!error.isEmpty()) {
        complain(tr("%1 could not be saved.").arg(QDir::toNativeSeparators(path)), error);
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    document->markSaved(absolute);
    setLastFolder(absolute);
    addRecent(absolute);
    return true;
}

void WindowMenu::fillRecent()
{
    // Also deletes the actions of the previous filling, and their connections with them, since the
    // submenu owns them.
    recent->clear();
    const QStringList files = settings().value(QStringLiteral("recentFiles")).toStringList();
    for (const QString &path : files) {
        QAction *action = recent->addAction(QDir::toNativeSeparators(path));
        // The path is captured by value, as the action is triggered long after the loop has ended.
        // A file that can no longer be read is reported by open() and stays in the list.
        connect(action, &QAction::triggered, this, [this, path] {
            if (maySave())
                open(path);
        });
    }
    // A disabled entry, so that the submenu is not empty.
    if (files.isEmpty())
        recent->addAction(tr("No recent files"))->setEnabled(false);
}

void WindowMenu::addRecent(const QString &path)
{
    QSettings store = settings();
    QStringList files = store.value(QStringLiteral("recentFiles")).toStringList();
    // Removing before prepending moves a known file to the front and keeps it from being listed
    // twice: A, B, C becomes C, A, B when C is opened again.
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFiles)
        files.removeLast();
    store.setValue(QStringLiteral("recentFiles"), files);
}

QString WindowMenu::lastFolder() const
{
    return settings().value(QStringLiteral("lastFolder"), QDir::homePath()).toString();
}

// Takes the path of a file and stores the folder that holds it: for /a/b.json that is /a.
void WindowMenu::setLastFolder(const QString &path)
{
    settings().setValue(QStringLiteral("lastFolder"), QFileInfo(path).absolutePath());
}

void WindowMenu::rememberGeometry()
{
    settings().setValue(QStringLiteral("geometry"), window->saveGeometry());
}

// False when no geometry was stored, as on a first start, or when Qt does not accept the stored
// bytes.
bool WindowMenu::restoreGeometry()
{
    const QByteArray geometry = settings().value(QStringLiteral("geometry")).toByteArray();
    return !geometry.isEmpty() && window->restoreGeometry(geometry);
}

void WindowMenu::complain(const QString &text, const QString &why)
{
    // Window-modal and not waiting: the design stays as it was.
    auto *box =
        new QMessageBox(QMessageBox::Warning, title.trimmed(), text, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("fileProblem"));
    box->setInformativeText(why);
    // The window is the box's parent, so without this each closed box would stay in memory until
    // the window is destroyed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, so callers report their failure while the message is still on screen.
    box->open();
}
