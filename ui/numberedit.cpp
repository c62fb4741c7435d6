/*
 * Mends the decimal separator of a typed text in place before the base spin box parses it, in
 * validate() and fixup() alike, and sets a field up from a scenario input.
 */
#include "numberedit.h"

#include <QWheelEvent>

NumberEdit::NumberEdit(QWidget *parent) : QDoubleSpinBox(parent)
{
    // Tab and click give the focus, the wheel does not.
    setFocusPolicy(Qt::StrongFocus);
}

void NumberEdit::mendSeparators(QString &text) const
{
    const QString point = locale().decimalPoint();
    if (point.size() != 1)
        return;
    const QChar other = point.at(0) == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // In a locale whose point is "." the text "85,3" becomes "85.3"; a locale with some other
    // decimal sign keeps its text untouched.
    if (point.at(0) == QLatin1Char(',') || point.at(0) == QLatin1Char('.'))
        text.replace(other, point.at(0));
}

QValidator::State NumberEdit::validate(QString &text, int &position) const
{
    mendSeparators(text);
    // Checked after mending, so a group separator of "," or "." may already have become the
    // decimal point; others, such as a space, are caught here.
    const QString group = locale().groupSeparator();
    if (!group.isEmpty() && text.contains(group))
        return QValidator::Intermediate;
    return QDoubleSpinBox::validate(text, position);
}

void NumberEdit::fixup(QString &text) const
{
    mendSeparators(text);
    QDoubleSpinBox::fixup(text);
}

void NumberEdit::describe(const Scenario::NumberInput &input, bool named)
{
    if (named)
        setObjectName(QLatin1String(input.name));
    setRange(input.range.minimum, input.range.maximum);
    setDecimals(input.range.decimals);
    setSingleStep(input.range.step);
    // After the range and decimals, because setValue() clamps and rounds to them.
    setValue(input.range.defaultValue);
    setToolTip(toolTipFor(input));
}

QString NumberEdit::toolTipFor(const Scenario::NumberInput &input)
{
    QString meaning = QString::fromUtf8(input.description);
    if (meaning.endsWith(QLatin1Char(',')))
        meaning.chop(1);
    return tr("%1, %2: %3.")
        .arg(meaning, QString::fromUtf8(input.unit), Scenario::allowedText(input));
}

void NumberEdit::wheelEvent(QWheelEvent *event)
{
    // An ignored event goes on to the parent, which can scroll.
    if (hasFocus())
        QDoubleSpinBox::wheelEvent(event);
    else
        event->ignore();
}
