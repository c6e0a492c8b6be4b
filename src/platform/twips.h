// Window geometry is designed in twips (1/1440 inch); this converts it to pixels.
#pragma once

#include <QRect>

namespace platform {

/// Dots per inch used for the conversion: the primary screen's logical DPI, 96 without a screen.
double ScreenDpi();

/// `twips` in whole pixels, rounded to nearest (15 twips a pixel at 96 dpi).
int TwipsToPixels(double twips);

/// `pixels` (a text width measured in a window's font, say) as twips; the inverse of
/// TwipsToPixels, without rounding.
double PixelsToTwips(double pixels);

/// A rectangle designed in twips, in pixels.
QRect TwipsRect(double left, double top, double width, double height);

}  // namespace platform
