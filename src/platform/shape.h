// Window shapes from 1-bit masks of a picture's opaque pixels. On X11 the mask goes to the server
// as a bitmap (see platform/x11/bitmap.h), never as Qt's region of rectangles.
#pragma once

#include <QImage>
#include <cstdint>

class QWindow;

namespace platform {

/// The opaque pixels of `picture` as a 1-bit mask of the same size (Format_MonoLSB, index 1 for
/// a pixel of half alpha or more, index 0 for the rest). Null when the picture needs no shape:
/// it is null, has no alpha channel, or every pixel counts as opaque.
QImage OpaqueMask(const QImage& picture);

/// Gives `window` the shape of the set pixels of `mask` (as made by OpaqueMask); a null mask
/// gives it its whole rectangle. The mask covers the window's logical size: in device pixels
/// when its devicePixelRatio is the window's, else it is stretched to them (nearest neighbour). The
/// shape decides both what is seen and where mouse input goes: over a pixel outside it, input goes
/// to the window beneath. On X11 the mask goes to the server as a bitmap, in requests that each
/// fit the server's limit, and Qt's own mask is never used; elsewhere it becomes the window's
/// QWindow::mask. `window` must be created. Returns false when
/// the shape could not be set (nothing is then changed, and an X error reply is taken here, not
/// left to end the program).
bool SetWindowShape(QWindow* window, const QImage& mask);

/// SetWindowShape with requests no longer than `maxRequestUnits` (4-byte units) either, when the
/// server's own limit is longer: lets a test see the bitmap go in many pieces.
bool SetWindowShape(QWindow* window, const QImage& mask, std::uint32_t maxRequestUnits);

}  // namespace platform
