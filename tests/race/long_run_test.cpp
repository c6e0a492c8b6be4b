// Long races on real screen sizes: the yachts stay on the water, nothing overflows, and the
// same draws give the same race.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "race/race.h"
#include "race_test_util.h"

namespace race {
namespace {

struct RunCase {
    int w, h;
    double scale;
    int ticks;
};

// How far past each margin one tick can carry a yacht. At the left margin (X = 20, not yet the
// edge) two 2-pixel avoidance shifts and a 6-pixel step (yacht 1 running) take it to 10; at the
// right margin likewise 10 beyond. At the top a beating step of at most 5 takes it to 15; at
// the bottom a running step of at most 10, and a yacht enters at Y = H.
struct Bounds {
    double left, right, top, bottom;
};
Bounds YachtBounds(const RunCase& c) {
    const double rightMargin = c.w - 40 * c.scale;
    const double bottomMargin = c.h - 60 * c.scale;
    return {20 - 4 - 6, rightMargin + 4 + 6, 20 - 5, std::max<double>(c.h, bottomMargin + 10)};
}

// Plain comparisons on every tick, a message only on failure: a million ticks must stay quick
// under the sanitizers too.
bool OnTheWater(const Race& race, const RunCase& c, const Bounds& b) {
    for (int i : {kYacht0, kYacht1}) {
        const BoatRecord& y = race.Fleet[i];
        if (y.X < b.left || y.X > b.right || y.Y < b.top || y.Y > b.bottom) return false;
        if (std::abs(y.AheadX - y.X) > 6 * LookAheadTicks) return false;
        if (std::abs(y.AheadY - y.Y) > 10 * LookAheadTicks) return false;
    }
    const BoatRecord& row = race.Fleet[kRowingBoat];
    if (row.X > c.w + 4 || row.AheadX != std::min(row.X + 20, 32767)) return false;
    if (row.Y < 0.1 * c.h - 0.5 || row.Y > 0.9 * c.h + 0.5) return false;
    const BoatRecord& motor = race.Fleet[kMotorBoat];
    if (motor.X < 0.1 * c.w - 0.5 || motor.X > 0.9 * c.w + 0.5) return false;
    return motor.Y >= -32 * c.scale - 6 - 0.5;
}

// Race, small-craft and shout ticks interleaved as the timers fire: 150, 150 and 2000 ms.
void Sail(Race& race, std::string& message, const RunCase& c, bool check) {
    const Bounds bounds = YachtBounds(c);
    for (int t = 1; t <= c.ticks; ++t) {
        (void)race.RaceTick(c.w, c.h);
        race.SmallCraftTick(c.w, c.h);
        if (t % 13 == 0) race.ShoutTick(false, message, c.w, c.h);
        if (check && !OnTheWater(race, c, bounds)) {
            FAIL() << "tick " << t << ": " << testing::PrintToString(race.Fleet);
        }
    }
}

class LongRun : public testing::TestWithParam<RunCase> {};

TEST_P(LongRun, YachtsStayWithinTheirMarginsPlusOneStep) {
    const RunCase& c = GetParam();
    Mt64Random random(20261220);
    Race race(random, c.scale, SevenPerChar, 189);
    std::string message;
    Sail(race, message, c, true);
}

std::string Name(const testing::TestParamInfo<RunCase>& info) {
    const RunCase& c = info.param;
    std::string scale = std::to_string(static_cast<int>(c.scale * 10));
    std::replace(scale.begin(), scale.end(), '-', 'm');
    return std::to_string(c.w) + "x" + std::to_string(c.h) + "_scale" + scale + "tenths";
}

constexpr int kMillion = 1'000'000;
INSTANTIATE_TEST_SUITE_P(
    Screens, LongRun,
    testing::Values(RunCase{640, 480, 0.5, kMillion}, RunCase{640, 480, 1, kMillion},
                    RunCase{640, 480, 2, kMillion}, RunCase{1920, 1080, 0.5, kMillion},
                    RunCase{1920, 1080, 1, kMillion}, RunCase{1920, 1080, 2, kMillion},
                    RunCase{7680, 4320, 0.5, kMillion}, RunCase{7680, 4320, 1, kMillion},
                    RunCase{7680, 4320, 2, kMillion}, RunCase{640, 480, 0, 50'000},
                    RunCase{640, 480, -1, 50'000}, RunCase{1920, 1080, -0.5, 50'000},
                    RunCase{640, 480, 5, 50'000}, RunCase{16384, 16384, 1, 50'000}),
    Name);

TEST(LongRun, SameDrawsSameRace) {
    const RunCase c{1920, 1080, 1, 100'000};
    Mt64Random r1(7), r2(7);
    Race a(r1, c.scale, SevenPerChar, 189), b(r2, c.scale, SevenPerChar, 189);
    std::string ma, mb;
    Sail(a, ma, c, false);
    Sail(b, mb, c, false);
    EXPECT_EQ(a.Fleet, b.Fleet);
    EXPECT_EQ(a.FrameStep, b.FrameStep);
    EXPECT_EQ(a.Box().text, b.Box().text);
    EXPECT_EQ(a.Box().left, b.Box().left);
    EXPECT_EQ(a.Box().top, b.Box().top);
    EXPECT_EQ(a.Box().colour, b.Box().colour);
    EXPECT_EQ(ma, mb);
    EXPECT_EQ(r1.Draw(), r2.Draw()) << "both took the same number of draws";
}

}  // namespace
}  // namespace race
