// Small builders shared by the race tests.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "race/fleet.h"
#include "race/race.h"
#include "race/random.h"

namespace race {

inline void PrintTo(const BoatRecord& b, std::ostream* os) {
    *os << "{h" << b.Heading << " X" << b.X << " Y" << b.Y << " ahead " << b.AheadX << ","
        << b.AheadY << "}";
}

inline BoatRecord Boat(int heading, int x, int y, int aheadX, int aheadY) {
    auto f = [](int v) { return static_cast<std::int16_t>(v); };
    return {f(heading), f(x), f(y), f(aheadX), f(aheadY)};
}

/// Every craft far from every other: yacht 0 mid-water beating left, yacht 1 low on the left
/// beating right, the rowing boat off the left edge, the motor boat below the window.
inline FleetTable OpenWater() {
    return {Boat(StbdClose, 300, 200, 280, 180), Boat(PortClose, 100, 300, 120, 280),
            Boat(0, -500, 100, -480, 100), Boat(0, 500, 900, 500, 870)};
}

/// Seven pixels a character: enough to tell texts of different length apart.
inline int SevenPerChar(std::string_view text) { return 7 * static_cast<int>(text.size()); }

/// A race on a scripted list of draws; the shout box starts 189 pixels wide.
struct ScriptedRace {
    explicit ScriptedRace(std::vector<double> draws, double scale = 1)
        : random(std::move(draws)), race(random, scale, SevenPerChar, kBoxWidth) {}
    static constexpr int kBoxWidth = 189;
    ScriptedRandom random;
    Race race;
};

}  // namespace race
