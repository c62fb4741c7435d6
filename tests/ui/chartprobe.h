#pragma once

// What the tests read from a running window: the inputs as the form shows them, and the
// values and ranges that the charts draw.

#include "widget.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QValueAxis>
#include <QtTest>

#include <functional>

namespace ChartProbe {

template <typename T> T *child(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

inline QDoubleSpinBox *spinBox(const QWidget &window, const char *name)
{
    return child<QDoubleSpinBox>(window, name);
}

// The number a field shows, read from its text as the user reads it.
inline double shownNumber(const QWidget &window, const char *name)
{
    const QDoubleSpinBox *field = spinBox(window, name);
    bool ok = false;
    const double value = field->locale().toDouble(field->cleanText(), &ok);
    if (!ok)
        qFatal("%s shows \"%s\", not a number", name, qPrintable(field->text()));
    return value;
}

// The inputs read back from the form as it shows them, independently of Widget::update().
inline SimulationInputs formInputs(const QWidget &window)
{
    SimulationInputs inputs;
    inputs.technologyId = child<QButtonGroup>(window, "btGroupTechno")->checkedId();
    inputs.profileId = child<QButtonGroup>(window, "btGrroupIlluminationProfile")->checkedId();
    inputs.consumption = shownNumber(window, "Idd");
    inputs.cellArea = shownNumber(window, "CellSize");
    inputs.initialCharge = shownNumber(window, "ChargeInit");
    inputs.batteryVoltage = shownNumber(window, "BattVoltage");
    inputs.batteryCapacity = shownNumber(window, "BattCapacity");
    inputs.startDate = child<QDateEdit>(window, "StartDate")->date();
    return inputs;
}

inline QValueAxis *verticalAxis(QAbstractSeries *series)
{
    const auto axes = series->attachedAxes();
    for (QAbstractAxis *axis : axes)
        if (axis->orientation() == Qt::Vertical)
            return qobject_cast<QValueAxis *>(axis);
    return nullptr;
}

inline QDateTimeAxis *timeAxis(const ResultCharts &charts)
{
    const auto axes = charts.trajectorySeries->attachedAxes();
    for (QAbstractAxis *axis : axes)
        if (axis->orientation() == Qt::Horizontal)
            return qobject_cast<QDateTimeAxis *>(axis);
    return nullptr;
}

// Compares every drawn value with the result; fails the calling test on the first mismatch.
inline void compareWithResult(const ResultCharts &charts, const SimulationResult &expected)
{
    QCOMPARE(charts.harvestSet->count(), 12);
    QCOMPARE(charts.netSet->count(), 12);
    QCOMPARE(charts.trajectorySeries->count(), 36);
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(charts.harvestSet->at(i), expected.monthlyHarvest[std::size_t(i)]);
        QCOMPARE(charts.netSet->at(i), expected.monthlyNet[std::size_t(i)]);
    }
    for (int i = 0; i < 36; ++i)
        QCOMPARE(charts.trajectorySeries->at(i).y(), expected.chargeTrajectory[std::size_t(i)]);
}

} // namespace ChartProbe
