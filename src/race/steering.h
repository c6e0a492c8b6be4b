// How a yacht decides its heading before each step.
#pragma once

#include "race/fleet.h"
#include "race/random.h"

namespace race {

/// Keeps the vertical sense and reverses the horizontal one (a tack beating up, a gybe running
/// down). Codes outside 0..3 come back unchanged.
int ChangeTack(int heading);

/// True when yachts a and b move the same horizontal way.
bool SameSide(const FleetTable& fleet, int a, int b);

/// True when the predicted positions of craft a and b are closer than d x sqrt(scale) pixels.
/// Never true for a scale of 0 or below.
bool IsNear(const FleetTable& fleet, int a, int b, double d, double scale);

/// Turns yacht i at the windward mark (Y < 20: beating becomes running) or at the leeward mark
/// (Y > H - 60 x Scale: running becomes beating), keeping its horizontal sense.
void RoundMark(FleetTable& fleet, int i, const Waters& w);

/// Applies the first steering rule that holds for yacht i: left edge, right edge, encounter with
/// the other yacht, random tack (one draw, only when reached), keeping clear of the small craft.
/// May change the yacht's Heading and X.
void SteerYacht(FleetTable& fleet, int i, const Waters& w, RandomSource& random);

}  // namespace race
