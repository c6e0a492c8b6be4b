// The cursor's display count and the observer that hears when the cursor shows or hides.
#include "platform/cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture that keeps every visibility report in seen_, so a test can check two things apart: the
// count ShowCursor returns, and whether the observer was told.
class CursorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cursor.SetVisibilityObserver([this](bool visible) { seen_.push_back(visible); });
    }
    platform::CursorCount cursor;
    std::vector<bool> seen_;
};

TEST_F(CursorTest, CountsAndReportsOnlyCrossingsOfZero) {
    struct Step {
        bool show;
        int count;
    };
    // From 0 the count goes -1, -2, -1, 0, 1, 0, -1. The cursor shows at 0 or above, so only the
    // first, fourth and seventh steps change that, giving false, true, false.
    const std::vector<Step> steps = {
        {false, -1}, {false, -2}, {true, -1}, {true, 0}, {true, 1}, {false, 0}, {false, -1},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(cursor.ShowCursor(step.show), step.count);
        EXPECT_EQ(cursor.Count(), step.count);
    }
    EXPECT_EQ(seen_, (std::vector<bool>{false, true, false}));
}

TEST_F(CursorTest, SettingTheCountDirectlyIsSilent) {
    // Going from 0 to -3 hides the cursor, yet no report follows; the first one comes when a later
    // show moves the count from -1 to 0.
    cursor.SetCount(-3);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(cursor.ShowCursor(true), -2);
    EXPECT_EQ(cursor.ShowCursor(true), -1);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(cursor.ShowCursor(true), 0);
    EXPECT_EQ(seen_, (std::vector<bool>{true}));
}

TEST_F(CursorTest, SaturatesInsteadOfWrappingAround) {
    // Wrapping at either limit would flip the sign and so look like a crossing; the empty seen_
    // rules that out too.
    cursor.SetCount(INT16_MAX);
    EXPECT_EQ(cursor.ShowCursor(true), INT16_MAX);
    cursor.SetCount(INT16_MIN);
    EXPECT_EQ(cursor.ShowCursor(false), INT16_MIN);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(CursorTest, WorksWithoutAnObserver) {
    // Replaces the observer from SetUp. Both calls below cross the border, the moments at which an
    // observer would be called.
    cursor.SetVisibilityObserver(nullptr);
    EXPECT_EQ(cursor.ShowCursor(false), -1);
    EXPECT_EQ(cursor.ShowCursor(true), 0);
}

TEST(CursorCounts, TwoCountsNeverSeeEachOther) {
    platform::CursorCount a, b;
    int heardByA = 0;
    a.SetVisibilityObserver([&](bool) { ++heardByA; });
    b.ShowCursor(false);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(b.Count(), -1);
    EXPECT_EQ(heardByA, 0);
}

}  // namespace
