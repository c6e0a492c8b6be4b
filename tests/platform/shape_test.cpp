// The bitmap behind a window's shape: which pixels it holds, how its rows are laid out for the X
// server, and how it is cut into requests that fit the server's limit. No display needed.
#include "platform/shape.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <string>

#include "platform/x11/bitmap.h"

namespace platform {
namespace {

using namespace x11;  // the bitmap pieces are the X11 back end's

constexpr int kIconSide = 2048;  // the largest craft picture, Scale=64

// A side x side checkerboard of single pixels: opaque yellow where x + y is even, transparent
// elsewhere. The finest transparency a picture can have.
QImage Checkerboard(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) row[x] = (x + y) % 2 == 0 ? 0xFFFFFF00 : 0;
    }
    return image;
}

TEST(OpaqueMask, PicturesWithoutTransparencyNeedNoShape) {
    QImage opaque(8, 8, QImage::Format_ARGB32);
    opaque.fill(0xFF102030);
    QImage halfAlpha(8, 8, QImage::Format_ARGB32);
    halfAlpha.fill(qRgba(1, 2, 3, 128));
    QImage noAlpha(8, 8, QImage::Format_RGB32);
    noAlpha.fill(0);
    EXPECT_TRUE(OpaqueMask(QImage()).isNull());
    EXPECT_TRUE(OpaqueMask(opaque).isNull());
    EXPECT_TRUE(OpaqueMask(halfAlpha).isNull());
    EXPECT_TRUE(OpaqueMask(noAlpha).isNull());
}

TEST(OpaqueMask, OpaqueFromHalfAlphaUp) {
    QImage image(3, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(9, 9, 9, 127));
    image.setPixel(1, 0, qRgba(9, 9, 9, 128));
    image.setPixel(2, 0, qRgba(9, 9, 9, 0));
    const QImage mask = OpaqueMask(image);
    ASSERT_EQ(mask.format(), QImage::Format_MonoLSB);
    EXPECT_EQ(mask.pixelIndex(0, 0), 0);
    EXPECT_EQ(mask.pixelIndex(1, 0), 1);
    EXPECT_EQ(mask.pixelIndex(2, 0), 0);
}

TEST(OpaqueMask, CheckerboardIconKeepsEveryOpaquePixelAndNoOther) {
    const QImage mask = OpaqueMask(Checkerboard(kIconSide));
    ASSERT_EQ(mask.size(), QSize(kIconSide, kIconSide));
    ASSERT_EQ(mask.format(), QImage::Format_MonoLSB);
    for (int y = 0; y < kIconSide; ++y) {
        for (int x = 0; x < kIconSide; ++x) {
            ASSERT_EQ(mask.pixelIndex(x, y), (x + y) % 2 == 0 ? 1 : 0) << x << "," << y;
        }
    }
}

// A one-row mask `width` pixels wide with pixel `x` alone set.
QImage OnePixel(int width, int x) {
    QImage mask(width, 1, QImage::Format_MonoLSB);
    mask.fill(0);
    mask.setPixel(x, 0, 1);
    return mask;
}

struct LayoutCase {
    std::string name;
    BitmapLayout layout;
    int width;
    int x;  // the pixel set
    int rowBytes;
    int byte;  // where the server finds it
    int bit;
};

class PackBitmapRowsLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PackBitmapRowsLayout, PutsEachPixelWhereTheServerLooksForIt) {
    const LayoutCase& c = GetParam();
    ASSERT_EQ(BitmapRowBytes(c.width, c.layout), c.rowBytes);
    const std::vector<std::uint8_t> row = PackBitmapRows(OnePixel(c.width, c.x), 0, 1, c.layout);
    ASSERT_EQ(row.size(), static_cast<std::size_t>(c.rowBytes));
    for (int k = 0; k < c.rowBytes; ++k) {
        EXPECT_EQ(row[k], k == c.byte ? 1 << c.bit : 0) << "byte " << k;
    }
}

// Unit, pad, bit order LSB first, byte order LSB first.
constexpr BitmapLayout kLsbLsb{32, 32, true, true};
constexpr BitmapLayout kMsbMsb{32, 32, false, false};
constexpr BitmapLayout kLsbBitsMsbBytes{32, 32, true, false};
constexpr BitmapLayout kMsbBitsLsbBytes{32, 32, false, true};

INSTANTIATE_TEST_SUITE_P(
    Layouts, PackBitmapRowsLayout,
    ::testing::Values(LayoutCase{"LsbLsbFirstPixel", kLsbLsb, 10, 0, 4, 0, 0},
                      LayoutCase{"LsbLsbSecondByte", kLsbLsb, 10, 9, 4, 1, 1},
                      LayoutCase{"MsbMsbFirstPixel", kMsbMsb, 10, 0, 4, 0, 7},
                      LayoutCase{"MsbMsbSecondByte", kMsbMsb, 10, 9, 4, 1, 6},
                      LayoutCase{"LsbBitsMsbBytesFirstPixel", kLsbBitsMsbBytes, 10, 0, 4, 3, 0},
                      LayoutCase{"LsbBitsMsbBytesSecondByte", kLsbBitsMsbBytes, 10, 9, 4, 2, 1},
                      LayoutCase{"MsbBitsLsbBytesFirstPixel", kMsbBitsLsbBytes, 10, 0, 4, 3, 7},
                      LayoutCase{"MsbBitsLsbBytesSecondByte", kMsbBitsLsbBytes, 10, 9, 4, 2, 6},
                      LayoutCase{"Unit16SecondUnit", {16, 32, true, false}, 40, 33, 8, 5, 1},
                      LayoutCase{"Pad8", {8, 8, true, true}, 10, 9, 2, 1, 1},
                      LayoutCase{"Pad64", {32, 64, true, true}, 10, 9, 8, 1, 1}),
    [](const auto& row) { return row.param.name; });

TEST(PackBitmapRows, BitsBeyondTheWidthAreZero) {
    QImage mask(10, 1, QImage::Format_MonoLSB);
    // Every bit of the row, the image's own padding too.
    std::memset(mask.scanLine(0), 0xFF, static_cast<std::size_t>(mask.bytesPerLine()));
    const std::vector<std::uint8_t> row = PackBitmapRows(mask, 0, 1, kLsbLsb);
    EXPECT_EQ(row, (std::vector<std::uint8_t>{0xFF, 0x03, 0x00, 0x00}));
}

TEST(PackBitmapRows, RefusesLayoutsAndRowsThatDoNotExist) {
    const QImage mask = OnePixel(10, 0);
    EXPECT_EQ(BitmapRowBytes(10, {24, 32, true, true}), 0);  // no such unit
    EXPECT_EQ(BitmapRowBytes(10, {32, 16, true, true}), 0);  // pad shorter than the unit
    EXPECT_TRUE(PackBitmapRows(mask, 0, 1, {24, 32, true, true}).empty());
    EXPECT_TRUE(PackBitmapRows(mask, 1, 1, kLsbLsb).empty());
    EXPECT_TRUE(PackBitmapRows(mask, 0, 2, kLsbLsb).empty());
    QImage colour(10, 1, QImage::Format_ARGB32);
    colour.fill(0);
    EXPECT_TRUE(PackBitmapRows(colour, 0, 1, kLsbLsb).empty());
}

TEST(PackBitmapRows, CheckerboardIconRowsAlternate) {
    const QImage mask = OpaqueMask(Checkerboard(kIconSide));
    const std::vector<std::uint8_t> rows = PackBitmapRows(mask, 10, 2, kLsbLsb);
    ASSERT_EQ(rows.size(), 2u * kIconSide / 8);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Row 10 starts with an opaque pixel, row 11 with a transparent one.
        ASSERT_EQ(rows[k], k < kIconSide / 8 ? 0x55 : 0xAA) << k;
    }
}

TEST(PutImageRequestUnits, CountsHeaderDataAndTheBigRequestWord) {
    EXPECT_EQ(PutImageRequestUnits(1, 256), 6u + 64u);
    EXPECT_EQ(PutImageRequestUnits(1, 5), 6u + 2u);          // data padded to 4 bytes
    EXPECT_EQ(PutImageRequestUnits(65529, 4), 65535u);       // the longest plain request
    EXPECT_EQ(PutImageRequestUnits(65530, 4), 65536u + 1u);  // a big request's extra word
    EXPECT_EQ(PutImageRequestUnits(2048, 256), 6u + 131072u + 1u);
}

// The checkerboard icon's mask under the limits servers report: the protocol's least, the
// longest plain request, and the BIG-REQUESTS limits of Xvfb at 1 MB and at its default 16 MB.
class CheckerboardUpload : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(CheckerboardUpload, RequestsFitAndCoverEveryRowOnce) {
    const std::uint32_t limit = GetParam();
    const int rowBytes = BitmapRowBytes(kIconSide, kLsbLsb);
    ASSERT_EQ(rowBytes, 256);
    const std::vector<RowBand> bands = SplitIntoBands(kIconSide, rowBytes, limit);
    ASSERT_FALSE(bands.empty());
    int next = 0;
    for (const RowBand& band : bands) {
        EXPECT_EQ(band.top, next);
        EXPECT_GT(band.rows, 0);
        EXPECT_LE(PutImageRequestUnits(band.rows, rowBytes), limit);
        next = band.top + band.rows;
    }
    EXPECT_EQ(next, kIconSide);
    // Far fewer requests than rows, unless the limit forces it.
    if (limit >= 65535) {
        EXPECT_LE(bands.size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, CheckerboardUpload,
                         ::testing::Values(4096u, 65535u, 65536u, 262143u, 4194303u));

TEST(SplitIntoBands, EdgeCases) {
    EXPECT_EQ(SplitIntoBands(2048, 256, 4194303), (std::vector<RowBand>{{0, 2048}}));
    // The last band takes what is left.
    EXPECT_EQ(SplitIntoBands(5, 4, 7 + 2), (std::vector<RowBand>{{0, 2}, {2, 2}, {4, 1}}));
    EXPECT_TRUE(SplitIntoBands(2048, 256, 6 + 63).empty());  // not even one row fits
    EXPECT_TRUE(SplitIntoBands(2048, 256, 0).empty());
    EXPECT_TRUE(SplitIntoBands(0, 256, 4096).empty());
    EXPECT_TRUE(SplitIntoBands(10, 0, 4096).empty());
}

}  // namespace
}  // namespace platform
