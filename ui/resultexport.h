#pragma once

// What the window hands out: a picture of a chart or of the feasibility map as a PNG image
// or an SVG drawing, the values a chart shows as CSV, and a PDF report of the design (its
// inputs, verdict, sizing figures, the three charts and the map). Files are replaced only
// once they are complete. The file name comes from a replaceable function, so that tests
// and scripts need no dialog.

#include "assessment.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QWidget;

namespace ResultExport {

// What the user is asked to choose: filters in the save dialog's form ("PNG image
// (*.png)"), the first one preselected.
struct SaveRequest
{
    QString caption;
    QString suggestedName;
    QStringList filters;
};

// Returns the chosen path, or an empty string when the user cancels. Tests replace it; an
// empty function restores the save dialog, which starts in the folder used last and gives
// a name without a suffix the one of the chosen filter.
using FileAsker = std::function<QString(QWidget *parent, const SaveRequest &request)>;
void setFileAsker(FileAsker asker);
QString askFileName(QWidget *parent, const SaveRequest &request);

QString pngFilter();
QString svgFilter();
QString pdfFilter();

// The values a chart shows, one row per bar or point, with a header row. Numbers are the
// shortest text that reads back as the same double; months are "2016-04" on the time axis
// and "Apr" for the calendar months of the bar charts.
QString trajectoryCsv(const SimulationInputs &inputs, const SimulationResult &result);
QString harvestCsv(const SimulationResult &result);
QString netCsv(const SimulationResult &result);

// Puts csv on the clipboard, as text and as text/csv.
void copyCsv(const QString &csv);

// Draws a picture of `size` (logical pixels) into `path`: an SVG drawing when the name
// ends in ".svg", otherwise an image in the format its suffix names (PNG, JPEG, ...) at
// `pixelRatio` pixels per logical pixel on white. `title` goes into the SVG's metadata.
// False with *error set when the format is unknown or the file cannot be written.
bool saveImage(const QString &path, const QSize &size, double pixelRatio, const QString &title,
               const std::function<void(QPainter &)> &draw, QString *error);

// The PDF report of a design (its inputs, the device's own where given, the verdict, the
// sizing figures, the three charts and the window's feasibility map, which is computed
// when the assessment holds no map of the window's size), on A4 (US Letter where the
// locale measures in inches). Empty with *error set when it cannot be made.
QByteArray reportPdf(const DesignAssessment &assessment, QString *error);
// The same, written to `path`, which it replaces once complete. False with *error set
// when it cannot be written.
bool writeReport(const QString &path, const DesignAssessment &assessment, QString *error);

} // namespace ResultExport
