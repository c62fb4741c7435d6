#pragma once

// The application note on solar cell selection, written as rich text. Its inputs are the
// model's vocabulary (the scenario the window opens with, the names of its choices) and its
// figures the model's: the tables are printed from ReferenceData, the worked example is
// computed by EnergyBalance::compute, and the summary, verdict and sizing figures come from
// Summary, Endurance, Sizing and Deficit. Its pictures are the window's charts, drawn by the
// shared chart code.

#include "energy_balance.h"
#include "figures.h"

#include <QImage>

class QTextDocument;

struct NoteMaterial
{
    SimulationInputs example; // the scenario the window opens with
    QImage logo;
    // The window's three charts for the example.
    Figures::Figure harvest;
    Figures::Figure net;
    Figures::Figure trajectory;
};

// Fills the document with the note. Returns an empty string on success, otherwise what
// went wrong (a figure that does not match the model, a reference to nothing).
QString buildNote(QTextDocument &document, const NoteMaterial &material);
