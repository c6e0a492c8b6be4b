// The cursor's display count and the observer that hears when the cursor shows or hides.
#include "platform/cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::ShowCursor;

class CursorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetCursorDisplayCount(0);
        platform::SetCursorVisibilityObserver([this](bool visible) { seen_.push_back(visible); });
    }
    void TearDown() override {
        platform::SetCursorVisibilityObserver(nullptr);
        platform::SetCursorDisplayCount(0);
    }
    std::vector<bool> seen_;
};

TEST_F(CursorTest, CountsAndReportsOnlyCrossingsOfZero) {
    struct Step {
        bool show;
        int count;
    };
    const std::vector<Step> steps = {
        {false, -1}, {false, -2}, {true, -1}, {true, 0}, {true, 1}, {false, 0}, {false, -1},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(ShowCursor(step.show), step.count);
        EXPECT_EQ(platform::CursorDisplayCount(), step.count);
    }
    EXPECT_EQ(seen_, (std::vector<bool>{false, true, false}));
}

TEST_F(CursorTest, SettingTheCountDirectlyIsSilent) {
    platform::SetCursorDisplayCount(-3);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(ShowCursor(true), -2);
    EXPECT_EQ(ShowCursor(true), -1);
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(ShowCursor(true), 0);
    EXPECT_EQ(seen_, (std::vector<bool>{true}));
}

TEST_F(CursorTest, SaturatesInsteadOfWrappingAround) {
    platform::SetCursorDisplayCount(INT16_MAX);
    EXPECT_EQ(ShowCursor(true), INT16_MAX);
    platform::SetCursorDisplayCount(INT16_MIN);
    EXPECT_EQ(ShowCursor(false), INT16_MIN);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(CursorTest, WorksWithoutAnObserver) {
    platform::SetCursorVisibilityObserver(nullptr);
    EXPECT_EQ(ShowCursor(false), -1);
    EXPECT_EQ(ShowCursor(true), 0);
}

}  // namespace
