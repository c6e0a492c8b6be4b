/*
 * Converts between twips, 1440 to the inch, and pixels at the primary screen's logical DPI, or 96
 * without a usable one.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {

double ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

int TwipsToPixels(double twips) {
    // At 96 DPI, 120 twips give 8 pixels; halves round away from zero.
    return static_cast<int>(std::lround(twips * ScreenDpi() / 1440.0));
}

double PixelsToTwips(double pixels) { return pixels * 1440.0 / ScreenDpi(); }

QRect TwipsRect(double left, double top, double width, double height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

}  // namespace platform
