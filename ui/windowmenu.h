#pragma once

// The window's desktop habits: the menu behind a button in the tab bar's corner (files,
// undo and redo, help), its shortcuts, the scenario files with their title and their
// prompt before unsaved changes are lost, light logs imported, and what QSettings keeps
// between sessions (the last folder, the recent files, the window's geometry; never the
// design). The dialogs come from replaceable functions, so that tests need none.

#include "light_log.h"

#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class DesignDocument;
class QAction;
class QMenu;
class QToolButton;
class QWidget;

class WindowMenu : public QObject
{
    Q_OBJECT

public:
    // Asks for a file to open: the caption, the filters ("Scenario (*.json)"). Empty: cancel.
    using OpenAsker =
        std::function<QString(QWidget *parent, const QString &caption, const QStringList &filters)>;
    // Asks what to do with unsaved changes: Save, Discard or Cancel.
    using Prompt = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &text)>;
    // Asks which of a light log's columns holds the light, the dialog at `preselected`: the
    // column's index in the header, or nothing to cancel the import.
    using ColumnAsker = std::function<std::optional<int>(
        QWidget *parent, const QString &path, const LightLog::Header &header, int preselected)>;
    // Empty functions restore the dialogs.
    static void setOpenAsker(OpenAsker asker);
    static void setPrompt(Prompt prompt);
    static void setColumnAsker(ColumnAsker asker);

    WindowMenu(QWidget *window, DesignDocument *document, QAction *saveReport);

    // The button that opens the menu, for the tab bar's corner.
    QToolButton *button() const { return menuButton; }

    // Opens a scenario file in place of the design; false, with a message over the window
    // that names the file and the member at fault, when it cannot be read (the design stays).
    bool open(const QString &path);
    // Imports a lux logger's CSV as the design's light. Where its header names no light
    // column or has several of numbers, the user picks the column first.
    bool importLightLog(const QString &path);
    // Saves to the design's file, or asks for one; false when cancelled or failed.
    bool save();
    bool saveAs();
    // Whether the design may go: saved, or the user chose to discard its changes.
    bool maySave();

    void rememberGeometry();
    // Whether a remembered geometry was restored.
    bool restoreGeometry();

signals:
    void helpRequested();
    void aboutRequested();

private:
    void newDesign();
    void askOpen();
    void askImport();
    void updateTitle();
    void fillRecent();
    void addRecent(const QString &path);
    bool writeTo(const QString &path);
    void complain(const QString &text, const QString &why);
    QString lastFolder() const;
    void setLastFolder(const QString &path);

    QWidget *window;
    DesignDocument *document;
    QString title; // the window's title without a file
    QToolButton *menuButton;
    QMenu *recent;
};
