#include "settings/system.h"

#include <gtest/gtest.h>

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
        platform::SetCursorDisplayCount(c.start);
        std::int16_t CursorHideCount = 0;
        settings::HideCursor(CursorHideCount);
        EXPECT_EQ(platform::CursorDisplayCount(), c.afterHide);
        EXPECT_EQ(CursorHideCount, c.hides);
        settings::RestoreCursor(CursorHideCount);
        EXPECT_EQ(platform::CursorDisplayCount(), c.start);
    }
    platform::SetCursorDisplayCount(0);
}

TEST(CursorHelpers, RestoreWithoutHidingShowsNothing) {
    platform::SetCursorDisplayCount(-1);
    settings::RestoreCursor(0);
    EXPECT_EQ(platform::CursorDisplayCount(), -1);
    platform::SetCursorDisplayCount(0);
}

}  // namespace
