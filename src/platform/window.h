// Stand-ins for the window functions of the system the saver was designed for that keep no state:
// the cursor position and the limits of window coordinates. Topmost windows live in
// the Desktop's TopmostWindows.
#pragma once

#include <QPoint>
#include <cstdint>

namespace platform {

inline constexpr int HWND_TOPMOST = -1;
inline constexpr unsigned SWP_NOSIZE = 1;
inline constexpr unsigned SWP_NOMOVE = 2;

/// A screen position, in pixels, as two 16-bit integers.
struct POINT {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

/// The cursor's position on the screen, in device pixels, saturated to the 16-bit range.
POINT GetCursorPos();
/// `global` as a POINT, each coordinate held within what a POINT holds, as GetCursorPos does.
POINT ToPoint(QPoint global);
/// A position on the screen in device pixels, as the pointer moves in them, from `global` in
/// logical pixels on a screen of `ratio` device pixels to a logical one: at a ratio of 2 a move of
/// one device pixel is half a logical one, which rounding to logical pixels would lose.
QPoint DevicePoint(QPointF global, double ratio);

/// Window positions travel to the X server as 16-bit numbers. Anything past this lies well
/// outside every screen, so a position is held here rather than wrapping around onto it.
inline constexpr int kFarAway = 32000;

/// `v`, in logical pixels, held within what a window position can be: -kFarAway to kFarAway
/// device pixels, where a window has `ratio` device pixels to a logical one.
int WindowCoordinate(int v, double ratio = 1.0);

}  // namespace platform
