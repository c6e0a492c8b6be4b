#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cursor.h"

namespace {

TEST(CursorHelpers, HideThenRestoreReturnsToTheStartCount) {
    struct Case {
        std::int16_t start;
        std::int16_t afterHide;
        std::int16_t hides;
    };
    for (const Case& c : {Case{0, -1, 1}, Case{2, -1, 3}, Case{-3, -4, 1}}) {
        SCOPED_TRACE(c.start);
        platform::CursorCount cursor;
        cursor.SetCount(c.start);
        std::int16_t hideCount = 0;
        platform::HideCursor(cursor, hideCount);
        EXPECT_EQ(cursor.Count(), c.afterHide);
        EXPECT_EQ(hideCount, c.hides);
        platform::RestoreCursor(cursor, hideCount);
        EXPECT_EQ(cursor.Count(), c.start);
    }
}

TEST(CursorHelpers, RestoreWithoutHidingShowsNothing) {
    // A run that ended before it hid the cursor restores with a hide count of 0 (or, from a
    // damaged count, below 0): the count and the cursor's visibility stay as they were.
    std::vector<bool> visibility;
    platform::CursorCount cursor;
    cursor.SetVisibilityObserver([&](bool visible) { visibility.push_back(visible); });
    struct Case {
        std::int16_t start;
        std::int16_t hideCount;
    };
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{2, 0}, Case{-1, -1}, Case{0, -3}}) {
        SCOPED_TRACE("count " + std::to_string(c.start) + ", hides " + std::to_string(c.hideCount));
        cursor.SetCount(c.start);
        platform::RestoreCursor(cursor, c.hideCount);
        EXPECT_EQ(cursor.Count(), c.start);
        EXPECT_TRUE(visibility.empty());
        visibility.clear();
    }
    // The same watch sees a restore that does count: one show from -1 makes the cursor visible.
    cursor.SetCount(-1);
    platform::RestoreCursor(cursor, 1);
    EXPECT_EQ(cursor.Count(), 0);
    EXPECT_EQ(visibility, std::vector<bool>{true});
}

}  // namespace
