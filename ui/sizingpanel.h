#pragma once

// The Sizing tab: for the design the form shows, the smallest cell area and the smallest
// battery capacity that run for ever (each with a button that puts it into the form), the
// energy-neutral and no-deficit areas, the margins of light and load by the month and by the
// hour, and the feasibility map around the design, whose
// cells put their area and capacity into the form when clicked. It shows the design's
// assessment; its contents are built when it is first shown, and it asks for the map
// (mapWanted()) when it is shown with an assessment that has none.

#include "assessment.h"

#include <QWidget>

class FeasibilityMapView;
class QGridLayout;
class QLabel;
class QLayout;
class QPushButton;

class SizingPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SizingPanel(QWidget *parent = nullptr);

    // The design the form shows; shown at once while the tab is visible.
    void setDesign(const DesignAssessment &assessment);

    // Null until the tab is first shown.
    FeasibilityMapView *mapView() const { return map; }

signals:
    void cellAreaChosen(double area);
    void capacityChosen(double capacity);
    void capacitanceChosen(double capacitance);
    // A cell of the map: both at once.
    void designChosen(double area, double capacity);
    void reportRequested();
    // The contents exist now; mapView() is set.
    void built();
    // Shown with an assessment without its map.
    void mapWanted();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void fitFigures();
    void arrangeFigures(bool twoRows);

    DesignAssessment design;
    bool stale = true;

    QLabel *designLabel = nullptr;
    QLabel *areaLabel = nullptr;
    QLabel *smallestArea = nullptr;
    QPushButton *useArea = nullptr;
    QLabel *capacityLabel = nullptr;
    QLabel *smallestCapacity = nullptr;
    QPushButton *useCapacity = nullptr;
    QLabel *neutralLabel = nullptr;
    QLabel *energyNeutralArea = nullptr;
    QLabel *noDeficitLabel = nullptr;
    QLabel *noDeficitArea = nullptr;
    // How far light may fall and the load rise, by the month and by the hour.
    QLabel *lightLabel = nullptr;
    QLabel *loadLabel = nullptr;
    QLabel *lightMargin = nullptr;
    QLabel *loadMargin = nullptr;
    QLabel *hourlyLightMargin = nullptr;
    QLabel *hourlyLoadMargin = nullptr;
    FeasibilityMapView *map = nullptr;
    // The boxes of figures, in one row or two (fitFigures()).
    QGridLayout *figureRow = nullptr;
    QLayout *figureColumn = nullptr;
    QWidget *viewport = nullptr;
    QWidget *smallestBox = nullptr;
    QWidget *balanceBox = nullptr;
    QWidget *marginsBox = nullptr;
    bool arranged = false;
    bool inTwoRows = false;
};
