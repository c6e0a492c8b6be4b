// Window shapes off X11 (Qt's offscreen platform): the mask becomes the window's own QWindow mask.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <QWindow>

#include "platform/qt_window_system.h"
#include "platform/shape.h"

namespace {

platform::QtWindowSystem windows;

// A 4 x 4 mask with pixels (0,0), (1,0) and (3,3) set.
QImage SmallMask() {
    QImage mask(4, 4, QImage::Format_MonoLSB);
    mask.fill(0);
    mask.setPixel(0, 0, 1);
    mask.setPixel(1, 0, 1);
    mask.setPixel(3, 3, 1);
    return mask;
}

TEST(WindowShapeOffX11, BecomesTheWindowsMask) {
    QWindow window;
    window.resize(4, 4);
    window.create();
    ASSERT_TRUE(windows.SetWindowShape(&window, SmallMask()));
    EXPECT_EQ(window.mask(), QRegion(0, 0, 2, 1) + QRegion(3, 3, 1, 1));
    // The same pixels from a mask laid out most significant bit first.
    ASSERT_TRUE(windows.SetWindowShape(&window, SmallMask().convertToFormat(QImage::Format_Mono)));
    EXPECT_EQ(window.mask(), QRegion(0, 0, 2, 1) + QRegion(3, 3, 1, 1));
    // No mask: the whole window again.
    ASSERT_TRUE(windows.SetWindowShape(&window, QImage()));
    EXPECT_TRUE(window.mask().isEmpty());
}

TEST(WindowShapeOffX11, MaskWithoutASetPixelLeavesNoPixelInside) {
    QWindow window;
    window.resize(4, 4);
    window.create();
    QImage clear(4, 4, QImage::Format_MonoLSB);
    clear.fill(0);
    ASSERT_TRUE(windows.SetWindowShape(&window, clear));
    // Qt reads an empty mask as no mask at all; the shape must still hold none of the window.
    EXPECT_FALSE(window.mask().isEmpty());
    EXPECT_TRUE(window.mask().intersected(QRect(0, 0, 4, 4)).isEmpty());
}

TEST(WindowShapeOffX11, RefusesWhatItCannotShape) {
    QWindow uncreated;
    EXPECT_FALSE(windows.SetWindowShape(&uncreated, SmallMask()));
    EXPECT_FALSE(windows.SetWindowShape(nullptr, SmallMask()));
    QWindow window;
    window.resize(4, 4);
    window.create();
    QImage colour(4, 4, QImage::Format_ARGB32);
    colour.fill(0);
    EXPECT_FALSE(windows.SetWindowShape(&window, colour));
}

}  // namespace
