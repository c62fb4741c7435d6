#include "note.h"

#include <QStringList>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const char *const kMonths[kMonthCount] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};

struct Category
{
    const char *name;
    const char *range;
    const char *examples;
};

const Category kCategories[kCategoryCount] = {
    {"Low", "0 to 100 lux", "corridors, storerooms, a room at dusk, the inside of a cabinet"},
    {"Normal", "100 to 1000 lux", "offices and workshops under artificial light, living rooms"},
    {"Good", "1000 to 10000 lux", "close to a window, daylight in the shade, an overcast sky"},
    {"Sunny", "10000 to 100000 lux", "outdoors in daylight up to full sunshine"},
};

struct Technology
{
    int id;
    const char *button; // the text on the main window's button
    const char *name;   // the name in prose
};

const Technology kTechnologies[] = {
    {ReferenceData::kGalliumArsenideId, "Gallium Arsenide", "gallium arsenide"},
    {ReferenceData::kAmorphousSiliconId, "Amorphous Silicon", "amorphous silicon"},
    {ReferenceData::kMonocrystallineSiliconId, "Monocrystaline Silicon", "monocrystalline silicon"},
};

struct Profile
{
    int id;
    const char *button;
    const char *story;
};

const Profile kProfiles[] = {
    {ReferenceData::kOutdoorId, "Outdoor",
     "a device mounted outdoors: long hours of good and sunny light that follow the "
     "length of the day through the seasons"},
    {ReferenceData::kIndoorId, "Indoor",
     "a device inside a building that gets some daylight: mostly normal room lighting, "
     "with a share of daylight near a window"},
    {ReferenceData::kIndoorOfficeId, "Indoor Office",
     "a device in an office lit by lamps during working hours, with hardly any daylight"},
    {ReferenceData::kIndoorHomeId, "Indoor Home",
     "a device in a home, lit by lamps in the evenings and at the weekend, with hardly any "
     "daylight"},
};

// The tables' own values, printed as they are stored.
QString value(double v)
{
    return QString::number(v, 'g', 10);
}

QString fixed(double v, int decimals = 3)
{
    // A tiny negative remainder would print as "-0.000".
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals))
        v = 0;
    return QString::number(v, 'f', decimals);
}

QString technologyName(int id)
{
    for (const Technology &t : kTechnologies)
        if (t.id == id)
            return QString::fromUtf8(t.name);
    return QString();
}

QString technologyButton(int id)
{
    for (const Technology &t : kTechnologies)
        if (t.id == id)
            return QString::fromUtf8(t.button);
    return QString();
}

QString profileButton(int id)
{
    for (const Profile &p : kProfiles)
        if (p.id == id)
            return QString::fromUtf8(p.button);
    return QString();
}

class Html
{
public:
    Html &operator<<(const QString &text)
    {
        out += text;
        return *this;
    }
    Html &operator<<(const char *text) { return *this << QString::fromUtf8(text); }

    void heading(int level, const QString &text, bool newPage = false)
    {
        *this << QStringLiteral("<h%1%2>%3</h%1>\n")
                     .arg(level)
                     .arg(newPage ? QStringLiteral(" style=\"page-break-before: always;\"")
                                  : QString())
                     .arg(text);
    }
    void para(const QString &text) { *this << "<p>" << text << "</p>\n"; }
    void para(const char *text) { para(QString::fromUtf8(text)); }

    // A table with one header row; cells are already escaped HTML. Columns after the
    // first are right-aligned when numeric is set.
    void table(const QStringList &header, const QVector<QStringList> &rows, bool numeric = true,
               const QString &caption = QString())
    {
        if (!caption.isEmpty())
            *this << "<p class=\"caption\">" << caption << "</p>\n";
        *this << "<table class=\"data\" width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" "
                 "border=\"1\"><thead><tr>";
        for (const QString &cell : header)
            *this << "<th>" << cell << "</th>";
        *this << "</tr></thead><tbody>\n";
        for (const QStringList &row : rows) {
            *this << "<tr>";
            for (int i = 0; i < row.size(); ++i) {
                const bool right = numeric && i > 0;
                *this << (right ? "<td align=\"right\">" : "<td>") << row[i] << "</td>";
            }
            *this << "</tr>\n";
        }
        *this << "</tbody></table>\n";
    }

    QString out;
};

const char *const kStyle = R"(
body { font-family: 'DejaVu Serif'; font-size: 10pt; color: #1b1b1b; }
h1 { font-family: 'DejaVu Sans'; font-size: 15pt; font-weight: bold; color: #16324f;
     margin-top: 18px; margin-bottom: 8px; }
h2 { font-family: 'DejaVu Sans'; font-size: 12pt; font-weight: bold; color: #16324f;
     margin-top: 14px; margin-bottom: 6px; }
p { margin-top: 0px; margin-bottom: 7px; line-height: 125%; }
p.caption { font-family: 'DejaVu Sans'; font-size: 8.5pt; font-weight: bold; color: #16324f;
            margin-top: 8px; margin-bottom: 3px; }
p.formula { font-family: 'DejaVu Sans Mono'; font-size: 9pt; margin-left: 24px; }
p.note { font-size: 9pt; color: #3a4a5a; }
table.data { font-family: 'DejaVu Sans'; font-size: 8.5pt; border-color: #9aa7b4;
             border-style: solid; border-collapse: collapse; margin-bottom: 8px; }
th { background-color: #e3e9ef; color: #16324f; font-weight: bold; }
td.title { font-family: 'DejaVu Sans'; }
)";

// The facts of one technology under one profile at 1 cm², used for the sizing table.
double worstMonthHarvestPerArea(const SimulationInputs &base, int technologyId, int profileId)
{
    SimulationInputs probe = base;
    probe.technologyId = technologyId;
    probe.profileId = profileId;
    probe.cellArea = 1;
    const SimulationResult r = EnergyBalance::compute(probe);
    return *std::min_element(r.monthlyHarvest.begin(), r.monthlyHarvest.end());
}

// The longest run of months with a deficit, taken round the year (a winter spans the
// turn of the year), and the charge that the run drains.
struct DeficitRun
{
    int first = -1; // month index where the run starts, -1 when no month is in deficit
    int length = 0;
    double drain = 0; // mAh, positive
};

DeficitRun deepestDeficit(const MonthlyValues &net)
{
    DeficitRun best;
    if (std::all_of(net.begin(), net.end(), [](double v) { return v < 0; })) {
        best.first = 0;
        best.length = int(kMonthCount);
        best.drain = -std::accumulate(net.begin(), net.end(), 0.0);
        return best;
    }
    for (int start = 0; start < int(kMonthCount); ++start) {
        const int before = (start + int(kMonthCount) - 1) % int(kMonthCount);
        if (net[start] >= 0 || net[before] < 0)
            continue;
        DeficitRun run{start, 0, 0};
        for (int m = start; net[m % kMonthCount] < 0; ++m) {
            run.drain -= net[m % kMonthCount];
            ++run.length;
        }
        if (run.drain > best.drain)
            best = run;
    }
    return best;
}

QString monthName(int index)
{
    return QString::fromUtf8(kMonths[index % int(kMonthCount)]);
}

} // namespace

QString buildNote(QTextDocument &document, const NoteMaterial &material)
{
    const SimulationInputs &in = material.example;
    const SimulationResult result = EnergyBalance::compute(in);
    const TableView<double> yields = ReferenceData::technologyYields(in.technologyId);
    const TableView<CategoryValues> hours = ReferenceData::profileHours(in.profileId);
    const TableView<double> efficiency = ReferenceData::converterEfficiency();
    if (yields.size() != kCategoryCount || hours.size() != kMonthCount)
        return QStringLiteral("the example's technology or profile is not in the tables");
    if (material.charts.size() != 3 || material.chartTitles.size() != 3)
        return QStringLiteral("the three charts of the example are missing");

    // The per-category currents are shown in the note; they must add up to the model's
    // harvest, or the note would explain a computation the program does not do.
    CategoryValues current{};
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        current[c] = in.cellArea * yields[c] * efficiency[c] / in.batteryVoltage;
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        double harvest = 0;
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            harvest += current[c] * hours[m][c] / 1000;
        if (std::fabs(harvest - result.monthlyHarvest[m]) > 1e-9 * (1 + harvest))
            return QStringLiteral("the harvest of %1 differs from the model").arg(monthName(m));
    }

    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")),
                         material.logo);
    for (int i = 0; i < material.charts.size(); ++i)
        document.addResource(QTextDocument::ImageResource,
                             QUrl(QStringLiteral("chart%1.png").arg(i)), material.charts[i]);

    const QString techButton = technologyButton(in.technologyId);
    const QString techName = technologyName(in.technologyId);
    const QString profile = profileButton(in.profileId);
    const int startMonth = in.startDate.month();
    const int startYear = in.startDate.year();
    const double annualHarvest =
        std::accumulate(result.monthlyHarvest.begin(), result.monthlyHarvest.end(), 0.0);
    const auto minHarvest =
        std::min_element(result.monthlyHarvest.begin(), result.monthlyHarvest.end());
    const auto maxHarvest =
        std::max_element(result.monthlyHarvest.begin(), result.monthlyHarvest.end());
    const int worstMonth = int(minHarvest - result.monthlyHarvest.begin());
    const int bestMonth = int(maxHarvest - result.monthlyHarvest.begin());
    const DeficitRun deficit = deepestDeficit(result.monthlyNet);
    const double breakEvenArea = in.cellArea * result.monthlyConsumption / *minHarvest;

    Html h;
    h << "<html><head><style>" << kStyle << "</style></head><body>\n";

    // Title block.
    h << "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\"><tr>"
         "<td width=\"110\" valign=\"middle\"><img src=\"logo.png\" width=\"96\" "
         "height=\"96\"></td><td valign=\"middle\" class=\"title\">"
         "<p style=\"font-size: 9pt; color: #f59e0b; font-weight: bold; margin-bottom: 2px;\">"
         "TARROW APPLICATION NOTE</p>"
         "<p style=\"font-size: 20pt; font-weight: bold; color: #16324f; margin-bottom: 4px;\">"
         "Selecting the solar cell and the battery of a Pellix-powered device</p>"
         "<p style=\"font-size: 11pt; color: #3a4a5a;\">With the Pellix Solar Simulator, "
         "version 0.1</p></td></tr></table>\n<hr>\n";

    h.para("<b>Summary.</b> A device that lives on harvested light needs a solar cell that "
           "delivers, month after month, at least the charge that the application draws, and "
           "a battery that carries it through the darker months. This note explains the "
           "parameters of a solar cell that matter for that choice, how the Pellix harvesting "
           "chip extracts power from a cell, how the common cell technologies differ, and "
           "which inputs a cell selection needs. It then describes the Pellix Solar "
           "Simulator: its reference data, the way it computes the monthly harvest, the "
           "monthly balance and the battery's charge over three years, and how to read its "
           "three charts. A worked example with the tool's default inputs closes the note.");

    h << "<p class=\"caption\">Contents</p><p>1&nbsp;&nbsp;The solar cell as a power source"
         "<br>2&nbsp;&nbsp;Common cell technologies<br>3&nbsp;&nbsp;The inputs of a cell "
         "selection<br>4&nbsp;&nbsp;How the simulator computes<br>5&nbsp;&nbsp;Reading the "
         "three charts<br>6&nbsp;&nbsp;Worked example<br>7&nbsp;&nbsp;Sizing the cell and "
         "the battery</p>\n";

    // 1. Solar cell parameters.
    h.heading(1, "1&nbsp;&nbsp;The solar cell as a power source");
    h.heading(2, "1.1&nbsp;&nbsp;The current-voltage curve");
    h.para("A solar cell is a large-area diode. Light frees charge carriers in it, and the "
           "cell behaves like a current source in parallel with that diode: the current "
           "source is proportional to the light falling on the cell, and the diode takes "
           "back more and more of it as the voltage across the terminals rises. Three points "
           "of the resulting current-voltage curve describe a cell for sizing purposes:");
    h << "<ul>"
         "<li><b>Short-circuit current I<sub>SC</sub></b>: the current with the terminals "
         "shorted, at zero volts. It is the photo-generated current itself and scales almost "
         "linearly with illuminance and with the cell's area.</li>"
         "<li><b>Open-circuit voltage V<sub>OC</sub></b>: the voltage with no load, where the "
         "diode takes back the whole photo-current. It grows only with the logarithm of the "
         "illuminance, so a cell loses little voltage when the light drops by a factor of "
         "ten, but it falls with temperature (roughly 2 mV per kelvin for each silicon "
         "junction). Modules connect several cells in series to reach a useful voltage.</li>"
         "<li><b>Maximum power point (MPP)</b>: the point V<sub>MPP</sub>, I<sub>MPP</sub> "
         "where the product of voltage and current, P<sub>MPP</sub>, is largest. It lies "
         "at the knee of the curve, typically at 70 % to 85 % of V<sub>OC</sub>. The ratio "
         "P<sub>MPP</sub> / (V<sub>OC</sub> &times; I<sub>SC</sub>) is the fill factor; "
         "it expresses how square the curve is and drops at very low light, where the "
         "cell's internal leakage becomes comparable to its photo-current.</li></ul>\n";
    h.para("Data sheets give these values under standard test conditions, 1000 W/m&sup2; of "
           "sunlight at 25 &deg;C, which says little about a cell under 300 lux of office "
           "light: the spectrum differs, and so does the relative weight of the leakage. For "
           "indoor devices, ask for or measure the MPP power at the illuminance levels that "
           "the device will actually see. The simulator's tables (section 4) give exactly "
           "that: the MPP power per square centimetre in four illuminance categories.");

    h.heading(2, "1.2&nbsp;&nbsp;Tracking the maximum power point with a fixed voltage ratio");
    h.para("A harvesting converter gets the most out of a cell when it holds the cell at its "
           "maximum power point. The point moves with the light and the temperature, so it "
           "has to be tracked. At microwatt levels a converter cannot afford to sweep the "
           "curve and measure power, so the Pellix chip uses the fractional open-circuit "
           "voltage method: at regular intervals it stops drawing current for a few "
           "milliseconds, samples the cell's open-circuit voltage, and then regulates the "
           "cell's voltage to a fixed fraction of that sample while it transfers energy to "
           "the battery.");
    h.para("The method costs almost nothing and follows changes of light within one "
           "sampling interval. Its accuracy rests on the fixed ratio: a cell whose "
           "V<sub>MPP</sub> / V<sub>OC</sub> matches the chip's ratio is run right at its "
           "peak, while a mismatch of a few per cent loses little, because the power curve "
           "is flat near its maximum. When you compare candidate cells, check three points "
           "against the chip's data sheet: that the cell's V<sub>MPP</sub> / V<sub>OC</sub> "
           "under the expected light is close to the chip's tracking ratio; that its "
           "V<sub>OC</sub> under the lowest light of interest stays above the chip's "
           "minimum input voltage, including cold start; and that its V<sub>OC</sub> under "
           "the brightest light stays below the chip's maximum input voltage.");

    h.heading(2, "1.3&nbsp;&nbsp;From light to charge in the battery");
    h.para("The power that reaches the battery is the cell's MPP power times the converter's "
           "efficiency. The efficiency depends on the power level: at the lowest levels the "
           "converter's own quiescent consumption and switching losses take a larger share. "
           "Since the battery's voltage is nearly constant, the charging current is that "
           "power divided by the battery voltage; current times hours gives charge in "
           "milliampere-hours, the unit in which battery capacities are quoted and in which "
           "the simulator reports its results.");

    // 2. Technologies.
    h.heading(1, "2&nbsp;&nbsp;Common cell technologies", true);
    h.para("Cells differ in the band gap of their material, which decides which part of the "
           "spectrum they convert, and in how they behave at low light. Sunlight has a broad "
           "spectrum reaching far into the infrared; white LEDs and fluorescent lamps emit "
           "almost only visible light. A technology that is best in the sun is therefore not "
           "necessarily best on a desk.");
    h.table({"Technology", "Strengths", "Weaknesses", "Typical use"},
            {{"Monocrystalline silicon",
              "high efficiency in sunlight; mature and cheap per watt; stable over decades",
              "weaker under indoor light relative to its outdoor rating; rigid and brittle; "
              "one cell gives only about 0.6 V, so small modules need many cells in series",
              "outdoor devices, window-side devices"},
             {"Polycrystalline silicon", "lower cost than monocrystalline silicon",
              "slightly lower efficiency, same spectral behaviour", "outdoor devices"},
             {"Amorphous silicon (thin film)",
              "band gap suited to visible light, so it holds up well under lamps; series "
              "cells are made on the same glass or foil, giving useful voltage from a small "
              "module; low cost",
              "low efficiency in sunlight; loses some power in its first months of light "
              "exposure before it stabilises",
              "indoor devices: remote controls, sensors, calculators, electronic shelf "
              "labels"},
             {"Gallium arsenide",
              "the highest efficiency of single-junction cells, both in sunlight and under "
              "lamps; good temperature behaviour",
              "high cost", "devices whose area is scarce"},
             {"Dye-sensitised and organic cells", "tuned for indoor light; flexible and light",
              "shorter proven lifetime", "emerging indoor products"}},
            false, "Table 1. Common solar cell technologies");

    const TableView<double> gaas =
        ReferenceData::technologyYields(ReferenceData::kGalliumArsenideId);
    const TableView<double> asi =
        ReferenceData::technologyYields(ReferenceData::kAmorphousSiliconId);
    const TableView<double> mono =
        ReferenceData::technologyYields(ReferenceData::kMonocrystallineSiliconId);
    QVector<QStringList> ratios;
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        ratios << QStringList{QString::fromUtf8(kCategories[c].name), fixed(gaas[c] / asi[c], 2),
                              fixed(mono[c] / asi[c], 2), fixed(gaas[c] / mono[c], 2)};
    h.para("The simulator offers three of these technologies: gallium arsenide, amorphous "
           "silicon and monocrystalline silicon. Their yields (table 4 in section 4) show "
           "the pattern described above. Table 2 gives the ratios of their yields in each "
           "illuminance category: monocrystalline silicon gains most on amorphous silicon "
           "in the sun, and gallium arsenide leads everywhere.");
    h.table({"Category", "Gallium arsenide / amorphous silicon",
             "Monocrystalline / amorphous silicon", "Gallium arsenide / monocrystalline"},
            ratios, true, "Table 2. Ratios of the yields of the simulator's technologies");

    // 3. Inputs.
    h.heading(1, "3&nbsp;&nbsp;The inputs of a cell selection");
    h.heading(2, "3.1&nbsp;&nbsp;Consumption");
    const double sleep = 2;       // µA
    const double active = 8000;   // µA
    const double activeTime = 50; // ms
    const double period = 10;     // s
    const double average = sleep + (active - sleep) * activeTime / 1000 / period;
    h.para(QStringLiteral(
               "The cell has to replace the charge that the application draws on average. "
               "Most low-power devices sleep most of the time and wake up briefly to measure "
               "and transmit, so the average is dominated by the duty cycle: "
               "I<sub>avg</sub> = I<sub>sleep</sub> + (I<sub>active</sub> &minus; "
               "I<sub>sleep</sub>) &times; t<sub>active</sub> / T. A sensor that sleeps at "
               "%1 &micro;A and draws %2 mA for %3 ms every %4 s averages %5 &micro;A. "
               "Include everything that drains the battery: the chip's own quiescent current "
               "on the battery side, the battery's self-discharge and the leakage of "
               "decoupling capacitors, and allow for firmware that wakes more often than "
               "planned.")
               .arg(value(sleep), value(active / 1000), value(activeTime), value(period),
                    fixed(average, 0)));
    h.heading(2, "3.2&nbsp;&nbsp;Illumination profile");
    h.para("The light that a cell receives depends on where the device is, not on the cell. "
           "Describe it as the hours per month that the cell spends in each range of "
           "illuminance. Offices are lit at roughly 300 to 500 lux on the desk but only during "
           "working hours; a home reaches such levels only in the evenings; a window-side "
           "place gets thousands of lux by day; outdoors the light ranges from about 10000 lux "
           "under an overcast sky to 100000 lux in full sun. The season matters as soon as "
           "daylight contributes. Measure with a lux meter at the device's place when you can: "
           "the illuminance on a vertical surface or inside a housing is often far lower than "
           "on a desk.");
    h.heading(2, "3.3&nbsp;&nbsp;Cost and size");
    h.para("The harvest grows in proportion to the cell's area, and so do its cost and the "
           "room it takes on the product. A better technology buys area at a price. The useful "
           "question is therefore: which is the smallest and cheapest cell that still keeps "
           "the battery from running empty in the darkest month of the year, with a margin "
           "for dirt, ageing and an unlucky mounting position?");
    h.heading(2, "3.4&nbsp;&nbsp;The battery");
    h.para("The battery is the buffer between a harvest that varies from month to month and a "
           "consumption that does not. Its capacity has to cover the deficit of the darker "
           "months, its voltage sets the charging current that a given power gives, and its "
           "initial charge decides how the device fares until the first good month arrives. "
           "Rate the capacity at the usable part of the cell's voltage window and at the "
           "temperature of use.");

    // 4. Model.
    h.heading(1, "4&nbsp;&nbsp;How the simulator computes", true);
    h.para("The simulator works with monthly quantities. It takes the illumination profile "
           "as hours per month in four illuminance categories, the cell technology as MPP "
           "power per square centimetre in each category, and the converter efficiency per "
           "category. All tables below are printed from the tables that the program computes "
           "with.");
    QVector<QStringList> categories;
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        categories << QStringList{QString::number(c), QString::fromUtf8(kCategories[c].name),
                                  QString::fromUtf8(kCategories[c].range),
                                  QString::fromUtf8(kCategories[c].examples)};
    h.heading(2, "4.1&nbsp;&nbsp;Illuminance categories");
    h.table({"Index", "Category", "Illuminance", "Typical places"}, categories, false,
            "Table 3. The four illuminance categories");

    h.heading(2, "4.2&nbsp;&nbsp;Cell technologies and the converter");
    QVector<QStringList> technologies;
    for (const Technology &t : kTechnologies) {
        QStringList row{QString::fromUtf8(t.button)};
        for (double y : ReferenceData::technologyYields(t.id))
            row << value(y);
        technologies << row;
    }
    h.table({"Technology (button)", "Low", "Normal", "Good", "Sunny"}, technologies, true,
            "Table 4. Power at the maximum power point, &micro;W/cm&sup2;");
    QStringList efficiencyRow{"Efficiency"};
    for (double e : efficiency)
        efficiencyRow << value(e);
    h.table({"", "Low", "Normal", "Good", "Sunny"}, {efficiencyRow}, true,
            "Table 5. Efficiency of the Pellix chip's converter (share of the cell's power "
            "that reaches the battery)");
    h.para("One efficiency vector serves all technologies. It is lowest in the Low category, "
           "where the converter's own losses weigh most, and lower again in the Sunny "
           "category, where the converter works at its highest currents.");

    h.heading(2, "4.3&nbsp;&nbsp;Illumination profiles");
    h.para("Each profile gives, for every calendar month, the hours that the cell spends in "
           "each category. The hours of a month do not add up to the month's length: the "
           "remaining hours are darkness, which yields nothing.");
    int tableNumber = 6;
    for (const Profile &p : kProfiles) {
        QVector<QStringList> rows;
        CategoryValues totals{};
        const TableView<CategoryValues> table = ReferenceData::profileHours(p.id);
        for (std::size_t m = 0; m < kMonthCount; ++m) {
            QStringList row{monthName(int(m))};
            for (std::size_t c = 0; c < kCategoryCount; ++c) {
                row << value(table[m][c]);
                totals[c] += table[m][c];
            }
            rows << row;
        }
        QStringList total{"<b>Year</b>"};
        for (double t : totals)
            total << QStringLiteral("<b>%1</b>").arg(fixed(t, 1));
        rows << total;
        h.para(QStringLiteral("<b>%1</b>: %2.")
                   .arg(QString::fromUtf8(p.button), QString::fromUtf8(p.story)));
        h.table({"Month", "Low", "Normal", "Good", "Sunny"}, rows, true,
                QStringLiteral("Table %1. Profile \"%2\", hours per month")
                    .arg(tableNumber++)
                    .arg(QString::fromUtf8(p.button)));
    }

    h.heading(2, "4.4&nbsp;&nbsp;The computation", true);
    h.para("With the cell area A in cm&sup2;, the yield Y<sub>c</sub> of the chosen "
           "technology and the efficiency &eta;<sub>c</sub> in category c, and the battery "
           "voltage V, the charging current in each category is");
    h << "<p class=\"formula\">I<sub>c</sub> = A &times; Y<sub>c</sub> &times; "
         "&eta;<sub>c</sub> / V&nbsp;&nbsp;&nbsp;&nbsp;[&micro;A]</p>\n";
    h.para("because cm&sup2; times &micro;W/cm&sup2; gives &micro;W, and &micro;W divided by "
           "volts gives &micro;A. The harvest of month m adds the charge of every category, "
           "with h<sub>m,c</sub> the profile's hours:");
    h << "<p class=\"formula\">H<sub>m</sub> = &Sigma;<sub>c</sub> I<sub>c</sub> &times; "
         "h<sub>m,c</sub> / 1000&nbsp;&nbsp;&nbsp;&nbsp;[mAh]</p>\n";
    h.para(QStringLiteral(
               "The application's consumption is the same every month. The simulator counts "
               "every month as %1 hours (30 days of 24 hours), whatever its calendar length:")
               .arg(value(kHoursPerMonth)));
    h << QStringLiteral("<p class=\"formula\">C = I<sub>app</sub> &times; %1 / 1000"
                        "&nbsp;&nbsp;&nbsp;&nbsp;[mAh]&nbsp;&nbsp;&nbsp;&nbsp;N<sub>m</sub> = "
                        "H<sub>m</sub> &minus; C</p>\n")
             .arg(value(kHoursPerMonth));
    h.para("N<sub>m</sub> is the monthly net balance; it is negative in a month whose harvest "
           "does not cover the consumption.");
    h.para("The charge trajectory covers 36 months, from January of the start date's year. "
           "It starts empty: every month up to and including the start month holds 0. The "
           "month after the start month holds the initial charge, so the battery is taken "
           "to be charged to that level once the start month is over. From then on each "
           "month adds its own net balance to the previous month's charge:");
    h << "<p class=\"formula\">Q<sub>i</sub> = min(max(Q<sub>i&minus;1</sub> + "
         "H<sub>i mod 12</sub> &minus; C, 0), capacity)</p>\n";
    h.para("The charge never goes below zero, where the device would stop, and never above the "
           "battery's capacity, where the converter stops charging and the surplus of the "
           "month is lost. An initial charge above the capacity is cut to the capacity. Only "
           "the month of the start date enters the computation; its day does not, and its "
           "year only dates the trajectory.");
    h << "<p class=\"note\">The model leaves out what it cannot know in general: the "
         "temperature of the cell, the battery's self-discharge and charge efficiency, "
         "the converter's quiescent current beyond what its efficiency figures contain, "
         "and the spread of real weather around the profile's average. Keep a margin for "
         "them (section 7).</p>\n";

    // 5. Charts.
    const QString harvestTitle = material.chartTitles.value(0).toHtmlEscaped();
    const QString netTitle = material.chartTitles.value(1).toHtmlEscaped();
    const QString trajectoryTitle = material.chartTitles.value(2).toHtmlEscaped();
    h.heading(1, "5&nbsp;&nbsp;Reading the three charts");
    h.para("The main window shows three charts, recomputed as soon as any input changes. "
           "Figures 1 to 3 in section 6 show them for the default inputs.");
    h << QStringLiteral(
             "<ul>"
             "<li><b>%1</b> (bars, January to December): the charge that the cell delivers "
             "into the battery in each calendar month. Compare the lowest bar with the monthly "
             "consumption: when a bar is below it, that month drains the battery. The value "
             "axis ends at the next whole step above the tallest bar.</li>"
             "<li><b>%2</b> (bars): the monthly net balance, harvest minus consumption. Bars "
             "above zero charge the battery, bars below zero drain it. The axis is symmetric "
             "around zero, so surplus and deficit can be compared by eye. A design in which "
             "every bar is above zero needs the battery only for the nights and for bad "
             "weather; a design with negative bars needs the battery to carry the deficit of "
             "those months together.</li>"
             "<li><b>%3</b> (line, 36 months from January of the start year): what the "
             "battery holds at each month. The line is at zero before the start; a flat "
             "stretch at the top means the battery is full and surplus harvest is lost; a "
             "line that touches zero means the device stops until the harvest picks up again. "
             "The value axis ends at the next whole step above the capacity. The second and "
             "third years show the steady state: if the line does not drop lower in the third "
             "year than in the second, the design is sustainable year after year.</li>"
             "</ul>\n")
             .arg(harvestTitle, netTitle, trajectoryTitle);

    const auto figure = [&](int index, int width, const QString &caption) {
        h << QStringLiteral("<p align=\"center\" style=\"margin-top: 10px;\"><img "
                            "src=\"chart%1.png\" width=\"%2\"></p><p class=\"caption\" "
                            "align=\"center\">%3</p>\n")
                 .arg(index)
                 .arg(width)
                 .arg(caption);
    };

    // 6. Worked example.
    h.heading(1, "6&nbsp;&nbsp;Worked example", true);
    h.para(QStringLiteral("The simulator opens with the following inputs. All results in this "
                          "section are computed by the simulator's own model from them."));
    h.table({"Input", "Value"},
            {{"Average consumption", QStringLiteral("%1 &micro;A").arg(value(in.consumption))},
             {"Battery capacity", QStringLiteral("%1 mAh").arg(value(in.batteryCapacity))},
             {"Battery voltage", QStringLiteral("%1 V").arg(value(in.batteryVoltage))},
             {"Initial charge", QStringLiteral("%1 mAh").arg(value(in.initialCharge))},
             {"Start date", in.startDate.toString(QStringLiteral("d MMMM yyyy"))},
             {"Illumination profile", profile},
             {"Cell technology", techButton},
             {"Cell area", QStringLiteral("%1 cm&sup2;").arg(value(in.cellArea))}},
            false, "Table 10. Inputs of the example");

    QVector<QStringList> currents;
    for (std::size_t c = 0; c < kCategoryCount; ++c)
        currents << QStringList{QString::fromUtf8(kCategories[c].name), value(yields[c]),
                                value(efficiency[c]), fixed(current[c])};
    h.para(
        QStringLiteral("First the charging current in each category: %1 cm&sup2; of %2 behind the "
                       "converter, charging a %3 V battery.")
            .arg(value(in.cellArea), techName, value(in.batteryVoltage)));
    h.table({"Category", "Yield, &micro;W/cm&sup2;", "Efficiency", "Current, &micro;A"}, currents,
            true, "Table 11. Charging current per category");

    QVector<QStringList> monthly;
    for (std::size_t m = 0; m < kMonthCount; ++m)
        monthly << QStringList{monthName(int(m)), fixed(result.monthlyHarvest[m]),
                               fixed(result.monthlyConsumption), fixed(result.monthlyNet[m])};
    h.para(
        QStringLiteral("The %1 profile's hours turn these currents into the monthly harvest. The "
                       "consumption is %2 &micro;A &times; %3 h / 1000 = %4 mAh in every month.")
            .arg(profile, value(in.consumption), value(kHoursPerMonth),
                 fixed(result.monthlyConsumption)));
    h.table({"Month", "Harvest, mAh", "Consumption, mAh", "Net balance, mAh"}, monthly, true,
            "Table 12. Monthly harvest and balance");
    // The two bar charts side by side, as the window shows them.
    h << QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" "
                        "border=\"0\"><tr><td align=\"center\"><img src=\"chart0.png\" "
                        "width=\"310\"></td><td align=\"center\"><img src=\"chart1.png\" "
                        "width=\"310\"></td></tr><tr><td><p class=\"caption\" "
                        "align=\"center\">Figure 1. %1</p></td><td><p "
                        "class=\"caption\" align=\"center\">Figure 2. %2</p></td>"
                        "</tr></table>\n")
             .arg(harvestTitle, netTitle);

    QStringList deficitMonths;
    for (std::size_t m = 0; m < kMonthCount; ++m)
        if (result.monthlyNet[m] < 0)
            deficitMonths << monthName(int(m));
    QString deficitText;
    if (deficitMonths.isEmpty()) {
        deficitText = QStringLiteral("Every month has a surplus.");
    } else {
        deficitText =
            QStringLiteral("%1 of the 12 months end in deficit (%2); the longest run of them, "
                           "from %3 for %4 months, drains %5 mAh from the battery.")
                .arg(deficitMonths.size())
                .arg(deficitMonths.join(QStringLiteral(", ")), monthName(deficit.first))
                .arg(deficit.length)
                .arg(fixed(deficit.drain));
    }
    h.para(QStringLiteral("Over the year the cell harvests %1 mAh against a consumption of "
                          "%2 mAh. The best month is %3 with %4 mAh, the worst %5 with %6 mAh. "
                          "%7")
               .arg(fixed(annualHarvest), fixed(12 * result.monthlyConsumption),
                    monthName(bestMonth), fixed(*maxHarvest), monthName(worstMonth),
                    fixed(*minHarvest), deficitText));

    QVector<QStringList> trajectory;
    for (std::size_t m = 0; m < kMonthCount; ++m)
        trajectory << QStringList{monthName(int(m)), fixed(result.chargeTrajectory[m]),
                                  fixed(result.chargeTrajectory[m + 12]),
                                  fixed(result.chargeTrajectory[m + 24])};
    const auto firstYearEnd = result.chargeTrajectory.begin() + kMonthCount;
    const double lowestLater = *std::min_element(firstYearEnd, result.chargeTrajectory.end());
    const int fullMonths = int(std::count_if(firstYearEnd, result.chargeTrajectory.end(),
                                             [&](double q) { return q >= in.batteryCapacity; }));
    h.para(
        QStringLiteral("The trajectory starts in January %1. The start month is %2, so the "
                       "initial charge of %3 mAh stands in %4 %1, and the months before it "
                       "hold 0.")
            .arg(startYear)
            .arg(monthName(startMonth - 1), value(in.initialCharge), monthName(startMonth % 12)));
    h.table({"Month", QString::number(startYear), QString::number(startYear + 1),
             QString::number(startYear + 2)},
            trajectory, true, "Table 13. Battery charge at each month, mAh");
    figure(2, 620, QStringLiteral("Figure 3. %1").arg(trajectoryTitle));
    if (lowestLater > 0) {
        h.para(QStringLiteral(
                   "In the second and third years the charge never falls below %1 mAh, %2 % of "
                   "the capacity, and the battery is full in %3 of those 24 months: the "
                   "surplus of those months is lost. The design is sustainable with a reserve; "
                   "section 7 shows how far it could be trimmed.")
                   .arg(fixed(lowestLater), fixed(100 * lowestLater / in.batteryCapacity, 0))
                   .arg(fullMonths));
    } else {
        h.para("From the second year on the battery runs empty in some months: the device "
               "stops then. Section 7 shows how to size the cell so that it does not.");
    }

    // 7. Sizing.
    h.heading(1, "7&nbsp;&nbsp;Sizing the cell and the battery", true);
    h.para("The harvest is proportional to the cell's area, so the area at which the worst "
           "month just breaks even follows from one computation: the monthly consumption "
           "divided by the worst month's harvest per square centimetre. Below that area the "
           "battery has to carry the darker months; above it every month has a surplus.");
    h.para(QStringLiteral("For the example, the worst month, %1, harvests %2 mAh from %3 "
                          "cm&sup2;; the break-even area is %4 &times; %5 / %2 = %6 cm&sup2;.")
               .arg(monthName(worstMonth), fixed(*minHarvest), value(in.cellArea),
                    value(in.cellArea), fixed(result.monthlyConsumption), fixed(breakEvenArea, 2)));
    QVector<QStringList> sizing;
    for (const Profile &p : kProfiles) {
        QStringList row{QString::fromUtf8(p.button)};
        for (const Technology &t : kTechnologies) {
            const double perArea = worstMonthHarvestPerArea(in, t.id, p.id);
            row << (perArea > 0 ? fixed(result.monthlyConsumption / perArea, 2)
                                : QStringLiteral("none"));
        }
        sizing << row;
    }
    QStringList techHeader{"Profile"};
    for (const Technology &t : kTechnologies)
        techHeader << QString::fromUtf8(t.button);
    h.para(QStringLiteral("Table 14 gives the break-even area for every profile and "
                          "technology at the example's consumption of %1 &micro;A and battery "
                          "voltage of %2 V. Scale it in proportion for another consumption.")
               .arg(value(in.consumption), value(in.batteryVoltage)));
    h.table(techHeader, sizing, true,
            "Table 14. Cell area at which the worst month breaks even, cm&sup2;");
    h.para("A practical procedure with the simulator:");
    h << "<ol>"
         "<li>Enter the consumption and the battery, choose the profile that matches the "
         "place of use and a technology.</li>"
         "<li>Increase the cell area until the battery-charge line never touches zero from "
         "the second year on. The monthly balance chart shows which months are the problem.</li>"
         "<li>Add a margin: 20 % to 50 % of area for dirt, ageing, temperature and weather, "
         "more when the illumination profile is a guess.</li>"
         "<li>Check the battery: its capacity should hold the longest run of deficit months "
         "with a reserve, and the battery-charge line should show that reserve in the "
         "third year.</li>"
         "<li>Compare technologies at the resulting areas by price, and check their voltages "
         "against the chip's input range and tracking ratio (section 1.2).</li></ol>\n";
    if (deficit.length > 0 && lowestLater > 0)
        h.para(QStringLiteral(
                   "In the example the battery's lowest charge in steady operation is %1 mAh; a "
                   "battery of about %2 mAh would still carry the %3 mAh of the longest deficit "
                   "run, or the cell could be made smaller until the reserve is used up. Whether "
                   "to spend the margin on area or on capacity is a matter of cost and size: "
                   "the simulator shows the consequence of either at once.")
                   .arg(fixed(lowestLater))
                   .arg(fixed(std::ceil(deficit.drain / 10) * 10, 0))
                   .arg(fixed(deficit.drain)));

    h << "</body></html>\n";
    document.setHtml(h.out);
    return QString();
}
