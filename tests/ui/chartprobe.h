#pragma once

// What the tests read from a running window: the inputs as the form shows them, and the
// values and ranges that the charts draw.

#include "formdriver.h"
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
    for (const FormDriver::NumberField &field : FormDriver::kNumberFields)
        inputs.*field.input = shownNumber(window, field.name);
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

// The first value the charts draw other than the result, by series and index; an empty
// string when all 12 + 12 + 36 are the same. The window hands the model's numbers to the
// charts untouched, so they compare with ==: no tolerance, which would pass the drift of a
// field's binary steps, and a NaN never matches. -0.0 matches 0.0: a field that reads "-0"
// holds -0.0 and shows 0.00, and no output tells the two apart.
inline QString firstDifference(const ResultCharts &charts, const SimulationResult &expected)
{
    if (charts.harvestSet->count() != 12 || charts.netSet->count() != 12 ||
        charts.trajectorySeries->count() != 36)
        return QStringLiteral("the charts hold %1 harvest bars, %2 net bars and %3 points, "
                              "not 12, 12 and 36")
            .arg(charts.harvestSet->count())
            .arg(charts.netSet->count())
            .arg(charts.trajectorySeries->count());
    // 17 significant digits tell every two doubles apart.
    const auto differs = [](const char *series, int index, double drawn, double computed) {
        return QStringLiteral("%1[%2]: the chart draws %3, the model gives %4")
            .arg(QLatin1String(series))
            .arg(index)
            .arg(drawn, 0, 'g', 17)
            .arg(computed, 0, 'g', 17);
    };
    for (int i = 0; i < 12; ++i) {
        const double harvest = expected.monthlyHarvest[std::size_t(i)];
        if (charts.harvestSet->at(i) != harvest)
            return differs("monthlyHarvest", i, charts.harvestSet->at(i), harvest);
        const double net = expected.monthlyNet[std::size_t(i)];
        if (charts.netSet->at(i) != net)
            return differs("monthlyNet", i, charts.netSet->at(i), net);
    }
    for (int i = 0; i < 36; ++i) {
        const double charge = expected.chargeTrajectory[std::size_t(i)];
        const double drawn = charts.trajectorySeries->at(i).y();
        if (drawn != charge)
            return differs("chargeTrajectory", i, drawn, charge);
    }
    return QString();
}

// Fails the calling test on the first value drawn other than the result.
inline void compareWithResult(const ResultCharts &charts, const SimulationResult &expected)
{
    const QString difference = firstDifference(charts, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

} // namespace ChartProbe
