#include "mapimage.h"

#include "feasibilitymapview.h"

#include <QPainter>

namespace MapImage {

QImage render(const Endurance::FeasibilityMap &map, const SimulationInputs &design,
              const QSize &size)
{
    // Never shown: the view only lends its drawing, its palette and its font.
    FeasibilityMapView view;
    view.setMap(map, design.cellArea, design.batteryCapacity);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.paintMap(painter, QRect(QPoint(), size));
    painter.end();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace MapImage
