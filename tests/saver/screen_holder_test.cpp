// The screen holder on its own, with a plain saver surface: what it shows, when it takes input,
// what it takes back, and when it stops.
#include "saver/screen_holder.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/desktop.h"
#include "platform/qt_window_system.h"

namespace {

class ScreenHolderTest : public ::testing::Test {
  protected:
    ScreenHolderTest() {
        holder.TakeInput = [this] {
            ++grabs;
            return grabWorks;
        };
        holder.onLocked = [this] { ++locked; };
        holder.onUnlockable = [this] { ++unlockable; };
    }

    platform::QtWindowSystem windows;

    platform::Desktop desktop{windows};
    saver::SaverSurface surface{QGuiApplication::primaryScreen(), windows};
    saver::ScreenHolder holder{surface, desktop, windows};
    bool grabWorks = true;
    int grabs = 0;
    int locked = 0;
    int unlockable = 0;
};

TEST_F(ScreenHolderTest, EveryRunTakesInputOnceOnTheScreenAndKeepsTryingWhileItIsMissing) {
    grabWorks = false;
    holder.HoldScreens(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    EXPECT_EQ(surface.geometry(), surface.screen()->geometry());
    EXPECT_EQ(grabs, 1) << "an unlocked run grabs too";
    holder.Hold();
    EXPECT_EQ(grabs, 2) << "and keeps trying";
    grabWorks = true;
    holder.Hold();
    holder.Hold();
    EXPECT_EQ(grabs, 3) << "until it has the grab";
    EXPECT_EQ(locked + unlockable, 0) << "an unlocked run reports neither";
}

TEST_F(ScreenHolderTest, HoldingPutsAMovedOrResizedWindowBackUntilReleased) {
    grabWorks = false;
    holder.HoldScreens(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    const QRect full = surface.screen()->geometry();
    surface.setGeometry(300, 200, 100, 50);
    holder.Hold();
    EXPECT_EQ(surface.geometry(), full);
    const int tries = grabs;
    holder.Hold();
    EXPECT_EQ(grabs, tries + 1) << "a missing grab is tried again while holding";
    holder.Release();
    holder.Hold();
    EXPECT_EQ(grabs, tries + 1) << "a released run takes nothing back";
}

TEST_F(ScreenHolderTest, ALockedRunIsLockedOnceInputIsTakenOrUnlockableAfterTwentyTries) {
    grabWorks = false;
    holder.HoldScreens(true);
    for (int k = 0; k < 19; ++k) holder.LockInput();
    EXPECT_EQ(locked + unlockable, 0);
    grabWorks = true;
    holder.LockInput();
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(unlockable, 0);

    saver::SaverSurface other(QGuiApplication::primaryScreen(), windows);
    saver::ScreenHolder second(other, desktop, windows);
    int gaveUp = 0;
    second.TakeInput = [] { return false; };
    second.onUnlockable = [&] { ++gaveUp; };
    for (int k = 0; k < 20; ++k) second.LockInput();
    EXPECT_EQ(gaveUp, 1);
}

TEST_F(ScreenHolderTest, AHostsWindowSizeBecomesTheWindowsLogicalSizeAtLeastOnePixel) {
    std::vector<QSize> told;
    holder.onHostSized = [&](QSize size) { told.push_back(size); };
    holder.HostResized(300, 200);
    holder.HostResized(0, 0);
    EXPECT_EQ(told, (std::vector<QSize>{QSize(300, 200), QSize(1, 1)}));
    EXPECT_EQ(surface.size(), QSize(1, 1));
    std::string why;
    EXPECT_FALSE(holder.HoldHost(1234, why)) << "no host's window off X11";
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(holder.InHost());
}

}  // namespace
