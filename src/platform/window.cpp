#include "platform/window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {
std::int16_t Clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp(v, int{INT16_MIN}, int{INT16_MAX}));
}
}  // namespace

POINT GetCursorPos() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    return ToPoint((QPointF(QCursor::pos()) * ratio).toPoint());
}

POINT ToPoint(QPoint global) { return {Clamp16(global.x()), Clamp16(global.y())}; }

QPoint DevicePoint(QPointF global, double ratio) { return (global * ratio).toPoint(); }

int WindowCoordinate(int v, double ratio) {
    // The server gets the position in device pixels; a ratio below 1 (or none) never takes it
    // past the limit.
    const int limit = std::isfinite(ratio) && ratio > 1.0
                          ? static_cast<int>(std::floor(kFarAway / ratio))
                          : kFarAway;
    return std::clamp(v, -limit, limit);
}

}  // namespace platform
