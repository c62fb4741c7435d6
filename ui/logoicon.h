#pragma once

#include <QIcon>

// The maker's logo as the window's button shows it. The bundle holds the full logo and
// copies already scaled to the sizes the button draws it at on the usual screens; only the
// copy a screen asks for is read, when it is first drawn. Any other size is scaled from the
// full logo, as a plain icon of the full logo would be.
namespace LogoIcon {

// The side of the button's logo, in logical pixels.
constexpr int kSide = 100;

QIcon make();

// The resource holding the logo scaled to `side` device pixels, or an empty string.
QString scaledResource(int side);

} // namespace LogoIcon
