#include "note.h"

#include "chapters.h"

#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace {

using Chapter = void (*)(NoteWriter &, const NoteContext &);

// The note in reading order. The device's own inputs come after the sizing: their worked
// example builds on the example and on its sizing; the hour-by-hour view closes it.
const Chapter kChapters[] = {
    Chapters::front,           Chapters::solarCell,   Chapters::technologies,
    Chapters::selectionInputs, Chapters::computation, Chapters::readingCharts,
    Chapters::workedExample,   Chapters::sizing,      Chapters::ownDevice,
    Chapters::hourByHour,
};

// The note explains the harvest as per-category currents times hours; they must add up to
// the model's harvest, or the note would explain a computation the program does not do.
QString checkExplainedHarvest(const NoteContext &context)
{
    const SimulationInputs &in = context.material.example;
    const TableView<double> yields = ReferenceData::technologyYields(in.technologyId);
    const TableView<CategoryValues> hours = ReferenceData::profileHours(in.profileId);
    const TableView<double> efficiency = ReferenceData::converterEfficiency();
    if (yields.size() != kCategoryCount || hours.size() != kMonthCount)
        return QStringLiteral("the example's technology or profile is not in the tables");
    for (std::size_t m = 0; m < kMonthCount; ++m) {
        double harvest = 0;
        for (std::size_t c = 0; c < kCategoryCount; ++c)
            harvest +=
                in.cellArea * yields[c] * efficiency[c] / in.batteryVoltage * hours[m][c] / 1000;
        if (std::fabs(harvest - context.result.monthlyHarvest[m]) > 1e-9 * (1 + harvest))
            return QStringLiteral("the harvest of %1 differs from the model")
                .arg(Typeset::monthName(int(m)));
    }
    return QString();
}

} // namespace

QString proseName(const QString &key)
{
    return QString(key).replace(QLatin1Char('-'), QLatin1Char(' '));
}

QString capitalised(const QString &text)
{
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

QString buildNote(QTextDocument &document, const NoteMaterial &material)
{
    for (const Figures::Figure *figure : {&material.harvest, &material.net, &material.trajectory})
        if (figure->image.isNull())
            return QStringLiteral("the charts of the example are missing");
    const NoteContext context{material, EnergyBalance::compute(material.example),
                              QStringLiteral("harvest.png"), QStringLiteral("net.png"),
                              QStringLiteral("trajectory.png")};
    for (const QString &problem : {checkExplainedHarvest(context), checkDeviceChapter(context)})
        if (!problem.isEmpty())
            return problem;

    // The first pass numbers everything; the second writes with those numbers.
    Numbering numbers;
    QString html;
    for (int pass = 0; pass < 2; ++pass) {
        NoteWriter note(numbers);
        for (Chapter chapter : kChapters)
            chapter(note, context);
        if (pass == 1 && !note.unknownReferences().isEmpty())
            return QStringLiteral("nothing is numbered %1")
                .arg(note.unknownReferences().join(QStringLiteral(", ")));
        numbers = note.numbering();
        html = note.html();
    }

    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("logo.png")),
                         material.logo);
    document.addResource(QTextDocument::ImageResource, QUrl(context.harvestImage),
                         material.harvest.image);
    document.addResource(QTextDocument::ImageResource, QUrl(context.netImage), material.net.image);
    document.addResource(QTextDocument::ImageResource, QUrl(context.trajectoryImage),
                         material.trajectory.image);
    document.setHtml(html);
    return QString();
}
