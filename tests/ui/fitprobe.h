#pragma once

// Whether what the window must show is in sight: a widget inside the visible part of the
// scroll area, and the verdict line's whole text.

#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>

// Whether child lies wholly inside the part of the scroll area that can be seen.
inline bool wholeInView(const QScrollArea *area, const QWidget *child)
{
    const QRect inViewport(child->mapTo(area->viewport(), QPoint(0, 0)), child->size());
    return area->viewport()->rect().contains(inViewport);
}

// Whether the word-wrapped verdict line below the charts shows its whole text.
inline bool verdictWhole(const QWidget &window)
{
    const auto *verdict = window.findChild<QLabel *>(QStringLiteral("verdictLabel"));
    if (!verdict || verdict->text().isEmpty())
        return false;
    const QRect room = verdict->contentsRect();
    const QRect needed =
        verdict->fontMetrics().boundingRect(room, Qt::TextWordWrap, verdict->text());
    return needed.height() <= room.height() && needed.width() <= room.width();
}
