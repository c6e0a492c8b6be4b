/*
 * Sets the entry positions of the yachts, the rowing boat and the motor boat straight in the fleet
 * table, saturated to its 16-bit fields.
 */
#include "race/placement.h"

#include "race/rounding.h"

namespace race {

using Field = std::int16_t;

void StartYacht(FleetTable& fleet, int i, const Waters& w, RandomSource& random) {
    BoatRecord& b = fleet[i];
    b.Y = RoundSaturate<Field>(w.H);
    b.X = RoundSaturate<Field>(w.W / 4.0 + (w.W / 2.0) * random.Draw());
}

void PlaceRowingBoat(FleetTable& fleet, const Waters& w, RandomSource& random) {
    BoatRecord& b = fleet[kRowingBoat];
    b.Y = RoundSaturate<Field>(w.H * (0.1 + 0.8 * random.Draw()));
    b.X = RoundSaturate<Field>(-static_cast<double>(w.W) * (K + random.Draw()) * 3);
    // MoveRowingBoat updates only AheadX, so the AheadY that IsNear compares must be set here.
    b.AheadY = b.Y;
}

void PlaceMotorBoat(FleetTable& fleet, const Waters& w, RandomSource& random) {
    BoatRecord& b = fleet[kMotorBoat];
    b.X = RoundSaturate<Field>(w.W * (0.1 + 0.8 * random.Draw()));
    b.Y = RoundSaturate<Field>(static_cast<double>(w.H) * (K + random.Draw()) * 3);
    // Likewise, the motor boat's own ticks change only AheadY.
    b.AheadX = b.X;
}

}  // namespace race
