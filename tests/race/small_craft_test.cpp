// The small-craft tick: the rowing boat crosses left to right, the motor boat bottom to top.
#include <gtest/gtest.h>

#include <vector>

#include "race/race.h"
#include "race_test_util.h"

namespace race {
namespace {

// The draws go to the rowing boat first, Y then X, and then to the motor boat, X then Y.
TEST(SmallCraftTick, FirstTickPlacesBothMovesThemAndShowsTheFirstFrames) {
    ScriptedRace s({0.5, 0.5, 0.5, 0.25});
    s.race.SmallCraftTick(640, 480);
    // Rowing boat: Y 480 x 0.5, X -640 x 1.5 x 3, then 4 right; prediction 20 ahead.
    EXPECT_EQ(s.race.Fleet[kRowingBoat], Boat(0, -2876, 240, -2856, 240));
    // Motor boat: X 640 x 0.5, Y 480 x 1.25 x 3, then 6 up; prediction 30 ahead.
    EXPECT_EQ(s.race.Fleet[kMotorBoat], Boat(0, 320, 1794, 320, 1764));
    EXPECT_EQ(s.random.Remaining(), 0u);
    EXPECT_EQ(s.race.FrameStep[kRowingBoat], 1);
    EXPECT_EQ(s.race.FrameStep[kMotorBoat], 1);
    const CraftView row = s.race.Craft(kRowingBoat);
    const CraftView motor = s.race.Craft(kMotorBoat);
    EXPECT_TRUE(row.visible && motor.visible);
    EXPECT_EQ(row.picture, 0);
    EXPECT_EQ(motor.picture, 6);
    EXPECT_EQ(motor.x, 320);
    EXPECT_EQ(motor.y, 1794);
    // This tick handles the two small craft alone, so a yacht stays unshown until a race tick.
    EXPECT_FALSE(s.race.Craft(kYacht0).visible);
}

struct ExitCase {
    double scale;
    int craft;
    int start;  // rowing boat: X; motor boat: Y
    bool replaced;
    int after;  // the same coordinate after the tick
};

// A craft exactly on the limit goes on; one pixel further it is placed again. The motor boat's
// limit is -32 x scale: -32 at scale 1, -16 at 0.5, and 32, inside the window, at -1.
TEST(SmallCraftTick, PlacedAgainOnlyOnceFullyPastTheFarEdge) {
    const ExitCase cases[] = {
        {1, kRowingBoat, 640, false, 644},  {1, kRowingBoat, 641, true, -2876},
        {1, kMotorBoat, -32, false, -38},   {1, kMotorBoat, -33, true, 1794},
        {0.5, kMotorBoat, -16, false, -22}, {0.5, kMotorBoat, -17, true, 1794},
        {0, kMotorBoat, 0, false, -6},      {0, kMotorBoat, -1, true, 1794},
        {-1, kMotorBoat, 32, false, 26},    {-1, kMotorBoat, 31, true, 1794},
    };
    for (const ExitCase& c : cases) {
        std::vector<double> draws;
        // A craft that goes on gets an empty script, since it must ask for no draw. One placed
        // anew uses two: the motor boat's Y is 480 x 1.25 x 3 - 6 = 1794.
        if (c.replaced)
            draws = c.craft == kRowingBoat ? std::vector{0.5, 0.5} : std::vector{0.5, 0.25};
        ScriptedRace s(draws, c.scale);
        s.race.Fleet = OpenWater();
        if (c.craft == kRowingBoat) {
            s.race.Fleet[kRowingBoat] = Boat(0, c.start, 100, c.start + 20, 100);
        } else {
            s.race.Fleet[kMotorBoat] = Boat(0, 500, c.start, 500, c.start - 30);
        }
        s.race.SmallCraftTick(640, 480);
        const BoatRecord& b = s.race.Fleet[c.craft];
        EXPECT_EQ(c.craft == kRowingBoat ? b.X : b.Y, c.after) << c.craft << " at " << c.start;
        EXPECT_EQ(s.random.Remaining(), 0u);
    }
}

TEST(SmallCraftTick, PlacementsSaturateOnLargeScreens) {
    struct Case {
        int w, h;
        std::vector<double> draws;
        BoatRecord row, motor;
    } const cases[] = {
        // -7680 x 1.2 x 3 = -27648 still fits a record field.
        {7680,
         4320,
         {0.5, 0.2, 0.5, 0.0},
         Boat(0, -27644, 2160, -27624, 2160),
         Boat(0, 3840, 12954, 3840, 12924)},
        // -7680 x 1.5 x 3 = -34560 does not: the start is held at -32768.
        {7680,
         4320,
         {0.5, 0.5, 0.5, 0.0},
         Boat(0, -32764, 2160, -32744, 2160),
         Boat(0, 3840, 12954, 3840, 12924)},
        {16384,
         16384,
         {0.5, 0.9, 0.5, 0.9},
         Boat(0, -32764, 8192, -32744, 8192),
         Boat(0, 8192, 32761, 8192, 32731)},
    };
    for (const Case& c : cases) {
        ScriptedRace s(c.draws);
        s.race.SmallCraftTick(c.w, c.h);
        // The hold applies before the step, so -32768 + 4 gives -32764 and the prediction lies 20
        // further. On the largest screen the motor boat's 93388.8 is likewise held at 32767, then
        // goes up 6 to 32761.
        EXPECT_EQ(s.race.Fleet[kRowingBoat], c.row) << c.w;
        EXPECT_EQ(s.race.Fleet[kMotorBoat], c.motor) << c.w;
    }
}

TEST(SmallCraftTick, FramesRunOnWhetherOrNotTheCraftIsInSight) {
    // No draws are needed: neither boat reaches its far edge in these ten ticks.
    ScriptedRace s({});
    s.race.Fleet = OpenWater();  // the rowing boat is still left of the window
    // The rows fit a step that advances first, wraps to 0 at 8 and shows each picture for two
    // steps: 5 becomes 6 and shows 6 / 2 = 3, while 7 wraps and shows 0.
    const int rowing[][2] = {{7, 0}, {0, 0}, {1, 1}, {2, 1}, {5, 3}, {6, 3}};
    for (const auto& [before, picture] : rowing) {
        s.race.FrameStep[kRowingBoat] = static_cast<std::int16_t>(before);
        s.race.SmallCraftTick(640, 480);
        EXPECT_EQ(s.race.Craft(kRowingBoat).picture, picture) << "frame step " << before;
    }
    // The loop above ticked the motor boat too, so its step is set back for the sequence to start
    // at 6.
    s.race.FrameStep[kMotorBoat] = 0;
    std::vector<int> spray;
    for (int n = 0; n < 4; ++n) {
        s.race.SmallCraftTick(640, 480);
        spray.push_back(s.race.Craft(kMotorBoat).picture);
    }
    EXPECT_EQ(spray, (std::vector{6, 5, 6, 5}));
}

TEST(SmallCraftTick, MotorBoatIsPushedBackByEachCraftNearIt) {
    struct Case {
        std::vector<int> near;
        double scale;
        int y;
        int picture;
    } const cases[] = {
        {{}, 1, 300, 6},        {{kYacht1}, 1, 304, 4}, {{kYacht0, kRowingBoat}, 1, 308, 4},
        {{0, 1, 2}, 1, 312, 4}, {{0, 1, 2}, 0, 300, 6},
    };
    for (const Case& c : cases) {
        ScriptedRace s({}, c.scale);
        FleetTable& f = s.race.Fleet;
        f = OpenWater();
        f[kMotorBoat] = Boat(0, 300, 306, 300, 276);  // after its 6 up: predicted at (300, 270)
        // Nearness goes by the predicted points: the yachts stand at (100, 200), far from the
        // motor boat, yet their predictions on (300, 270) push it.
        for (int k : c.near) {
            // The rowing boat moves first; its prediction lands on (300, 270) too.
            f[k] = k == kRowingBoat ? Boat(0, 276, 270, 296, 270) : Boat(0, 100, 200, 300, 270);
        }
        s.race.SmallCraftTick(640, 480);
        // Each near craft adds 4 to Y, so three give 300 + 12 = 312. The prediction keeps 270, its
        // value before the pushes, and at scale 0 nothing pushes.
        EXPECT_EQ(f[kMotorBoat], Boat(0, 300, c.y, 300, 270)) << c.near.size() << " near";
        EXPECT_EQ(s.race.Craft(kMotorBoat).picture, c.picture);
    }
}

}  // namespace
}  // namespace race
