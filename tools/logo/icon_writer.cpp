/*
 * Assembles an icon file in memory: a 6-byte header, a 16-byte directory record per image, then
 * the image data in the same order. The images are encoded first, because each record states its
 * image's size and offset. An image is stored either as a PNG or as a bitmap with a 1-bit mask;
 * indexed bitmaps take their colours from Logo::palette().
 */
#include "icon_writer.h"

#include "logo.h"

#include <QBuffer>
#include <QDataStream>

namespace {

// Pixels at or below this alpha are transparent in the 1-bit mask.
constexpr int kAlphaThreshold = 127;

// Rows are padded to whole 4-byte units: 16 pixels at 4 bits are 64 bits, so 8 bytes, and their
// 1-bit mask row grows from 2 bytes to 4.
int rowBytes(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// A device-independent bitmap as icons store it: header, palette, colour rows and the
// transparency mask rows, both bottom-up, with the header's height counting both.
QByteArray bitmap(const QImage &image, int bitsPerPixel)
{
    const int width = image.width();
    const int height = image.height();
    const QVector<QRgb> colours =
        bitsPerPixel == 32 ? QVector<QRgb>() : Logo::palette(bitsPerPixel);

    QImage indexed;
    if (bitsPerPixel != 32) {
        // Alpha is dropped first so that half-transparent edge pixels are matched to the palette
        // by colour alone.
        QImage opaque = image.convertToFormat(QImage::Format_RGB32);
        indexed = opaque.convertToFormat(QImage::Format_Indexed8, colours,
                                         Qt::ThresholdDither | Qt::AvoidDither);
    }

    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const int colourRow = rowBytes(width, bitsPerPixel);
    const int maskRow = rowBytes(width, 1);
    out << quint32(40) << qint32(width) << qint32(2 * height) << quint16(1) << quint16(bitsPerPixel)
        << quint32(0) << quint32((colourRow + maskRow) * height) << qint32(0) << qint32(0)
        << quint32(colours.size()) << quint32(0);
    for (QRgb colour : colours)
        out << quint8(qBlue(colour)) << quint8(qGreen(colour)) << quint8(qRed(colour)) << quint8(0);

    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(colourRow, '\0');
        // The cast relies on write() having converted the image to ARGB32, one 32-bit word per
        // pixel.
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool transparent = qAlpha(pixels[x]) <= kAlphaThreshold;
            if (bitsPerPixel == 32) {
                row[4 * x] = char(qBlue(pixels[x]));
                row[4 * x + 1] = char(qGreen(pixels[x]));
                row[4 * x + 2] = char(qRed(pixels[x]));
                row[4 * x + 3] = char(qAlpha(pixels[x]));
                continue;
            }
            // Where the mask is set, the colour is combined with the background by XOR, so it has
            // to be black, index 0, to leave the background unchanged.
            const int index = transparent ? 0 : indexed.pixelIndex(x, y);
            if (bitsPerPixel == 8)
                row[x] = char(index);
            else
                row[x / 2] = char(row[x / 2] | (x % 2 ? index : index << 4));
        }
        // The stream's << operator would put a length before the bytes.
        out.writeRawData(row.constData(), row.size());
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row(maskRow, '\0');
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(pixels[x]) <= kAlphaThreshold)
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        out.writeRawData(row.constData(), row.size());
    }
    return data;
}

QByteArray png(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

namespace IconWriter {

QByteArray write(const QVector<Entry> &entries)
{
    QVector<QByteArray> images;
    for (const Entry &entry : entries) {
        const QImage image = entry.image.convertToFormat(QImage::Format_ARGB32);
        images << (entry.asPng ? png(image) : bitmap(image, entry.bitsPerPixel));
    }

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(entries.size());
    // Data starts right after the directory: with 3 entries at 6 + 48 = 54, and if the first image
    // has 100 bytes, the second starts at 154.
    quint32 offset = 6 + 16 * entries.size();
    for (int i = 0; i < entries.size(); ++i) {
        const Entry &entry = entries[i];
        // 256 is written as 0; a palette of 256 or more colours counts as 0 as well.
        const int colourCount = entry.bitsPerPixel < 8 ? 1 << entry.bitsPerPixel : 0;
        out << quint8(entry.image.width() & 0xff) << quint8(entry.image.height() & 0xff)
            << quint8(colourCount) << quint8(0) << quint16(1) << quint16(entry.bitsPerPixel)
            << quint32(images[i].size()) << offset;
        offset += images[i].size();
    }
    for (const QByteArray &image : images)
        out.writeRawData(image.constData(), image.size());
    return file;
}

} // namespace IconWriter
