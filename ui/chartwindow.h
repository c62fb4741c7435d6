#pragma once

// A chart or the map bigger than the window's strip: in a resizable window of its own, drawn
// at the window's size and again whenever the design changes, and saved at a size the user
// chooses. The size comes from a replaceable function, so that tests need no dialog.

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QWidget;

namespace ChartWindow {

using Draw = std::function<void(QPainter &painter, const QSize &size)>;

// The size an image is saved at unless the user gives another; the charts shorten no label.
inline const QSize kImageSize(1600, 900);

// Returns the size chosen, or nothing when the user cancels. An empty function restores the
// dialog.
using SizeAsker = std::function<std::optional<QSize>(QWidget *parent, const QSize &suggested)>;
void setSizeAsker(SizeAsker asker);
std::optional<QSize> askSize(QWidget *parent, const QSize &suggested);

// A window of its own over `parent`, titled `title`, that paints with `draw`; it is deleted
// when it closes. Call update() on it to draw it again.
QWidget *open(QWidget *parent, const QString &title, Draw draw);

} // namespace ChartWindow
