/*
 * Draws a grid of outcomes over cell area and battery capacity, both on logarithmic axes, and lets
 * the user pick a cell by mouse or keyboard. setMap stores the grid and the current design and
 * puts the keyboard cursor on the cell nearest that design; painting, hit testing and key handling
 * all read this state. frameFor divides an area into title, legend and plot, and both paintMap and
 * plotRect go through it, so a click lands on the cell that was drawn there. A pick leaves through
 * choose, which emits pointChosen with the cell's area and capacity and leaves the design marker
 * where it is until setMap is called again.
 */
#include "feasibilitymapview.h"

#include "designfigures.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Endurance::Outcome;

// The legend lists the outcomes in this order.
constexpr Outcome kOutcomes[] = {Outcome::RunsForever, Outcome::Lasts36Months, Outcome::RunsEmpty};
// These lengths are in pixels, and frameFor reserves room with the same kTick and kGap that
// paintMap draws with, so layout and drawing change together.
constexpr int kTick = 4;
constexpr int kGap = 6;
constexpr int kMarkerRadius = 5;

// Where a value's cell centre sits along an axis of `count` log-spaced values, as a
// fraction of the axis from its low end.
double fractionOf(double value, const std::vector<double> &values)
{
    // The values must be positive and ascending. An axis with fewer than two values, or without
    // any spread, has no scale, so everything sits in its middle.
    const int count = int(values.size());
    if (count < 2 || !(values.back() > values.front()))
        return 0.5;
    if (!(value > 0)) // no place on a logarithmic axis: the first cell
        return 0.5 / count;
    // t runs from 0 at the first value to 1 at the last, and the half moves the result from a
    // cell's edge to its centre. With the five values 1 to 10000, 1 gives 0.1, 100 gives (0.5 * 4
    // + 0.5) / 5 = 0.5 and 10000 gives 0.9. Values beyond the axis are clamped to its ends.
    const double t = std::log(value / values.front()) / std::log(values.back() / values.front());
    return std::clamp((t * (count - 1) + 0.5) / count, 0.0, 1.0);
}

// Round numbers within the axis: 1, 2 and 5 in each decade while the axis spans a few
// decades, the powers of ten alone beyond.
std::vector<double> ticksOf(const std::vector<double> &values)
{
    std::vector<double> ticks;
    if (values.empty() || !(values.front() > 0))
        return ticks;
    const double lowest = values.front();
    const double highest = values.back();
    // Up to three decades count as fine. An axis from 3 to 400 spans about 2.1, so it gets 5, 10,
    // 20, 50, 100 and 200.
    const bool fine = std::log10(highest / lowest) <= 3;
    for (int exponent = int(std::floor(std::log10(lowest)));
         exponent <= int(std::ceil(std::log10(highest))); ++exponent) {
        for (double step : {1.0, 2.0, 5.0}) {
            if (!fine && step > 1)
                break;
            const double tick = step * std::pow(10.0, exponent);
            // The small tolerance keeps a tick that equals an end of the axis when rounding in the
            // power or in the axis value puts it a hair outside.
            if (tick >= lowest * (1 - 1e-9) && tick <= highest * (1 + 1e-9))
                ticks.push_back(tick);
        }
    }
    return ticks;
}

QString tickText(double value)
{
    // Six significant digits print 100000 in full; from 1000000 on the text turns to exponent
    // form.
    return QString::number(value, 'g', 6);
}

QString areaAxisTitle()
{
    return FeasibilityMapView::tr("Cell area (cm²)");
}

QString capacityAxisTitle()
{
    return FeasibilityMapView::tr("Battery capacity (mAh)");
}

// Saves and restores the painter, so that the antialiasing, pen and brush set here do not reach
// the legend text or whatever is drawn next. The white fill with a black rim stands out on each of
// the outcome colours.
void drawMarker(QPainter &painter, const QPointF &centre)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, kMarkerRadius, kMarkerRadius);
    painter.restore();
}

// The parts of the picture, for one area and font.
struct Frame
{
    QRect title;
    QRect legend;
    QRect plot;
};

// The legend's items in reading order, wrapped onto as many lines as the width needs.
struct LegendItem
{
    QString text;
    QRect box;                      // relative to the legend's top left
    std::optional<Outcome> outcome; // none for the design's marker
};

// Layout and painting each call this, and must pass the same metrics and width: frameFor takes the
// legend's height from the last item's box, and paintMap draws the items in the boxes it gets
// back.
std::vector<LegendItem> legendItems(const QFontMetrics &metrics, int width)
{
    std::vector<LegendItem> items;
    const int swatch = metrics.height() - 4;
    int x = 0;
    int y = 0;
    auto add = [&](const QString &text, std::optional<Outcome> outcome) {
        const int itemWidth = swatch + kGap + metrics.horizontalAdvance(text);
        // An item wraps only if something already stands on its line. One wider than the whole
        // legend therefore stays at the start of its line instead of leaving an empty line above
        // it.
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            y += metrics.height() + 2;
        }
        items.push_back({text, QRect(x, y, itemWidth, metrics.height()), outcome});
        x += itemWidth + 3 * kGap;
    };
    for (Outcome outcome : kOutcomes)
        add(DesignFigures::outcomeText(outcome), outcome);
    add(FeasibilityMapView::tr("Current design"), std::nullopt);
    return items;
}

// Works from the top down for title and legend, then gives the plot what is left after the margins
// for labels and axis titles. In a small area the plot can come out with no size or a negative
// one, which paintMap checks before drawing cells.
Frame frameFor(const QRect &area, const QFontMetrics &metrics, const QFontMetrics &titleMetrics,
               const Endurance::FeasibilityMap &map)
{
    Frame frame;
    frame.title = QRect(area.left(), area.top() + kGap, area.width(), titleMetrics.height());
    const std::vector<LegendItem> items = legendItems(metrics, area.width() - 2 * kGap);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1 here and below.
    const int legendHeight = items.empty() ? 0 : items.back().box.bottom() + 1;
    frame.legend = QRect(area.left() + kGap, frame.title.bottom() + 1 + kGap,
                         area.width() - 2 * kGap, legendHeight);

    int labelWidth = 0;
    for (double tick : ticksOf(map.capacities))
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(tickText(tick)));
    // From the left edge inwards: the turned axis title, the widest capacity label, then the tick.
    // The labels have to be measured first, as their width depends on the map.
    const int left = kGap + metrics.height() + kGap + labelWidth + kTick + 2;
    // Area labels are centred on their ticks, so one near the right end reaches past the plot by
    // half its width; a six-digit label sets the room for it.
    const int right = kGap + metrics.horizontalAdvance(QStringLiteral("100000")) / 2;
    const int top = frame.legend.bottom() + 1 + 2 * kGap;
    const int bottom = kTick + 2 + metrics.height() + kGap + metrics.height() + kGap;
    frame.plot = QRect(QPoint(area.left() + left, top),
                       QPoint(area.right() - right, area.bottom() - bottom));
    return frame;
}

int edge(int start, int length, int index, int count)
{
    // Multiplying before dividing spreads the rounding over the axis, and the last edge falls
    // exactly on the end. A length of 100 in 3 cells has its edges at 0, 33, 67 and 100.
    return start + int(std::lround(double(index) * length / count));
}

} // namespace

FeasibilityMapView::FeasibilityMapView(QWidget *parent) : QWidget(parent)
{
    // The arrow keys and the cursor's frame need the focus, which this policy grants by Tab as
    // well as by click.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events arrive only while a button is held, and the pointer's shape
    // would not follow the cells.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(title());
    setAccessibleDescription(
        tr("Cell area across and battery capacity up. Click a cell, or move with the arrow "
           "keys and press Enter, to put its area and capacity into the form."));
}

void FeasibilityMapView::setMap(Endurance::FeasibilityMap map, double area, double capacity)
{
    cells = std::move(map);
    designArea = area;
    designCapacity = capacity;
    // Has to follow the three assignments above, as it reads the new map and design. A cursor kept
    // from the previous map could lie outside this one.
    cursor = nearestToDesign();
    QWidget::update();
}

QString FeasibilityMapView::title()
{
    return tr("Feasibility map: the best each cell area and battery capacity achieve");
}

// An outcome without a case of its own also gets the last colour, the one for RunsEmpty.
QColor FeasibilityMapView::colourOf(Endurance::Outcome outcome)
{
    switch (outcome) {
    case Outcome::RunsForever:
        return QColor(0x00, 0x72, 0xB2); // blue
    case Outcome::Lasts36Months:
        return QColor(0xF0, 0xE4, 0x42); // yellow
    case Outcome::RunsEmpty:
        break;
    }
    return QColor(0xD5, 0x5E, 0x00); // vermillion
}

QFont FeasibilityMapView::drawingFont(bool bold) const
{
    // In pixels, so that a printer or an SVG file gets the picture the screen shows.
    QFont drawing = font();
    drawing.setPixelSize(fontInfo().pixelSize());
    drawing.setBold(bold);
    return drawing;
}

// Lays out the widget's own rectangle, as paintEvent does, so it matches the picture on screen but
// not one that paintMap draws into another area.
QRect FeasibilityMapView::plotRect() const
{
    return frameFor(rect(), QFontMetrics(drawingFont(false)), QFontMetrics(drawingFont(true)),
                    cells)
        .plot;
}

void FeasibilityMapView::paintMap(QPainter &painter, const QRect &area) const
{
    painter.save();
    const QFont plain = drawingFont(false);
    const QFont bold = drawingFont(true);
    const QFontMetrics metrics(plain);
    const QFontMetrics titleMetrics(bold);
    const Frame frame = frameFor(area, metrics, titleMetrics, cells);
    const QRect &plot = frame.plot;
    const QColor text = palette().color(QPalette::WindowText);

    painter.setFont(bold);
    painter.setPen(text);
    painter.drawText(frame.title, Qt::AlignHCenter | Qt::AlignVCenter, title());

    painter.setFont(plain);
    const int swatch = metrics.height() - 4;
    for (const LegendItem &item : legendItems(metrics, frame.legend.width())) {
        const QRect box = item.box.translated(frame.legend.topLeft());
        const QRect mark(box.left(), box.top() + 2, swatch, swatch);
        if (!item.outcome) {
            drawMarker(painter, QRectF(mark).center());
        } else {
            painter.fillRect(mark, colourOf(*item.outcome));
            painter.setPen(text.lighter(150));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, so the outline is drawn one smaller to stay on the swatch.
            painter.drawRect(mark.adjusted(0, 0, -1, -1));
        }
        painter.setPen(text);
        painter.drawText(box.adjusted(swatch + kGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         item.text);
    }

    const int columns = int(cells.cellAreas.size());
    const int rows = int(cells.capacities.size());
    // Without cells, or without room for them, the picture ends with the title and legend. The
    // restore matches the save at the top and is needed on this way out too.
    if (columns == 0 || rows == 0 || plot.width() < 2 || plot.height() < 2) {
        painter.restore();
        return;
    }

    // The cells, edge to edge: each edge is rounded once, so neighbours share it, and a run
    // of cells with one outcome is one rectangle (no seams in a drawing, and fast).
    for (int row = 0; row < rows; ++row) {
        // Row 0 is the lowest capacity and lies at the bottom, so edges are measured upwards from
        // there. With the plot's top at 50, a height of 100 and 4 rows, row 0 reaches from 125
        // down to 150.
        const int top = plot.top() + plot.height() - (edge(0, plot.height(), row + 1, rows));
        const int bottom = plot.top() + plot.height() - (edge(0, plot.height(), row, rows));
        for (int column = 0; column < columns;) {
            const Outcome outcome = cells.at(std::size_t(column), std::size_t(row));
            int end = column + 1;
            while (end < columns && cells.at(std::size_t(end), std::size_t(row)) == outcome)
                ++end;
            const int left = edge(plot.left(), plot.width(), column, columns);
            const int right = edge(plot.left(), plot.width(), end, columns);
            painter.fillRect(QRect(left, top, right - left, bottom - top), colourOf(outcome));
            column = end;
        }
    }
    painter.setPen(text);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(plot).adjusted(-0.5, -0.5, 0.5, 0.5));

    // Ticks and their labels; a label that would touch the one before it is left out.
    const int plotBottom = plot.top() + plot.height();
    // The smallest int lets the first label through whatever its place, and adding kGap to it
    // cannot overflow. The largest int does the same for the capacity labels, where 2 is
    // subtracted.
    int lastRight = std::numeric_limits<int>::min();
    for (double tick : ticksOf(cells.cellAreas)) {
        const int x =
            plot.left() + int(std::lround(fractionOf(tick, cells.cellAreas) * plot.width()));
        painter.drawLine(x, plotBottom, x, plotBottom + kTick);
        const QString label = tickText(tick);
        const int width = metrics.horizontalAdvance(label);
        // The tick mark is already drawn, so only the text is dropped. If the last label ended at
        // 120, one 20 wide at x = 135 would start at 125, not beyond 126, and is skipped.
        if (x - width / 2 <= lastRight + kGap)
            continue;
        painter.drawText(QRect(x - width / 2, plotBottom + kTick + 2, width, metrics.height()),
                         Qt::AlignCenter, label);
        lastRight = x + width / 2;
    }
    int lastTop = std::numeric_limits<int>::max();
    for (double tick : ticksOf(cells.capacities)) {
        const int y =
            plotBottom - int(std::lround(fractionOf(tick, cells.capacities) * plot.height()));
        painter.drawLine(plot.left() - kTick, y, plot.left(), y);
        // Capacities ascend, so y falls from tick to tick, and a label's lower edge is compared
        // with the upper edge of the last one drawn.
        if (y + metrics.height() / 2 >= lastTop - 2)
            continue;
        const QString label = tickText(tick);
        painter.drawText(QRect(area.left(), y - metrics.height() / 2,
                               plot.left() - kTick - 2 - area.left(), metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
        lastTop = y - metrics.height() / 2;
    }

    // The axis titles: across under the labels, up beside them.
    painter.drawText(QRect(plot.left(), plotBottom + kTick + 2 + metrics.height() + kGap,
                           plot.width(), metrics.height()),
                     Qt::AlignCenter, areaAxisTitle());
    painter.save();
    // After the turn by -90 degrees, x runs up the screen and y runs to the right. The rectangle
    // below is thus centred on the plot's middle height and fills the strip that frameFor kept for
    // this title.
    painter.translate(area.left() + kGap, plot.top() + plot.height() / 2);
    painter.rotate(-90);
    painter.drawText(QRect(-plot.height() / 2, 0, plot.height(), metrics.height()), Qt::AlignCenter,
                     capacityAxisTitle());
    painter.restore();

    // The marker shows the design's own place between cell centres and is not snapped to a cell. A
    // design beyond the axes sits on the plot's border, and coming last puts the marker above
    // cells and labels.
    const QPointF design(plot.left() + fractionOf(designArea, cells.cellAreas) * plot.width(),
                         plotBottom - fractionOf(designCapacity, cells.capacities) * plot.height());
    drawMarker(painter, design);
    painter.restore();
}

QSize FeasibilityMapView::sizeHint() const
{
    // Not much taller than its least: it takes the height the tab has, and a tab whose
    // figures stand in two rows (a small screen, long answers) gives it less rather than
    // scrolling.
    return QSize(640, 300);
}

QSize FeasibilityMapView::minimumSizeHint() const
{
    return QSize(360, 260);
}

void FeasibilityMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    paintMap(painter, rect());
    // The cursor's frame is drawn here and not in paintMap, so a picture painted elsewhere through
    // paintMap does not contain it. Its edges come from the same rounding as the cells.
    if (hasFocus() && cursor.valid()) {
        const QRect plot = plotRect();
        const int columns = int(cells.cellAreas.size());
        const int rows = int(cells.capacities.size());
        const int left = edge(plot.left(), plot.width(), cursor.column, columns);
        const int right = edge(plot.left(), plot.width(), cursor.column + 1, columns);
        const int top = plot.top() + plot.height() - edge(0, plot.height(), cursor.row + 1, rows);
        const int bottom = plot.top() + plot.height() - edge(0, plot.height(), cursor.row, rows);
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(left, top, right - left, bottom - top).adjusted(-1, -1, 1, 1));
    }
}

// Gives an empty Cell outside the plot or without a map; callers test valid() before using it as
// an index.
FeasibilityMapView::Cell FeasibilityMapView::cellAt(const QPoint &position) const
{
    const QRect plot = plotRect();
    const int columns = int(cells.cellAreas.size());
    const int rows = int(cells.capacities.size());
    if (!plot.contains(position) || columns == 0 || rows == 0)
        return {};
    // The pixel's centre decides, as the edges of the drawn cells are rounded.
    const double across = (position.x() + 0.5 - plot.left()) / plot.width();
    // Screen y grows downwards and rows upwards, so the height is taken from the plot's bottom.
    // For a plot 100 high with its top at 50 and 4 rows, y = 125 gives 0.245 and row 0, and y =
    // 124 gives 0.255 and row 1.
    const double up = (plot.top() + plot.height() - (position.y() + 0.5)) / plot.height();
    return {std::clamp(int(across * columns), 0, columns - 1),
            std::clamp(int(up * rows), 0, rows - 1)};
}

FeasibilityMapView::Cell FeasibilityMapView::nearestToDesign() const
{
    const int columns = int(cells.cellAreas.size());
    const int rows = int(cells.capacities.size());
    if (columns == 0 || rows == 0)
        return {};
    // The half in fractionOf makes the cut to int a rounding to the nearest value by logarithm.
    // With areas 1, 10, 100, 1000 and 10000, a design of 50 gives about 2.2 and so column 2, which
    // is 100. A fraction of 1.0 would give one column too many, which the clamp takes back.
    return {std::clamp(int(fractionOf(designArea, cells.cellAreas) * columns), 0, columns - 1),
            std::clamp(int(fractionOf(designCapacity, cells.capacities) * rows), 0, rows - 1)};
}

void FeasibilityMapView::choose(const Cell &cell)
{
    if (cell.valid())
        emit pointChosen(cells.cellAreas[std::size_t(cell.column)],
                         cells.capacities[std::size_t(cell.row)]);
}

void FeasibilityMapView::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(cellAt(event->pos()).valid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

// The place of the release decides, wherever the button went down. Other buttons, and releases
// outside the cells, go on to the base class.
void FeasibilityMapView::mouseReleaseEvent(QMouseEvent *event)
{
    const Cell cell = cellAt(event->pos());
    if (event->button() != Qt::LeftButton || !cell.valid())
        return QWidget::mouseReleaseEvent(event);
    // Set before the signal goes out: a slot that calls setMap places the cursor anew, and setting
    // it afterwards would overwrite that with a cell of the old map.
    cursor = cell;
    choose(cell);
}

void FeasibilityMapView::keyPressEvent(QKeyEvent *event)
{
    const int columns = int(cells.cellAreas.size());
    const int rows = int(cells.capacities.size());
    // Also keeps the clamp below in order, since std::clamp needs at least one column and one row.
    if (!cursor.valid())
        return QWidget::keyPressEvent(event);
    Cell moved = cursor;
    switch (event->key()) {
    case Qt::Key_Left:
        --moved.column;
        break;
    case Qt::Key_Right:
        ++moved.column;
        break;
    case Qt::Key_Down:
        // Down means less capacity, and rows count up from the lowest.
        --moved.row;
        break;
    case Qt::Key_Up:
        ++moved.row;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(cursor);
        return;
    default:
        return QWidget::keyPressEvent(event);
    }
    // At the map's border the cursor stays where it is and does not wrap round to the other side.
    cursor = {std::clamp(moved.column, 0, columns - 1), std::clamp(moved.row, 0, rows - 1)};
    QWidget::update();
}

bool FeasibilityMapView::event(QEvent *event)
{
    // The keyboard cursor shows while the map has the focus.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        QWidget::update();
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const Cell cell = cellAt(help->pos());
        if (!cell.valid()) {
            QToolTip::hideText();
            // Ignoring the event says that there is no tip at this place; returning true ends its
            // handling here, so the base class does not see it.
            event->ignore();
            return true;
        }
        const auto column = std::size_t(cell.column);
        const auto row = std::size_t(cell.row);
        // The three texts go in with a single arg call, so a percent sign followed by a digit in
        // one of them is not taken for a placeholder.
        QToolTip::showText(help->globalPos(),
                           tr("%1, %2: %3")
                               .arg(DesignFigures::areaText(cells.cellAreas[column]),
                                    DesignFigures::capacityText(cells.capacities[row]),
                                    DesignFigures::outcomeText(cells.at(column, row))),
                           this);
        return true;
    }
    return QWidget::event(event);
}
