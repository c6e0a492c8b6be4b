// The racing calls that the shout tick chooses from.
#pragma once

#include <array>
#include <string_view>

namespace race {

/// Indices 0 to 11 are called while running down, S to S + 12 while beating up.
inline constexpr std::array<std::string_view, 17> RaceCalls = {
    "Pull the Guy",        "Jibe !",
    "Mast Abeam !",        "Star Board !",
    "Over Canvas ?",       "Where is the Next Mark ?",
    "I Need a New Sail !", "Perfect Trim",
    "There is No Second.", "Up a bit",
    "Sail Change !",       "Good Speed !",
    "Protest !",           "Tack",
    "Good Angle !",        "Too Much Heel !",
    "Tack  Tack  Tack",
};

/// The call shouted when a yacht enters the water.
inline constexpr std::string_view kStartCall = "Start !";

}  // namespace race
