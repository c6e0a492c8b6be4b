// Craft windows and the shout box on a real X server (the test's own Xvfb): a sprite that the
// server holds is shown without painting and without events for its moves, also in a native
// window made anew, and a sprite without a server copy is painted again, with its events back; a
// narrower shout keeps the box's window and shows only its own width of it; the moves of a batch
// reach the server together at its end.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QTest>
#include <QWindow>
#include <chrono>

#include "platform/x11/server_pictures.h"
#include "platform/x11/x11_window_system.h"
#include "platform/x11_test_support.h"
#include "saver/picture_window.h"
#include "saver/saver_surface.h"
#include "saver/shout_window.h"
#include "saver/sprite.h"

namespace {

platform::x11::X11WindowSystem windows;

constexpr std::uint32_t kPaintAndMove =
    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;

// A 4 x 4 picture with its top-left quarter transparent.
QImage Notched() {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(0xFF2060C0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) picture.setPixel(x, y, 0);
    }
    return picture;
}

// The saver's water: a plain window on the screen, above any window manager.
class X11Water : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(x11test::Connection(), nullptr) << "run on the xcb platform";
        water.setFlag(Qt::BypassWindowManagerHint);
        water.setGeometry(0, 0, 300, 200);
        water.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&water));
    }
    void TearDown() override { EXPECT_EQ(xcb_connection_has_error(x11test::Connection()), 0); }

    QWindow water;
};

TEST_F(X11Water, CraftShownByTheServerGetNoPaintOrMoveEventsAlsoInANewNativeWindow) {
    platform::x11::ServerPictures pictures;
    saver::Sprite held = saver::MakeSprite(Notched(), 32);
    held.server = pictures.Upload(held.image, held.mask);
    ASSERT_TRUE(held.server);
    saver::PictureWindow craft(&water, windows);
    craft.SetSprite(&held);
    craft.MoveTo(QPoint(20, 30));
    craft.show();
    EXPECT_TRUE(craft.ShownByServer());
    EXPECT_EQ(x11test::EventMask(craft) & kPaintAndMove, 0u);
    EXPECT_FALSE(x11test::BoundingShape(craft).empty()) << "the shape came with the picture";
    // Moves are the program's own: the server has them at once, and Qt is not told.
    craft.MoveTo(QPoint(90, 70));
    EXPECT_EQ(x11test::Geometry(craft), QRect(90, 70, 32, 32));
    EXPECT_EQ(craft.Place(), QPoint(90, 70));

    // A native window made anew is shown the same way, and quiet again.
    craft.destroy();
    craft.show();
    EXPECT_TRUE(craft.ShownByServer());
    EXPECT_EQ(x11test::EventMask(craft) & kPaintAndMove, 0u);

    // A sprite that the server does not hold is painted, with the events that painting needs.
    const saver::Sprite painted = saver::MakeSprite(Notched(), 32);
    craft.SetSprite(&painted);
    EXPECT_FALSE(craft.ShownByServer());
    EXPECT_EQ(x11test::EventMask(craft) & kPaintAndMove, kPaintAndMove);
}

TEST_F(X11Water, ANarrowerShoutKeepsTheBoxWindowAndShowsOnlyItsWidth) {
    saver::ShoutWindow box(&water, windows);
    box.setGeometry(0, 0, 100, 20);
    box.ShowText(QStringLiteral("Starboard !"), 10, 20, 90, 12);
    box.ShowText(QStringLiteral("Go !"), 40, 60, 30, 12);
    EXPECT_EQ(x11test::Geometry(box), QRect(40, 60, 90, 20));
    const std::vector<xcb_rectangle_t> shape = x11test::BoundingShape(box);
    ASSERT_EQ(shape.size(), 1u);
    EXPECT_EQ(QRect(shape[0].x, shape[0].y, shape[0].width, shape[0].height), QRect(0, 0, 30, 20));
}

// The window's place as the server has it, asked on a connection of the test's own: a question on
// the application's connection would send what it holds first.
QPoint PlaceSeenByOther(xcb_connection_t* other, QWindow& window) {
    x11test::Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(
            other, xcb_get_geometry(other, static_cast<xcb_window_t>(window.winId())), nullptr),
        &std::free);
    return geometry ? QPoint(geometry->x, geometry->y) : QPoint(-1, -1);
}

TEST_F(X11Water, TheMovesOfABatchReachTheServerTogetherAtItsOutermostEnd) {
    QWindow craft(&water);
    craft.setGeometry(10, 10, 4, 4);
    craft.show();
    ASSERT_EQ(x11test::Geometry(craft).topLeft(), QPoint(10, 10));  // a round trip: it is there
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(other), 0);
    {
        const platform::RequestBatch outer(windows);
        {
            const platform::RequestBatch inner(windows);
            windows.MoveWindow(&craft, QPoint(20, 10));
        }
        windows.MoveWindow(&craft, QPoint(30, 10));
        EXPECT_EQ(PlaceSeenByOther(other, craft), QPoint(10, 10)) << "held while a batch is open";
    }
    // Sent, not yet handled: the server takes its clients' requests in its own order.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    QPoint seen;
    do {
        seen = PlaceSeenByOther(other, craft);
    } while (seen != QPoint(30, 10) && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(seen, QPoint(30, 10)) << "the outermost end sent both moves";
    // Outside a batch a move goes at once.
    windows.MoveWindow(&craft, QPoint(40, 10));
    do {
        seen = PlaceSeenByOther(other, craft);
    } while (seen != QPoint(40, 10) && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(seen, QPoint(40, 10));
    xcb_disconnect(other);
}

}  // namespace
