// Hiding and restoring the mouse cursor for a saver run, and the Windows directory.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class CursorCount;
}

namespace settings {

/// Hides the cursor of `cursor` so that its display count ends at -1 (or one lower, when it was
/// hidden already), and records in `CursorHideCount` how many hides were made.
void HideCursor(platform::CursorCount& cursor, std::int16_t& CursorHideCount);

/// Shows the cursor again `CursorHideCount` times, undoing HideCursor.
void RestoreCursor(platform::CursorCount& cursor, std::int16_t CursorHideCount);

/// The folder of CONTROL.INI and the icon files; the empty text when it is unknown.
std::string GetWindowsDir();

}  // namespace settings
