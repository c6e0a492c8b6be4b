// The keyboard and pointer grab of a saver run.
#pragma once

class QWindow;

namespace platform::x11 {

/// Grabs the keyboard, then the pointer, on `window`, with the program's own windows still
/// getting their events; false (and nothing held) when either cannot be had.
bool GrabInput(QWindow* window);
/// Ends both grabs.
void ReleaseInput();

}  // namespace platform::x11
