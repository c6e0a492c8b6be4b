/*
 * Checks that RoundSaturate rounds halves to the even neighbour, holds its result to the range of
 * the target integer type and turns NaN into 0, and that Moved adds a step to a coordinate with
 * the same rounding and holding.
 */
#include "race/rounding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace race {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(RoundSaturate, HalvesGoToEvenAndFieldsSaturate) {
    struct Case {
        double in;
        std::int16_t out;
    } const cases[] = {
        {0.5, 0},         {1.5, 2},         {2.5, 2},         {-0.5, 0},       {-1.5, -2},
        {-2.5, -2},       {295.5, 296},     {296.5, 296},     {0.4999, 0},     {-3.6, -4},
        {32766.5, 32766}, {32767.4, 32767}, {32767.5, 32767}, {46080, 32767},  {-32768.5, -32768},
        {-46080, -32768}, {1e300, 32767},   {kInf, 32767},    {-kInf, -32768}, {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundSaturate<std::int16_t>(c.in), c.out) << c.in;
}

TEST(RoundSaturate, IntFieldsKeepWhatA16BitFieldCannot) {
    // A tie that goes up to the even 163840; an int result must not pass through 16 bits, which
    // end at 32767.
    EXPECT_EQ(RoundSaturate<int>(163839.5), 163840);
    EXPECT_EQ(RoundSaturate<int>(-46080.5), -46080);
    EXPECT_EQ(RoundSaturate<int>(3e9), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundSaturate<int>(-3e9), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundSaturate<int>(std::nan("")), 0);
}

TEST(Moved, SaturatesInsteadOfWrapping) {
    EXPECT_EQ(Moved(32765, 4), 32767);
    EXPECT_EQ(Moved(-32766, -6), -32768);
    // 100 - 4.5 = 95.5 is a tie and goes to the even 96.
    EXPECT_EQ(Moved(100, -4.5), 96);
}

}  // namespace
}  // namespace race
