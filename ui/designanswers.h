#pragma once

// What the main window adds to the charts to answer the sizing question: the verdict line
// below the charts, the Sizing tab beside the first one, and the export of every chart and
// of the feasibility map (context menus "Save image…" and "Copy data", and "Save report…",
// also Ctrl+P). The window hands the assessment of every design to refresh(), with the map
// while wantsMap(); a value the user picks on the Sizing tab comes back through
// cellAreaChosen() and capacityChosen(), a cell of the map through designChosen().

#include "assessment.h"
#include "resultcharts.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QTabWidget;
class HourlyTab;
class SizingPanel;

class DesignAnswers : public QObject
{
    Q_OBJECT

public:
    // The parts of the window's form that the answers go into or read.
    struct Form
    {
        QWidget *window;
        QTabWidget *tabs;        // gets the Sizing tab, after the first
        QVBoxLayout *chartGroup; // gets the verdict line, below the charts
        QLabel *badge = nullptr; // the verdict in short, coloured by its outcome
    };

    // `window` owns the object; the charts must live as long as it.
    DesignAnswers(const Form &form, const ResultCharts &charts);

    void refresh(const DesignAssessment &assessment);
    // Whether the assessment should hold the feasibility map: the Sizing tab is shown.
    bool wantsMap() const;
    // Whether it should hold the hour-by-hour answers: the Hour-by-hour tab is shown.
    bool wantsHourly() const;

    // The Hour-by-hour tab, for the window to place among its tabs.
    HourlyTab *hourlyTab() const { return hourly; }

    // "Save report…", for the window's menu.
    QAction *reportAction() const { return report; }

signals:
    void cellAreaChosen(double area);
    void capacityChosen(double capacity);
    void capacitanceChosen(double capacitance);
    void designChosen(double area, double capacity);
    // The Sizing tab was shown while the last assessment has no map.
    void mapWanted();
    // The Hour-by-hour tab was shown while the last assessment has no hour-by-hour answers.
    void hourlyWanted();

private:
    void addExport(QWidget *view, const QString &fileName, const QString &title,
                   std::function<void(QPainter &, const QSize &)> draw,
                   std::function<QString()> csv);
    void saveReport();
    void complain(const QString &what, const QString &why);

    Form form;
    DesignAssessment shown;
    QLabel *verdict;
    SizingPanel *sizing;
    HourlyTab *hourly;
    QAction *report; // "Save report…", in every context menu and on Ctrl+P
    std::vector<QPointer<QWidget>> chartWindows; // drawn again with every design
};
