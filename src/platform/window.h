// Stand-ins for the window functions of the system the saver was designed for: topmost windows,
// the cursor position, the blank cursor.
#pragma once

#include <cstdint>

class QWidget;
class QWindow;

namespace platform {

inline constexpr int HWND_TOPMOST = -1;
inline constexpr unsigned SWP_NOSIZE = 1;
inline constexpr unsigned SWP_NOMOVE = 2;

/// With `insertAfter` HWND_TOPMOST, `window` stays above all other windows from now on: the
/// windows made topmost later stay above the earlier ones, and our modal message boxes above all.
/// Without SWP_NOMOVE / SWP_NOSIZE the window is also moved to (x, y) / resized to cx x cy.
/// Returns true when `window` exists.
bool SetWindowPos(QWidget* window, int insertAfter, int x, int y, int cx, int cy, unsigned flags);
/// The same for a plain native window (the saver's surfaces).
bool SetWindowPos(QWindow* window, int insertAfter, int x, int y, int cx, int cy, unsigned flags);

/// Raises the topmost windows again, in their order. Called on a short timer while any is open;
/// it lets the saver stay on top also where no window manager honours "stay on top".
void RaiseTopmostWindows();

/// A screen position, in pixels, as two 16-bit integers.
struct POINT {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

/// The cursor's position on the screen, in pixels, saturated to the 16-bit range.
POINT GetCursorPos();

/// Takes the keyboard and the pointer for the program: other clients get no key or mouse events
/// until ReleaseInput. Events for the program's own windows (its dialogs, message boxes) are
/// delivered to them as usual, so a prompt stays usable. `window` must be mapped. Returns false
/// when either grab cannot be had (nothing is then held); always false off X11.
bool GrabInput(QWindow* window);
/// Gives the keyboard and the pointer back.
void ReleaseInput();

/// Makes the cursor blank over all of the program's windows while ShowCursor's display count is
/// below 0. Call once, after the application object exists.
void InstallCursorBlanking();

}  // namespace platform
