// The built-in pictures, compiled into corvanta_assets as Qt resources.
// Load them with QImage or QPixmap from these paths; XPM is read by Qt itself.
#pragma once

#include <QString>

namespace assets {

// The saver window's icon: a sail seen from the side. 32 x 32, 16 colours, transparent surround.
inline constexpr char kWindowIcon[] = ":/corvanta/window-icon.xpm";

// The setup dialog's icon: a white sail on a blue rounded square. 32 x 32, 16 colours.
inline constexpr char kSetupIcon[] = ":/corvanta/setup-icon.xpm";

// The setup dialog's logo: 864 x 163, one colour (black on white).
inline constexpr char kSetupLogo[] = ":/corvanta/setup-logo.xpm";

// The About box's logo: 320 x 60, 16 colours.
inline constexpr char kAboutLogo[] = ":/corvanta/about-logo.xpm";

inline constexpr int kHeadingCount =
    4;                                 // heading codes 0..3: StbdClose, PortClose, StbdRun, PortRun
inline constexpr int kYachtCount = 2;  // yacht 0 has red trim, yacht 1 blue
inline constexpr int kBoatFrameCount = 7;

// The built-in sail picture of `yacht` (0 or 1) on `heading` (0..3). 32 x 32, 16 colours,
// transparent surround. Returns an empty string for an index out of range.
QString SailPicture(int heading, int yacht);

// The frame `index` of the small craft: 0..3 the rowing boat through one stroke, 4 the motor
// boat without wake, 5 and 6 its two spray patterns. 32 x 32, 16 colours, transparent surround.
// Returns an empty string for an index out of range.
QString BoatFrame(int index);

}  // namespace assets
