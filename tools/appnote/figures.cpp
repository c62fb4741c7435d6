#include "figures.h"

#include "grid_search.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72;
// The face of the figures' text. Its regular width would need more than the page's width for
// the fourteen dates of the time axis at the size of print.
const char *const kFace = "DejaVu Sans Condensed";

// The chart drawn `width` logical pixels wide, with the text as large as the paper size asks.
struct Trial
{
    ChartImage::Request request;
    int textPixels = 0;
};

Trial trial(const Figures::Spec &spec, const SimulationInputs &inputs,
            const SimulationResult &result, int width)
{
    const double pixelsPerInch = width / (spec.widthMm / kMmPerInch);
    Trial t;
    t.request.inputs = inputs;
    t.request.result = result;
    t.request.charts = spec.chart;
    t.request.size = QSize(width, int(std::lround(spec.heightMm / kMmPerInch * pixelsPerInch)));
    t.textPixels = int(std::ceil(Figures::kTextPoints / kPointsPerInch * pixelsPerInch));
    QFont font(QString::fromLatin1(kFace));
    font.setPixelSize(t.textPixels);
    t.request.font = font;
    t.request.lineWidth = Figures::kLinePoints / kPointsPerInch * pixelsPerInch;
    return t;
}

bool fits(const Trial &t)
{
    return ChartImage::shortenedLabels(t.request).isEmpty();
}

} // namespace

namespace Figures {

Figure draw(const Spec &spec, const SimulationInputs &inputs, const SimulationResult &result,
            QString *problem)
{
    Figure figure;
    if (QFontInfo(QFont(QString::fromLatin1(kFace))).family() != QLatin1String(kFace)) {
        *problem = QStringLiteral("the typeface %1 is not installed").arg(QLatin1String(kFace));
        return figure;
    }
    // Larger text leaves less of the picture to the charts' fixed margins, so the labels fit
    // from some width on: the narrowest such width, from one pixel per point up.
    const double inches = spec.widthMm / kMmPerInch;
    const std::optional<long> width =
        GridSearch::smallestIndex(long(inches * kPointsPerInch), long(inches * 1200), [&](long w) {
            return fits(trial(spec, inputs, result, int(w)));
        });
    if (!width) {
        *problem = QStringLiteral("a chart %1 mm wide cannot show its labels in full at %2 pt")
                       .arg(spec.widthMm)
                       .arg(kTextPoints);
        return figure;
    }
    const int high = int(*width);
    Trial chosen = trial(spec, inputs, result, high);
    chosen.request.scale = inches * kPrintDpi / high;
    const ChartImage::Picture picture = ChartImage::draw(chosen.request);
    if (!picture.shortened.isEmpty() || picture.titles.size() != 1) {
        *problem =
            QStringLiteral("the chart shortens %1").arg(picture.shortened.join(QLatin1Char(' ')));
        return figure;
    }
    figure.image = picture.image;
    figure.title = picture.titles.constFirst();
    figure.texts = picture.texts;
    figure.widthMm = spec.widthMm;
    figure.textPoints = chosen.textPixels * kPointsPerInch / (high / inches);
    return figure;
}

int documentWidth(double widthMm)
{
    // Rich text scales a picture's pixels from the screen's resolution to the page's.
    const double dpi = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
    return int(std::lround(widthMm / kMmPerInch * dpi));
}

} // namespace Figures
