// The race tick: yacht 0 decides and moves, then yacht 1, each step drawn afresh.
#include <gtest/gtest.h>

#include "race/calls.h"
#include "race/race.h"
#include "race_test_util.h"

namespace race {
namespace {

constexpr double kNoTack = 0.5;  // a rule-4 draw that does not tack

TEST(RaceTick, FirstTickPlacesBothYachtsShoutsTwiceAndMovesBoth) {
    ScriptedRace s({
        0.5, 0.1, 0.2, 0.3, 0.25, 0.5,  // yacht 0: start X, "Start !" (3), step r1 r2
        0.0, 0.4, 0.05, 0.9, 0.5, 0.0,  // yacht 1 likewise
    });
    Race& race = s.race;
    ASSERT_TRUE(race.RaceTick(640, 480));

    // Yacht 0 enters at 160 + 320 x 0.5 = 320, Y 480, and steps (-4.25, -4.5).
    EXPECT_EQ(race.Fleet[0], Boat(StbdClose, 316, 476, 295, 454));
    // Yacht 1 enters at 160 and steps (-3.5, -4): 156.5 and 138.5 go to the even neighbour.
    EXPECT_EQ(race.Fleet[1], Boat(StbdClose, 156, 476, 138, 456));
    EXPECT_EQ(s.random.Remaining(), 0u);

    for (int i : {0, 1}) {
        const CraftView v = race.Craft(i);
        EXPECT_TRUE(v.visible);
        EXPECT_EQ(v.picture, StbdClose);
        EXPECT_EQ(v.x, race.Fleet[i].X);
        EXPECT_EQ(v.y, race.Fleet[i].Y);
    }
    EXPECT_FALSE(race.Craft(kRowingBoat).visible);
    // Two shouts; the second was placed with the width of the first "Start !" (49 pixels).
    const ShoutBox& box = race.Box();
    EXPECT_EQ(box.count, 2u);
    EXPECT_EQ(box.text, kStartCall);
    EXPECT_EQ(box.left, 236);  // (640 - 49) x 0.4 = 236.4
    EXPECT_EQ(box.top, 240);   // 480 x 0.05 x 10
    EXPECT_EQ(box.width, 49);
    EXPECT_EQ(box.colour, 15);  // Int(7 x 0.9 + 9)
}

TEST(RaceTick, Yacht0StepsFourOrFiveWithHalvesToEven) {
    struct Case {
        int x;
        double r1;
        int afterX;
        int aheadX;  // from the unrounded step: new X + 5 dx, rounded once
    } const cases[] = {
        {300, 0.49, 296, 274},  // 295.51 -> 296
        {300, 0.51, 295, 272},  // 295.49 -> 295
        {300, 0.5, 296, 274},   // 295.5 -> 296
        {301, 0.5, 296, 274},   // 296.5 -> 296
        {300, 0.0, 296, 276},
    };
    for (const Case& c : cases) {
        ScriptedRace s({kNoTack, c.r1, 0.5, kNoTack, 0.0, 0.0});
        s.race.Fleet = OpenWater();
        s.race.Fleet[0].X = static_cast<std::int16_t>(c.x);
        (void)s.race.RaceTick(640, 480);
        EXPECT_EQ(s.race.Fleet[0].X, c.afterX) << c.x << " r1 " << c.r1;
        EXPECT_EQ(s.race.Fleet[0].AheadX, c.aheadX) << c.x << " r1 " << c.r1;
        EXPECT_EQ(s.race.Fleet[0].Y, 196);       // 200 - 4.5 -> 195.5 -> 196
        EXPECT_EQ(s.race.Fleet[0].AheadY, 174);  // 196 - 22.5 -> 173.5 -> 174
    }
}

TEST(RaceTick, StepsPerHeadingAndYacht) {
    struct Case {
        int i;
        int heading;
        int dx;
        int dy;
    } const cases[] = {
        // r1 = 0.25, r2 = 0.25: yacht 0 sideways 4.25, yacht 1 3.25 beating and 5.25 running;
        // up 4.25 beating, down 8.5 running.
        {0, StbdClose, -4, -4}, {0, PortClose, 4, -4}, {0, StbdRun, -4, 8}, {0, PortRun, 4, 8},
        {1, StbdClose, -3, -4}, {1, PortClose, 3, -4}, {1, StbdRun, -5, 8}, {1, PortRun, 5, 8},
    };
    for (const Case& c : cases) {
        ScriptedRace s({kNoTack, 0.25, 0.25, kNoTack, 0.25, 0.25});
        s.race.Fleet = OpenWater();
        BoatRecord& b = s.race.Fleet[c.i];
        b = Boat(c.heading, 300, 200, 0, 0);
        s.race.Fleet[1 - c.i] = Boat(StbdClose, 100, 300, 120, 280);
        (void)s.race.RaceTick(640, 480);
        EXPECT_EQ(b.X - 300, c.dx) << c.i << " h" << c.heading;
        EXPECT_EQ(b.Y - 200, c.dy) << c.i << " h" << c.heading;
        EXPECT_EQ(s.race.Craft(c.i).picture, c.heading);
    }
}

TEST(RaceTick, Yacht1SeesYacht0AfterItHasMovedThisTick) {
    // Converging on opposite tacks: yacht 0 (port) gives way and tacks onto starboard; yacht 1
    // then finds both on the same side and steps 2 right instead of holding its course.
    ScriptedRace s({0.0, 0.0, 0.0, 0.0});
    s.race.Fleet = OpenWater();
    s.race.Fleet[0] = Boat(PortClose, 300, 200, 320, 180);
    s.race.Fleet[1] = Boat(StbdClose, 340, 200, 320, 180);
    (void)s.race.RaceTick(640, 480);
    EXPECT_EQ(s.race.Fleet[0], Boat(StbdClose, 296, 196, 276, 176));
    EXPECT_EQ(s.race.Fleet[1], Boat(StbdClose, 339, 196, 324, 176));
    EXPECT_EQ(s.random.Remaining(), 0u);
}

TEST(RaceTick, MarkRoundedThenSteeredInTheSameTick) {
    // Yacht 0 at the top on port tack rounds to a run and, being past the right margin, gybes.
    ScriptedRace s({0.0, 0.0, kNoTack, 0.0, 0.0});
    s.race.Fleet = OpenWater();
    s.race.Fleet[0] = Boat(PortClose, 610, 15, 630, 0);
    (void)s.race.RaceTick(640, 480);
    EXPECT_EQ(s.race.Fleet[0], Boat(StbdRun, 606, 23, 586, 63));
}

TEST(RaceTick, YachtAtTheOriginIsPlacedAgainKeepingItsHeading) {
    ScriptedRace s({0.25, 0.0, 0.0, 0.0, 0.0, 0.0, kNoTack, 0.0, 0.0});
    s.race.Fleet = OpenWater();
    s.race.Fleet[0] = Boat(PortRun, 0, 0, 30, 40);
    (void)s.race.RaceTick(640, 480);
    // Placed at 160 + 320 x 0.25 = 240, Y 480, then one step of 4 right and 8 down.
    EXPECT_EQ(s.race.Fleet[0], Boat(PortRun, 244, 488, 264, 528));
    EXPECT_EQ(s.race.Box().count, 1u);
    EXPECT_EQ(s.race.Box().text, kStartCall);
}

TEST(RaceTick, MouseWatchWaitsUntilYacht1IsAwayFromX0) {
    // On a 16-pixel window yacht 1 enters at X 4 and one step of 3.9 brings it to 0.
    ScriptedRace s({0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.9, 0.0});
    EXPECT_FALSE(s.race.RaceTick(16, 480));
    EXPECT_EQ(s.race.Fleet[1].X, 0);
}

TEST(RaceTick, StoresSaturateOnTheLargestScreens) {
    // A hand-edited Scale far below zero keeps a yacht running right long past 32767.
    ScriptedRace s({0.9, 0.9, kNoTack, kNoTack, 0.0, 0.0});
    s.race.Scale = -1000;
    s.race.Fleet = OpenWater();
    s.race.Fleet[0] = Boat(PortClose, 32765, 200, 32767, 180);
    (void)s.race.RaceTick(16384, 16384);
    EXPECT_EQ(s.race.Fleet[0].X, 32767);
    EXPECT_EQ(s.race.Fleet[0].AheadX, 32767);
}

}  // namespace
}  // namespace race
