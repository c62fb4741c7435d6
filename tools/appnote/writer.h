#pragma once

// Writes the note as the rich text that QTextDocument lays out: numbered chapters and
// sections, paragraphs, tables and figures with numbered captions, displayed formulas. The
// note is written twice: the first pass learns the numbers that the second one refers to,
// so a chapter, table or figure can be cited before it appears, and a new one renumbers
// everything after it. Blocks that must share a page with what follows them (a heading, a
// caption, a figure) are marked for the pagination pass.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The numbers that one pass gave out, by key, and the chapters in order for the contents.
struct Numbering
{
    QMap<QString, QString> numbers;            // "table:yields" -> "4"
    QVector<QPair<QString, QString>> chapters; // number, title
};

class NoteWriter
{
public:
    // The marks in QTextBlock::userState() that the pagination pass reads.
    static constexpr int kKeepWithNext = 1;

    explicit NoteWriter(Numbering previous);

    void raw(const QString &html) { out += html; }

    // Headings. The key names it for references; "" when nothing refers to it.
    void chapter(const QString &key, const QString &title);
    void section(const QString &key, const QString &title);

    void para(const QString &html);
    void remark(const QString &html); // a paragraph in the smaller type of an aside
    void list(const QStringList &items, bool numbered = false);

    // A table with a numbered caption above it and one header row; cells are HTML. With
    // numeric set, every column after the first is right-aligned.
    void table(const QString &key, const QString &caption, const QStringList &header,
               const QVector<QStringList> &rows, bool numeric = true);

    // A displayed formula in the body's typeface, centred, with its unit in brackets.
    void formula(const QString &math, const QString &unit = QString());

    // A picture of the document's resources with a numbered caption below it, at a width
    // in the document's pixels; two side by side share one row.
    struct Picture
    {
        QString key;
        QString resource; // the name under which the image is a resource of the document
        int width;
        QString title;
    };
    void figure(const Picture &picture);
    void figures(const Picture &left, const Picture &right);

    // The number of a chapter, section, table or figure written anywhere in the note.
    QString chapterNumber(const QString &key);
    QString tableNumber(const QString &key);
    QString figureNumber(const QString &key);

    // The contents: the chapters of the previous pass.
    QStringList contents() const;

    QString html() const; // the whole document
    Numbering numbering() const { return current; }
    // References to keys that no pass has given a number; empty when all are known.
    QStringList unknownReferences() const { return unknown; }

private:
    QString numberOf(const QString &key);
    QString take(const QString &key, const QString &number);
    QString caption(const QString &key, const QString &kind, int &counter, const QString &text);

    Numbering previous;
    Numbering current;
    QStringList unknown;
    QString out;
    int chapterCount = 0;
    int sectionCount = 0;
    int tableCount = 0;
    int figureCount = 0;
};

// Typesetting helpers for the prose.
namespace Typeset {

// A variable in italics with an optional subscript: an index in italics ("c", "m") or a
// label set upright ("SC", "app").
QString var(const QString &symbol, const QString &index = QString());
QString varLabel(const QString &symbol, const QString &label);

// The tables' own values, printed as they are stored.
QString exact(double value);
// Fixed decimals, without a "-0.000".
QString fixed(double value, int decimals = 3);
// As an engineer writes them in running text: charge to 0.1 mAh, areas to the form's
// 0.01 cm², capacities on the form's 0.01 mAh.
QString charge(double mAh);
QString area(double cm2);
QString capacity(double mAh);
QString percent(double fraction); // whole per cent

// "January" for 0, in English whatever the locale.
QString monthName(int index);

} // namespace Typeset
