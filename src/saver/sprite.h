// A craft picture made ready to show at its size on a screen: stretched without blurring and
// shaped by its transparency.
#pragma once

#include <QImage>

#include "platform/window_system.h"

namespace saver {

/// A picture ready to show: stretched to its size, with the shape of its opaque pixels. Both
/// images are in device pixels and carry the device pixel ratio they were made for.
struct Sprite {
    QImage image;
    /// The opaque pixels as a 1-bit mask (see platform::OpaqueMask); null when the picture has
    /// no transparency and its window needs no shape.
    QImage mask;
    /// The same picture and shape held by the window server, when they went up there: its window
    /// then shows it without being painted.
    platform::ServerPicture server;
};

/// The most device pixels a sprite is made with on a side. A larger craft on a high-density
/// screen gets its picture in logical pixels, which the window system then stretches.
inline constexpr int kMaxSpriteDeviceSide = 2048;

/// `picture` stretched to `side` x `side` logical pixels without blurring, shaped by its
/// transparency, for a screen of `ratio` device pixels to a logical one. Each logical pixel
/// becomes a block of device pixels of one colour: with a whole ratio n, n x n of them.
Sprite MakeSprite(const QImage& picture, int side, double ratio = 1.0);

}  // namespace saver
