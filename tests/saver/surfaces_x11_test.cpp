// Craft windows and the shout box on a real X server (the test's own Xvfb): a sprite that the
// server holds is shown without painting and without events for its moves, also in a native
// window made anew, and a sprite without a server copy is painted again, with its events back; a
// narrower shout keeps the box's window and shows only its own width of it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QTest>
#include <QWindow>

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

}  // namespace
