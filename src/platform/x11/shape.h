// Window shapes through the X shape extension.
#pragma once

#include <cstdint>

class QImage;
class QWindow;

namespace platform::x11 {

/// Gives the created `window` the bounding shape of the set pixels of `mask` (Format_MonoLSB, in
/// the window's device pixels), or its whole rectangle for a null mask, in requests of at most
/// `maxRequestUnits` 4-byte units. The bounding shape decides both what is drawn and where the
/// pointer finds the window. False when the shape could not be set: nothing is then changed, and
/// the error reply is taken here.
bool SetWindowShape(QWindow* window, const QImage& mask, std::uint32_t maxRequestUnits);

}  // namespace platform::x11
