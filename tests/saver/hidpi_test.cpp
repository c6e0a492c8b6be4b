// A screen of two device pixels to a logical one (QT_SCALE_FACTOR=2, set by CTest for this
// program): the dialogs keep their designed layout at twice the size, the race runs on the
// screen's logical pixels, and the craft pictures are painted pixel for pixel, each logical pixel
// a 2 x 2 block of one colour.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "dialogs/cvconfig.h"
#include "platform/desktop.h"
#include "platform/picture.h"
#include "platform/qt_window_system.h"
#include "platform/twips.h"
#include "saver/frmsaver.h"
#include "support/temp_windir.h"

namespace {

class HighDensity : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0)
            << "run with QT_SCALE_FACTOR=2";
    }
    TempWinDir dir;
    platform::QtWindowSystem windows;
    platform::Desktop desktop{windows};
    settings::Settings settings;
    saver::RunPlan plan;
};

TEST_F(HighDensity, SetupDialogKeepsItsLayoutInLogicalPixelsAtTwiceTheDevicePixels) {
    // Qt has doubled the logical pixel already; twips must not be doubled again on top.
    EXPECT_EQ(platform::ScreenDpi(), 96.0);
    dialogs::CVConfig dialog(settings, desktop);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Designed at 5520 x 3912 twips, the OK button at 4080, 180, 1035 x 375.
    EXPECT_EQ(dialog.size(), QSize(368, 261));
    EXPECT_EQ(dialog.cmdOK->geometry(), QRect(272, 12, 69, 25));
    EXPECT_EQ(dialog.grab().size(), QSize(736, 522));
    EXPECT_EQ(dialog.cmdOK->grab().size(), QSize(138, 50));
}

TEST_F(HighDensity, RaceRunsOnLogicalPixelsAndCraftArePaintedInWholeDevicePixels) {
    // At 48 pixels a side the 32-pixel pictures stretch by one and a half: a picture stretched
    // straight to its 96 device pixels would be in blocks of 3 x 3, which 2 x 2 blocks straddle.
    plan.scale = 1.5;
    race::Mt64Random random{7};
    saver::frmSaver saver(plan, random, desktop);
    saver.Timer1.stop();
    saver.Timer2.stop();
    saver.holder.takeInput = [] { return true; };
    saver.PrepareSaverMode();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(saver.surface.get()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(saver.surface->size(), screen);
    saver.Timer1_Timer();

    // The yachts start at the foot of the screen, in its middle half: of the logical screen,
    // not of one twice its size.
    for (int i : {race::kYacht0, race::kYacht1}) {
        const race::CraftView v = saver.race.Craft(i);
        EXPECT_GE(v.x, screen.width() / 4 - 48) << i;
        EXPECT_LE(v.x, screen.width() * 3 / 4 + 48) << i;
        EXPECT_GT(v.y, screen.height() / 2) << i;
        EXPECT_LE(v.y, screen.height()) << i;
        EXPECT_EQ(saver.Image2[i]->position(), QPoint(v.x, v.y)) << i;
    }

    // Yacht 0: 48 x 48 logical pixels, each pixel of the picture stretched to the craft's side a
    // block of 2 x 2 device pixels in its own colour, and the window shaped like the picture in
    // logical pixels. (The offscreen platform hands back a window's device pixels only as far
    // as its logical size reaches: here the top left quarter.)
    saver::PictureWindow* yacht = saver.Image2[race::kYacht0];
    ASSERT_TRUE(yacht->isVisible());
    const int side = saver.pictures.Side();
    ASSERT_EQ(side, 48);
    EXPECT_EQ(yacht->size(), QSize(side, side));
    QCoreApplication::processEvents();
    const QImage painted =
        yacht->screen()->grabWindow(yacht->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(painted.width(), side);
    ASSERT_GE(painted.height(), side);
    const QImage expected = platform::StretchPicture(
        saver.pictures.imgSail[saver.race.Craft(race::kYacht0).picture][race::kYacht0], side);
    ASSERT_EQ(expected.size(), QSize(side, side));
    int wrong = 0;
    for (int y = 0; y < std::min(painted.height(), 2 * side); ++y) {
        for (int x = 0; x < std::min(painted.width(), 2 * side); ++x) {
            const QRgb want = expected.pixel(x / 2, y / 2);
            if (qAlpha(want) >= 128) wrong += painted.pixel(x, y) != (want | 0xFF000000u);
        }
    }
    // Every device pixel of an opaque logical pixel in that pixel's colour: each block of 2 x 2
    // is one colour. (Transparent pixels lie outside the shape, and are never seen.)
    EXPECT_EQ(wrong, 0) << "opaque device pixels painted in another colour";
    int outside = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            outside +=
                yacht->mask().contains(QPoint(x, y)) != (qAlpha(expected.pixel(x, y)) >= 128);
        }
    }
    EXPECT_EQ(outside, 0) << "logical pixels on the wrong side of the shape";
}

TEST_F(HighDensity, AMoveOfOneDevicePixelEndsTheRun) {
    race::Mt64Random random{7};
    saver::frmSaver saver(plan, random, desktop);
    saver.Timer1.stop();
    saver.Timer2.stop();
    saver.holder.takeInput = [] { return true; };
    int quits = 0;
    saver.ShowAboutBox = [&] { ++quits; };
    saver.EndProgram = [](int) {};
    saver.PrepareSaverMode();
    QWindow* window = saver.surface.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const auto move = [window](QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(window, &e);
    };
    move(QPointF(40.5, 30));  // device pixel 81: an odd one
    saver.Timer1_Timer();
    ASSERT_NE(saver.MouseWatch, 0);
    move(QPointF(41, 30));  // device pixel 82: rounded to logical pixels, no move at all
    EXPECT_EQ(quits, 1);
}

}  // namespace
