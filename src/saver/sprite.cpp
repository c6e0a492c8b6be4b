#include "saver/sprite.h"

#include <cmath>

#include "platform/picture.h"
#include "platform/shape.h"

namespace saver {

Sprite MakeSprite(const QImage& picture, int side, double ratio) {
    Sprite s;
    s.image = platform::StretchPicture(picture, side);
    // Stretched twice, both times by nearest neighbour: first to the logical size, so the picture
    // looks the same at every ratio, then to the device size, so every logical pixel stays one
    // colour. Painting the result is then a plain copy.
    const double deviceSide = std::round(side * ratio);
    if (!s.image.isNull() && std::isfinite(deviceSide) && deviceSide != side && deviceSide >= 1 &&
        deviceSide <= kMaxSpriteDeviceSide) {
        s.image = platform::StretchPicture(s.image, static_cast<int>(deviceSide));
        s.image.setDevicePixelRatio(deviceSide / side);
    }
    s.mask = platform::OpaqueMask(s.image);
    if (!s.mask.isNull()) s.mask.setDevicePixelRatio(s.image.devicePixelRatio());
    return s;
}

}  // namespace saver
