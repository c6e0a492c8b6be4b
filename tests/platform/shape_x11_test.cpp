// Window shapes on a real X server (the test's own Xvfb): what the server holds afterwards, and
// that a failed request leaves the connection whole.
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/shape.h"
#include "platform/window_system.h"
#include "platform/x11/x11_window_system.h"
#include "x11_test_support.h"

namespace {

platform::x11::X11WindowSystem windows;

using x11test::BoundingShape;
using x11test::Connection;

// The pixels inside `shape` as a mask of `size`, set pixels as index 1.
QImage Rasterise(const std::vector<xcb_rectangle_t>& shape, QSize size) {
    QImage mask(size, QImage::Format_MonoLSB);
    mask.fill(0);
    for (const xcb_rectangle_t& r : shape) {
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) mask.setPixel(x, y, 1);
        }
    }
    return mask;
}

// An irregular mask with runs of many lengths and rows that differ.
QImage IrregularMask(QSize size) {
    QImage mask(size, QImage::Format_MonoLSB);
    mask.fill(0);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if ((x * x + 3 * y) % 7 < 3 || x == size.width() - 1) mask.setPixel(x, y, 1);
        }
    }
    return mask;
}

class X11Shape : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(Connection(), nullptr) << "run on the xcb platform"; }
    void TearDown() override { EXPECT_EQ(xcb_connection_has_error(Connection()), 0); }
};

TEST_F(X11Shape, MaskSentInManyPiecesBecomesExactlyThatShape) {
    const QSize size(301, 203);  // rows that are not a whole number of bytes
    QWindow window;
    window.resize(size);
    window.create();
    const QImage mask = IrregularMask(size);
    // 64 units leave room for five rows of 40 bytes: 41 requests.
    ASSERT_TRUE(windows.SetWindowShape(&window, mask, 64));
    EXPECT_EQ(Rasterise(BoundingShape(window), size), mask);
    // The whole rectangle again.
    ASSERT_TRUE(windows.SetWindowShape(&window, QImage()));
    EXPECT_TRUE(BoundingShape(window).empty());
}

TEST_F(X11Shape, CheckerboardIconOfTheLargestCraftGetsItsShape) {
    constexpr int kSide = 2048;
    QImage picture(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kSide; ++x) row[x] = (x + y) % 2 == 0 ? 0xFFFFFF00 : 0;
    }
    QWindow window;
    window.resize(kSide, kSide);
    window.create();
    ASSERT_TRUE(windows.SetWindowShape(&window, platform::OpaqueMask(picture)));
    const std::vector<xcb_rectangle_t> shape = BoundingShape(window);
    // Every opaque pixel is a rectangle of its own, and no other pixel is in the shape.
    ASSERT_EQ(shape.size(), static_cast<std::size_t>(kSide) * kSide / 2);
    for (const xcb_rectangle_t& r : shape) {
        ASSERT_TRUE(r.width == 1 && r.height == 1 && (r.x + r.y) % 2 == 0)
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
}

TEST_F(X11Shape, ErrorReplyIsTakenAndTheConnectionStaysWhole) {
    // A window id that names no window on the server: every request for it fails.
    xcb_connection_t* c = Connection();
    const xcb_window_t missing = xcb_generate_id(c);
    std::unique_ptr<QWindow> foreign(QWindow::fromWinId(missing));
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(windows.SetWindowShape(foreign.get(), IrregularMask(QSize(16, 16))));
    EXPECT_FALSE(windows.SetWindowShape(foreign.get(), QImage()));
    EXPECT_EQ(xcb_connection_has_error(c), 0);
    // The connection still serves a window that exists.
    QWindow window;
    window.resize(16, 16);
    window.create();
    EXPECT_TRUE(windows.SetWindowShape(&window, IrregularMask(QSize(16, 16))));
}

}  // namespace

TEST_F(X11Shape, AMovedChildWindowIsWhereItWasPutAndQtFollows) {
    QWindow parent;
    parent.setGeometry(0, 0, 200, 200);
    parent.show();
    QWindow child(&parent);
    child.setGeometry(5, 5, 20, 20);
    child.show();
    for (const QPoint at : {QPoint(37, 60), QPoint(-12, 150), QPoint(0, -31000)}) {
        windows.MoveWindow(&child, at);
        xcb_connection_t* c = Connection();
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(child.winId())),
                                   nullptr),
            &std::free);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(QPoint(geometry->x, geometry->y), at);
        EXPECT_EQ(QSize(geometry->width, geometry->height), QSize(20, 20)) << "the size stays";
        // The server's notice of the move reaches Qt through its event queue.
        for (int k = 0; k < 400 && child.position() != at; ++k) QTest::qWait(5);
        EXPECT_EQ(child.position(), at);
    }
}

TEST_F(X11Shape, AWindowToldToStopExposeEventsKeepsEveryOtherEvent) {
    QWindow window;
    window.setGeometry(0, 0, 50, 50);
    window.create();
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    const auto mask = [&] {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attrs(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr),
            &std::free);
        return attrs ? attrs->your_event_mask : 0u;
    };
    const std::uint32_t before = mask();
    ASSERT_NE(before & XCB_EVENT_MASK_EXPOSURE, 0u);
    windows.StopExposeEvents(&window);
    EXPECT_EQ(mask(), before & ~std::uint32_t{XCB_EVENT_MASK_EXPOSURE});
}
