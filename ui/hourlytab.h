#pragma once

// The Hour-by-hour tab: the design followed through its days and nights (Hourly). It shows
// whether the design runs for ever hour by hour and its ride-through, the answers for the 36
// months and for the repeating period, the charge over one week with the light behind it (the
// week of the lowest charge first, any week of the run by the slider), the lowest and highest
// charge of every day and the time at each state of charge; where the inputs cannot be
// followed hour by hour, why. Its contents are built when it is first shown, and it asks for
// the answers (answersWanted()) when shown with an assessment that has none.

#include "assessment.h"
#include "hourlycharts.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTableWidget;

class HourlyTab : public QWidget
{
    Q_OBJECT

public:
    explicit HourlyTab(QWidget *parent = nullptr);

    // The design the form shows; shown at once while the tab is visible.
    void setDesign(const DesignAssessment &assessment);
    // Whether the assessment should hold the hour-by-hour answers: the tab is shown.
    bool wantsAnswers() const { return isVisible(); }

    // Null until the tab is first shown.
    const HourlyCharts *charts() const { return built ? &chartSet : nullptr; }
    // The week the chart shows, from day 0.
    int week() const { return shownWeek; }

signals:
    // The contents exist now; charts() is set.
    void contentsBuilt();
    // Shown with an assessment without the hour-by-hour answers.
    void answersWanted();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void showWeek(int week);
    // The histogram beside the table where the tab is wide enough for both, else below it.
    void placeHistogram();

    DesignAssessment design;
    bool stale = true;
    bool built = false;
    // The slider stays on the worst week until the user moves it.
    bool followWorst = true;
    int shownWeek = 0;

    HourlyCharts chartSet;
    QLabel *verdict = nullptr;
    QLabel *refusal = nullptr;
    QWidget *answers = nullptr; // everything but the refusal
    QTableWidget *table = nullptr;
    int widestColumns[2] = {0, 0};  // the table's columns never get narrower
    QBoxLayout *tableRow = nullptr; // the table and the histogram
    QScrollArea *scroll = nullptr;
    QSlider *slider = nullptr;
    QLabel *weekLabel = nullptr;
    QPushButton *worst = nullptr;
};
