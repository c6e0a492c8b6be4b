#include "platform/cursor.h"

#include <utility>

namespace platform {

namespace {
std::int16_t displayCount = 0;
std::function<void(bool)> visibilityObserver;
}  // namespace

std::int16_t ShowCursor(bool show) {
    const bool wasVisible = displayCount >= 0;
    if (show && displayCount < INT16_MAX) ++displayCount;
    if (!show && displayCount > INT16_MIN) --displayCount;
    const bool visible = displayCount >= 0;
    if (visible != wasVisible && visibilityObserver) visibilityObserver(visible);
    return displayCount;
}

std::int16_t CursorDisplayCount() { return displayCount; }

void SetCursorDisplayCount(std::int16_t count) { displayCount = count; }

void SetCursorVisibilityObserver(std::function<void(bool)> observer) {
    visibilityObserver = std::move(observer);
}

}  // namespace platform
