/*
 * Turns command-line text into typed values without letting the user's locale decide what a point
 * or a comma means. The number, load and size parsers match the whole text against a pattern first
 * and convert afterwards, while dates go through Scenario's own reading and range check. Every
 * parser writes its output argument only once the text has passed all checks, so on false the
 * caller's value is unchanged. The remaining functions only produce text.
 */
#include "values.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace SimValues {

bool parseNumber(const QString &text, const Scenario::NumberInput &input, double &value)
{
    // The end is \z because $ would also match before a final newline. Group 3 holds the decimals
    // after leading digits, group 4 those of a number that starts with the point.
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(\\d+(\\.(\\d*))?|\\.(\\d+))\\z"));
    const QRegularExpressionMatch match = decimal.match(text);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const double read = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(read))
        return false;
    // At most one of the two groups holds text. Trailing zeros do not count as decimals: with two
    // allowed, "1.500" leaves "5" and passes, "1.505" leaves "505" and is refused.
    QString decimals = match.captured(3) + match.captured(4);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (decimals.size() > input.range.decimals || read < input.range.minimum ||
        read > input.range.maximum)
        return false;
    value = read + 0.0; // "-0" is 0
    return true;
}

bool parseDate(const QString &text, const Scenario::DateInput &input, QDate &date)
{
    const QDate read = Scenario::dateFromText(text);
    if (!Scenario::accepts(input, read))
        return false;
    date = read;
    return true;
}

bool parseLoad(const QString &text, std::vector<LoadState> &states)
{
    static const QRegularExpression state(
        QStringLiteral("^([0-9]+(?:[.][0-9]*)?|[.][0-9]+):([0-9]+(?:[.][0-9]*)?|[.][0-9]+)\\z"));
    // Gathered aside so that a bad later part leaves the caller's states alone. An empty part, as
    // after a trailing comma, does not match and refuses the whole text.
    std::vector<LoadState> read;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = state.match(part);
        if (!match.hasMatch())
            return false;
        // Digits beyond a double's range read as no number, never as 0 or an infinity.
        bool currentRead = false;
        bool secondsRead = false;
        LoadState s;
        s.current = QLocale::c().toDouble(match.captured(1), &currentRead);
        s.seconds = QLocale::c().toDouble(match.captured(2), &secondsRead);
        if (!currentRead || !secondsRead)
            return false;
        read.push_back(s);
    }
    states = read;
    return true;
}

bool parseSize(const QString &text, QSize &size, int minimum, int maximum)
{
    // Nine digits at most keep toInt() within an int. Text that does not match counts as side 0,
    // so the minimum must be above 0 for it to be refused.
    static const QRegularExpression wxh(QStringLiteral("^(\\d{1,9})x(\\d{1,9})\\z"));
    const QRegularExpressionMatch match = wxh.match(text);
    const int w = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int h = match.hasMatch() ? match.captured(2).toInt() : 0;
    auto inRange = [&](int side) { return side >= minimum && side <= maximum; };
    if (!inRange(w) || !inRange(h))
        return false;
    size = QSize(w, h);
    return true;
}

QString printable(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n'))
            shown += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            shown += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            shown += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
                 c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString plain(double value, int decimals)
{
    return Scenario::plainNumber(value, decimals);
}

QString decimalsText(int decimals)
{
    return Scenario::decimalsText(decimals);
}

} // namespace SimValues
