// Runs on an offscreen platform with two screens side by side.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "platform/desktop.h"
#include "platform/qt_window_system.h"
#include "saver/frmsaver.h"
#include "support/temp_windir.h"

namespace {

TEST(SaverScreens, EveryScreenIsCoveredAndInputOnAnyOfThemEndsTheRun) {
    // The checks below are written for exactly two screens, so a different set-up stops the test
    // here.
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    TempWinDir dir;
    saver::RunPlan plan;
    race::Mt64Random random{3};
    platform::QtWindowSystem windows;
    platform::Desktop desktop{windows};
    saver::frmSaver saver(plan, random, desktop);
    saver.Timer1.stop();
    saver.Timer2.stop();
    int quits = 0;
    saver.ShowAboutBox = [&] { ++quits; };
    // Does nothing, so the end of the run shows only in the count that ShowAboutBox keeps.
    saver.EndProgram = [](int) {};
    saver.PrepareSaverMode();

    EXPECT_EQ(saver.surface->geometry(), QGuiApplication::primaryScreen()->geometry());
    // One cover for two screens, because the saver's own surface fills the primary one.
    ASSERT_EQ(saver.holder.Covers().size(), 1u);
    const saver::SaverSurface& cover = *saver.holder.Covers().front();
    EXPECT_EQ(cover.geometry(), QRect(800, 0, 640, 480));
    EXPECT_TRUE(cover.isVisible());

    // The key goes to the cover on the second screen, not to the main surface.
    QTest::keyClick(saver.holder.Covers().front().get(), Qt::Key_A);
    EXPECT_EQ(quits, 1);
}

}  // namespace
