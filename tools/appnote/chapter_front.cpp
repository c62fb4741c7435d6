/*
 * Writes the opening of the application note: a title block with logo and version, a summary
 * paragraph, and the table of contents. The pieces go to the NoteWriter in reading order. The
 * context is not used, so the text varies only with the version macro and with the entries that
 * the writer returns from contents().
 */
#include "chapters.h"

namespace Chapters {

void front(NoteWriter &note, const NoteContext &)
{
    // The macro has to expand to a string literal, because QStringLiteral builds its data at
    // compile time. The 100% in the table's width survives arg(), since no digit follows that
    // percent sign.
    note.raw(
        QStringLiteral(
            "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\"><tr>"
            "<td width=\"110\" valign=\"middle\"><img src=\"logo.png\" width=\"96\" "
            "height=\"96\"></td><td valign=\"middle\" class=\"title\">"
            "<p style=\"font-size: 9pt; color: #f59e0b; font-weight: bold; margin-bottom: 2px;\">"
            "TARROW APPLICATION NOTE</p>"
            "<p style=\"font-size: 20pt; font-weight: bold; color: #16324f; margin-bottom: 4px;\">"
            "Selecting the solar cell and the battery of a Pellix-powered device</p>"
            "<p style=\"font-size: 11pt; color: #3a4a5a;\">With the Pellix Solar Simulator, "
            "version %1</p></td></tr></table>\n<hr>\n")
            .arg(QStringLiteral(PELLIX_NOTE_VERSION)));

    note.para(QStringLiteral(
        "<b>Summary.</b> A device that lives on harvested light needs a solar cell that "
        "delivers, month after month, at least the charge that the application draws, and "
        "a battery that carries it through the darker months. This note explains the "
        "parameters of a solar cell that matter for that choice, how the Pellix harvesting "
        "chip extracts power from a cell, how the common cell technologies differ, and "
        "which inputs a cell selection needs. It then describes the Pellix Solar "
        "Simulator: its reference data, the way it computes the monthly harvest, the "
        "monthly balance and the battery's charge over three years, and how to read its "
        "three charts. A worked example with the tool's default inputs and the sizing of a "
        "design that runs for ever follow. The last chapter adds what an engineer knows of "
        "the device itself: the battery's self-discharge, standby currents, a measured load, a "
        "light log and scenario files."));

    // The entries are joined at this call, so what contents() returns now is what gets printed.
    // The break stands between entries, not after the last.
    note.raw(QStringLiteral("<p class=\"caption\">Contents</p><p>%1</p>\n")
                 .arg(note.contents().join(QStringLiteral("<br>"))));
}

} // namespace Chapters
