#include "platform/window.h"

#include <QCursor>
#include <algorithm>

namespace platform {

namespace {
std::int16_t Clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp(v, int{INT16_MIN}, int{INT16_MAX}));
}
}  // namespace

POINT GetCursorPos() {
    const QPoint p = QCursor::pos();
    return {Clamp16(p.x()), Clamp16(p.y())};
}

int WindowCoordinate(int v) { return std::clamp(v, -kFarAway, kFarAway); }

}  // namespace platform
