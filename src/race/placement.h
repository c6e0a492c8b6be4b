// Where each craft enters the water. Each placement draws in the order of its steps.
#pragma once

#include "race/fleet.h"
#include "race/random.h"

namespace race {

/// Yacht i just below the bottom edge, anywhere in the middle half of the width (one draw).
/// Heading and predicted position are left as they are.
void StartYacht(FleetTable& fleet, int i, const Waters& w, RandomSource& random);

/// The rowing boat at 10 % to 90 % of the height (first draw), 3 x (K + r) widths to the left of
/// the window (second draw). On screens wider than about 5400 pixels that distance no longer
/// fits a record field and the start is held at -32768.
void PlaceRowingBoat(FleetTable& fleet, const Waters& w, RandomSource& random);

/// The motor boat at 10 % to 90 % of the width (first draw), its top 3 x (K + r) heights below
/// the window's top (second draw), held at 32767 on very tall screens.
void PlaceMotorBoat(FleetTable& fleet, const Waters& w, RandomSource& random);

}  // namespace race
