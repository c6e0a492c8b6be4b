// Hiding and restoring the mouse cursor for a saver run, and the Windows directory.
#pragma once

#include <cstdint>
#include <string>

namespace settings {

/// Hides the cursor so that the display count ends at -1 (or one lower, when it was hidden
/// already), and records in `CursorHideCount` how many hides were made.
void HideCursor(std::int16_t& CursorHideCount);

/// Shows the cursor again `CursorHideCount` times, undoing HideCursor.
void RestoreCursor(std::int16_t CursorHideCount);

/// The folder of CONTROL.INI and the icon files; the empty text when it is unknown.
std::string GetWindowsDir();

}  // namespace settings
