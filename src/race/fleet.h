// The four craft on the water, their heading codes and the constants of their motion. The
// one-letter constants, LookAheadTicks, the heading codes and the records keep the names the
// race's rules are written in; the program's own constants begin with k, as everywhere else.
#pragma once

#include <array>
#include <cstdint>

namespace race {

/// The one family number. Every other constant of the race below is derived from it, so the
/// whole race switches between its two variants (2 or 3) by changing this line alone.
inline constexpr int F = 3;
static_assert(F == 2 || F == 3, "the race has two variants only");

inline constexpr int K = F - 2;  ///< start-distance base of the rowing boat and the motor boat
inline constexpr int D = F - 1;  ///< factor of the vertical step when running down
inline constexpr int S = F;      ///< first racing call used while beating up
inline constexpr int V = F + 1;  ///< whole part of the vertical step
inline constexpr int A = F + 4;  ///< number of shout colours
inline constexpr int B = F + 6;  ///< first shout colour (palette index)

/// Steps ahead that the predicted position AheadX, AheadY looks.
inline constexpr int LookAheadTicks = 5;

/// Side in pixels of every craft picture at Scale 1; a craft is kCraftSide x Scale square.
inline constexpr int kCraftSide = 32;

/// Heading codes. The wind blows from the top; 0 and 1 move up, 2 and 3 move down, 0 and 2 move
/// left (starboard tack), 1 and 3 move right (port tack).
enum HeadingCode : std::int16_t {
    StbdClose = 0,
    PortClose = 1,
    StbdRun = 2,
    PortRun = 3,
};

/// One craft. Pixels of the saver window, origin top left, y downward. X = 0 and Y = 0 together
/// mean "not placed": the tick that owns the craft places it before moving it.
struct BoatRecord {
    std::int16_t Heading = 0;  ///< heading code; yachts only, 0 for the small craft
    std::int16_t X = 0;        ///< left edge of the picture
    std::int16_t Y = 0;        ///< top edge of the picture
    std::int16_t AheadX = 0;   ///< X predicted LookAheadTicks steps ahead
    std::int16_t AheadY = 0;   ///< Y likewise
    friend bool operator==(const BoatRecord&, const BoatRecord&) = default;
};

/// Indices into the fleet: the index is the craft's identity (and chooses its picture control).
inline constexpr int kYacht0 = 0;
inline constexpr int kYacht1 = 1;
inline constexpr int kRowingBoat = 2;
inline constexpr int kMotorBoat = 3;

using FleetTable = std::array<BoatRecord, 4>;

/// The water the craft sail on, as read for one tick: the saver window's inner size in pixels
/// and the craft size factor (any value, also 0 or negative).
struct Waters {
    int W = 0;
    int H = 0;
    double Scale = 1;
};

inline bool IsPlaced(const BoatRecord& b) { return b.X != 0 || b.Y != 0; }
inline bool MovesLeft(int heading) { return heading == StbdClose || heading == StbdRun; }
inline bool MovesRight(int heading) { return heading == PortClose || heading == PortRun; }
inline bool IsBeating(int heading) { return heading == StbdClose || heading == PortClose; }
inline bool IsRunning(int heading) { return heading == StbdRun || heading == PortRun; }

}  // namespace race
