/*
 * Paints the logo from shapes on a fixed grid and supplies the colour table for its indexed icons.
 * draw() scales the grid to the requested size, then layers rays, sun, a cleared outline and the
 * letter; the order matters, as a later layer covers or cuts the earlier ones. palette() derives
 * its first entries from the same colour constants, so a changed colour reaches both.
 */
#include "logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// The design lives on a 256 x 256 grid.
constexpr qreal kGrid = 256;
const QPointF kSunCentre(172, 84);
constexpr qreal kSunRadius = 46;
constexpr int kRayCount = 12;

// Twelve triangles, 30 degrees apart, with their bases 9 units off the disc and their tips 31. The
// half width is 0.42 of 15 degrees, so a ray's base takes 12.6 degrees of its 30.
QPainterPath sunRays()
{
    QPainterPath rays;
    const qreal inner = kSunRadius + 9;
    const qreal outer = kSunRadius + 31;
    const qreal halfWidth = M_PI / kRayCount * 0.42;
    for (int i = 0; i < kRayCount; ++i) {
        const qreal angle = 2 * M_PI * i / kRayCount + M_PI / kRayCount;
        const auto at = [&](qreal radius, qreal a) {
            // The sine is negated because y grows downwards in the image, while the angles run
            // anticlockwise.
            return kSunCentre + QPointF(radius * qCos(a), -radius * qSin(a));
        };
        QPolygonF ray;
        ray << at(inner, angle - halfWidth) << at(outer, angle) << at(inner, angle + halfWidth);
        rays.addPolygon(ray);
        rays.closeSubpath();
    }
    return rays;
}

// The "T": a bar with rounded ends and a stem that ends in an arrow head.
QPainterPath tArrow()
{
    QPainterPath bar;
    bar.addRoundedRect(QRectF(22, 108, 184, 36), 10, 10);
    QPainterPath stem;
    stem.addRect(QRectF(94, 130, 40, 64));
    QPainterPath head;
    head.moveTo(60, 186);
    head.lineTo(168, 186);
    head.lineTo(114, 242);
    head.closeSubpath();
    // The parts overlap (bar and stem from y = 130 to 144, stem and head from 186 to 194). Merely
    // added to one path, the overlaps would become holes under the default odd-even fill.
    return bar.united(stem).united(head).simplified();
}

} // namespace

namespace Logo {

QImage draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    painter.setPen(Qt::NoPen);

    painter.setBrush(QColor::fromRgb(kRay));
    painter.drawPath(sunRays());

    // The centre is shifted up and to the left, which puts the highlight there. Beyond the radius
    // of 59.8 the rim colour simply continues.
    QRadialGradient sun(kSunCentre - QPointF(12, 12), kSunRadius * 1.3);
    sun.setColorAt(0, QColor::fromRgb(kSunCore));
    sun.setColorAt(1, QColor::fromRgb(kSunRim));
    painter.setBrush(sun);
    painter.drawEllipse(kSunCentre, kSunRadius, kSunRadius);

    // A transparent gap around the "T" keeps it apart from the sun at every size.
    const QPainterPath letter = tArrow();
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // The pen is centred on the outline, so 7 of its 14 units fall outside the letter and form the
    // gap; the inner half is painted over below.
    painter.strokePath(letter, QPen(Qt::black, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Left in Clear mode, the painter would erase the letter's area instead of filling it.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    QLinearGradient ink(0, 108, 0, 242);
    ink.setColorAt(0, QColor::fromRgb(kNavy).lighter(135));
    ink.setColorAt(1, QColor::fromRgb(kNavy));
    painter.setBrush(ink);
    painter.drawPath(letter);
    painter.end();

    return image.convertToFormat(QImage::Format_ARGB32);
}

// The first part yields 3 + 9 + 3 + 1 = 16 colours, exactly what 4 bits can index, so one more
// entry would not fit.
QVector<QRgb> palette(int bitsPerPixel)
{
    // The logo's own colours and the steps between them first, so that 16 colours are
    // enough for a faithful small icon.
    QVector<QRgb> colours{qRgb(0, 0, 0), kNavy, QColor::fromRgb(kNavy).lighter(135).rgb()};
    const QColor core = QColor::fromRgb(kSunCore);
    const QColor rim = QColor::fromRgb(kSunRim);
    const QColor navy = QColor::fromRgb(kNavy);
    const QColor navyLight = navy.lighter(135);
    for (int step = 0; step <= 8; ++step) {
        const qreal t = step / 8.0;
        colours << qRgb(qRound(core.red() + (rim.red() - core.red()) * t),
                        qRound(core.green() + (rim.green() - core.green()) * t),
                        qRound(core.blue() + (rim.blue() - core.blue()) * t));
    }
    // Only the steps between, as both navy tones are already in the list.
    for (int step = 1; step <= 3; ++step) {
        const qreal t = step / 4.0;
        colours << qRgb(qRound(navyLight.red() + (navy.red() - navyLight.red()) * t),
                        qRound(navyLight.green() + (navy.green() - navyLight.green()) * t),
                        qRound(navyLight.blue() + (navy.blue() - navyLight.blue()) * t));
    }
    colours << kRay;
    if (bitsPerPixel == 4)
        return colours;

    // 8 bits: add a 6 x 6 x 6 colour cube for everything else.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colours << qRgb(r * 51, g * 51, b * 51);
    // 16 + 216 = 232 colours, so 24 black entries fill the table up to 256.
    while (colours.size() < 256)
        colours << qRgb(0, 0, 0);
    return colours;
}

} // namespace Logo
