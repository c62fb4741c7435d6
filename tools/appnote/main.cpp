// Typesets the application note on solar cell selection as an A4 PDF.
// Usage: pellix_appnote <logo.png> <output.pdf>

#include "note.h"
#include "paged_pdf.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        QTextStream(stderr) << "usage: pellix_appnote <logo.png> <output.pdf>\n";
        return 2;
    }

    NoteMaterial material;
    if (!material.logo.load(arguments[1])) {
        QTextStream(stderr) << "cannot read the logo " << arguments[1] << '\n';
        return 1;
    }
    // The inputs the main window opens with.
    material.example.consumption = 130;
    material.example.batteryCapacity = 220;
    material.example.batteryVoltage = 3;
    material.example.initialCharge = 120;
    material.example.startDate = QDate(2016, 4, 1);
    material.example.profileId = ReferenceData::kIndoorId;
    material.example.technologyId = ReferenceData::kMonocrystallineSiliconId;
    material.example.cellArea = 1.6;

    QTextDocument document;
    const QString problem = buildNote(document, material);
    if (!problem.isEmpty()) {
        QTextStream(stderr) << "the note cannot be built: " << problem << '\n';
        return 1;
    }
    PagedPdf pdf{QStringLiteral("Selecting the solar cell and the battery of a Pellix-powered "
                                "device"),
                 QStringLiteral("Tarrow application note \u00b7 Solar cell and battery "
                                "selection with the Pellix Solar Simulator")};
    QString error;
    if (!pdf.write(document, arguments[2], &error)) {
        QTextStream(stderr) << "cannot write " << arguments[2] << ": " << error << '\n';
        return 1;
    }
    return 0;
}
