/*
 * Keeps a signed display count whose sign decides cursor visibility, and pairs each hide with a
 * recorded number of shows.
 */
#include "platform/cursor.h"

#include <utility>

namespace platform {

std::int16_t CursorCount::ShowCursor(bool show) {
    const bool wasVisible = count_ >= 0;
    if (show && count_ < INT16_MAX) ++count_;
    if (!show && count_ > INT16_MIN) --count_;
    const bool visible = count_ >= 0;
    // Steps such as 2 to 1 stay silent; 0 to -1 reports false.
    if (visible != wasVisible && observer_) observer_(visible);
    return count_;
}

void CursorCount::SetVisibilityObserver(std::function<void(bool)> observer) {
    observer_ = std::move(observer);
}

void HideCursor(CursorCount& cursor, std::int16_t& hideCount) {
    const std::int16_t n = cursor.ShowCursor(false);
    if (n >= 0) {
        // Still visible: the count was above 0. Hide until it reaches -1.
        for (int k = 0; k < n + 1; ++k) cursor.ShowCursor(false);
        // From 3, n is 2, three more hides reach -1, so four are recorded.
        hideCount = static_cast<std::int16_t>(n + 2);
    } else {
        hideCount = 1;
    }
}

void RestoreCursor(CursorCount& cursor, std::int16_t hideCount) {
    for (int k = 0; k < hideCount; ++k) cursor.ShowCursor(true);
}

}  // namespace platform
