#include "logoicon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <map>

namespace {

const char *const kFullLogo = ":/TarrowLogo_tranparent.png";

// The bundled images are PNG files: read by Qt's own reader, without asking every image
// plugin installed whether it knows the data (which loads them all).
class PngReader : public QImageReader
{
public:
    explicit PngReader(const QString &path) : QImageReader(path, "png")
    {
        setAutoDetectImageFormat(false);
    }
};

QPixmap readPng(const QString &path)
{
    PngReader reader(path);
    return QPixmap::fromImage(reader.read());
}

class LogoEngine : public QIconEngine
{
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        QPixmap normal = normalPixmap(side);
        if (mode == QIcon::Normal || normal.isNull())
            return normal;
        // Disabled, active and selected looks as the style makes them for any icon.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, normal, &option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize device = rect.size() * ratio;
        QPixmap drawn = pixmap(device, mode, state);
        drawn.setDevicePixelRatio(ratio);
        const QSize shown = drawn.size() / ratio;
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            drawn);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Square, and never larger than the full logo.
        const int side = std::min({size.width(), size.height(), fullSide()});
        return QSize(side, side);
    }

    QIconEngine *clone() const override { return new LogoEngine(*this); }

private:
    // From the file's header: nothing is decoded to answer a size.
    int fullSide()
    {
        if (knownSide < 0)
            knownSide = PngReader(QString::fromLatin1(kFullLogo)).size().width();
        return knownSide;
    }

    QPixmap normalPixmap(int side)
    {
        auto found = scaledSides.find(side);
        if (found != scaledSides.end())
            return found->second;
        QPixmap pixmap;
        const QString copy = LogoIcon::scaledResource(side);
        if (!copy.isEmpty())
            pixmap = readPng(copy);
        if (pixmap.isNull()) {
            // Scaled as a plain icon scales its pixmap; never enlarged.
            if (full.isNull())
                full = readPng(QString::fromLatin1(kFullLogo));
            pixmap = side < full.width()
                         ? full.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         : full;
        }
        scaledSides.emplace(side, pixmap);
        return pixmap;
    }

    QPixmap full;
    int knownSide = -1;
    std::map<int, QPixmap> scaledSides;
};

} // namespace

QString LogoIcon::scaledResource(int side)
{
    // Scale 1, 1.5 and 2 of the button's logo.
    for (int copy : {kSide, kSide * 3 / 2, kSide * 2})
        if (side == copy)
            return QStringLiteral(":/logo_%1.png").arg(side);
    return QString();
}

QIcon LogoIcon::make()
{
    return QIcon(new LogoEngine);
}
