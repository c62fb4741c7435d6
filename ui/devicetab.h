#pragma once

// The Device tab: what an engineer knows of the own device beyond the first tab's eight
// inputs. The storage's losses and kind (a supercapacitor's inputs), the load's states, a
// cell of the device's own and the light it gets (a built-in profile, a typed table of hours,
// an imported light log or a weekly schedule). Every field edits the window's document, one
// undoable step per change, and shows what the document holds after an undo or an opened file. The
// storage fields are built from the vocabulary, so an input added there appears here with its
// label, unit and range.

#include "light_log.h"
#include "scenario.h"

#include <QWidget>

#include <optional>

class DesignDocument;
class NumberEdit;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class DeviceTab : public QWidget
{
    Q_OBJECT

public:
    DeviceTab(DesignDocument *document, QWidget *parent = nullptr);
    ~DeviceTab() override;

    // "one week, 2015-02-05 to 02-12, repeated for every month".
    static QString spanText(const LightLogProfile &log);
    // The span and, one line each, the warnings on the log's coverage.
    static QString logNote(const LightLogProfile &log);

signals:
    // The user asked to import a light log; the window owns the file dialog.
    void importRequested();

private:
    void show(const SimulationInputs &inputs);
    void edit(const SimulationInputs &next, const QString &what);
    void editLoad();
    void editCell(int key);
    void editLight();
    void moveLoadState(int by);
    void editSchedule();
    void useSchedule(const std::vector<ScheduleRule> &rules, const QString &what);
    void moveScheduleRule(int by);
    void showSchedule(const SimulationInputs &inputs);
    void showScheduleProblem(const QString &text);
    void showStorageProblem(const QString &text);
    void showLoadAverage(const SimulationInputs &inputs);

    DesignDocument *document;
    bool showing = false; // filling the fields from the document, no edit

    std::vector<NumberEdit *> storage; // the fields of storageInputs, in their order
    std::vector<const Scenario::NumberInput *> storageInputs;
    QComboBox *storageKind;
    QGroupBox *capacitor;               // its fields, shown for a supercapacitor
    std::vector<QWidget *> batteryOnly; // the battery's own rows, hidden for a supercapacitor
    QTableWidget *load;
    QLabel *loadAverage;
    QGroupBox *cell;
    QLineEdit *cellName;
    std::vector<NumberEdit *> yields;
    QButtonGroup *lightKind;
    QComboBox *builtIn;
    QLineEdit *profileName;
    QTableWidget *hours;
    QLabel *lightNote;
    QStackedWidget *lightPages; // the table of hours, or the schedule's rules
    QTableWidget *rules;
    QLabel *scheduleNote; // why the rules typed are no schedule
    QLabel *storageNote;  // why a charge level typed is not taken
    QPushButton *removeRule;
    std::vector<ScheduleRule> lastRules; // to come back to after another light was chosen
};
