// The screen holder on its own, with a plain saver surface: what it shows, when it takes input,
// what it takes back (a table of changes and the requests each brings, on a window system that
// records them), and when it stops.
#include "saver/screen_holder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/qt_window_system.h"
#include "saver/host_window.h"
#include "support/fake_window_system.h"

namespace {

// Fixture for the tests that drive the holder by hand. Both screen and input are under the test's
// control: the callbacks below only count, and grabWorks decides whether an attempt to take input
// succeeds.
class ScreenHolderTest : public ::testing::Test {
  protected:
    ScreenHolderTest() {
        // Stands in for the real grab. The attempt is counted before it is answered, so grabs
        // holds failed and successful tries alike.
        holder.takeInput = [this] {
            ++grabs;
            return grabWorks;
        };
        holder.onLocked = [this] { ++locked; };
        holder.onUnlockable = [this] { ++unlockable; };
    }

    platform::QtWindowSystem windows;

    // Members are built from top to bottom, so windows has to come first and holder after the
    // surface and desktop it is given. The counters may follow the holder because the callbacks
    // that use them are set in the constructor's body, when all members exist.
    platform::Desktop desktop{windows};
    saver::SaverSurface surface{QGuiApplication::primaryScreen(), windows};
    saver::ScreenHolder holder{surface, desktop, windows};
    bool grabWorks = true;
    int grabs = 0;
    int locked = 0;
    int unlockable = 0;
};

TEST_F(ScreenHolderTest, EveryRunTakesInputOnceOnTheScreenAndKeepsTryingWhileItIsMissing) {
    // Set before the run starts, so that the very first attempt already fails.
    grabWorks = false;
    holder.HoldScreens(false);
    // The first attempt is counted only after the window is exposed; checking grabs straight after
    // HoldScreens could come too early.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    EXPECT_EQ(surface.geometry(), surface.screen()->geometry());
    EXPECT_EQ(grabs, 1) << "an unlocked run grabs too";
    holder.Hold();
    EXPECT_EQ(grabs, 2) << "and keeps trying";
    grabWorks = true;
    holder.Hold();
    // The extra call is the real check: attempts one and two failed, the third succeeded, and this
    // fourth hold must not ask again, so grabs stays at 3.
    holder.Hold();
    EXPECT_EQ(grabs, 3) << "until it has the grab";
    EXPECT_EQ(locked + unlockable, 0) << "an unlocked run reports neither";
}

TEST_F(ScreenHolderTest, HoldingPutsAMovedOrResizedWindowBackUntilReleased) {
    grabWorks = false;
    holder.HoldScreens(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    const QRect full = surface.screen()->geometry();
    // The wrong size and the wrong place are set together, so the one Hold that follows has to
    // restore both.
    surface.setGeometry(300, 200, 100, 50);
    holder.Hold();
    EXPECT_EQ(surface.geometry(), full);
    // Counted from here rather than from zero, since the holds above have made attempts of their
    // own.
    const int tries = grabs;
    holder.Hold();
    EXPECT_EQ(grabs, tries + 1) << "a missing grab is tried again while holding";
    // The grab is still missing at this point, so only the release can explain why the next Hold
    // leaves the count alone.
    holder.Release();
    holder.Hold();
    EXPECT_EQ(grabs, tries + 1) << "a released run takes nothing back";
}

TEST_F(ScreenHolderTest, ALockedRunIsLockedOnceInputIsTakenOrUnlockableAfterTwentyTries) {
    grabWorks = false;
    holder.HoldScreens(true);
    // Nineteen failures are one short of the limit, so neither report may have come yet and a
    // success on the next try still counts as locked.
    for (int k = 0; k < 19; ++k) holder.LockInput();
    EXPECT_EQ(locked + unlockable, 0);
    grabWorks = true;
    holder.LockInput();
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(unlockable, 0);

    // A second holder with its own surface starts with no failed tries behind it. It is never told
    // to hold its screens: LockInput alone does the counting.
    saver::SaverSurface other(QGuiApplication::primaryScreen(), windows);
    saver::ScreenHolder second(other, desktop, windows);
    int gaveUp = 0;
    second.takeInput = [] { return false; };
    second.onUnlockable = [&] { ++gaveUp; };
    // The twentieth refusal has to bring the report, and the expected count of 1 also rules out a
    // report for each failed try.
    for (int k = 0; k < 20; ++k) second.LockInput();
    EXPECT_EQ(gaveUp, 1);
}

TEST_F(ScreenHolderTest, AHostsWindowSizeBecomesTheWindowsLogicalSizeAtLeastOnePixel) {
    saver::HostWindow host(surface, windows);
    // Both calls are recorded, so the order and the exact sizes passed on can be compared, not
    // just the last one.
    std::vector<QSize> told;
    host.onSized = [&](QSize size) { told.push_back(size); };
    host.Resized(300, 200);
    // An empty size is raised to one pixel each way, both in what onSized is told and on the
    // surface itself.
    host.Resized(0, 0);
    EXPECT_EQ(told, (std::vector<QSize>{QSize(300, 200), QSize(1, 1)}));
    EXPECT_EQ(surface.size(), QSize(1, 1));
    // Starts empty, so text in it after the failed Hold must have been put there by that call.
    std::string why;
    EXPECT_FALSE(host.Hold(1234, why)) << "no host's window off X11";
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(host.Held());
}

// ---- What the holder takes back
// ------------------------------------------------------------------

using platform::TopLevelChange;

// A held run with one window of ours over the saver (a dialog), on a window system that records
// what the holder asks of it.
struct HeldRun {
    // Brings a run to the state the tests start from: the saver exposed, the dialog above it and
    // guarded, and no requests on record. The windows are named first so that the recorded
    // requests can be compared by name. No takeInput is set here, so the grab goes to the
    // recording window system.
    HeldRun() {
        windows.Name(&surface, "saver");
        windows.Name(&dialog, "dialog");
        holder.HoldScreens(false);
        // The run holds once its window is on the screen, where it took the grab.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&surface));
        dialog.setGeometry(100, 100, 200, 80);
        // The flags keep position and size, so the four zeros are ignored and only the stacking
        // changes. The dialog stays at 100,100, which is where a later test expects it to be put
        // back.
        desktop.Topmost().SetWindowPos(&dialog, platform::HWND_TOPMOST, 0, 0, 0, 0,
                                       platform::SWP_NOMOVE | platform::SWP_NOSIZE);
        dialog.show();
        // The first hold learns where the dialog stands and guards it.
        holder.Hold();
        // Drops the requests made while setting up, so that a test sees only the answers to its
        // own change.
        windows.Clear();
    }
    // Looks the id up anew on each call, because a window that was destroyed and made again has a
    // different one. The two fixed ids play windows of another program. A name not listed, such as
    // the empty one, gives 0, which Play passed on as nothing beneath.
    WId Id(const std::string& name) const {
        if (name == "saver") return surface.winId();
        if (name == "dialog") return dialog.winId();
        if (name == "other") return 0x5000001;
        if (name == "another") return 0x5000002;
        return 0;
    }
    // Plays `change` of `window` (with `below` beneath it), then lets the holder answer.
    void Play(TopLevelChange change, const std::string& window, const std::string& below) {
        // A failed assertion leaves only Play, not the test that called it.
        ASSERT_TRUE(windows.Change(Id(window), change, Id(below))) << "the holder watches";
        QCoreApplication::processEvents();
    }

    test_support::FakeWindowSystem windows;
    platform::Desktop desktop{windows};
    saver::SaverSurface surface{QGuiApplication::primaryScreen(), windows};
    saver::ScreenHolder holder{surface, desktop, windows};
    QWindow dialog;
};

using Requests = std::vector<std::string>;

// Each row plays one change on a fresh run and compares the complete list of requests, in order,
// so an extra or misplaced request fails just as a missing one does.
TEST(ScreenHolderTakesBack, EachChangeWithTheRequestsItMustBring) {
    struct Case {
        const char* what;
        TopLevelChange change;
        const char* window;
        const char* below;
        Requests requests;
        const char* remade;  // the window that must have a new native window, or ""
    };
    const Case cases[] = {
        // Our windows: each is put back as it was.
        {"the saver hidden", TopLevelChange::Unmapped, "saver", "", {"MapAgain saver"}, ""},
        {"the saver taken into another program's window",
         TopLevelChange::Reparented,
         "saver",
         "",
         {"PutBackOnDesktop saver"},
         ""},
        {"the saver destroyed",
         TopLevelChange::Destroyed,
         "saver",
         "",
         {"PaintBlackByServer saver", "GuardWindow saver", "CoverScreen saver"},
         "saver"},
        {"the dialog hidden", TopLevelChange::Unmapped, "dialog", "", {"MapAgain dialog"}, ""},
        {"the dialog taken into another program's window",
         TopLevelChange::Reparented,
         "dialog",
         "",
         {"PutBackOnDesktop dialog"},
         ""},
        {"the dialog destroyed",
         TopLevelChange::Destroyed,
         "dialog",
         "",
         {"GuardWindow dialog"},
         "dialog"},
        // Another program's window above ours: ours go back on top at once.
        {"another window shown, on top",
         TopLevelChange::Mapped,
         "other",
         "",
         {"StackOnTop saver dialog"},
         ""},
        {"another window put right above the saver",
         TopLevelChange::Configured,
         "other",
         "saver",
         {"StackOnTop saver dialog"},
         ""},
        {"another window put right above the dialog",
         TopLevelChange::Configured,
         "other",
         "dialog",
         {"StackOnTop saver dialog"},
         ""},
        // What leaves ours as they stand brings nothing.
        {"another window restacked above another",
         TopLevelChange::Configured,
         "other",
         "another",
         {},
         ""},
        {"another window put at the bottom", TopLevelChange::Configured, "other", "", {}, ""},
        {"our own window restacked among ours",
         TopLevelChange::Configured,
         "dialog",
         "saver",
         {},
         ""},
        {"another window hidden", TopLevelChange::Unmapped, "other", "", {}, ""},
        {"another window destroyed", TopLevelChange::Destroyed, "other", "", {}, ""},
        {"another window put into a frame", TopLevelChange::Reparented, "other", "", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldRun run;
        // Read before the change, since afterwards the old id is gone. Zero means that this row
        // expects no new native window, and the check below is skipped.
        const WId before = std::string(c.remade).empty() ? 0 : run.Id(c.remade);
        run.Play(c.change, c.window, c.below);
        EXPECT_EQ(run.windows.Requests(), c.requests);
        if (before != 0) {
            EXPECT_NE(run.Id(c.remade), before) << "made anew";
        }
        // A second hold with no new change must find nothing left to do. If the first answer had
        // restored a window only in part, the rest would be requested here.
        run.windows.Clear();
        run.holder.Hold();
        EXPECT_EQ(run.windows.Requests(), Requests{}) << "taken back once";
    }
}

TEST(ScreenHolderTakesBack, AMovedDialogWhereItStoodALostGrabAndNothingOnceReleased) {
    {
        HeldRun run;
        // Only the position changes, from 100,100 to 300,40. The change is then reported with the
        // dialog still right above the saver, so the answer is a move back without any restacking.
        run.dialog.setPosition(300, 40);
        run.Play(TopLevelChange::Configured, "dialog", "saver");
        EXPECT_EQ(run.windows.Requests(), Requests{"MoveWindow dialog 100,100"});
    }
    {
        HeldRun run;
        // Must return true, or there was no grab to lose and the check below would prove nothing.
        ASSERT_TRUE(run.windows.LoseGrab());
        QCoreApplication::processEvents();
        EXPECT_EQ(run.windows.Requests(), Requests{"GrabInput"});
    }
    {
        HeldRun run;
        run.holder.Release();
        // Release makes requests of its own, such as giving the focus back; they are not what is
        // tested here.
        run.windows.Clear();
        // Nothing is cleared between the changes, so a request brought by one of them would still
        // be on record at the single check at the end.
        for (const char* window : {"saver", "dialog"}) {
            for (const TopLevelChange change :
                 {TopLevelChange::Unmapped, TopLevelChange::Reparented,
                  TopLevelChange::Destroyed}) {
                run.Play(change, window, "");
            }
        }
        run.Play(TopLevelChange::Mapped, "other", "");
        EXPECT_TRUE(run.windows.LoseGrab());
        QCoreApplication::processEvents();
        run.holder.Hold();
        EXPECT_EQ(run.windows.Requests(), Requests{}) << "a released run takes nothing back";
    }
}

TEST(ScreenHolderCovers, TakeTheirRoleFromTheSessionLockOrTheWindowSystemAndNeverHideUnseen) {
    struct Case {
        const char* what;
        // The first two describe the window system and are copied to the fake one; the third is
        // what HoldScreens is given.
        bool needRole, offersLock, locked;
        Requests requests;  // of the saver's cover and the lock, as it is held
        bool uncoverable;
        Requests released;  // what Release brings: the focus goes back once all else is let go
    };
    // The last two rows differ in whether the session lock is granted. Without it the run asks for
    // LockSession and then falls back to CoverScreen; with it the cover is made by LockCover, and
    // Release has to unlock before it gives the focus back.
    const Case cases[] = {
        {"stacked above all", false, false, false, {"CoverScreen saver"}, false, {"FocusBack"}},
        {"a cover that shows only with its role, which it did not get",
         true,
         false,
         false,
         {"CoverScreen saver"},
         true,
         {"FocusBack"}},
        {"a locked run where there is no session lock",
         false,
         false,
         true,
         {"LockSession", "CoverScreen saver"},
         false,
         {"FocusBack"}},
        {"a locked run on the session lock",
         true,
         true,
         true,
         {"LockSession", "LockCover saver"},
         false,
         {"Unlock", "FocusBack"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::FakeWindowSystem windows;
        // Both answers are set before the holder exists, so it cannot meet the fake system's
        // defaults.
        windows.coversNeedTheirRole = c.needRole;
        windows.offersSessionLock = c.offersLock;
        platform::Desktop desktop{windows};
        saver::SaverSurface surface{QGuiApplication::primaryScreen(), windows};
        saver::ScreenHolder holder{surface, desktop, windows};
        windows.Name(&surface, "saver");
        bool uncoverable = false;
        holder.onUncoverable = [&] { uncoverable = true; };
        // Input is granted at once, so a missing grab plays no part in these rows.
        holder.takeInput = [] { return true; };
        holder.HoldScreens(c.locked);
        QCoreApplication::processEvents();
        Requests held;
        // Keeps the lock request and those with Cover in their name, in their order, and drops the
        // rest. The list after Release is compared whole instead.
        for (const std::string& request : windows.Requests()) {
            if (request == "LockSession" || request.find("Cover") != std::string::npos) {
                held.push_back(request);
            }
        }
        EXPECT_EQ(held, c.requests);
        EXPECT_EQ(uncoverable, c.uncoverable);
        windows.Clear();
        holder.Release();
        EXPECT_EQ(windows.Requests(), c.released);
    }
}

}  // namespace
