/*
 * Drives the cursor's display count below zero and hands the caller the number of hides made,
 * which RestoreCursor needs to bring the count back to where it stood.
 */
#include "settings/system.h"

#include "platform/cursor.h"
#include "platform/windir.h"

namespace settings {

void HideCursor(platform::CursorCount& cursor, std::int16_t& CursorHideCount) {
    const std::int16_t n = cursor.ShowCursor(false);
    if (n >= 0) {
        // Still visible: the count was above 0. Hide until it reaches -1.
        for (int k = 0; k < n + 1; ++k) cursor.ShowCursor(false);
        // From a count of 2, the first hide returns 1, two more reach -1, and 3 is recorded.
        CursorHideCount = static_cast<std::int16_t>(n + 2);
    } else {
        CursorHideCount = 1;
    }
}

void RestoreCursor(platform::CursorCount& cursor, std::int16_t CursorHideCount) {
    for (int k = 0; k < CursorHideCount; ++k) cursor.ShowCursor(true);
}

std::string GetWindowsDir() { return platform::GetWindowsDirectory(); }

}  // namespace settings
