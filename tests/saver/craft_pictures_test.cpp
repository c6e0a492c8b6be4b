// The craft pictures on their own: the built-in pictures, the icon files that replace them, and
// the sprites at the craft's size, made anew only for a new size.
#include "saver/craft_pictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>
#include <string>

#include "platform/qt_window_system.h"
#include "race/fleet.h"
#include "support/temp_windir.h"

namespace {

TEST(CraftPictures, SpritesAreMadeAtTheSideOnceAndAnewForANewSide) {
    TempWinDir dir;
    platform::QtWindowSystem windows;
    saver::CraftPictures pictures(windows);
    EXPECT_EQ(pictures.Side(), race::kCraftSide);
    EXPECT_TRUE(pictures.MakeSprites(48, 1.0));
    EXPECT_EQ(pictures.Side(), 48);
    const saver::Sprite* yacht = pictures.For(race::kYacht1, race::PortRun);
    ASSERT_FALSE(yacht->image.isNull());
    EXPECT_EQ(yacht->image.size(), QSize(48, 48));
    EXPECT_FALSE(pictures.MakeSprites(48, 1.0)) << "the same side again changes nothing";
    EXPECT_TRUE(pictures.MakeSprites(16, 1.0));
    EXPECT_EQ(pictures.For(race::kMotorBoat, 0)->image.size(), QSize(16, 16));
    // A picture number out of range is held to the pictures there are.
    EXPECT_EQ(pictures.For(race::kYacht0, 99), pictures.For(race::kYacht0, race::PortRun));
    EXPECT_EQ(pictures.For(race::kRowingBoat, -5), pictures.For(race::kRowingBoat, 0));
}

TEST(CraftPictures, IconFilesReplaceOnlyTheirOwnPicturesAndBrokenOnesAreSkipped) {
    TempWinDir dir;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(255, 0, 255));
    ASSERT_TRUE(icon.save(QString::fromStdString(dir.file("CORVA5.ICO").string()), "ICO"));
    dir.write("this is no icon", "CORVA1.ICO");
    platform::QtWindowSystem windows;
    saver::CraftPictures pictures(windows);
    EXPECT_TRUE(pictures.imgSail[race::StbdClose][0].isNull()) << "nothing is read before";
    const auto builtIn = [](int heading, int yacht) {
        return QImage(assets::SailPicture(heading, yacht)).convertToFormat(QImage::Format_ARGB32);
    };
    const QImage builtInPort = builtIn(race::PortClose, 0);
    const QImage builtInStbd1 = builtIn(race::StbdClose, 1);
    pictures.MakeSprites(32, 1.0);
    EXPECT_EQ(pictures.imgSail[race::StbdClose][0].pixelColor(16, 16), QColor(255, 0, 255));
    EXPECT_EQ(pictures.imgSail[race::PortClose][0], builtInPort);
    EXPECT_EQ(pictures.imgSail[race::StbdClose][1], builtInStbd1);
    // At a new size the icon is read again at that size, not stretched from the old one.
    pictures.MakeSprites(64, 1.0);
    EXPECT_EQ(pictures.imgSail[race::StbdClose][0].size(), QSize(64, 64));
    EXPECT_EQ(pictures.imgSail[race::StbdClose][0].pixelColor(40, 40), QColor(255, 0, 255));
    EXPECT_EQ(pictures.imgSail[race::PortClose][0], builtInPort);
    // Without the icon file the built-in picture comes back at the next size.
    std::filesystem::remove(dir.file("CORVA5.ICO"));
    pictures.MakeSprites(16, 1.0);
    EXPECT_EQ(pictures.imgSail[race::StbdClose][0], builtIn(race::StbdClose, 0));
}

}  // namespace
