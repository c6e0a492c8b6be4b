/*
 * Checks that hiding the cursor brings its count below zero and reports the number of hides, and
 * that restoring undoes exactly that number.
 */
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
    // From 2, three hides pass 1 and 0 to -1; from -3, already negative, one hide still happens.
    for (const Case& c : {Case{0, -1, 1}, Case{2, -1, 3}, Case{-3, -4, 1}}) {
        SCOPED_TRACE(c.start);
        platform::CursorCount cursor;
        cursor.SetCount(c.start);
        std::int16_t CursorHideCount = 0;
        settings::HideCursor(cursor, CursorHideCount);
        EXPECT_EQ(cursor.Count(), c.afterHide);
        EXPECT_EQ(CursorHideCount, c.hides);
        settings::RestoreCursor(cursor, CursorHideCount);
        EXPECT_EQ(cursor.Count(), c.start);
    }
}

TEST(CursorHelpers, RestoreWithoutHidingShowsNothing) {
    platform::CursorCount cursor;
    cursor.SetCount(-1);
    settings::RestoreCursor(cursor, 0);
    EXPECT_EQ(cursor.Count(), -1);
}

}  // namespace
