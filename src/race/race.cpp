#include "race/race.h"

#include <utility>

#include "race/calls.h"
#include "race/placement.h"
#include "race/rounding.h"
#include "race/steering.h"

namespace race {

namespace {

struct Step {
    double dx = 0;
    double dy = 0;
};

// Yacht 0 moves 4 to 5 pixels sideways on every heading; yacht 1 is one pixel slower beating up
// and one faster running down. Running covers D times the vertical distance of beating.
Step YachtStep(int heading, int i, double r1, double r2) {
    const double up = -(V + r2);
    const double down = (V + r2) * D;
    switch (heading) {
        case StbdClose:
            return {-(4 - i + r1), up};
        case PortClose:
            return {4 - i + r1, up};
        case StbdRun:
            return {-(4 + i + r1), down};
        case PortRun:
            return {4 + i + r1, down};
        default:
            return {};
    }
}

constexpr int kRowSpeed = 4;       // pixels right per tick
constexpr int kMotorSpeed = 6;     // pixels up per tick
constexpr int kMotorPushBack = 4;  // pixels down per craft nearby
constexpr double kMotorNear = 60;

// The small craft's frames in the boat pictures: the rowing boat's four oar positions first, two
// ticks each; then the motor boat without wake, then its two spray patterns.
constexpr int kOarFrames = 4;
constexpr int kTicksPerOarFrame = 2;
constexpr int kMotorFrameNoWake = 4;
constexpr int kMotorFrameFirstSpray = 5;
constexpr int kSprayFrames = 2;

}  // namespace

Race::Race(RandomSource& random, double scale, TextWidth textWidth, int boxWidth)
    : Scale(scale), random_(random), textWidth_(std::move(textWidth)) {
    box_.width = boxWidth;
}

bool Race::RaceTick(int W, int H) {
    const Waters w{W, H, Scale};
    MoveYacht(kYacht0, w);
    MoveYacht(kYacht1, w);
    return Fleet[kYacht1].X != 0;
}

void Race::MoveYacht(int i, const Waters& w) {
    BoatRecord& b = Fleet[i];
    if (!IsPlaced(b)) {
        StartYacht(Fleet, i, w, random_);
        visible_[i] = true;
        Shout(kStartCall, w.W, w.H);
    } else {
        RoundMark(Fleet, i, w);
        SteerYacht(Fleet, i, w, random_);
    }
    const double r1 = random_.Draw();
    const double r2 = random_.Draw();
    const Step s = YachtStep(b.Heading, i, r1, r2);
    picture_[i] = b.Heading;
    b.X = Moved(b.X, s.dx);
    b.Y = Moved(b.Y, s.dy);
    // The prediction uses the unrounded step, rounded once.
    b.AheadX = Moved(b.X, s.dx * LookAheadTicks);
    b.AheadY = Moved(b.Y, s.dy * LookAheadTicks);
}

void Race::SmallCraftTick(int W, int H) {
    const Waters w{W, H, Scale};
    MoveRowingBoat(w);
    MoveMotorBoat(w);
}

void Race::MoveRowingBoat(const Waters& w) {
    BoatRecord& b = Fleet[kRowingBoat];
    if (!IsPlaced(b) || b.X > w.W) {
        PlaceRowingBoat(Fleet, w, random_);
        visible_[kRowingBoat] = true;
    }
    b.X = Moved(b.X, kRowSpeed);
    b.AheadX = Moved(b.X, kRowSpeed * LookAheadTicks);
    FrameStep[kRowingBoat] =
        static_cast<std::int16_t>((FrameStep[kRowingBoat] + 1) % (kOarFrames * kTicksPerOarFrame));
    picture_[kRowingBoat] = FrameStep[kRowingBoat] / kTicksPerOarFrame;
}

void Race::MoveMotorBoat(const Waters& w) {
    BoatRecord& b = Fleet[kMotorBoat];
    if (!IsPlaced(b) || b.Y < -kCraftSide * w.Scale) {
        PlaceMotorBoat(Fleet, w, random_);
        visible_[kMotorBoat] = true;
    }
    b.Y = Moved(b.Y, -kMotorSpeed);
    b.AheadY = Moved(b.Y, -kMotorSpeed * LookAheadTicks);
    // The two spray frames alternate; near another craft it throttles back and shows no wake.
    FrameStep[kMotorBoat] = static_cast<std::int16_t>((FrameStep[kMotorBoat] + 1) % kSprayFrames);
    picture_[kMotorBoat] = FrameStep[kMotorBoat] + kMotorFrameFirstSpray;
    for (int k : {kYacht0, kYacht1, kRowingBoat}) {
        if (IsNear(Fleet, k, kMotorBoat, kMotorNear, w.Scale)) {
            b.Y = Moved(b.Y, kMotorPushBack);
            picture_[kMotorBoat] = kMotorFrameNoWake;
        }
    }
}

CraftView Race::Craft(int i) const { return {picture_[i], visible_[i], Fleet[i].X, Fleet[i].Y}; }

}  // namespace race
