#include "platform/shape.h"

#include <QBitmap>
#include <QRegion>
#include <QWindow>
#include <cmath>

namespace platform {

namespace {

// The colour table that QBitmap reads as "index 0 is outside the shape, index 1 inside".
const QList<QRgb>& MaskColours() {
    static const QList<QRgb> colours{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    return colours;
}

// `mask` as Format_MonoLSB with its pixel indices kept; null for any other kind of image.
QImage MonoLsb(const QImage& mask) {
    if (mask.format() == QImage::Format_MonoLSB) return mask;
    if (mask.format() == QImage::Format_Mono) return mask.convertToFormat(QImage::Format_MonoLSB);
    return {};
}

// `mask` in pixels of `ratio` device pixels to a logical one: as it is when made for that ratio
// (its own devicePixelRatio), else stretched from its logical size by nearest neighbour.
QImage AtRatio(const QImage& mask, qreal ratio) {
    if (mask.isNull() || mask.devicePixelRatio() == ratio) return mask;
    const QSizeF logical = mask.deviceIndependentSize();
    const QSize size(static_cast<int>(std::lround(logical.width() * ratio)),
                     static_cast<int>(std::lround(logical.height() * ratio)));
    if (size == mask.size()) return mask;
    QImage out = MonoLsb(mask).scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    out.setDevicePixelRatio(ratio);
    return out;
}

}  // namespace

QImage OpaqueMask(const QImage& picture) {
    if (picture.isNull() || !picture.hasAlphaChannel()) return {};
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QImage mask(argb.size(), QImage::Format_MonoLSB);
    if (mask.isNull()) return {};
    mask.setColorTable(MaskColours());
    mask.fill(0);
    bool anyClear = false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* dst = mask.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(src[x]) >= 128) {
                dst[x >> 3] = static_cast<uchar>(dst[x >> 3] | 1u << (x & 7));
            } else {
                anyClear = true;
            }
        }
    }
    return anyClear ? mask : QImage();
}

QImage MaskAtRatio(const QImage& mask, qreal ratio) { return MonoLsb(AtRatio(mask, ratio)); }

// Qt's own mask, in the window's logical pixels. An empty
// region means "no mask" to Qt, so a mask without a single set pixel becomes a region beside the
// window, which covers none of its pixels.
bool ShapeByQt(QWindow* window, const QImage& mask) {
    if (mask.isNull()) {
        window->setMask(QRegion());
        return true;
    }
    // Qt takes the region in logical pixels.
    QImage bits = MonoLsb(AtRatio(mask, 1.0));
    if (bits.isNull()) return false;
    bits.setColorTable(MaskColours());
    QRegion region(QBitmap::fromImage(bits));
    if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
    window->setMask(region);
    return true;
}

}  // namespace platform
