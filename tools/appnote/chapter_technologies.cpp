/*
 * Writes the note's chapter on cell technologies in two sections: a fixed comparison of cell
 * materials in words, then ratios computed from the model's yields. buildNote runs the chapter
 * twice, and the numbers of tables and chapters quoted in the text come from the numbering of the
 * pass before, so they are right only in the second. The keys passed to tableNumber and
 * chapterNumber must therefore match keys that some chapter registers, or buildNote gives up. The
 * ratios follow the yields by themselves, but the sentences that interpret them are fixed words
 * and need rereading when the yields change.
 */
#include "chapters.h"

#include "scenario.h"

using Typeset::fixed;

namespace {

// All of this is literal text, independent of the model. Each row lists its four cells in the
// order of the header: technology, strengths, weaknesses, typical use.
void commonTechnologies(NoteWriter &note)
{
    note.para(QStringLiteral(
        "Cells differ in the band gap of their material, which decides which part of the "
        "spectrum they convert, and in how they behave at low light. Sunlight has a broad "
        "spectrum reaching far into the infrared; white LEDs and fluorescent lamps emit "
        "almost only visible light. A technology that is best in the sun is therefore not "
        "necessarily best on a desk."));
    note.table(
        QStringLiteral("technologies"), QStringLiteral("Common solar cell technologies"),
        {QStringLiteral("Technology"), QStringLiteral("Strengths"), QStringLiteral("Weaknesses"),
         QStringLiteral("Typical use")},
        {{QStringLiteral("Monocrystalline silicon"),
          QStringLiteral("high efficiency in sunlight; mature and cheap per watt; stable over "
                         "decades"),
          QStringLiteral("weaker under indoor light relative to its outdoor rating; rigid and "
                         "brittle; one cell gives only about 0.6 V, so small modules need many "
                         "cells in series"),
          QStringLiteral("outdoor devices, window-side devices")},
         {QStringLiteral("Polycrystalline silicon"),
          QStringLiteral("lower cost than monocrystalline silicon"),
          QStringLiteral("slightly lower efficiency, same spectral behaviour"),
          QStringLiteral("outdoor devices")},
         {QStringLiteral("Amorphous silicon (thin film)"),
          QStringLiteral("band gap suited to visible light, so it holds up well under lamps; "
                         "series cells are made on the same glass or foil, giving useful "
                         "voltage from a small module; low cost"),
          QStringLiteral("low efficiency in sunlight; loses some power in its first months of "
                         "light exposure before it stabilises"),
          QStringLiteral("indoor devices: remote controls, sensors, calculators, electronic "
                         "shelf labels")},
         {QStringLiteral("Gallium arsenide"),
          QStringLiteral("the highest efficiency of single-junction cells, both in sunlight and "
                         "under lamps; good temperature behaviour"),
          QStringLiteral("high cost"), QStringLiteral("devices whose area is scarce")},
         {QStringLiteral("Dye-sensitised and organic cells"),
          QStringLiteral("tuned for indoor light; flexible and light"),
          QStringLiteral("shorter proven lifetime"), QStringLiteral("emerging indoor products")}},
        false);
}

// The simulator's technologies against each other, category by category.
void simulatorTechnologies(NoteWriter &note)
{
    // The result is dereferenced at once, here and for the next two, so each id must be one that
    // the vocabulary's technologies contain.
    const Scenario::Choice &gaas =
        *Scenario::choiceById(Scenario::kTechnology, ReferenceData::kGalliumArsenideId);
    const Scenario::Choice &asi =
        *Scenario::choiceById(Scenario::kTechnology, ReferenceData::kAmorphousSiliconId);
    const Scenario::Choice &mono =
        *Scenario::choiceById(Scenario::kTechnology, ReferenceData::kMonocrystallineSiliconId);
    // The numerator comes first, the denominator second. Both the header and the rows loop over
    // this array, which keeps each ratio under its own heading.
    const std::pair<const Scenario::Choice *, const Scenario::Choice *> pairs[] = {
        {&gaas, &asi}, {&mono, &asi}, {&gaas, &mono}};

    // The names come from the vocabulary in its own order, while the word "three" in the paragraph
    // below is fixed and has to agree with their number.
    QStringList names;
    for (const Scenario::Choice &choice : Scenario::kTechnologies)
        names << proseName(QString::fromLatin1(choice.key));
    // Commas join all names but the last, which follows "and": a, b, c becomes "a, b and c". The
    // sentence reads properly only with two names or more.
    const QString listed = QStringList(names.mid(0, names.size() - 1)).join(QStringLiteral(", ")) +
                           QStringLiteral(" and ") + names.constLast();

    // Only the first name of a pair is capitalised, because it opens the cell; the one after the
    // slash stays in lower case.
    QStringList header{QStringLiteral("Category")};
    for (const auto &pair : pairs)
        header << capitalised(proseName(QString::fromLatin1(pair.first->key))) +
                      QStringLiteral(" / ") + proseName(QString::fromLatin1(pair.second->key));
    QVector<QStringList> ratios;
    // The same index picks the category's name and its yield, so kCategoryTexts and the yields
    // must share one order, and each technology needs kCategoryCount yields.
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        QStringList row{QString::fromLatin1(kCategoryTexts[c].name)};
        // Above 1 the first technology of the pair yields more: yields of 0.30 and 0.20 would give
        // 1.5. The second yield must not be zero.
        for (const auto &pair : pairs)
            row << fixed(ReferenceData::technologyYields(pair.first->id)[c] /
                             ReferenceData::technologyYields(pair.second->id)[c],
                         2);
        ratios << row;
    }
    // One arg call with all seven strings fills the places in a single pass, so a percent sign
    // inside an inserted text is not taken for a place. The ratios table is quoted here before it
    // is added below, which is why the first pass cannot know its number.
    note.para(QStringLiteral(
                  "The simulator offers three of these technologies: %1. Their yields (table %2 "
                  "in section %3) show the pattern described above. Table %4 gives the ratios of "
                  "their yields in each illuminance category: %5 gains most on %6 in the sun, "
                  "and %7 leads everywhere.")
                  .arg(listed, note.tableNumber(QStringLiteral("yields")),
                       note.chapterNumber(QStringLiteral("computation")),
                       note.tableNumber(QStringLiteral("ratios")),
                       proseName(QString::fromLatin1(mono.key)),
                       proseName(QString::fromLatin1(asi.key)),
                       proseName(QString::fromLatin1(gaas.key))));
    note.table(QStringLiteral("ratios"),
               QStringLiteral("Ratios of the yields of the simulator's technologies"), header,
               ratios);
}

} // namespace

namespace Chapters {

// The context goes unused, as the section tables need nothing from the worked example; the
// parameter stays so that the function fits the chapter table in note.cpp.
void technologies(NoteWriter &note, const NoteContext &)
{
    note.chapter(QStringLiteral("technologies"), QStringLiteral("Common cell technologies"));
    commonTechnologies(note);
    simulatorTechnologies(note);
}

} // namespace Chapters
