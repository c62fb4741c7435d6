#pragma once

// The application note on solar cell selection, written as rich text. Every number in
// it comes from the model: the tables are printed from ReferenceData and the worked
// example is computed by EnergyBalance::compute from the form's default inputs, and its
// pictures are the main window's own charts.

#include "energy_balance.h"

#include <QImage>
#include <QStringList>
#include <QVector>

class QTextDocument;

struct NoteMaterial
{
    SimulationInputs example; // the inputs the main window opens with
    QImage logo;
    // The window's three charts for the example: harvest, net balance, trajectory.
    QVector<QImage> charts;
    QStringList chartTitles;
};

// Fills the document with the note. Returns an empty string on success, otherwise
// what went wrong (a figure that does not match the model, a missing chart).
QString buildNote(QTextDocument &document, const NoteMaterial &material);
