// The built-in pictures: each loads from the resources, has its size, keeps to the classic
// 16-colour palette, and the yacht pictures pair up as mirror images and trims.
#include "assets/assets.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>
#include <vector>

namespace {

// A path that does not load gives a null image, which stays null through the conversion, so
// callers can still test for it. One shared format lets == compare pixels, whatever format the
// pictures were stored in.
QImage Load(const QString& path) { return QImage(path).convertToFormat(QImage::Format_ARGB32); }

// Entries are 0xAARRGGBB with full alpha, so the 0 that Colours records for a half-transparent
// pixel is never a member.
const QSet<QRgb>& ClassicPalette() {
    static const QSet<QRgb> palette = {0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080,
                                       0xFF800000, 0xFF800080, 0xFF808000, 0xFFC0C0C0,
                                       0xFF808080, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF,
                                       0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};
    return palette;
}

// Opaque colours of the picture; a pixel that is neither fully opaque nor fully clear is
// recorded as 0 so that it fails the palette check.
QSet<QRgb> Colours(const QImage& image, bool* anyClear) {
    QSet<QRgb> colours;
    *anyClear = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 0) {
                *anyClear = true;
            } else {
                colours.insert(qAlpha(p) == 255 ? p : 0);
            }
        }
    }
    return colours;
}

// True only when all four corners are fully transparent; a single opaque corner makes it false.
bool CornersClear(const QImage& image) {
    const int r = image.width() - 1;
    const int b = image.height() - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {r, 0}, {0, b}, {r, b}}) {
        if (qAlpha(image.pixel(x, y)) != 0) {
            return false;
        }
    }
    return true;
}

struct Picture {
    QString path;
    int width;
    int height;
    bool clearSurround;  // a transparent ground: its corners are transparent
    // Upper limit on the distinct colours found by Colours; fully transparent pixels do not count
    // towards it.
    int maxColours;
};

std::vector<Picture> AllPictures() {
    // The setup logo's limit of 2 meets the test's lower limit of 2, so it must have exactly two
    // colours.
    std::vector<Picture> all = {{assets::kWindowIcon, 32, 32, true, 16},
                                {assets::kSetupIcon, 32, 32, true, 16},
                                {assets::kSetupLogo, 864, 163, false, 2},
                                {assets::kAboutLogo, 320, 60, false, 16}};
    // The loops run to the counts in assets, so a picture added there is checked here too, and
    // must be 32 x 32 with clear corners.
    for (int h = 0; h < assets::kHeadingCount; ++h) {
        for (int i = 0; i < assets::kYachtCount; ++i) {
            all.push_back({assets::SailPicture(h, i), 32, 32, true, 16});
        }
    }
    for (int f = 0; f < assets::kBoatFrameCount; ++f) {
        all.push_back({assets::BoatFrame(f), 32, 32, true, 16});
    }
    return all;
}

TEST(Pictures, EachLoadsWithItsSizeAndPalette) {
    for (const Picture& p : AllPictures()) {
        SCOPED_TRACE(p.path.toStdString());
        const QImage image = Load(p.path);
        // Ends the whole test at the first picture that does not load, since a null image has no
        // pixels to check. The checks after it let the loop go on to the other pictures.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), p.width);
        EXPECT_EQ(image.height(), p.height);
        bool anyClear = false;
        const QSet<QRgb> colours = Colours(image, &anyClear);
        EXPECT_LE(colours.size(), p.maxColours);
        EXPECT_GE(colours.size(), 2) << "a picture of one flat colour";
        for (QRgb c : colours) {
            EXPECT_TRUE(ClassicPalette().contains(c)) << std::hex << c;
        }
        // For a logo this asks only that some corner is not clear; the anyClear check below
        // extends that to every pixel.
        EXPECT_EQ(CornersClear(image), p.clearSurround);
        if (!p.clearSurround) {
            EXPECT_FALSE(anyClear) << "a logo is opaque throughout";
        }
    }
}

TEST(Pictures, SetupLogoIsBlackOnWhite) {
    bool anyClear = false;
    const QSet<QRgb> colours = Colours(Load(assets::kSetupLogo), &anyClear);
    // Stricter than the palette test: both colours must occur, and a half-transparent pixel would
    // add a 0 and break the equality.
    EXPECT_EQ(colours, (QSet<QRgb>{0xFF000000, 0xFFFFFFFF}));
}

TEST(SailPictures, PortIsTheMirrorOfStarboard) {
    for (int yacht = 0; yacht < assets::kYachtCount; ++yacht) {
        // Headings 0 and 2 are the starboard ones, and each port heading is the next number up.
        for (const auto& [stbd, port] : {std::pair{0, 1}, {2, 3}}) {
            SCOPED_TRACE(testing::Message() << "yacht " << yacht << " heading " << port);
            const QImage starboard = Load(assets::SailPicture(stbd, yacht));
            EXPECT_EQ(Load(assets::SailPicture(port, yacht)), starboard.mirrored(true, false));
            // Without this, a symmetric picture used for both sides would pass the mirror check.
            // It also fails when the picture does not load, as two null images are equal.
            EXPECT_NE(starboard, starboard.mirrored(true, false)) << "a symmetric picture";
        }
    }
}

TEST(SailPictures, YachtZeroIsTrimmedRedAndYachtOneBlue) {
    constexpr QRgb kRed = 0xFFFF0000;
    constexpr QRgb kBlue = 0xFF0000FF;
    for (int h = 0; h < assets::kHeadingCount; ++h) {
        SCOPED_TRACE(h);
        bool clear = false;
        const QSet<QRgb> red = Colours(Load(assets::SailPicture(h, 0)), &clear);
        const QSet<QRgb> blue = Colours(Load(assets::SailPicture(h, 1)), &clear);
        // Each set must hold its own trim colour and lack the other, so swapped pictures fail on
        // both lines. The clear flag is only there because Colours needs it.
        EXPECT_TRUE(red.contains(kRed) && !red.contains(kBlue));
        EXPECT_TRUE(blue.contains(kBlue) && !blue.contains(kRed));
    }
}

TEST(SailPictures, CloseHauledAndRunningDiffer) {
    for (int yacht = 0; yacht < assets::kYachtCount; ++yacht) {
        // Both headings are starboard, so the difference cannot come from mirroring. The port
        // pair, 1 and 3, follows from the mirror test.
        EXPECT_NE(Load(assets::SailPicture(0, yacht)), Load(assets::SailPicture(2, yacht)));
    }
}

TEST(BoatFrames, EveryFrameDiffersFromTheOthers) {
    std::vector<QImage> frames;
    for (int f = 0; f < assets::kBoatFrameCount; ++f) {
        frames.push_back(Load(assets::BoatFrame(f)));
    }
    for (int a = 0; a < assets::kBoatFrameCount; ++a) {
        // Starting at a + 1 compares each pair once and never a frame with itself.
        for (int b = a + 1; b < assets::kBoatFrameCount; ++b) {
            EXPECT_NE(frames[a], frames[b]) << "frames " << a << " and " << b;
        }
    }
}

TEST(PicturePaths, OutOfRangeIndexGivesNoPath) {
    // One index at a time is wrong, just outside either end, while the other stays at a valid 0.
    for (const auto& [heading, yacht] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 2}}) {
        EXPECT_TRUE(assets::SailPicture(heading, yacht).isEmpty()) << heading << "," << yacht;
    }
    EXPECT_TRUE(assets::BoatFrame(-1).isEmpty());
    EXPECT_TRUE(assets::BoatFrame(7).isEmpty());
    // The highest valid indexes still give a path, which shows that the limits are not one too
    // low.
    EXPECT_EQ(assets::SailPicture(3, 1), ":/corvanta/sail-port-run-blue.xpm");
    EXPECT_EQ(assets::BoatFrame(6), ":/corvanta/boat-6.xpm");
}

}  // namespace
