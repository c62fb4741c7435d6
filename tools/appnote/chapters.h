#pragma once

// One function per chapter of the note, each in its own file and each made of one function
// per section. They run in the order of the table in note.cpp, twice (see NoteWriter).

#include "note.h"
#include "writer.h"

// What every chapter may read: the material and the example computed once.
struct NoteContext
{
    const NoteMaterial &material;
    SimulationResult result; // EnergyBalance::compute of the example
    // The names under which the figures are resources of the document.
    QString harvestImage;
    QString netImage;
    QString trajectoryImage;
};

// The four illuminance categories as the note describes them, in the order of
// IlluminationCategory.
struct CategoryText
{
    const char *name;
    const char *range;
    const char *places;
};
extern const CategoryText kCategoryTexts[kCategoryCount];

namespace Chapters {

void front(NoteWriter &note, const NoteContext &context); // title, summary, contents
void solarCell(NoteWriter &note, const NoteContext &context);
void technologies(NoteWriter &note, const NoteContext &context);
void selectionInputs(NoteWriter &note, const NoteContext &context);
void computation(NoteWriter &note, const NoteContext &context);
void readingCharts(NoteWriter &note, const NoteContext &context);
void workedExample(NoteWriter &note, const NoteContext &context);
void sizing(NoteWriter &note, const NoteContext &context);
void ownDevice(NoteWriter &note, const NoteContext &context); // losses, load, light log, files
void hourByHour(NoteWriter &note, const NoteContext &context);

} // namespace Chapters

// Whether the device chapter explains what the model and pellix-sim do: its formulas against
// EnergyBalance::compute, its options against pellix-sim's table. Empty when it does.
QString checkDeviceChapter(const NoteContext &context);

// The vocabulary's names of a choice as prose reads them: "monocrystalline silicon" (the
// command-line key, which spells it right), capitalised when it opens a sentence or a cell.
QString proseName(const QString &key);
QString capitalised(const QString &text);
