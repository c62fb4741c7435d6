/*
 * Writes the chapter that teaches a reader to interpret the harvest, net balance and trajectory
 * charts. It draws nothing itself: the wording is fixed, the chart titles come from the note's
 * material, and the writer supplies the figure and section numbers by key. A change to a chart's
 * axes or time span has to be repeated in the prose here, because this code does not derive those
 * statements from the charts.
 */
#include "chapters.h"

namespace Chapters {

void readingCharts(NoteWriter &note, const NoteContext &context)
{
    const NoteMaterial &m = context.material;
    note.chapter(QStringLiteral("charts"), QStringLiteral("Reading the three charts"));
    // Only the two ends of the range are looked up, so the net balance figure has to be numbered
    // between the other two.
    note.para(QStringLiteral("The main window shows three charts, recomputed as soon as any input "
                             "changes. Figures %1 to %2 in section %3 show them for the default "
                             "inputs.")
                  .arg(note.figureNumber(QStringLiteral("harvest")),
                       note.figureNumber(QStringLiteral("trajectory")),
                       note.chapterNumber(QStringLiteral("example"))));
    // Titles are escaped because they go inside bold tags, where an ampersand or angle bracket
    // would be read as markup. A month with 30 mAh harvested and 36 mAh consumed is a bar of 30 in
    // the first chart, a bar of -6 in the second and a drop of 6 in the third, unless the charge
    // reaches zero first.
    note.list(
        {QStringLiteral("<b>%1</b> (bars, January to December): the charge that the cell "
                        "delivers into the battery in each calendar month. Compare the lowest bar "
                        "with the monthly consumption: when a bar is below it, that month drains "
                        "the battery. The value axis ends at the next whole step above the "
                        "tallest bar.")
             .arg(m.harvest.title.toHtmlEscaped()),
         QStringLiteral("<b>%1</b> (bars): the monthly net balance, harvest minus consumption. "
                        "Bars above zero charge the battery, bars below zero drain it. The axis "
                        "is symmetric around zero, so surplus and deficit can be compared by eye. "
                        "A design in which every bar is above zero needs the battery only for the "
                        "nights and for bad weather; a design with negative bars needs the "
                        "battery to carry the deficit of those months together.")
             .arg(m.net.title.toHtmlEscaped()),
         QStringLiteral("<b>%1</b> (line, 36 months from January of the start year): what the "
                        "battery holds at each month. The line is at zero before the start; a "
                        "flat stretch at the top means the battery is full and surplus harvest "
                        "is lost; a line that touches zero means the device stops until the "
                        "harvest picks up again. The value axis ends at the next whole step above "
                        "the capacity. The second and third years show the steady state: if the "
                        "line does not drop lower in the third year than in the second, the "
                        "design is sustainable year after year.")
             .arg(m.trajectory.title.toHtmlEscaped())});
}

} // namespace Chapters
