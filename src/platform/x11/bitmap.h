// 1-bit pictures sent to the X server in PutImage requests that each fit its limit. Qt's own
// QWindow::setMask sends a region as one rectangle per run of opaque pixels, all in one request:
// a picture of fine transparency (a checkerboard of single pixels at 2048 x 2048 is two million
// rectangles) then outgrows the longest request the server takes, and the X connection breaks. A
// bitmap is sent in pieces that each fit; its size depends on the picture's size alone, never on
// the pattern of its transparency. The pieces are apart so that they can be checked without an
// X server.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace platform::x11 {

/// How the X server lays out the rows of a bitmap, from its connection setup.
struct BitmapLayout {
    int scanlineUnit = 32;     ///< bits in a scanline unit: 8, 16 or 32
    int scanlinePad = 32;      ///< every row is padded to a multiple of this many bits
    bool lsbBitOrder = true;   ///< the leftmost pixel of a unit is its least significant bit
    bool lsbByteOrder = true;  ///< the bytes of a unit come least significant first
};

/// Bytes in one row of a bitmap `width` pixels wide; 0 for a layout the X protocol never gives
/// (a unit other than 8, 16 or 32, or a pad that is not a multiple of the unit).
int BitmapRowBytes(int width, const BitmapLayout& layout);

/// Rows `top` to `top + rows - 1` of `mask` (Format_MonoLSB) laid out as the server wants them,
/// set pixels as 1 bits and padding as 0 bits; empty for another format or a layout
/// BitmapRowBytes refuses.
std::vector<std::uint8_t> PackBitmapRows(const QImage& mask, int top, int rows,
                                         const BitmapLayout& layout);

/// A band of rows of an image sent in one request.
struct RowBand {
    int top = 0;
    int rows = 0;
    bool operator==(const RowBand&) const = default;
};

/// Length in 4-byte units of the PutImage request that carries `rows` rows of `rowBytes` bytes,
/// with the extra length word that a request longer than 65535 units needs (BIG-REQUESTS).
std::uint64_t PutImageRequestUnits(int rows, int rowBytes);

/// Splits an image of `height` rows of `rowBytes` bytes into bands, top to bottom, whose PutImage
/// requests each stay within `maxRequestUnits` (as xcb_get_maximum_request_length reports it, in
/// 4-byte units). Empty when there is nothing to send or a single row does not fit.
std::vector<RowBand> SplitIntoBands(int height, int rowBytes, std::uint32_t maxRequestUnits);

}  // namespace platform::x11
