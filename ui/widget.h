#pragma once

// The main window. Its document holds the design: the eight inputs of the form and the
// device's own, which the Device tab edits. Every change of an input is one step in the
// document, which runs update(): it lets EnergyBalance::compute turn the document's
// SimulationInputs into a SimulationResult and hands both to the result charts and the
// answers. The window opens with the results of the defaults already drawn.

#include "resultcharts.h"

#include <QWidget>

class QLabel;
class QTabWidget;

#include <memory>
#include <optional>

class DesignAnswers;
class DesignDocument;
class DeviceTab;
class WindowMenu;

namespace Ui {
class Widget;
}

// Lays out the current page of tabs, inside window, at the size the tab widget will give it
// once window shows. A hidden tab widget places its page only once the page is shown, so a
// scroll area on it would size its contents, and so any charts there, first at the size they
// had before and again at the window's; placed beforehand, they are laid out once.
void placeCurrentPage(QWidget *window, QTabWidget *tabs);

class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Read-only access to the charts, for tests and benchmarks that check what is drawn;
    // they hold the current design's result even while another tab hides them.
    const ResultCharts &resultCharts() const
    {
        drawHiddenCharts();
        return charts;
    }

    // Makes the window open at the form's size, or larger where the desktop's fonts make the
    // content need more room, but never larger than the available area of the screen it
    // opens on, the window manager's frame included; from then on the charts keep the room
    // their labels need, and a window too small for it scrolls. Call it before the first
    // show().
    void fitToScreen();
    // That size for an available area of the given size: the size at which the row of inputs
    // shows whole and no chart shortens a label, or the window's size (before the first
    // show(), the form's) where that is larger; bounded by the area, with room for a scroll
    // bar where the other direction does not fit.
    QSize fittingSize(const QSize &available) { return fittingSize(available, size()); }
    QSize fittingSize(const QSize &available, const QSize &atLeast);

    // Puts both values into the form as one change: one recomputation, for the design
    // chosen (a cell of the feasibility map).
    void setCellAreaAndCapacity(double area, double capacity);

    // The design, its file and its undo history.
    DesignDocument &document() const { return *design; }
    // Opens the first argument that ends in ".json" as the design; the others are ignored.
    void openArguments(const QStringList &arguments);
    // Opens a scenario file, or imports a light log (".csv"), as a drop does.
    bool openFile(const QString &path);
    // Restores the geometry the window had when it was last closed (QSettings keeps it),
    // corrected to lie inside the available area of a screen and to be no smaller than the
    // size fitToScreen() gave, where the screen has room. Call it after fitToScreen().
    void restoreRememberedGeometry();
    // Whether restoreRememberedGeometry() found a geometry to restore.
    bool restoredGeometry() const { return geometryRestored; }
    // Lays the shown page out at the window's size before the window shows, so that its
    // charts are laid out once, at the size they are seen at.
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    // Recomputes everything from the current state of the form. The name hides
    // QWidget::update(); this window never asks for a repaint by that name.
    void update();
    // Runs the about dialog application-modally; it is destroyed when it closes.
    void infoDialogBox();
    // Opens the bundled application note with the desktop's viewer, or says why not.
    void appNoteDoc();

private:
    bool geometryRestored = false;
    // A field of the form or one of its buttons changed: one step in the document.
    void formEdited(QObject *field, int key);
    void profileChosen(int id);
    void technologyChosen(int id);
    // Shows the document's inputs in the form, without an edit of its own, and recomputes.
    void showDocument();
    void buildDeviceTab();
    // A window-modal message over parent that says what could not be opened and why.
    void tellNotOpened(QWidget *parent, const QString &title, const QString &text,
                       const QString &problem);

    // Brings the first tab's charts up to the last result, which update() keeps back while
    // another tab is shown: the tab being shown again or anything that reads the charts
    // calls it first.
    void drawHiddenCharts() const;

    std::unique_ptr<Ui::Widget> ui;
    // The first tab's charts, and the result they show next, for the document's design, if
    // another tab hides them (mutable: bringing them up to date changes nothing a reader can
    // tell from outside).
    mutable ResultCharts charts;
    mutable std::optional<SimulationResult> hiddenResult;
    // The verdict line, the Sizing tab and the export; owned by the window.
    DesignAnswers *answers = nullptr;
    DesignDocument *design = nullptr;
    WindowMenu *menu = nullptr;
    QWidget *devicePage = nullptr; // its DeviceTab is built when first shown
    DeviceTab *device = nullptr;
    QLabel *chargeNote = nullptr; // an initial charge above the capacity
    bool showing = false;         // the form shows the document, no edit
};
