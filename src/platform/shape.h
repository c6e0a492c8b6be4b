// Window shapes from 1-bit masks of a picture's opaque pixels. A window gets its shape from the
// window system (WindowSystem::SetWindowShape): on X11 the mask goes to the server as a bitmap,
// never as Qt's region of rectangles; without a server of its own, it is Qt's mask.
#pragma once

#include <QImage>
#include <QtGlobal>

class QWindow;

namespace platform {

/// The opaque pixels of `picture` as a 1-bit mask of the same size (Format_MonoLSB, index 1 for
/// a pixel of half alpha or more, index 0 for the rest). Null when the picture needs no shape:
/// it is null, has no alpha channel, or every pixel counts as opaque.
QImage OpaqueMask(const QImage& picture);

/// `mask` (as made by OpaqueMask) for a window of `ratio` device pixels to a logical one, in
/// Format_MonoLSB: as it is when made for that ratio (its own devicePixelRatio), else stretched
/// from its logical size by nearest neighbour. Null for a null mask or one of another format.
QImage MaskAtRatio(const QImage& mask, qreal ratio);

/// Gives the created `window` the shape of the set pixels of `mask` through Qt's own
/// QWindow::mask, in the window's logical pixels; a null mask gives it its whole rectangle. For a
/// window system without shapes of its own (see WindowSystem::SetWindowShape). False, with
/// nothing changed, for a mask of another format.
bool ShapeByQt(QWindow* window, const QImage& mask);

}  // namespace platform
