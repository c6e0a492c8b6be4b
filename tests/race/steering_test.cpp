// The steering rules, one table of cases: fleet before, draws, the steered yacht after. Every
// case starts from open water (no craft near another) and changes only what it needs.
#include "race/steering.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "race_test_util.h"

namespace race {
namespace {

constexpr Waters kVga{640, 480, 1};  // right margin 600, bottom margin 420, left encounter 72

struct SteerCase {
    const char* name;
    Waters w;
    int i;
    // Edits an open-water fleet in place; the expected fleet is copied from the result, so changes
    // made here to other boats must survive the steering.
    std::function<void(FleetTable&)> setup;
    std::vector<double> draws;  // exactly the draws the rules take
    // The steered boat's whole record. A sideways step moves X by 2 and leaves AheadX and AheadY
    // as they were, which is why the prediction repeats from the setup.
    BoatRecord after;
};

// Yacht 1 and both small craft predicted where yacht 0 (AheadX 280, AheadY 180) will be.
void AllNear(FleetTable& f) {
    f[1].AheadX = f[2].AheadX = f[3].AheadX = 280;
    f[1].AheadY = f[2].AheadY = f[3].AheadY = 180;
}
auto Yachts(BoatRecord y0, BoatRecord y1) {
    // The records are captured by value, because the returned function runs long after the
    // parameters of this one are gone.
    return [=](FleetTable& f) { f[0] = y0, f[1] = y1; };
}
// With allNear set, the other yacht and both small craft crowd the steered yacht. An edge case
// that then changes nothing and takes no draw shows that being past an edge ends the steering,
// even for a yacht already heading back to the water.
auto Yacht0(BoatRecord y0, bool allNear = false) {
    return [=](FleetTable& f) {
        f[0] = y0;
        if (allNear) AllNear(f);
    };
}
auto Craft(BoatRecord y0, int rowAheadX, int motorAheadX) {
    return [=](FleetTable& f) {
        f[0] = y0;
        // Both craft share the yacht's predicted Y of 180, so nearness and the side to turn to
        // depend on the predicted X alone. The present positions lie 20 and 30 behind the
        // predictions, as after a small-craft tick.
        f[2] = Boat(0, rowAheadX - 20, 180, rowAheadX, 180);
        f[3] = Boat(0, motorAheadX, 210, motorAheadX, 180);
    };
}
// 5280 pixels from the yacht's predicted 280, far outside the nearness radius of 50, yet well
// within a 16-bit field.
constexpr int kFar = -5000;

// Headings 0 and 1 beat, 2 and 3 run; even ones move left and odd ones right, so a tack or gybe
// swaps 0 with 1 or 2 with 3. An empty draw list means that a rule before the random tack decided;
// a 0.5 means that the draw was reached and did not tack. With both small craft near, the shifts
// add up and the motor boat, looked at last, sets the heading: a rower on the left gives +2, a
// motor boat on the right gives -2 and heading 0, so X stays 300.
const SteerCase kCases[] = {
    // Rule 1: left edge.
    {"LeftEdgeTacks", kVga, 0, Yacht0(Boat(0, 19, 200, 280, 180)), {}, Boat(1, 19, 200, 280, 180)},
    {"LeftEdgeGybes", kVga, 0, Yacht0(Boat(2, 19, 200, 280, 180)), {}, Boat(3, 19, 200, 280, 180)},
    {"LeftEdgeLeavesRightMoverAlone", kVga, 0, Yacht0(Boat(1, 19, 200, 280, 180), true), {},
     Boat(1, 19, 200, 280, 180)},
    {"LeftMarginItselfIsWater", kVga, 0, Yacht0(Boat(0, 20, 200, 280, 180)), {0.5},
     Boat(0, 20, 200, 280, 180)},
    // Rule 2: right edge at W - 40 x Scale.
    {"RightEdgeTacks", kVga, 0, Yacht0(Boat(1, 601, 200, 280, 180)), {},
     Boat(0, 601, 200, 280, 180)},
    {"RightEdgeGybes", kVga, 0, Yacht0(Boat(3, 601, 200, 280, 180)), {},
     Boat(2, 601, 200, 280, 180)},
    {"RightEdgeLeavesLeftMoverAlone", kVga, 0, Yacht0(Boat(0, 601, 200, 280, 180), true), {},
     Boat(0, 601, 200, 280, 180)},
    {"RightMarginItselfIsWater", kVga, 0, Yacht0(Boat(1, 600, 200, 280, 180)), {0.5},
     Boat(1, 600, 200, 280, 180)},
    {"RightEdgeAtScale2", {640, 480, 2}, 0, Yacht0(Boat(1, 561, 200, 280, 180)), {},
     Boat(0, 561, 200, 280, 180)},
    {"RightEdgeBeyondWindowAtScaleMinus1", {640, 480, -1}, 0,
     Yacht0(Boat(1, 679, 200, 280, 180), true), {0.5}, Boat(1, 679, 200, 280, 180)},
    // Rule 3, same side: step away from the other yacht by present X; equal X steps left.
    {"SameSideOtherRightStepsLeft", kVga, 0,
     Yachts(Boat(0, 300, 200, 280, 180), Boat(0, 310, 200, 280, 180)), {},
     Boat(0, 298, 200, 280, 180)},
    {"SameSideOtherLeftStepsRight", kVga, 0,
     Yachts(Boat(1, 300, 200, 280, 180), Boat(3, 290, 200, 280, 180)), {},
     Boat(1, 302, 200, 280, 180)},
    {"SameSideEqualXYacht0StepsLeft", kVga, 0,
     Yachts(Boat(0, 300, 200, 280, 180), Boat(2, 300, 200, 280, 180)), {},
     Boat(0, 298, 200, 280, 180)},
    {"SameSideEqualXYacht1StepsLeft", kVga, 1,
     Yachts(Boat(0, 300, 200, 280, 180), Boat(2, 300, 200, 280, 180)), {},
     Boat(2, 298, 200, 280, 180)},
    {"JustInsideNearnessRadius", kVga, 0,
     Yachts(Boat(0, 300, 200, 280, 180), Boat(0, 310, 200, 329, 180)), {},
     Boat(0, 298, 200, 280, 180)},
    {"AtNearnessRadiusNotNear", kVga, 0,
     Yachts(Boat(0, 300, 200, 280, 180), Boat(0, 310, 200, 330, 180)), {0.5},
     Boat(0, 300, 200, 280, 180)},
    {"Scale0NeverNear", {640, 480, 0}, 0,
     Yachts(Boat(0, 300, 200, 280, 180), Boat(0, 310, 200, 280, 180)), {0.5},
     Boat(0, 300, 200, 280, 180)},
    // Rule 3, opposite tacks: port gives way; starboard holds unless close to the left edge.
    {"PortGivesWay", kVga, 0, Yachts(Boat(1, 300, 200, 280, 180), Boat(0, 310, 200, 280, 180)),
     {}, Boat(0, 300, 200, 280, 180)},
    {"StarboardHolds", kVga, 1, Yachts(Boat(1, 300, 200, 280, 180), Boat(0, 310, 200, 280, 180)),
     {}, Boat(0, 310, 200, 280, 180)},
    {"StarboardNearLeftEdgeTacks", kVga, 0,
     Yachts(Boat(2, 71, 200, 280, 180), Boat(3, 90, 200, 280, 180)), {},
     Boat(3, 71, 200, 280, 180)},
    {"StarboardAtLeftLimitHolds", kVga, 0,
     Yachts(Boat(2, 72, 200, 280, 180), Boat(3, 90, 200, 280, 180)), {},
     Boat(2, 72, 200, 280, 180)},
    {"StarboardLeftLimitAtScale2", {640, 480, 2}, 0,
     Yachts(Boat(0, 103, 200, 280, 180), Boat(1, 90, 200, 280, 180)), {},
     Boat(1, 103, 200, 280, 180)},
    {"EncounterBeatsCraftAndDraw", kVga, 0,
     [](FleetTable& f) {
         // Yacht 0 keeps its open-water record, heading 0 at X 300 and predicted at (280, 180),
         // which is where AllNear gathers the others.
         AllNear(f);
         // 310 lies right of yacht 0 and heading 0 is on its side, so yacht 0 steps left to 298. A
         // turn or a further shift would mean that the small craft had been looked at too.
         f[1].X = 310;
         f[1].Heading = 0;
     },
     {}, Boat(0, 298, 200, 280, 180)},
    // Rule 4: one draw, a tack below 0.01.
    {"RandomTackJustBelow", kVga, 0, Yacht0(Boat(0, 300, 200, 280, 180)), {0.0099999},
     Boat(1, 300, 200, 280, 180)},
    {"NoRandomTackAt", kVga, 0, Yacht0(Boat(0, 300, 200, 280, 180)), {0.01},
     Boat(0, 300, 200, 280, 180)},
    {"NoRandomTackJustAbove", kVga, 0, Yacht0(Boat(2, 300, 200, 280, 180)), {0.0100001},
     Boat(2, 300, 200, 280, 180)},
    {"RandomTackBeatsCraft", kVga, 0, Craft(Boat(0, 300, 200, 280, 180), 270, 270), {0.005},
     Boat(1, 300, 200, 280, 180)},
    // Rule 5: keep clear of the rowing boat and the motor boat by their predicted X.
    {"RowerLeftBeating", kVga, 0, Craft(Boat(0, 300, 200, 280, 180), 270, kFar), {0.5},
     Boat(1, 302, 200, 280, 180)},
    {"RowerRightBeating", kVga, 0, Craft(Boat(1, 300, 200, 280, 180), 290, kFar), {0.5},
     Boat(0, 298, 200, 280, 180)},
    {"RowerLevelBeating", kVga, 0, Craft(Boat(1, 300, 200, 280, 180), 280, kFar), {0.5},
     Boat(0, 298, 200, 280, 180)},
    {"MotorLeftRunning", kVga, 0, Craft(Boat(2, 300, 200, 280, 180), kFar, 270), {0.5},
     Boat(3, 302, 200, 280, 180)},
    {"MotorRightRunning", kVga, 0, Craft(Boat(3, 300, 200, 280, 180), kFar, 290), {0.5},
     Boat(2, 298, 200, 280, 180)},
    {"BothNearMotorDecidesShiftsAdd", kVga, 0, Craft(Boat(0, 300, 200, 280, 180), 270, 290),
     {0.5}, Boat(0, 300, 200, 280, 180)},
    {"BothNearBothLeft", kVga, 0, Craft(Boat(0, 300, 200, 280, 180), 270, 275), {0.5},
     Boat(1, 304, 200, 280, 180)},
    {"CraftNeverNearAtScale0", {640, 480, 0}, 0, Craft(Boat(0, 300, 200, 280, 180), 280, 280),
     {0.5}, Boat(0, 300, 200, 280, 180)},
};

class SteerYachtTest : public testing::TestWithParam<SteerCase> {};

TEST_P(SteerYachtTest, FirstRuleThatHoldsWins) {
    const SteerCase& c = GetParam();
    FleetTable fleet = OpenWater();
    c.setup(fleet);
    // Copied after the setup and before the steering, with only the steered boat replaced, so
    // comparing whole tables also catches a change to another boat.
    FleetTable expected = fleet;
    expected[c.i] = c.after;
    ScriptedRandom random(c.draws);
    SteerYacht(fleet, c.i, c.w, random);
    EXPECT_EQ(fleet, expected);
    EXPECT_EQ(random.Remaining(), 0u) << "a rule took fewer draws than scripted";
}

// googletest takes these names as test names, so they must differ from each other and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, SteerYachtTest, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RoundMark, TurnsAtBothMarksKeepingTheHorizontalSense) {
    // A yacht above Y 20 turns from beating to running, one below H - 60 x scale turns back. The
    // limits themselves don't turn: 420 at scale 1 and 480 at scale 0 are still water, while 361
    // at scale 2 is one past 360. At scale -1 the lower limit is 540, below the window.
    struct Case {
        double scale;
        int y;
        int before;
        int after;
    } const cases[] = {
        {1, 19, StbdClose, StbdRun},    {1, 19, PortClose, PortRun},  {1, 19, StbdRun, StbdRun},
        {1, 20, StbdClose, StbdClose},  {1, 421, StbdRun, StbdClose}, {1, 421, PortRun, PortClose},
        {1, 421, PortClose, PortClose}, {1, 420, PortRun, PortRun},   {0, 481, PortRun, PortClose},
        {0, 480, PortRun, PortRun},     {2, 361, StbdRun, StbdClose}, {-1, 540, StbdRun, StbdRun},
    };
    for (const Case& c : cases) {
        FleetTable fleet = OpenWater();
        // Only Y and the heading matter here; the zero prediction has no part in rounding a mark.
        fleet[1] = Boat(c.before, 300, c.y, 0, 0);
        const FleetTable untouched = fleet;
        RoundMark(fleet, 1, {640, 480, c.scale});
        EXPECT_EQ(fleet[1].Heading, c.after) << "Y " << c.y << " scale " << c.scale;
        EXPECT_EQ(fleet[0], untouched[0]);
        EXPECT_EQ(fleet[1].X, 300);
    }
}

TEST(SameSide, TrueWhenBothMoveTheSameHorizontalWay) {
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            FleetTable fleet{Boat(a, 0, 0, 0, 0), Boat(b, 0, 0, 0, 0)};
            // The lowest bit of the heading is the horizontal way, so a beating and a running
            // yacht can be on the same side.
            EXPECT_EQ(SameSide(fleet, 0, 1), a % 2 == b % 2) << a << " " << b;
        }
    }
}

TEST(IsNear, DifferencesBeyondThe16BitRangeAreNotFolded) {
    // 65535 pixels apart: a 16-bit difference would wrap to 1, a 32-bit square would overflow.
    FleetTable fleet{};
    fleet[0].AheadX = 32767;
    fleet[1].AheadX = -32768;
    // The squared distance is compared with 50 x 50 x scale. 65535 squared is about 4.295e9, which
    // lies between the two limits, 4e9 and 4.3e9, so the pair of checks pins the full value.
    EXPECT_FALSE(IsNear(fleet, 0, 1, 50, 4e9 / 2500));
    EXPECT_TRUE(IsNear(fleet, 0, 1, 50, 4.3e9 / 2500));
    // A boat is at distance 0 from itself, and even that is not below the negative limit.
    EXPECT_FALSE(IsNear(fleet, 0, 0, 50, -1)) << "a negative scale never makes craft near";
}

}  // namespace
}  // namespace race
