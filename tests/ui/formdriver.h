#pragma once

// The main window's inputs by name, and how the tests put text into them as a user does.

#include "energy_balance.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

#include <iterator>

namespace FormDriver {

// A numeric field of the form and the input it stands for.
struct NumberField
{
    const char *name;
    double SimulationInputs::*input;
};

// The soak test picks from these by index: a new field goes at the end, or every seed
// replays differently.
inline constexpr NumberField kNumberFields[] = {
    {"Idd", &SimulationInputs::consumption},
    {"BattVoltage", &SimulationInputs::batteryVoltage},
    {"BattCapacity", &SimulationInputs::batteryCapacity},
    {"ChargeInit", &SimulationInputs::initialCharge},
    {"CellSize", &SimulationInputs::cellArea},
};
inline constexpr int kNumberFieldCount = int(std::size(kNumberFields));

// The checkable buttons: the four illumination profiles, then the three technologies.
inline constexpr const char *kSelectionButtons[] = {"pushButton",   "pushButton_2", "pushButton_3",
                                                    "pushButton_4", "pushButton_5", "pushButton_6",
                                                    "pushButton_7"};
inline constexpr int kSelectionButtonCount = int(std::size(kSelectionButtons));

// Selects the field's text and types over it, then confirms with Enter. QTest spells out
// ASCII keys only; any other character comes as the text of an unknown key, as a keyboard
// layout or an input method sends it.
inline void typeInto(QAbstractSpinBox *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(field, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QTest::keyClick(field, Qt::Key_Enter);
}

// Selects the field's text and pastes over it from the clipboard, then confirms with Enter.
inline void pasteInto(QAbstractSpinBox *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Enter);
}

} // namespace FormDriver
