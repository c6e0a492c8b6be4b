/*
 * Turns a one-bit image into a depth-1 pixmap on the X server, cut into requests that the server
 * accepts. SendBitmap leads: it reads the row layout from the connection setup, has the rows split
 * into bands, then packs and sends one band after another, leaving a cookie for each request with
 * the caller. The layout and size arithmetic keeps no state and needs no connection; it reports
 * refusal by a zero or an empty vector, which SendBitmap turns into XCB_NONE before it sends
 * anything.
 */
#include "platform/x11/bitmap.h"

#include <xcb/xcb.h>

#include <algorithm>

#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

// The PutImage request's fixed part, and the extra length word of a big request, in 4-byte units.
constexpr std::uint64_t kPutImageHeaderUnits = 6;
constexpr std::uint64_t kBigRequestExtraUnits = 1;
constexpr std::uint64_t kLongestPlainRequestUnits = 65535;

// Swaps nibbles, then bit pairs, then neighbouring bits: 0x01 becomes 0x10, then 0x40, then 0x80.
std::uint8_t ReverseBits(std::uint8_t v) {
    v = static_cast<std::uint8_t>((v & 0xF0) >> 4 | (v & 0x0F) << 4);
    v = static_cast<std::uint8_t>((v & 0xCC) >> 2 | (v & 0x33) << 2);
    v = static_cast<std::uint8_t>((v & 0xAA) >> 1 | (v & 0x55) << 1);
    return v;
}

BitmapLayout LayoutOf(const xcb_setup_t* setup) {
    BitmapLayout layout;
    layout.scanlineUnit = setup->bitmap_format_scanline_unit;
    layout.scanlinePad = setup->bitmap_format_scanline_pad;
    layout.lsbBitOrder = setup->bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST;
    layout.lsbByteOrder = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    return layout;
}

}  // namespace

int BitmapRowBytes(int width, const BitmapLayout& layout) {
    const int unit = layout.scanlineUnit;
    const int pad = layout.scanlinePad;
    if (width < 0 || (unit != 8 && unit != 16 && unit != 32)) return 0;
    // A pad that passes is at least 8, so the division below cannot be by zero, and a row always
    // holds whole scanline units.
    if (pad < unit || pad % unit != 0) return 0;
    // Rounds up to the pad, in 64 bits so that the sum cannot overflow: 33 pixels with a pad of 32
    // give 64 bits, or 8 bytes.
    const std::int64_t bits = (std::int64_t{width} + pad - 1) / pad * pad;
    return static_cast<int>(bits / 8);
}

std::vector<std::uint8_t> PackBitmapRows(const QImage& mask, int top, int rows,
                                         const BitmapLayout& layout) {
    if (mask.format() != QImage::Format_MonoLSB) return {};
    const int rowBytes = BitmapRowBytes(mask.width(), layout);
    // Compared by subtraction because `top + rows` could overflow. A width of 0 is refused here
    // too, since its row has 0 bytes.
    if (rowBytes == 0 || top < 0 || rows < 0 || top > mask.height() - rows) return {};
    // Starts zeroed, so the padding bytes that the loop never writes stay 0.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rowBytes) *
                                  static_cast<std::size_t>(rows));
    const int usedBytes = (mask.width() + 7) / 8;
    const int tailBits = mask.width() % 8;
    // For 10 pixels, two bytes are used and the last keeps 2 bits, a mask of 0x03.
    const auto lastByteMask = static_cast<std::uint8_t>(tailBits ? (1u << tailBits) - 1 : 0xFF);
    const std::size_t unitBytes = static_cast<std::size_t>(layout.scanlineUnit / 8);
    // In a Format_MonoLSB row, byte k holds pixels 8k to 8k + 7, leftmost in bit 0: the server's
    // layout when both of its orders are LSB first. A most-significant-first bit order reverses
    // the bits of each byte; a byte order other than the bit order reverses the bytes of each
    // scanline unit.
    const bool swapUnits = unitBytes > 1 && layout.lsbBitOrder != layout.lsbByteOrder;
    for (int r = 0; r < rows; ++r) {
        const uchar* src = mask.constScanLine(top + r);
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(r) * rowBytes;
        for (int k = 0; k < usedBytes; ++k) {
            std::uint8_t v = src[k];
            // Clears stray bits past the width. It must come before the reversal, as the mask
            // counts pixels from bit 0.
            if (k == usedBytes - 1) v &= lastByteMask;
            dst[k] = layout.lsbBitOrder ? v : ReverseBits(v);
        }
        // Runs after the whole row is written, padding included, since a unit may be only partly
        // covered by pixels. With most-significant-first bits, least-significant-first bytes and
        // 32-bit units, pixel 0 goes from byte 0 to the top bit of byte 3.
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
    // The data is padded to whole 4-byte units, so 5 bytes count as 2.
    std::uint64_t units = kPutImageHeaderUnits + (dataBytes + 3) / 4;
    if (units > kLongestPlainRequestUnits) units += kBigRequestExtraUnits;
    return units;
}

std::vector<RowBand> SplitIntoBands(int height, int rowBytes, std::uint32_t maxRequestUnits) {
    constexpr std::uint64_t kOverhead = kPutImageHeaderUnits + kBigRequestExtraUnits;
    if (height <= 0 || rowBytes <= 0 || maxRequestUnits <= kOverhead) return {};
    // Counting the extra length word always keeps a band within the limit, big request or not.
    const std::uint64_t dataBytes = (maxRequestUnits - kOverhead) * 4;
    // With a limit of 65535 units and rows of 256 bytes, 262112 data bytes hold 1023 rows, so a
    // height of 2048 gives bands of 1023, 1023 and 2. The cap at `height` keeps the later casts to
    // int in range.
    const std::uint64_t perBand = std::min<std::uint64_t>(
        dataBytes / static_cast<std::uint64_t>(rowBytes), static_cast<std::uint64_t>(height));
    // Without this return the loop below would never advance.
    if (perBand == 0) return {};
    std::vector<RowBand> bands;
    for (int top = 0; top < height; top += static_cast<int>(perBand)) {
        bands.push_back({top, std::min(static_cast<int>(perBand), height - top)});
    }
    return bands;
}

// The caller owns the returned pixmap. An id means only that the requests were issued: whether the
// server accepted them is known once the cookies in `sent` are checked.
xcb_pixmap_t SendBitmap(xcb_connection_t* conn, xcb_drawable_t drawable, const QImage& mask,
                        std::uint32_t maxRequestUnits, std::vector<xcb_void_cookie_t>& sent) {
    if (mask.format() != QImage::Format_MonoLSB || mask.width() > kMaxPixmapSide ||
        mask.height() > kMaxPixmapSide) {
        return XCB_NONE;
    }
    const BitmapLayout layout = LayoutOf(xcb_get_setup(conn));
    const int rowBytes = BitmapRowBytes(mask.width(), layout);
    // A caller may ask for smaller requests than the server allows, but not for larger ones.
    const std::vector<RowBand> bands = SplitIntoBands(
        mask.height(), rowBytes, std::min(maxRequestUnits, xcb_get_maximum_request_length(conn)));
    if (rowBytes == 0 || bands.empty()) return XCB_NONE;
    const xcb_pixmap_t pixmap = xcb_generate_id(conn);
    const xcb_gcontext_t gc = xcb_generate_id(conn);
    // Tested before the first request, so there is nothing to undo on the server.
    if (pixmap == kNoId || gc == kNoId) return XCB_NONE;

    const auto width = static_cast<std::uint16_t>(mask.width());
    const auto height = static_cast<std::uint16_t>(mask.height());
    sent.push_back(xcb_create_pixmap_checked(conn, 1, pixmap, drawable, width, height));
    const std::uint32_t colours[] = {1, 0};  // foreground, background
    sent.push_back(
        xcb_create_gc_checked(conn, gc, pixmap, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND, colours));
    for (const RowBand& band : bands) {
        // Packed band by band: the request takes its own copy, and one band's buffer suffices.
        const std::vector<std::uint8_t> data = PackBitmapRows(mask, band.top, band.rows, layout);
        sent.push_back(xcb_put_image_checked(conn, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmap, gc, width,
                                             static_cast<std::uint16_t>(band.rows), 0,
                                             static_cast<std::int16_t>(band.top), 0, 1,
                                             static_cast<std::uint32_t>(data.size()), data.data()));
    }
    // The server handles requests in order, so the context can go now: the puts before it are done
    // by then.
    sent.push_back(xcb_free_gc_checked(conn, gc));
    return pixmap;
}

}  // namespace platform::x11
