// The mouse cursor's display count, as the program keeps it for all of its windows.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

/// Lowers (show = false) or raises (show = true) the display count by one and returns the new
/// count. The cursor is visible while the count is 0 or more.
std::int16_t ShowCursor(bool show);

/// The current display count, without changing it.
std::int16_t CursorDisplayCount();

/// Sets the display count directly (tests, and a fresh start).
void SetCursorDisplayCount(std::int16_t count);

/// Called with the new visibility whenever a ShowCursor call crosses between visible and hidden.
/// The window layer uses it to blank the pointer over the program's windows.
void SetCursorVisibilityObserver(std::function<void(bool visible)> observer);

}  // namespace platform
