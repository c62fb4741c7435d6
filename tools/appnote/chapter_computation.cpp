/*
 * Explains the simulator's model in the order in which data flows through it: light categories,
 * then cell yields and converter efficiency, then hours per month, then the formulas that combine
 * them. The tables are filled from ReferenceData and Scenario, so their numbers follow the
 * program, whereas the formulas and the sentences around them are written by hand and must be kept
 * in step with the model. One category order runs through the yields, the efficiencies and the
 * hours. The category texts are shared with the device chapter, and the section key of the
 * computation is what other chapters use to refer to its formulas.
 */
#include "chapters.h"

#include "scenario.h"

using Typeset::exact;
using Typeset::fixed;
using Typeset::monthName;
using Typeset::var;
using Typeset::varLabel;

// The position in this array is the category index used for yields, efficiencies and hours, so
// index 2 is Good everywhere; reordering the rows would put wrong names over correct numbers. The
// array sits outside the unnamed namespace because the device chapter labels its light-log rows
// with the same names. A larger kCategoryCount without a new row here would still compile and
// leave an entry without text. The strings are read as Latin-1, so keep them to plain characters.
const CategoryText kCategoryTexts[kCategoryCount] = {
    {"Low", "0 to 100 lux", "corridors, storerooms, a room at dusk, the inside of a cabinet"},
    {"Normal", "100 to 1000 lux", "offices and workshops under artificial light, living rooms"},
    {"Good", "1000 to 10000 lux", "close to a window, daylight in the shade, an overcast sky"},
    {"Sunny", "10000 to 100000 lux", "outdoors in daylight up to full sunshine"},
};

namespace {

// Puts the caller's heading in front of the category names, which makes five columns: one label
// and four values. Rows passed with this header must have the same shape and the same category
// order. An empty heading leaves the corner cell blank.
QStringList categoryHeader(const QString &first)
{
    QStringList header{first};
    for (const CategoryText &category : kCategoryTexts)
        header << QString::fromLatin1(category.name);
    return header;
}

void categories(NoteWriter &note)
{
    QVector<QStringList> rows;
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        rows << QStringList{QString::number(c), QString::fromLatin1(kCategoryTexts[c].name),
                            QString::fromLatin1(kCategoryTexts[c].range),
                            QString::fromLatin1(kCategoryTexts[c].places)};
    note.section(QString(), QStringLiteral("Illuminance categories"));
    note.table(QStringLiteral("categories"), QStringLiteral("The four illuminance categories"),
               {QStringLiteral("Index"), QStringLiteral("Category"), QStringLiteral("Illuminance"),
                QStringLiteral("Typical places")},
               rows, false);
}

// Both tables share the category columns, so a reader can multiply a yield by the efficiency
// printed for the same category. A yield of 20 with an efficiency of 0.5 leaves 10
// &micro;W/cm&sup2; for the battery.
void technologiesAndConverter(NoteWriter &note)
{
    note.section(QString(), QStringLiteral("Cell technologies and the converter"));
    QVector<QStringList> technologies;
    for (const Scenario::Choice &choice : Scenario::kTechnologies) {
        QStringList row{QString::fromUtf8(choice.label)};
        // The values are appended in the order in which they are stored, which has to be the order
        // of kCategoryTexts, since the header is built from that.
        for (double y : ReferenceData::technologyYields(choice.id))
            row << exact(y);
        technologies << row;
    }
    note.table(QStringLiteral("yields"),
               QStringLiteral("Power at the maximum power point, &micro;W/cm&sup2;"),
               categoryHeader(QStringLiteral("Technology (button)")), technologies);
    QStringList efficiency{QStringLiteral("Efficiency")};
    for (double e : ReferenceData::converterEfficiency())
        efficiency << exact(e);
    note.table(QStringLiteral("efficiency"),
               QStringLiteral("Efficiency of the Pellix chip's converter (share of the cell's "
                              "power that reaches the battery)"),
               categoryHeader(QString()), {efficiency});
    // These statements about the lowest and the falling efficiency are fixed text. If the vector
    // changes, check them against the table printed above.
    note.para(QStringLiteral(
        "One efficiency vector serves all technologies. It is lowest in the Low category, "
        "where the converter's own losses weigh most, and lower again in the Sunny "
        "category, where the converter works at its highest currents."));
}

// Writes one paragraph and one table for each entry of Scenario::kProfiles, so a new profile
// appears without a change here.
void profiles(NoteWriter &note)
{
    note.section(QString(), QStringLiteral("Illumination profiles"));
    note.para(QStringLiteral(
        "Each profile gives, for every calendar month, the hours that the cell spends in "
        "each category. The hours of a month do not add up to the month's length: the "
        "remaining hours are darkness, which yields nothing."));
    for (const Scenario::Choice &profile : Scenario::kProfiles) {
        QVector<QStringList> rows;
        // Declared inside the loop and zeroed by the braces, so each profile's year starts from
        // nothing instead of adding to the one before.
        CategoryValues totals{};
        const TableView<CategoryValues> table = ReferenceData::profileHours(profile.id);
        for (std::size_t m = 0; m < kMonthCount; ++m) {
            QStringList row{monthName(int(m))};
            for (std::size_t c = 0; c < kCategoryCount; ++c) {
                row << exact(table[m][c]);
                totals[c] += table[m][c];
            }
            rows << row;
        }
        // The year row sums the unrounded hours and rounds once, to one decimal, while the months
        // are printed exactly. Its cells carry bold tags, so the table has to take its cells as
        // rich text.
        QStringList total{QStringLiteral("<b>Year</b>")};
        for (double t : totals)
            total << QStringLiteral("<b>%1</b>").arg(fixed(t, 1));
        rows << total;
        const QString label = QString::fromUtf8(profile.label);
        note.para(QStringLiteral("<b>%1</b>: %2.").arg(label, QString::fromUtf8(profile.prose)));
        // The profile's key makes the table key distinct for each profile; the label is for
        // display only.
        note.table(QStringLiteral("profile:") + QString::fromLatin1(profile.key),
                   QStringLiteral("Profile \"%1\", hours per month").arg(label),
                   categoryHeader(QStringLiteral("Month")), rows);
    }
}

// Builds the formulas step by step: current per category, harvest, consumption, net balance,
// charge. Each symbol is made once or by the same helper call, so it looks the same in the text
// and in the formulas. The section key is used by the device chapter, which extends these
// formulas.
void theComputation(NoteWriter &note)
{
    note.section(QStringLiteral("computation-steps"), QStringLiteral("The computation"));
    const QString c = QStringLiteral("c");
    const QString ic = var(QStringLiteral("I"), c);
    note.para(QStringLiteral("With the cell area %1 in cm&sup2;, the yield %2 of the chosen "
                             "technology and the efficiency %3 in category %4, and the battery "
                             "voltage %5, the charging current in each category is")
                  .arg(var(QStringLiteral("A")), var(QStringLiteral("Y"), c),
                       var(QStringLiteral("&eta;"), c), var(c), var(QStringLiteral("V"))));
    // For example, 10 cm&sup2; at 20 &micro;W/cm&sup2; with an efficiency of 0.5 and a 4 V battery
    // gives 10 * 20 * 0.5 / 4 = 25 &micro;A.
    note.formula(QStringLiteral("%1 = %2 &middot; %3 &middot; %4 / %5")
                     .arg(ic, var(QStringLiteral("A")), var(QStringLiteral("Y"), c),
                          var(QStringLiteral("&eta;"), c), var(QStringLiteral("V"))),
                 QStringLiteral("&micro;A"));
    const QString hmc = var(QStringLiteral("h"), QStringLiteral("m,c"));
    note.para(QStringLiteral("because cm&sup2; times &micro;W/cm&sup2; gives &micro;W, and "
                             "&micro;W divided by volts gives &micro;A. The harvest of month %1 "
                             "adds the charge of every category, with %2 the profile's hours:")
                  .arg(var(QStringLiteral("m")), hmc));
    const QString hm = var(QStringLiteral("H"), QStringLiteral("m"));
    // The division by 1000 turns &micro;Ah into mAh: 25 &micro;A for 100 hours is 2.5 mAh. The
    // other categories of the month are added in the same way.
    note.formula(
        QStringLiteral("%1 = &Sigma;<sub><i>c</i></sub> %2 &middot; %3 / 1000").arg(hm, ic, hmc),
        QStringLiteral("mAh"));
    // The hours are printed from the constant, but the explanation in brackets is literal text and
    // would have to change with it.
    note.para(
        QStringLiteral("The application's consumption %1 is the same every month. The "
                       "simulator counts every month as %2 hours (30 days of 24 hours), "
                       "whatever its calendar length:")
            .arg(varLabel(QStringLiteral("I"), QStringLiteral("app")), exact(kHoursPerMonth)));
    const QString nm = var(QStringLiteral("N"), QStringLiteral("m"));
    // At 720 hours a month, 10 &micro;A comes to 7.2 mAh. Against a harvest of 2.5 mAh the net
    // balance below is -4.7 mAh.
    note.formula(QStringLiteral("%1 = %2 &middot; %3 h / 1000")
                     .arg(var(QStringLiteral("C")),
                          varLabel(QStringLiteral("I"), QStringLiteral("app")),
                          exact(kHoursPerMonth)),
                 QStringLiteral("mAh"));
    note.formula(QStringLiteral("%1 = %2 &minus; %3").arg(nm, hm, var(QStringLiteral("C"))),
                 QStringLiteral("mAh"));
    note.para(QStringLiteral("%1 is the monthly net balance; it is negative in a month whose "
                             "harvest does not cover the consumption.")
                  .arg(nm));
    note.para(QStringLiteral(
                  "The charge trajectory covers 36 months, from January of the start date's "
                  "year. It starts empty: every month up to and including the start month holds "
                  "0. The month after the start month holds the initial charge, so the battery "
                  "is taken to be charged to that level once the start month is over. From then "
                  "on each month adds its own net balance to the previous month's charge, held "
                  "between 0 and the battery's capacity %1:")
                  .arg(varLabel(QStringLiteral("Q"), QStringLiteral("max"))));
    // Month i counts from 0 at January of the start year, and the remainder picks the calendar
    // month, so i = 14 uses the harvest of March. With 3 mAh left, a harvest of 2.5 and a
    // consumption of 7.2 the sum is -1.7, which the inner maximum lifts to 0; the outer minimum
    // then cuts anything above the capacity.
    note.formula(QStringLiteral("%1 = min(max(%2 + %3 &minus; %4, 0), %5)")
                     .arg(var(QStringLiteral("Q"), QStringLiteral("i")),
                          var(QStringLiteral("Q"), QStringLiteral("i&minus;1")),
                          QStringLiteral("<i>H</i><sub><i>i</i> mod 12</sub>"),
                          var(QStringLiteral("C")),
                          varLabel(QStringLiteral("Q"), QStringLiteral("max"))),
                 QStringLiteral("mAh"));
    note.para(QStringLiteral(
        "The charge never goes below zero, where the device would stop, and never above the "
        "battery's capacity, where the converter stops charging and the surplus of the "
        "month is lost. An initial charge above the capacity is cut to the capacity. Only "
        "the month of the start date enters the computation; its day does not, and its "
        "year only dates the trajectory."));
    // The remark relies on the storage inputs having defaults that leave the formulas above
    // unchanged; the device chapter prints those defaults and the extended formulas.
    note.remark(QStringLiteral("The model leaves out what it cannot know in general: the "
                               "temperature of the cell and the spread of real weather around "
                               "the profile's average. Keep a margin for them (section %1). The "
                               "battery's self-discharge and charge efficiency and the standby "
                               "currents are inputs of their own, at values that change nothing "
                               "unless they are given (section %2).")
                    .arg(note.chapterNumber(QStringLiteral("sizing")),
                         note.chapterNumber(QStringLiteral("device"))));
}

} // namespace

namespace Chapters {

// The context goes unnamed because the chapter describes the model and its tables, not a
// particular design.
void computation(NoteWriter &note, const NoteContext &)
{
    note.chapter(QStringLiteral("computation"), QStringLiteral("How the simulator computes"));
    note.para(QStringLiteral(
        "The simulator works with monthly quantities. It takes the illumination profile "
        "as hours per month in four illuminance categories, the cell technology as MPP "
        "power per square centimetre in each category, and the converter efficiency per "
        "category. All tables below are printed from the tables that the program computes "
        "with."));
    // The order matters to the reader: the formulas at the end use the categories, yields,
    // efficiencies and hours that the earlier sections introduce.
    categories(note);
    technologiesAndConverter(note);
    profiles(note);
    theComputation(note);
}

} // namespace Chapters
