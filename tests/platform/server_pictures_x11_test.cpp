// Pictures kept in the X server, on a real one (the test's own Xvfb): a window that shows one
// has its pixels and its shape, with nothing painted by the program, and freed pictures are gone.
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/shape.h"
#include "platform/window_system.h"
#include "platform/x11/pace.h"
#include "platform/x11/server_pictures.h"
#include "platform/x11/x11_window_system.h"
#include "x11_test_support.h"

namespace {

platform::x11::X11WindowSystem windows;

using x11test::BoundingShape;
using x11test::Connection;

using x11test::Reply;

// A picture of many colours with a ragged transparent edge and a hole.
QImage Picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool clear = x > size.width() - 1 - y % 5 || (x == 7 && y == 9);
            image.setPixel(x, y,
                           clear ? 0 : qRgba(x * 6 % 256, y * 9 % 256, (x ^ y) * 4 % 256, 255));
        }
    }
    return image;
}

// What the server shows of `window`, as RGB32; null when it cannot say.
QImage ServerPixels(QWindow& window) {
    xcb_connection_t* c = Connection();
    const QSize size = window.size();
    Reply<xcb_get_image_reply_t> reply(
        xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window.winId()),
                          0, 0, static_cast<std::uint16_t>(size.width()),
                          static_cast<std::uint16_t>(size.height()), ~0u),
            nullptr),
        &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) < size.width() * size.height() * 4) {
        return {};
    }
    QImage out(size, QImage::Format_RGB32);
    std::memcpy(out.bits(), xcb_get_image_data(reply.get()),
                static_cast<std::size_t>(out.sizeInBytes()));
    return out;
}

bool PixmapExists(std::uint32_t pixmap) {
    xcb_connection_t* c = Connection();
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), &error), &std::free);
    std::free(error);
    return geometry != nullptr;
}

class X11ServerPictures : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(Connection(), nullptr) << "run on the xcb platform"; }
    void TearDown() override { EXPECT_EQ(xcb_connection_has_error(Connection()), 0); }
};

TEST_F(X11ServerPictures, AWindowShowsThePictureAndItsShapeWithoutBeingPainted) {
    const QSize size(37, 23);  // rows of an odd length
    const QImage image = Picture(size);
    const QImage mask = platform::OpaqueMask(image);
    ASSERT_FALSE(mask.isNull());
    platform::x11::ServerPictures pictures;
    const platform::ServerPicture picture = pictures.Upload(image, mask);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.size, size);
    EXPECT_NE(picture.shape, 0u);

    QWindow window;  // a plain window: Qt paints nothing into it
    window.setGeometry(40, 40, size.width(), size.height());
    window.setFlag(Qt::BypassWindowManagerHint);
    window.create();
    ASSERT_TRUE(windows.ShowsServerPictures(&window));
    windows.ShowServerPicture(&window, picture);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Inside the shape the server shows the picture, pixel for pixel.
    const QImage shown = ServerPixels(window);
    ASSERT_FALSE(shown.isNull());
    int checked = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) continue;
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, image.pixel(x, y) & 0xFFFFFF) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, size.width() * size.height() / 2);
    // Outside it the window is not there at all: the shape is the mask's.
    const std::vector<xcb_rectangle_t> shape = BoundingShape(window);
    int inShape = 0;
    for (const xcb_rectangle_t& r : shape) {
        inShape += r.width * r.height;
        EXPECT_FALSE(r.x <= 7 && 7 < r.x + r.width && r.y <= 9 && 9 < r.y + r.height)
            << "the hole is in the shape";
    }
    EXPECT_EQ(inShape, checked);
}

TEST_F(X11ServerPictures, FreedPicturesAreGoneFromTheServer) {
    platform::x11::ServerPictures pictures;
    const QImage image = Picture(QSize(16, 16));
    const platform::ServerPicture a = pictures.Upload(image, platform::OpaqueMask(image));
    const platform::ServerPicture b = pictures.Upload(image, QImage());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b.shape, 0u) << "a picture without a mask has no shape";
    EXPECT_GT(pictures.Bytes(), 2u * 16 * 16 * 4 - 1);
    EXPECT_TRUE(PixmapExists(a.pixels) && PixmapExists(a.shape) && PixmapExists(b.pixels));
    pictures.Clear();
    EXPECT_EQ(pictures.Bytes(), 0u);
    EXPECT_FALSE(PixmapExists(a.pixels) || PixmapExists(a.shape) || PixmapExists(b.pixels));
}

TEST_F(X11ServerPictures, WhatCannotGoUpLeavesNothingBehind) {
    platform::x11::ServerPictures pictures;
    const QImage image = Picture(QSize(16, 16));
    EXPECT_FALSE(pictures.Upload(QImage(), QImage())) << "no picture";
    EXPECT_FALSE(pictures.Upload(image, platform::OpaqueMask(Picture(QSize(8, 8)))))
        << "a mask of another size";
    EXPECT_EQ(pictures.Bytes(), 0u);
}

}  // namespace

namespace {

// Waits until the server has dealt with everything sent so far on the application's connection.
void Sync() {
    xcb_connection_t* c = Connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

TEST(X11ServerPace, TheDrawingWaitsWhileTheServerHasNotAnsweredTheLastMark) {
    ASSERT_NE(Connection(), nullptr) << "run on the xcb platform";
    // Another client that holds the server keeps it from answering us: a server far behind.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    platform::x11::ServerPace pace;
    Sync();
    xcb_grab_server(other);
    std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    EXPECT_TRUE(pace.Ready()) << "the first tick draws and puts a mark";
    EXPECT_FALSE(pace.Ready()) << "the mark is not answered";
    EXPECT_FALSE(pace.Ready());
    xcb_ungrab_server(other);
    xcb_flush(other);
    Sync();
    EXPECT_TRUE(pace.Ready()) << "answered: the tick draws again";
    xcb_disconnect(other);
    EXPECT_EQ(xcb_connection_has_error(Connection()), 0);
}

TEST(X11ServerPace, AServerThatKeepsUpAgainGetsTheOccasionalMarkAgain) {
    ASSERT_NE(Connection(), nullptr) << "run on the xcb platform";
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    const auto hold = [other](bool held) {
        if (held) {
            xcb_grab_server(other);
        } else {
            xcb_ungrab_server(other);
        }
        std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
    };
    platform::x11::ServerPace pace;
    Sync();
    hold(true);
    ASSERT_TRUE(pace.Ready());
    ASSERT_FALSE(pace.Ready()) << "late once: a mark every tick from now on";
    hold(false);
    Sync();
    // Every mark answered by the tick after it, for as many ticks as the occasional mark is apart.
    for (int tick = 0; tick <= platform::x11::ServerPace::kRelaxedTicks; ++tick) {
        ASSERT_TRUE(pace.Ready()) << tick;
        Sync();
    }
    // Held again, the next tick has no mark of its own out: it draws.
    hold(true);
    EXPECT_TRUE(pace.Ready());
    EXPECT_TRUE(pace.Ready());
    hold(false);
    xcb_disconnect(other);
}

}  // namespace
