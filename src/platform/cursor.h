// The mouse cursor's display count, as the program keeps it for all of its windows.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

/// The display count behind ShowCursor: the cursor is visible while the count is 0 or more. One
/// object per program (it lives in the Desktop); tests make their own.
class CursorCount {
  public:
    /// Lowers (show = false) or raises (show = true) the count by one and returns the new count.
    /// Saturates at the 16-bit limits instead of wrapping.
    std::int16_t ShowCursor(bool show);

    /// The current count, without changing it.
    std::int16_t Count() const { return count_; }

    /// Sets the count directly, without telling the observer (a fresh start).
    void SetCount(std::int16_t count) { count_ = count; }

    /// Called with the new visibility whenever a ShowCursor call crosses between visible and
    /// hidden. The window layer uses it to blank the pointer over the program's windows.
    void SetVisibilityObserver(std::function<void(bool visible)> observer);

  private:
    std::int16_t count_ = 0;
    std::function<void(bool)> observer_;
};

/// Hides the cursor of `cursor` for a saver run, so that its display count ends at -1 (or one
/// lower, when it was hidden already), and records in `hideCount` how many hides were made.
void HideCursor(CursorCount& cursor, std::int16_t& hideCount);

/// Shows the cursor again `hideCount` times, undoing HideCursor.
void RestoreCursor(CursorCount& cursor, std::int16_t hideCount);

}  // namespace platform
