#include "race/steering.h"

#include "race/rounding.h"

namespace race {

namespace {

constexpr int kEdge = 20;          // left and top margins, unscaled
constexpr int kRightMargin = 40;   // a yacht turns this far (times Scale) before the right edge
constexpr int kBottomMargin = 60;  // and rounds the bottom mark this far above the bottom edge
// In an encounter, a yacht on starboard tack this close to the left edge (times Scale, plus its
// own width) tacks too rather than hold on.
constexpr int kEncounterLeftMargin = 40;
constexpr double kYachtNear = 50;  // nearness distance between yachts and to the small craft
constexpr double kRandomTack = 0.01;

void Tack(BoatRecord& b) { b.Heading = static_cast<std::int16_t>(ChangeTack(b.Heading)); }

// Two yachts about to meet: on the same side they step apart, else port tack gives way.
void Encounter(FleetTable& fleet, int i, const Waters& w) {
    BoatRecord& b = fleet[i];
    if (SameSide(fleet, kYacht0, kYacht1)) {
        const BoatRecord& other = fleet[1 - i];
        b.X = Moved(b.X, other.X < b.X ? 2 : -2);
    } else if (MovesRight(b.Heading)) {  // NOLINT(bugprone-branch-clone): two rules, one action
        Tack(b);
    } else if (MovesLeft(b.Heading) && b.X < kEncounterLeftMargin + kCraftSide * w.Scale) {
        Tack(b);  // too close to the left edge to hold on
    }
}

// Both small craft are checked; when both are near, the motor boat's choice of heading wins and
// both sideways shifts add up.
void KeepClear(FleetTable& fleet, int i, double scale) {
    BoatRecord& b = fleet[i];
    for (int k : {kRowingBoat, kMotorBoat}) {
        if (!IsNear(fleet, i, k, kYachtNear, scale)) continue;
        const bool craftLeft = fleet[k].AheadX < b.AheadX;
        if (IsBeating(b.Heading)) {
            b.Heading = craftLeft ? PortClose : StbdClose;
        } else if (IsRunning(b.Heading)) {
            b.Heading = craftLeft ? PortRun : StbdRun;
        } else {
            continue;
        }
        b.X = Moved(b.X, craftLeft ? 2 : -2);
    }
}

}  // namespace

int ChangeTack(int heading) {
    switch (heading) {
        case StbdClose:
            return PortClose;
        case PortClose:
            return StbdClose;
        case StbdRun:
            return PortRun;
        case PortRun:
            return StbdRun;
        default:
            return heading;
    }
}

bool SameSide(const FleetTable& fleet, int a, int b) {
    const int ha = fleet[a].Heading;
    const int hb = fleet[b].Heading;
    return (MovesLeft(ha) && MovesLeft(hb)) || (!MovesLeft(ha) && MovesRight(hb));
}

bool IsNear(const FleetTable& fleet, int a, int b, double d, double scale) {
    // Differences in double: two 16-bit values may lie up to 65535 apart.
    const BoatRecord& p = fleet[a];
    const BoatRecord& q = fleet[b];
    const double ddx = static_cast<double>(p.AheadX) - q.AheadX;
    const double ddy = static_cast<double>(p.AheadY) - q.AheadY;
    return ddx * ddx + ddy * ddy < scale * d * d;
}

void RoundMark(FleetTable& fleet, int i, const Waters& w) {
    BoatRecord& b = fleet[i];
    if (b.Y < kEdge) {
        if (b.Heading == StbdClose) b.Heading = StbdRun;
        if (b.Heading == PortClose) b.Heading = PortRun;
    } else if (b.Y > w.H - kBottomMargin * w.Scale) {
        if (b.Heading == StbdRun) b.Heading = StbdClose;
        if (b.Heading == PortRun) b.Heading = PortClose;
    }
}

void SteerYacht(FleetTable& fleet, int i, const Waters& w, RandomSource& random) {
    BoatRecord& b = fleet[i];
    if (b.X < kEdge) {
        if (MovesLeft(b.Heading)) Tack(b);
    } else if (b.X > w.W - kRightMargin * w.Scale) {
        if (MovesRight(b.Heading)) Tack(b);
    } else if (IsNear(fleet, kYacht0, kYacht1, kYachtNear, w.Scale)) {
        Encounter(fleet, i, w);
    } else if (random.Draw() < kRandomTack) {
        Tack(b);
    } else {
        KeepClear(fleet, i, w.Scale);
    }
}

}  // namespace race
