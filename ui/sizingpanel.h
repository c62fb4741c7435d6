#pragma once

// The Sizing tab: for the design the form shows, the smallest cell area and the smallest
// battery capacity that run for ever (each with a button that puts it into the form), the
// energy-neutral and no-deficit areas, and the feasibility map around the design, whose
// cells put their area and capacity into the form when clicked. It is recomputed only
// while it is visible, and once when it is shown after the form changed.

#include "designfigures.h"

#include <QWidget>

class FeasibilityMapView;
class QLabel;
class QPushButton;

class SizingPanel : public QWidget
{
    Q_OBJECT

public:
    explicit SizingPanel(QWidget *parent = nullptr);

    // The design the form shows, with its verdict.
    void setDesign(const SimulationInputs &inputs, const Endurance::Verdict &verdict);

    FeasibilityMapView *mapView() const { return map; }

signals:
    void cellAreaChosen(double area);
    void capacityChosen(double capacity);
    void reportRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    SimulationInputs design;
    Endurance::Verdict verdict;
    SizingFigures figures;
    bool stale = true;

    QLabel *designLabel;
    QLabel *areaLabel;
    QLabel *smallestArea;
    QPushButton *useArea;
    QLabel *capacityLabel;
    QLabel *smallestCapacity;
    QPushButton *useCapacity;
    QLabel *energyNeutralArea;
    QLabel *noDeficitArea;
    FeasibilityMapView *map;
};
