#pragma once

// The few places where Qt 5 and Qt 6 differ for this program.

#include <QtCharts/qchartglobal.h>
#include <QtGlobal>

// Qt 5 keeps the chart classes in a namespace of their own; Qt 6 does not.
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
QT_CHARTS_USE_NAMESPACE
#endif

// The signature of QButtonGroup's per-id click signal: buttonClicked(int) was replaced by
// idClicked(int) in Qt 5.15 and is gone in Qt 6.
#if QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
#define PELLIX_GROUP_ID_CLICKED SIGNAL(idClicked(int))
#else
#define PELLIX_GROUP_ID_CLICKED SIGNAL(buttonClicked(int))
#endif
