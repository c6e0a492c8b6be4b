/*
 * Checks the two sources of draws: the seeded generator must repeat itself and stay in [0, 1), and
 * the scripted list must hand out its values in order and refuse bad ones.
 */
#include "race/random.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace race {
namespace {

TEST(Mt64Random, SameSeedSameDrawsAllBelowOne) {
    Mt64Random a(42), b(42);
    double sum = 0;
    constexpr int kDraws = 100000;
    for (int n = 0; n < kDraws; ++n) {
        const double d = a.Draw();
        ASSERT_EQ(d, b.Draw());
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        sum += d;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);  // a lopsided conversion would show here
}

TEST(ScriptedRandom, HandsOutItsListAndFailsLoudlyWhenItRunsOut) {
    ScriptedRandom r({0.25, 0.0});
    EXPECT_EQ(r.Draw(), 0.25);
    // Remaining counts the draws still to come, which lets other tests prove that a script was
    // used up.
    EXPECT_EQ(r.Remaining(), 1u);
    EXPECT_EQ(r.Draw(), 0.0);
    EXPECT_THROW(r.Draw(), std::out_of_range);
}

TEST(ScriptedRandom, RefusesDrawsOutsideTheUnitRange) {
    // 1.0 itself is refused, while 0.0 is accepted above.
    EXPECT_THROW(ScriptedRandom({1.0}), std::invalid_argument);
    EXPECT_THROW(ScriptedRandom({-0.1}), std::invalid_argument);
}

}  // namespace
}  // namespace race
