/*
 * Builds the note as one growing HTML string and numbers its parts as they are appended. Each
 * numbered part draws on a running counter and files its number under a prefixed key; a reference
 * looks in this pass's numbers first, then in those handed over from the previous pass. Parts must
 * therefore be written in reading order, and a writer constructed with an earlier writer's
 * numbering() can resolve references that point forward. Text goes in as HTML without escaping, so
 * callers pass ready markup, for which the Typeset helpers format symbols and values.
 */
#include "writer.h"

#include <QLocale>

#include <cmath>

namespace {

// Qt's rich text understands only a subset of CSS. The classes caption, formula, note and data are
// written by the methods below, so renaming one here means renaming it there.
const char *const kStyle = R"(
body { font-family: 'DejaVu Serif'; font-size: 10pt; color: #1b1b1b; }
h1 { font-family: 'DejaVu Sans'; font-size: 15pt; font-weight: bold; color: #16324f;
     margin-top: 18px; margin-bottom: 8px; }
h2 { font-family: 'DejaVu Sans'; font-size: 12pt; font-weight: bold; color: #16324f;
     margin-top: 14px; margin-bottom: 6px; }
p { margin-top: 0px; margin-bottom: 7px; line-height: 125%; }
p.caption { font-family: 'DejaVu Sans'; font-size: 8.5pt; font-weight: bold; color: #16324f;
            margin-top: 8px; margin-bottom: 3px; }
p.formula { font-family: 'DejaVu Serif'; font-size: 10.5pt; margin-top: 3px;
            margin-bottom: 9px; }
p.note { font-size: 9pt; color: #3a4a5a; }
table.data { font-family: 'DejaVu Sans'; font-size: 8.5pt; border-color: #9aa7b4;
             border-style: solid; border-collapse: collapse; margin-bottom: 8px; }
th { background-color: #e3e9ef; color: #16324f; font-weight: bold; }
td.title { font-family: 'DejaVu Sans'; }
)";

// Qt's HTML import copies this property into the block's userState(), which is how the mark gets
// from the HTML string into the laid-out document.
QString keepWithNext()
{
    return QStringLiteral("-qt-user-state: %1;").arg(NoteWriter::kKeepWithNext);
}

} // namespace

NoteWriter::NoteWriter(Numbering previousPass) : previous(std::move(previousPass)) {}

// Files the number under its key and hands it back for printing. With an empty key the part is
// still numbered but cannot be cited; a key used twice keeps the later number.
QString NoteWriter::take(const QString &key, const QString &number)
{
    if (!key.isEmpty())
        current.numbers.insert(key, number);
    return number;
}

// This pass goes first because its numbers are current, while the previous pass may have counted
// differently. A key found in neither prints "?" and is recorded once for each failed lookup. In a
// first pass that includes every forward reference, so unknownReferences() tells something only
// after a pass that was given a numbering.
QString NoteWriter::numberOf(const QString &key)
{
    const auto here = current.numbers.constFind(key);
    if (here != current.numbers.constEnd())
        return *here;
    const auto earlier = previous.numbers.constFind(key);
    if (earlier != previous.numbers.constEnd())
        return *earlier;
    unknown << key;
    return QStringLiteral("?");
}

void NoteWriter::chapter(const QString &key, const QString &title)
{
    ++chapterCount;
    // Sections restart in each chapter: the second section of chapter 3 is "3.2".
    sectionCount = 0;
    const QString number = take(key.isEmpty() ? QString() : QStringLiteral("chapter:") + key,
                                QString::number(chapterCount));
    current.chapters.append({number, title});
    out += QStringLiteral("<h1 style=\"%1\">%2&nbsp;&nbsp;%3</h1>\n")
               .arg(keepWithNext(), number, title);
}

void NoteWriter::section(const QString &key, const QString &title)
{
    ++sectionCount;
    // Sections share the "chapter:" prefix, so chapterNumber() finds them too, and a section must
    // not reuse a chapter's key. They are not added to current.chapters, which keeps them out of
    // the contents.
    const QString number = take(key.isEmpty() ? QString() : QStringLiteral("chapter:") + key,
                                QStringLiteral("%1.%2").arg(chapterCount).arg(sectionCount));
    out += QStringLiteral("<h2 style=\"%1\">%2&nbsp;&nbsp;%3</h2>\n")
               .arg(keepWithNext(), number, title);
}

void NoteWriter::para(const QString &html)
{
    out += QStringLiteral("<p>%1</p>\n").arg(html);
}

void NoteWriter::remark(const QString &html)
{
    out += QStringLiteral("<p class=\"note\">%1</p>\n").arg(html);
}

void NoteWriter::list(const QStringList &items, bool numbered)
{
    const QString tag = numbered ? QStringLiteral("ol") : QStringLiteral("ul");
    out += QLatin1Char('<') + tag + QLatin1Char('>');
    for (const QString &item : items)
        out += QStringLiteral("<li>%1</li>").arg(item);
    out += QStringLiteral("</%1>\n").arg(tag);
}

// The kind serves twice: as printed, and in lower case as the key's prefix, which must match the
// one in tableNumber() or figureNumber(). "Table" with key "yields" is filed as "table:yields".
// The counter advances even without a key.
QString NoteWriter::caption(const QString &key, const QString &kind, int &counter,
                            const QString &text)
{
    const QString number = take(key.isEmpty() ? QString() : kind.toLower() + QLatin1Char(':') + key,
                                QString::number(++counter));
    return QStringLiteral("%1 %2. %3").arg(kind, number, text);
}

void NoteWriter::table(const QString &key, const QString &captionText, const QStringList &header,
                       const QVector<QStringList> &rows, bool numeric)
{
    out += QStringLiteral("<p class=\"caption\" style=\"%1\">%2</p>\n")
               .arg(keepWithNext(), caption(key, QStringLiteral("Table"), tableCount, captionText));
    out += QStringLiteral("<table class=\"data\" width=\"100%\" cellspacing=\"0\" "
                          "cellpadding=\"4\" border=\"1\"><thead><tr>");
    for (const QString &cell : header)
        out += QStringLiteral("<th>%1</th>").arg(cell);
    out += QStringLiteral("</tr></thead><tbody>\n");
    for (const QStringList &row : rows) {
        out += QStringLiteral("<tr>");
        for (int i = 0; i < row.size(); ++i) {
            // The first column holds the row labels and stays left-aligned even in a numeric
            // table.
            const bool right = numeric && i > 0;
            out += QStringLiteral("<td%1>%2</td>")
                       .arg(right ? QStringLiteral(" align=\"right\"") : QString(), row[i]);
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody></table>\n");
}

void NoteWriter::formula(const QString &math, const QString &unit)
{
    out +=
        QStringLiteral("<p class=\"formula\" align=\"center\">%1%2</p>\n")
            .arg(math, unit.isEmpty() ? QString()
                                      : QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;[%1]").arg(unit));
}

void NoteWriter::figure(const Picture &picture)
{
    // At the line height of text the picture's line would be a quarter taller than it.
    out += QStringLiteral("<p align=\"center\" style=\"margin-top: 10px; line-height: 100%; "
                          "%1\"><img src=\"%2\" "
                          "width=\"%3\"></p>\n<p class=\"caption\" align=\"center\">%4</p>\n")
               .arg(keepWithNext(), picture.resource)
               .arg(picture.width)
               .arg(caption(picture.key, QStringLiteral("Figure"), figureCount, picture.title));
}

void NoteWriter::figures(const Picture &left, const Picture &right)
{
    // The captions are taken in two statements so that the left picture gets the lower number; the
    // order in which arguments of one call are evaluated is not fixed.
    const QString leftCaption =
        caption(left.key, QStringLiteral("Figure"), figureCount, left.title);
    const QString rightCaption =
        caption(right.key, QStringLiteral("Figure"), figureCount, right.title);
    out += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\" "
                          "style=\"margin-top: 6px;\"><tr><td align=\"center\"><img src=\"%1\" "
                          "width=\"%2\"></td><td align=\"center\"><img src=\"%3\" width=\"%4\">"
                          "</td></tr><tr><td><p class=\"caption\" align=\"center\">%5</p></td>"
                          "<td><p class=\"caption\" align=\"center\">%6</p></td></tr></table>\n")
               .arg(left.resource)
               .arg(left.width)
               .arg(right.resource)
               .arg(right.width)
               .arg(leftCaption, rightCaption);
}

QString NoteWriter::chapterNumber(const QString &key)
{
    return numberOf(QStringLiteral("chapter:") + key);
}

QString NoteWriter::tableNumber(const QString &key)
{
    return numberOf(QStringLiteral("table:") + key);
}

QString NoteWriter::figureNumber(const QString &key)
{
    return numberOf(QStringLiteral("figure:") + key);
}

// Reads the previous pass, so it can be called before this pass has written a chapter. Without an
// earlier numbering the list is empty.
QStringList NoteWriter::contents() const
{
    QStringList lines;
    for (const auto &chapter : previous.chapters)
        lines << QStringLiteral("%1&nbsp;&nbsp;%2").arg(chapter.first, chapter.second);
    return lines;
}

QString NoteWriter::html() const
{
    // Both texts go in with one arg() call, so a "%1" inside the note's text is not taken for a
    // placeholder.
    return QStringLiteral("<html><head><style>%1</style></head><body>\n%2</body></html>\n")
        .arg(QString::fromUtf8(kStyle), out);
}

namespace Typeset {

QString var(const QString &symbol, const QString &index)
{
    const QString base = QStringLiteral("<i>%1</i>").arg(symbol);
    return index.isEmpty() ? base : base + QStringLiteral("<sub><i>%1</i></sub>").arg(index);
}

QString varLabel(const QString &symbol, const QString &label)
{
    return QStringLiteral("<i>%1</i><sub>%2</sub>").arg(symbol, label);
}

// Ten significant digits without trailing zeros, which hides binary noise: 0.30000000000000004
// prints as "0.3".
QString exact(double value)
{
    return QString::number(value, 'g', 10);
}

// With 3 decimals the cutoff is 0.0005: -0.0004 becomes 0 and prints "0.000", while -0.0006 prints
// "-0.001".
QString fixed(double value, int decimals)
{
    // A tiny negative remainder would print as "-0.000".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
        value = 0;
    return QString::number(value, 'f', decimals);
}

QString charge(double mAh)
{
    return fixed(mAh, 1) + QStringLiteral(" mAh");
}

QString area(double cm2)
{
    return fixed(cm2, 2) + QStringLiteral(" cm&sup2;");
}

QString capacity(double mAh)
{
    return fixed(mAh, 2) + QStringLiteral(" mAh");
}

// 0.256 gives "26 %".
QString percent(double fraction)
{
    return fixed(100 * fraction, 0) + QStringLiteral(" %");
}

// The index wraps after a year, so 12 is January again. It must not be negative: -1 would ask for
// month 0, which has no name.
QString monthName(int index)
{
    return QLocale(QLocale::English).standaloneMonthName(index % 12 + 1);
}

} // namespace Typeset
