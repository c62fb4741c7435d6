#pragma once

// The feasibility map on screen: cell areas across and battery capacities up, both on
// logarithmic axes, each cell of Endurance::feasibilityMap coloured by the best criterion
// its design meets, with a legend, labelled axes and the current design marked. A click on
// a cell (or Enter on the keyboard cursor, moved with the arrow keys) offers that cell's
// area and capacity through pointChosen(). The same drawing goes to the screen and to the
// exported images and report.

#include "endurance.h"

#include <QColor>
#include <QWidget>

class FeasibilityMapView : public QWidget
{
    Q_OBJECT

public:
    explicit FeasibilityMapView(QWidget *parent = nullptr);

    // The map to show and the design it was made around (marked where it lies).
    void setMap(Endurance::FeasibilityMap map, double designArea, double designCapacity);
    const Endurance::FeasibilityMap &map() const { return cells; }

    // The title drawn above the map, and the colour of each outcome: from the palette of
    // Okabe and Ito, told apart with every common colour-vision deficiency.
    static QString title();
    static QColor colourOf(Endurance::Outcome outcome);

    // Where the cells are drawn in this widget: column c of n spans the c-th n-th of its
    // width from the left, row r of m the r-th m-th of its height from the bottom.
    QRect plotRect() const;

    // The whole picture (title, legend, axes, cells, the design) drawn into `area`, in the
    // painter's coordinates, with this widget's font.
    void paintMap(QPainter &painter, const QRect &area) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void pointChosen(double cellArea, double capacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Cell
    {
        int column = -1;
        int row = -1;
        bool valid() const { return column >= 0 && row >= 0; }
    };
    QFont drawingFont(bool bold) const;
    Cell cellAt(const QPoint &position) const;
    Cell nearestToDesign() const;
    void choose(const Cell &cell);

    Endurance::FeasibilityMap cells;
    double designArea = 0;
    double designCapacity = 0;
    Cell cursor;
};
