// A golden replay: one fixed race on a 1920 x 1080 screen, driven as the saver window's timers
// drive it, reduced to a hash after every tick and compared with stored values. Two races fed
// the same draws end equal even when a rule changes; this replay is what notices that the race
// itself is no longer the one it was.
//
// Updating the stored values: only when a change of the race's behaviour is intended. Run
//   build/tests/race/race_tests --gtest_filter='GoldenReplay.*'
// read the hashes it reports for every checkpoint, check that the printed course of the race
// (mark roundings, small craft on screen, shouts) still looks right, and paste the new hashes
// into kCheckpoints below, in the same commit as the behaviour change, saying why they changed.
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "race/race.h"
#include "race_test_util.h"

namespace race {
namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;
constexpr std::uint64_t kSeed = 20240601;
constexpr int kBoxWidth = 189;  // the shout box's designed width

// The timers as simulated time: race tick and small-craft tick every 150 ms, both due together
// (the race tick first), and the shout tick every 2000 ms. Tick pair t happens at t x 150 ms;
// the shout tick k (at k x 2000 ms) runs right after the first tick pair at or after its time,
// i.e. after pairs 14, 27, 40, 54, 67, 80, ...: three shouts every 40 pairs.
constexpr int kTickMs = 150;
constexpr int kShoutMs = 2000;

/// Hands out the draws of a seeded generator and counts them: a change in how many draws a
/// rule takes shows at once, not only once it has moved a craft.
class CountingRandom final : public RandomSource {
  public:
    explicit CountingRandom(std::uint64_t seed) : inner_(seed) {}
    double Draw() override {
        ++count_;
        return inner_.Draw();
    }
    std::uint64_t Count() const { return count_; }

  private:
    Mt64Random inner_;
    std::uint64_t count_ = 0;
};

/// FNV-1a, 64 bits, over values fed as fixed-width little-endian bytes, so the hash is the same
/// on every machine.
class Fnv1a64 {
  public:
    void Bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < n; ++k) {
            h_ ^= p[k];
            h_ *= 0x100000001b3ULL;
        }
    }
    void Int(std::int64_t v) {
        unsigned char b[8];
        for (int k = 0; k < 8; ++k)
            b[k] = static_cast<unsigned char>(static_cast<std::uint64_t>(v) >> (8 * k));
        Bytes(b, sizeof b);
    }
    void Text(const std::string& s) {
        Int(static_cast<std::int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    std::uint64_t Value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

/// Everything the race keeps and reports after a tick: the fleet, the animation counters, what
/// the window is told to draw for each craft, the shout box and the draws taken so far.
void Fold(Fnv1a64& h, const Race& race, const CountingRandom& random, const std::string& message) {
    for (const BoatRecord& b : race.Fleet) {
        for (std::int16_t v : {b.Heading, b.X, b.Y, b.AheadX, b.AheadY}) h.Int(v);
    }
    for (std::int16_t v : race.FrameStep) h.Int(v);
    for (int i = 0; i < 4; ++i) {
        const CraftView v = race.Craft(i);
        h.Int(v.picture);
        h.Int(v.visible ? 1 : 0);
        h.Int(v.x);
        h.Int(v.y);
    }
    const ShoutBox& box = race.Box();
    h.Text(box.text);
    for (std::int64_t v : {std::int64_t{box.left}, std::int64_t{box.top}, std::int64_t{box.width},
                           std::int64_t{box.colour}, static_cast<std::int64_t>(box.count)}) {
        h.Int(v);
    }
    h.Text(message);
    h.Int(static_cast<std::int64_t>(random.Count()));
}

struct Checkpoint {
    int tick;
    std::uint64_t hash;
};

// The running hash after these tick pairs: the first one that differs tells roughly when the
// race first went another way.
constexpr std::array<Checkpoint, 5> kCheckpoints = {{
    {1, 0x0050ed747910e675},
    {100, 0x23c0a4208d111229},
    {1'000, 0x2bdd544e8cbaa8ac},
    {5'000, 0x816bac9ae30f2dad},
    {20'000, 0xf0fa12ea0e2893cc},
}};

/// What the replay went through, so that it is known to cover more than the start.
struct Course {
    int markRoundings = 0;   ///< a yacht turned from beating to running or back
    int rowingOnScreen = 0;  ///< ticks the rowing boat spent (partly) on the screen
    int motorOnScreen = 0;   ///< likewise the motor boat
    int rowingStarts = 0;    ///< times the rowing boat was placed anew
    int motorStarts = 0;
    int shouts = 0;
};

bool OnScreen(const BoatRecord& b) { return b.X > -32 && b.X < kW && b.Y > -32 && b.Y < kH; }

TEST(GoldenReplay, TheFixedRaceIsTheStoredOne) {
    CountingRandom random(kSeed);
    Race race(random, 1.0, SevenPerChar, kBoxWidth);
    std::string message;
    Fnv1a64 hash;
    Course course;
    int shoutsDone = 0;
    std::size_t next = 0;
    for (int t = 1; t <= kCheckpoints.back().tick; ++t) {
        const FleetTable before = race.Fleet;
        (void)race.RaceTick(kW, kH);
        race.SmallCraftTick(kW, kH);
        if (t * kTickMs >= (shoutsDone + 1) * kShoutMs) {
            race.ShoutTick(false, message, kW, kH);
            ++shoutsDone;
        }
        Fold(hash, race, random, message);

        for (int i : {kYacht0, kYacht1}) {
            if (IsPlaced(before[i]) &&
                IsBeating(before[i].Heading) != IsBeating(race.Fleet[i].Heading)) {
                ++course.markRoundings;
            }
        }
        if (OnScreen(race.Fleet[kRowingBoat])) ++course.rowingOnScreen;
        if (OnScreen(race.Fleet[kMotorBoat])) ++course.motorOnScreen;
        if (race.Fleet[kRowingBoat].X < before[kRowingBoat].X) ++course.rowingStarts;
        if (race.Fleet[kMotorBoat].Y > before[kMotorBoat].Y + 6) ++course.motorStarts;

        if (t == kCheckpoints[next].tick) {
            const Checkpoint& c = kCheckpoints[next];
            std::printf("tick %6d: hash 0x%016" PRIx64
                        "  roundings %d, rowing boat starts %d / ticks on screen %d, motor boat "
                        "starts %d / ticks on screen %d, shouts %" PRIu64 ", draws %" PRIu64 "\n",
                        t, hash.Value(), course.markRoundings, course.rowingStarts,
                        course.rowingOnScreen, course.motorStarts, course.motorOnScreen,
                        race.Box().count, random.Count());
            EXPECT_EQ(hash.Value(), c.hash) << "after tick pair " << t;
            ++next;
        }
    }
    course.shouts = static_cast<int>(race.Box().count);
    // The replay is long enough to matter: the yachts rounded both marks many times, and each
    // small craft came onto the screen and was sent back to its start again.
    EXPECT_GE(course.markRoundings, 20);
    EXPECT_GE(course.rowingStarts, 2);
    EXPECT_GE(course.motorStarts, 2);
    EXPECT_GT(course.rowingOnScreen, 0);
    EXPECT_GT(course.motorOnScreen, 0);
    EXPECT_GE(course.shouts, 1000);
}

}  // namespace
}  // namespace race
