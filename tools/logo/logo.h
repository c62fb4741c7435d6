#pragma once

// The maker's logo, drawn in code so that every image of it (the PNG in the resource
// bundle, the Windows icon, the application note's title) comes from one source:
// a sun rising behind a "T" whose stem ends in an arrow head.

#include <QColor>
#include <QImage>
#include <QVector>

namespace Logo {

constexpr QRgb kNavy = 0xff16324f;
constexpr QRgb kSunCore = 0xffffd54a;
constexpr QRgb kSunRim = 0xfff59e0b;
constexpr QRgb kRay = 0xfff5a524;

// The logo on a transparent background, size x size pixels, non-premultiplied ARGB.
QImage draw(int size);

// Colours that an indexed (4 or 8 bits per pixel) icon image uses; index 0 is black,
// which the icon's mask turns into transparency.
QVector<QRgb> palette(int bitsPerPixel);

} // namespace Logo
