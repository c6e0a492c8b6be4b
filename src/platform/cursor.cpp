#include "platform/cursor.h"

#include <utility>

namespace platform {

std::int16_t CursorCount::ShowCursor(bool show) {
    const bool wasVisible = count_ >= 0;
    if (show && count_ < INT16_MAX) ++count_;
    if (!show && count_ > INT16_MIN) --count_;
    const bool visible = count_ >= 0;
    if (visible != wasVisible && observer_) observer_(visible);
    return count_;
}

void CursorCount::SetVisibilityObserver(std::function<void(bool)> observer) {
    observer_ = std::move(observer);
}

}  // namespace platform
