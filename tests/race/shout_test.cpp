// The shout tick's choice of text and the placing of the shout box.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "race/calls.h"
#include "race/race.h"
#include "race_test_util.h"

namespace race {
namespace {

constexpr double kLast = 1.0 - 0x1.0p-53;  // the largest draw there is
constexpr double kShoutDraws[] = {0.0, 0.0, 0.0};

// Four draws are scripted: r picks the call and the three zeros place and colour the box. The
// false argument lets the tick replace the text, and "old" would come back if it did not.
std::string ShoutFor(int heading, double r) {
    ScriptedRace s({r, 0.0, 0.0, 0.0});
    s.race.Fleet[kYacht0].Heading = static_cast<std::int16_t>(heading);
    std::string message = "old";
    s.race.ShoutTick(false, message, 640, 480);
    EXPECT_EQ(s.random.Remaining(), 0u);
    EXPECT_EQ(s.race.Box().text, message) << "the chosen call is the one shouted";
    return message;
}

TEST(ShoutTick, RunningCallsComeFromTheFrontOfTheTable) {
    EXPECT_EQ(ShoutFor(StbdRun, 0.0), "Pull the Guy");
    EXPECT_EQ(ShoutFor(PortRun, kLast), "Good Speed !");
    std::set<std::string> heard;
    // The draws climb from 0 to just under 1, a hundred for each of twelve equal shares, with the
    // two running headings taking turns. Draw 250 is 0.2083, in the third share.
    for (int n = 0; n < 1200; ++n) heard.insert(ShoutFor(n % 2 ? StbdRun : PortRun, n / 1200.0));
    std::set<std::string> expected(RaceCalls.begin(), RaceCalls.begin() + 12);
    EXPECT_EQ(heard, expected) << "all twelve running calls, and never 12 to 16";
}

TEST(ShoutTick, BeatingCallsAreThe13FromS) {
    EXPECT_EQ(ShoutFor(StbdClose, 0.0), RaceCalls[S]);
    EXPECT_EQ(ShoutFor(PortClose, kLast), RaceCalls[S + 12]);
    std::set<std::string> heard;
    for (int n = 0; n < 1300; ++n) heard.insert(ShoutFor(n % 2, n / 1300.0));
    std::set<std::string> expected(RaceCalls.begin() + S, RaceCalls.begin() + S + 13);
    EXPECT_EQ(heard, expected);
}

TEST(ShoutTick, UserMessageOrUnknownHeadingMakesNoDrawForTheText) {
    for (bool checkMessage : {true, false}) {
        ScriptedRace s(std::vector(std::begin(kShoutDraws), std::end(kShoutDraws)));
        // Each case has its own reason to keep the text: the first sets the flag on a heading that
        // has calls, the second clears it on a heading that has none.
        s.race.Fleet[kYacht0].Heading = checkMessage ? StbdClose : 7;
        std::string message = "ヨット Hello";
        s.race.ShoutTick(checkMessage, message, 640, 480);
        EXPECT_EQ(message, "ヨット Hello");
        EXPECT_EQ(s.race.Box().text, "ヨット Hello");
        EXPECT_EQ(s.random.Remaining(), 0u) << "only the box's three draws";
    }
}

TEST(Shout, PlacesTheBoxWithThePreviousWidthAndTenWindowHeights) {
    struct Case {
        const char* text;
        double r1, r2, r3;
        int left, top, width, colour;
    } const cases[] = {
        // The first shout uses the designed 189: (640 - 189) x 0.5 = 225.5 -> 226.
        {"Tack", 0.5, 0.0, 0.0, 226, 0, 28, 9},
        {"Tack  Tack  Tack", 0.5, 0.05, kLast, 306, 240, 112, 15},  // (640 - 28) / 2
        {"Jibe !", 1.0 / 3, 0.5, 0.45, 176, 2400, 42, 12},          // (640 - 112) / 3
        {"Jibe !", kLast, kLast, 0.5, 598, 4800, 42, 12},
    };
    std::vector<double> draws;
    for (const Case& c : cases) draws.insert(draws.end(), {c.r1, c.r2, c.r3});
    ScriptedRace s(draws);
    // One race serves the rows in order, since each left depends on the width measured in the row
    // before: the last uses 42, and (640 - 42) x almost 1 rounds to 598.
    for (const Case& c : cases) {
        s.race.Shout(c.text, 640, 480);
        const ShoutBox& box = s.race.Box();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.left, c.left) << c.text;
        EXPECT_EQ(box.top, c.top) << c.text;
        EXPECT_EQ(box.width, c.width) << c.text;
        // The kLast row guards the top of the range: in plain doubles 7 x kLast + 9 rounds to 16,
        // yet the colour must be 15.
        EXPECT_EQ(box.colour, c.colour) << c.text;
    }
    EXPECT_EQ(s.race.Box().count, 4u);
}

TEST(Shout, ColoursAreTheSevenFromB) {
    for (int k = 0; k < A; ++k) {
        // Two draws just inside the ends of each share, so a boundary that shifts by more than a
        // hundredth of a share shows.
        for (double r3 : {(k + 0.01) / A, (k + 0.99) / A}) {
            ScriptedRace s({0.0, 0.0, r3});
            s.race.Shout("x", 640, 480);
            EXPECT_EQ(s.race.Box().colour, B + k) << r3;
        }
    }
}

TEST(Shout, TextWiderThanTheWindowGivesANegativeLeft) {
    ScriptedRace s({0.0, 0.0, 0.0, 0.5, 0.0, 0.0});
    s.race.Shout(std::string(200, 'x'), 640, 480);  // 1400 pixels
    // The wide text tells only on this second shout: (640 - 1400) x 0.5 = -380, not held at 0.
    s.race.Shout("x", 640, 480);
    EXPECT_EQ(s.race.Box().left, -380);
}

}  // namespace
}  // namespace race
