#include "platform/shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QBitmap>
#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/xcb_support.h"

namespace platform {

namespace {

using xcb::AllSucceeded;
using xcb::kMaxPixmapSide;
using xcb::kNoId;

// The PutImage request's fixed part, and the extra length word of a big request, in 4-byte units.
constexpr std::uint64_t kPutImageHeaderUnits = 6;
constexpr std::uint64_t kBigRequestExtraUnits = 1;
constexpr std::uint64_t kLongestPlainRequestUnits = 65535;

// The colour table that QBitmap reads as "index 0 is outside the shape, index 1 inside".
const QList<QRgb>& MaskColours() {
    static const QList<QRgb> colours{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    return colours;
}

std::uint8_t ReverseBits(std::uint8_t v) {
    v = static_cast<std::uint8_t>((v & 0xF0) >> 4 | (v & 0x0F) << 4);
    v = static_cast<std::uint8_t>((v & 0xCC) >> 2 | (v & 0x33) << 2);
    v = static_cast<std::uint8_t>((v & 0xAA) >> 1 | (v & 0x55) << 1);
    return v;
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

BitmapLayout LayoutOf(const xcb_setup_t* setup) {
    BitmapLayout layout;
    layout.scanlineUnit = setup->bitmap_format_scanline_unit;
    layout.scanlinePad = setup->bitmap_format_scanline_pad;
    layout.lsbBitOrder = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
    layout.lsbByteOrder = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    return layout;
}

// The bounding shape decides both what is drawn and, as long as the window has no input shape of
// its own (Qt sets one only for windows transparent to input), where the pointer finds the
// window: the server looks for the pointer in the intersection of the two. Setting the bounding
// shape alone keeps input and sight the same.
bool ShapeByServer(xcb_connection_t* conn, xcb_window_t window, const QImage& mask,
                   std::uint32_t maxRequestUnits) {
    if (xcb_connection_has_error(conn) != 0) return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn, &xcb_shape_id);
    // Without the extension no window has a shape, which is right for a picture without one.
    if (!shape || !shape->present) return mask.isNull();
    if (mask.isNull()) {
        return AllSucceeded(
            conn, {xcb_shape_mask_checked(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0,
                                          0, XCB_NONE)});
    }
    std::vector<xcb_void_cookie_t> sent;
    const xcb_pixmap_t pixmap = xcb::SendBitmap(conn, window, mask, maxRequestUnits, sent);
    if (pixmap == XCB_NONE) return false;
    // The bitmap must be whole before it becomes the shape: a failed upload changes nothing.
    const bool uploaded = AllSucceeded(conn, sent);
    sent.clear();
    if (uploaded) {
        sent.push_back(xcb_shape_mask_checked(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window,
                                              0, 0, pixmap));
    }
    sent.push_back(xcb_free_pixmap_checked(conn, pixmap));
    return AllSucceeded(conn, sent) && uploaded;
}

// Off X11: Qt's own mask, in the window's logical pixels. An empty region means "no mask" to Qt,
// so a mask without a single set pixel becomes a region beside the window, which covers none of
// its pixels.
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

}  // namespace

namespace xcb {

bool AllSucceeded(xcb_connection_t* conn, const std::vector<xcb_void_cookie_t>& sent) {
    bool ok = true;
    for (const xcb_void_cookie_t cookie : sent) {
        if (xcb_generic_error_t* error = xcb_request_check(conn, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    return ok && xcb_connection_has_error(conn) == 0;
}

xcb_pixmap_t SendBitmap(xcb_connection_t* conn, xcb_drawable_t drawable, const QImage& mask,
                        std::uint32_t maxRequestUnits, std::vector<xcb_void_cookie_t>& sent) {
    const QImage bits = MonoLsb(mask);
    if (bits.isNull() || bits.width() > kMaxPixmapSide || bits.height() > kMaxPixmapSide) {
        return XCB_NONE;
    }
    const BitmapLayout layout = LayoutOf(xcb_get_setup(conn));
    const int rowBytes = BitmapRowBytes(bits.width(), layout);
    const std::vector<RowBand> bands = SplitIntoBands(
        bits.height(), rowBytes, std::min(maxRequestUnits, xcb_get_maximum_request_length(conn)));
    if (rowBytes == 0 || bands.empty()) return XCB_NONE;
    const xcb_pixmap_t pixmap = xcb_generate_id(conn);
    const xcb_gcontext_t gc = xcb_generate_id(conn);
    if (pixmap == kNoId || gc == kNoId) return XCB_NONE;

    const auto width = static_cast<std::uint16_t>(bits.width());
    const auto height = static_cast<std::uint16_t>(bits.height());
    sent.push_back(xcb_create_pixmap_checked(conn, 1, pixmap, drawable, width, height));
    const std::uint32_t colours[] = {1, 0};  // foreground, background
    sent.push_back(
        xcb_create_gc_checked(conn, gc, pixmap, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND, colours));
    for (const RowBand& band : bands) {
        // Packed band by band: the request takes its own copy, and one band's buffer suffices.
        const std::vector<std::uint8_t> data = PackBitmapRows(bits, band.top, band.rows, layout);
        sent.push_back(xcb_put_image_checked(conn, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmap, gc, width,
                                             static_cast<std::uint16_t>(band.rows), 0,
                                             static_cast<std::int16_t>(band.top), 0, 1,
                                             static_cast<std::uint32_t>(data.size()), data.data()));
    }
    sent.push_back(xcb_free_gc_checked(conn, gc));
    return pixmap;
}

}  // namespace xcb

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

bool SetWindowShape(QWindow* window, const QImage& mask) {
    return SetWindowShape(window, mask, std::numeric_limits<std::uint32_t>::max());
}

bool SetWindowShape(QWindow* window, const QImage& mask, std::uint32_t maxRequestUnits) {
    if (!window || !window->handle()) return false;
    xcb_connection_t* conn = xcb::Connection();
    if (!conn) return ShapeByQt(window, mask);
    // The server shapes the native window, in device pixels.
    const QImage native = AtRatio(mask, window->devicePixelRatio());
    return ShapeByServer(conn, static_cast<xcb_window_t>(window->winId()), native, maxRequestUnits);
}

int BitmapRowBytes(int width, const BitmapLayout& layout) {
    const int unit = layout.scanlineUnit;
    const int pad = layout.scanlinePad;
    if (width < 0 || (unit != 8 && unit != 16 && unit != 32)) return 0;
    if (pad < unit || pad % unit != 0) return 0;
    const std::int64_t bits = (std::int64_t{width} + pad - 1) / pad * pad;
    return static_cast<int>(bits / 8);
}

std::vector<std::uint8_t> PackBitmapRows(const QImage& mask, int top, int rows,
                                         const BitmapLayout& layout) {
    const QImage bits = MonoLsb(mask);
    const int rowBytes = BitmapRowBytes(bits.width(), layout);
    if (bits.isNull() || rowBytes == 0 || top < 0 || rows < 0 || top > bits.height() - rows) {
        return {};
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rowBytes) *
                                  static_cast<std::size_t>(rows));
    const int usedBytes = (bits.width() + 7) / 8;
    const int tailBits = bits.width() % 8;
    const auto lastByteMask = static_cast<std::uint8_t>(tailBits ? (1u << tailBits) - 1 : 0xFF);
    const std::size_t unitBytes = static_cast<std::size_t>(layout.scanlineUnit / 8);
    // In a Format_MonoLSB row, byte k holds pixels 8k to 8k + 7, leftmost in bit 0: the server's
    // layout when both of its orders are LSB first. A most-significant-first bit order reverses
    // the bits of each byte; a byte order other than the bit order reverses the bytes of each
    // scanline unit.
    const bool swapUnits = unitBytes > 1 && layout.lsbBitOrder != layout.lsbByteOrder;
    for (int r = 0; r < rows; ++r) {
        const uchar* src = bits.constScanLine(top + r);
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(r) * rowBytes;
        for (int k = 0; k < usedBytes; ++k) {
            std::uint8_t v = src[k];
            if (k == usedBytes - 1) v &= lastByteMask;
            dst[k] = layout.lsbBitOrder ? v : ReverseBits(v);
        }
        if (swapUnits) {
            for (std::size_t u = 0; u < static_cast<std::size_t>(rowBytes); u += unitBytes) {
                std::reverse(dst + u, dst + u + unitBytes);
            }
        }
    }
    return out;
}

std::uint64_t PutImageRequestUnits(int rows, int rowBytes) {
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(std::max(rows, 0)) *
                                    static_cast<std::uint64_t>(std::max(rowBytes, 0));
    std::uint64_t units = kPutImageHeaderUnits + (dataBytes + 3) / 4;
    if (units > kLongestPlainRequestUnits) units += kBigRequestExtraUnits;
    return units;
}

std::vector<RowBand> SplitIntoBands(int height, int rowBytes, std::uint32_t maxRequestUnits) {
    constexpr std::uint64_t kOverhead = kPutImageHeaderUnits + kBigRequestExtraUnits;
    if (height <= 0 || rowBytes <= 0 || maxRequestUnits <= kOverhead) return {};
    // Counting the extra length word always keeps a band within the limit, big request or not.
    const std::uint64_t dataBytes = (maxRequestUnits - kOverhead) * 4;
    const std::uint64_t perBand = std::min<std::uint64_t>(
        dataBytes / static_cast<std::uint64_t>(rowBytes), static_cast<std::uint64_t>(height));
    if (perBand == 0) return {};
    std::vector<RowBand> bands;
    for (int top = 0; top < height; top += static_cast<int>(perBand)) {
        bands.push_back({top, std::min(static_cast<int>(perBand), height - top)});
    }
    return bands;
}

}  // namespace platform
