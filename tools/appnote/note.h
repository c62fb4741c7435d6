#pragma once

// The application note on solar cell selection, written as rich text. Every number in
// it comes from the model: the tables are printed from ReferenceData and the worked
// example is computed by EnergyBalance::compute from the form's default inputs.

#include "energy_balance.h"

#include <QImage>
#include <QVector>

class QTextDocument;

struct NoteMaterial
{
    SimulationInputs example; // the inputs the main window opens with
    QImage logo;
    QVector<QImage> charts; // harvest, net balance and trajectory of the example
};

// Fills the document with the note. Returns an empty string on success, otherwise
// what went wrong (a figure that does not match the model).
QString buildNote(QTextDocument &document, const NoteMaterial &material);
