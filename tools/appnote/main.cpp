// Typesets the application note on solar cell selection as an A4 PDF. The worked example
// is the scenario the window opens with, as the model's vocabulary has it, and its pictures
// are the window's charts, drawn by the shared chart code on the offscreen platform.
// Usage: pellix_appnote <logo.png> <output.pdf>

#include "note.h"
#include "paged_pdf.h"
#include "scenario.h"
#include "warnings.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextStream>

#include <memory>

int main(int argc, char **argv)
{
    const NoteWarnings warnings;
    // The toolkit warns where there is no runtime directory, as on many build machines: a
    // private one keeps that out of the count.
    std::unique_ptr<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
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
    // The size desktops give their text, from which rich text scales what the note's style
    // leaves open; the offscreen platform's own is larger.
    QFont font = QApplication::font();
    font.setPointSize(9);
    QApplication::setFont(font);

    material.example = Scenario::defaultInputs();
    const SimulationResult result = EnergyBalance::compute(material.example);
    const std::pair<const Figures::Spec *, Figures::Figure *> figures[] = {
        {&Figures::kHarvest, &material.harvest},
        {&Figures::kNet, &material.net},
        {&Figures::kTrajectory, &material.trajectory}};
    for (const auto &figure : figures) {
        QString problem;
        *figure.second = Figures::draw(*figure.first, material.example, result, &problem);
        if (figure.second->image.isNull()) {
            QTextStream(stderr) << "the figures cannot be drawn: " << problem << '\n';
            return 1;
        }
    }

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
        QFile::remove(arguments[2]);
        QTextStream(stderr) << "cannot write " << arguments[2] << ": " << error << '\n';
        return 1;
    }
    // Not left behind, so that the next build typesets it again.
    if (warnings.exitCode(0) != 0) {
        QFile::remove(arguments[2]);
        QTextStream(stderr) << "the note is not written: the toolkit warned " << warnings.count()
                            << " times while it was built\n";
    }
    return warnings.exitCode(0);
}
