#pragma once

// A number field that takes what the user means. It never reads a group separator: where
// the locale writes decimals with a comma, a typed point is that comma, and elsewhere a
// typed comma is the point, so that "85,3" is 85.3 on every desktop and never 853. A text
// that still holds a separator the locale groups digits with stays marked and uncomputed.
// A wheel over the field turns it only once it has the focus, so that scrolling the page
// over it changes nothing.

#include "scenario.h"

#include <QDoubleSpinBox>

class NumberEdit : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit NumberEdit(QWidget *parent = nullptr);

    QValidator::State validate(QString &text, int &position) const override;
    void fixup(QString &text) const override;

    // Range, decimals, step and tool tip of the vocabulary's input; the object name is its
    // JSON member name when `named`.
    void describe(const Scenario::NumberInput &input, bool named);

    // "Battery voltage, V: give a number from 0 to 99.99 with at most two decimals."
    static QString toolTipFor(const Scenario::NumberInput &input);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void mendSeparators(QString &text) const;
};
