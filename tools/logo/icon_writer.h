#pragma once

#include <QByteArray>
#include <QImage>
#include <QVector>

// Writes a Windows icon file (.ico) that holds several images of one picture, each at
// its own size and colour depth.
namespace IconWriter {

struct Entry
{
    QImage image;         // non-premultiplied ARGB, at most 256 x 256
    int bitsPerPixel = 0; // 4, 8 or 32
    bool asPng = false;   // store as PNG (the usual form for 256 x 256 at 32 bits)
};

QByteArray write(const QVector<Entry> &entries);

} // namespace IconWriter
