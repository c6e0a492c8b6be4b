// When the program ends: in setup mode when its last window closes, also when that is the
// password dialog left open after the setup dialog; never because the unlock prompt or the About
// box closed; also when another program destroys the setup dialog's window, which Qt does not
// make again. Each test runs the real event loop; a guard timer ends a loop that would hang.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "dialog_support.h"
#include "dialogs/cvconfig.h"
#include "dialogs/cvinput.h"
#include "dialogs/frmabout.h"
#include "support/fake_window_system.h"
#include "support/temp_windir.h"

namespace {

constexpr int kHung = 99;

// Runs `steps` one after another, each as its own event of a running application loop, and
// returns the loop's exit code: 0 when the last window closed, kHung when it never ended.
int RunSteps(std::vector<std::function<void()>> steps) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kHung); });
    guard.start(10000);
    for (auto& step : steps) QTimer::singleShot(0, qApp, step);
    return QApplication::exec();
}

class ProgramEnd : public ::testing::Test {
  protected:
    TempWinDir dir;
    settings::Settings s;
    dialog_test::BoxRecorder rec;
};

TEST_F(ProgramEnd, SetupDialogClosedAloneEndsTheLoop) {
    dialogs::CVConfig cfg(s, rec.desktop);
    EXPECT_EQ(RunSteps({[&] { cfg.show(); }, [&] { cfg.cmdCancel->click(); }}), 0);
}

TEST_F(ProgramEnd, OpenPasswordDialogKeepsTheProgramRunningUntilItClosesToo) {
    s.PWProtected = -1;
    auto cfg = std::make_unique<dialogs::CVConfig>(s, rec.desktop);
    QPointer<dialogs::CVPassWD> passwd;
    bool ranAfterSetupClosed = false;
    const int code = RunSteps({
        [&] { cfg->show(); },
        [&] {
            cfg->cmdPassWD->click();
            passwd = cfg->PasswordDialog();
        },
        [&] { cfg->cmdOK->click(); },
        [&] { cfg.reset(); },  // the setup dialog may even be destroyed
        [&] {
            ranAfterSetupClosed = true;
            ASSERT_TRUE(passwd);
            EXPECT_TRUE(passwd->isVisible());
            passwd->cmdCancel->click();
        },
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ranAfterSetupClosed);
    EXPECT_FALSE(passwd);  // deleted on closing
}

TEST_F(ProgramEnd, UnlockPromptAndAboutBoxNeverEndTheProgramByClosing) {
    s.Password = dialog_test::Verifier("Abc1");
    dialogs::CVInput prompt(s, rec.desktop, [] {});
    dialogs::frmAbout about(rec.desktop);
    about.Timer1->stop();
    bool ranAfterBothClosed = false;
    const int code = RunSteps({
        [&] { prompt.ShowAndFocus(); },
        [&] { prompt.cmdCancel->click(); },
        [&] { about.show(); },
        [&] { about.Form_KeyDown(); },
        [&] {
            ranAfterBothClosed = true;
            QCoreApplication::exit(7);
        },
    });
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(ranAfterBothClosed);
}

// A dialog that the window manager manages closes once its window is destroyed; one outside its
// reach (over the saver) is left to the saver's hold, which makes it again.
TEST_F(ProgramEnd, SetupDialogWhoseWindowIsDestroyedClosesAndEndsTheLoop) {
    test_support::FakeWindowSystem windows;
    platform::Desktop desktop(windows);
    dialogs::CVConfig cfg(s, desktop);
    const int code = RunSteps({
        [&] { cfg.show(); },
        [&] { EXPECT_TRUE(windows.DestroyWindow(cfg.windowHandle())); },
    });
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(cfg.isVisible());
}

TEST_F(ProgramEnd, UnlockPromptOverTheSaverIsNotClosedWhenItsWindowIsDestroyed) {
    test_support::FakeWindowSystem windows;
    platform::Desktop desktop(windows);
    desktop.EnterSaverMode();
    s.Password = dialog_test::Verifier("Abc1");
    dialogs::CVInput prompt(s, desktop, [] {});
    bool watched = true;
    const int code = RunSteps({
        [&] { prompt.ShowAndFocus(); },
        [&] { watched = windows.DestroyWindow(prompt.windowHandle()); },
        [&] {
            EXPECT_TRUE(prompt.isVisible());
            QCoreApplication::exit(7);
        },
    });
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(watched);
}

}  // namespace
