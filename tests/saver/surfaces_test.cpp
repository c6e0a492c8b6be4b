// Craft sprites and their windows on the offscreen platform: the shape follows the picture's
// transparency, also for a window created after its sprite was set.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include "platform/qt_window_system.h"
#include "saver/picture_window.h"
#include "saver/saver_surface.h"
#include "saver/shout_window.h"
#include "saver/sprite.h"

namespace {

platform::QtWindowSystem windows;

// A 2 x 2 picture with its top-left pixel transparent.
QImage Notched() {
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(0xFF0000FF);
    picture.setPixel(0, 0, 0);
    return picture;
}

TEST(Sprites, MaskFollowsTheStretchedPicture) {
    const saver::Sprite sprite = saver::MakeSprite(Notched(), 4);
    ASSERT_EQ(sprite.image.size(), QSize(4, 4));
    ASSERT_EQ(sprite.mask.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(sprite.mask.pixelIndex(x, y), x >= 2 || y >= 2);
    }
    QImage opaque(2, 2, QImage::Format_ARGB32);
    opaque.fill(0xFF00FF00);
    EXPECT_TRUE(saver::MakeSprite(opaque, 4).mask.isNull());
    EXPECT_TRUE(saver::MakeSprite(Notched(), 0).mask.isNull());
}

TEST(Sprites, AreMadeInDevicePixelsUpToTheirLimit) {
    struct Case {
        int side;
        double ratio;
        int deviceSide;  // of image and mask
        double imageRatio;
    };
    const Case cases[] = {
        {4, 1.0, 4, 1.0},
        {4, 2.0, 8, 2.0},
        {3, 1.5, 5, 5.0 / 3},  // rounded to whole device pixels, the logical size kept
        {saver::kMaxSpriteDeviceSide, 2.0, saver::kMaxSpriteDeviceSide, 1.0},  // past the limit
    };
    for (const Case& c : cases) {
        const saver::Sprite sprite = saver::MakeSprite(Notched(), c.side, c.ratio);
        EXPECT_EQ(sprite.image.size(), QSize(c.deviceSide, c.deviceSide))
            << c.side << "@" << c.ratio;
        EXPECT_EQ(sprite.mask.size(), sprite.image.size()) << c.side << "@" << c.ratio;
        EXPECT_DOUBLE_EQ(sprite.image.devicePixelRatio(), c.imageRatio) << c.side << "@" << c.ratio;
        EXPECT_DOUBLE_EQ(sprite.mask.devicePixelRatio(), c.imageRatio) << c.side << "@" << c.ratio;
    }
    // At a whole ratio the transparent quarter is exactly its block of device pixels.
    const saver::Sprite twice = saver::MakeSprite(Notched(), 4, 2.0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(twice.mask.pixelIndex(x, y), x >= 4 || y >= 4);
    }
}

TEST(PictureWindows, TakeTheShapeOfTheirSpriteAlsoWhenCreatedLater) {
    QWindow surface;
    saver::PictureWindow window(&surface, windows);
    const saver::Sprite notched = saver::MakeSprite(Notched(), 4);
    window.SetSprite(&notched);
    EXPECT_FALSE(window.handle());
    window.create();
    const QRegion expected = QRegion(0, 0, 4, 4) - QRegion(0, 0, 2, 2);
    EXPECT_EQ(window.mask(), expected);

    QImage opaque(2, 2, QImage::Format_ARGB32);
    opaque.fill(0xFF00FF00);
    const saver::Sprite square = saver::MakeSprite(opaque, 4);
    window.SetSprite(&square);
    EXPECT_TRUE(window.mask().isEmpty());
    window.SetSprite(&notched);
    EXPECT_EQ(window.mask(), expected);
}

TEST(ShoutWindows, AreSizedOnlyWhereTheyCanBeSeenAndNeverShrink) {
    QWindow water;
    water.resize(400, 300);
    saver::ShoutWindow box(&water, windows);
    box.setGeometry(0, 0, 100, 20);
    water.show();
    const auto shout = [&](int left, int top, int width) {
        box.ShowText(QStringLiteral("Starboard !"), left, top, width, 12);
    };
    shout(10, 20, 80);
    EXPECT_EQ(box.Shown(), QRect(10, 20, 80, 20));
    // Below the water: moved out of sight once, at its old size.
    shout(50, 2000, 120);
    EXPECT_EQ(box.Place(), QRect(50, 2000, 120, 20));
    EXPECT_EQ(box.Shown(), QRect(50, 2000, 80, 20));
    shout(60, 2900, 30);
    EXPECT_EQ(box.Shown(), QRect(50, 2000, 80, 20)) << "not even moved again";
    // Back in sight, also when it only overlaps the edge. A narrower shout keeps the window's
    // width (and its buffer): its shape shows the shout's part alone. A wider one grows it.
    shout(-20, 290, 50);
    EXPECT_EQ(box.Shown(), QRect(-20, 290, 80, 20));
    EXPECT_EQ(box.Place(), QRect(-20, 290, 50, 20));
    shout(30, 40, 120);
    EXPECT_EQ(box.Shown(), QRect(30, 40, 120, 20));
    // An empty shout shows nothing.
    shout(5, 5, 0);
    EXPECT_FALSE(box.isVisible());
}

}  // namespace
