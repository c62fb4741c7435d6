#pragma once

// The main window. Its form holds the eight inputs; every change of one of them runs
// update(), which reads the form into a SimulationInputs record, lets
// EnergyBalance::compute turn it into a SimulationResult and hands both to the result
// charts. The window opens with the results of the form's defaults already drawn.

#include "resultcharts.h"

#include <QWidget>

#include <memory>

class DesignAnswers;

namespace Ui {
class Widget;
}

class Widget : public QWidget
{
    Q_OBJECT

public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Read-only access to the charts, for tests and benchmarks that check what is drawn.
    const ResultCharts &resultCharts() const { return charts; }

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

private slots:
    // Recomputes everything from the current state of the form. The name hides
    // QWidget::update(); this window never asks for a repaint by that name.
    void update();
    // Runs the about dialog application-modally; it is destroyed when it closes.
    void infoDialogBox();
    // Opens the bundled application note with the desktop's viewer, or says why not.
    void appNoteDoc();

private:
    // A window-modal message over parent that says what could not be opened and why.
    void tellNotOpened(QWidget *parent, const QString &title, const QString &text,
                       const QString &problem);

    std::unique_ptr<Ui::Widget> ui;
    ResultCharts charts;
    // The verdict line, the Sizing tab and the export; owned by the window.
    DesignAnswers *answers = nullptr;
};
