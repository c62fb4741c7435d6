#pragma once

// The command line of pellix-sim: every input of the window's form as an option, with the
// form's default and bounds, plus what to print and whether to solve for a size. Parsing
// either gives a complete request or one line that says what is wrong; nothing is printed
// or written before the whole command line has been accepted.

#include "energy_balance.h"

#include <QCommandLineParser>
#include <QSize>
#include <QString>

enum class OutputFormat
{
    Table,
    Csv,
    Json
};

enum class SolveFor
{
    Nothing,
    CellArea,
    Capacity
};

struct SimRequest
{
    SimulationInputs inputs;
    OutputFormat format = OutputFormat::Table;
    SolveFor solve = SolveFor::Nothing;
    QString pngPath; // empty: no picture
    QSize pngSize{1000, 700};
};

namespace SimOptions {

enum class Outcome
{
    Run,      // the request is complete
    ShowHelp, // --help: print helpText() and stop
    ShowVersion,
    Error // print the error line and stop with exit code 2
};

// The options and their help texts.
void define(QCommandLineParser &parser);

// Parses `arguments` (the program name first) with a parser set up by define().
Outcome parse(QCommandLineParser &parser, const QStringList &arguments, SimRequest &request,
              QString &error);

// The command-line names of the profile and technology with these ids, or an empty string.
QString profileName(int profileId);
QString technologyName(int technologyId);

// The window's default scenario.
SimulationInputs defaultInputs();

} // namespace SimOptions
