// A saver run's wiring, on the offscreen platform with the real event loop: the unlock prompt is
// made once and outlives its closing, the About box comes at the end, and the run ends with
// status 0 only through it; closing the prompt never ends the program.
#include "saver/saver_run.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "dialogs/cvconfig.h"
#include "dialogs/cvinput.h"
#include "dialogs/dialog_support.h"
#include "dialogs/frmabout.h"
#include "saver/startup.h"
#include "support/temp_windir.h"

namespace {

constexpr int kHung = 99;

dialogs::frmAbout* VisibleAboutBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* about = qobject_cast<dialogs::frmAbout*>(w); about && about->isVisible()) {
            return about;
        }
    }
    return nullptr;
}

class SaverRunTest : public ::testing::Test {
  protected:
    SaverRunTest() {
        run.window.holder.takeInput = [] { return true; };  // no X server here to grab from
    }

    // Runs the saver with `steps` as events of its loop, one after another, and returns its exit
    // status; kHung when it never ended.
    int Exec(std::vector<std::function<void()>> steps) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kHung); });
        guard.start(20000);
        for (auto& step : steps) QTimer::singleShot(0, qApp, step);
        return run.Exec(*qApp).status;
    }

    // Closes the About box with a key as soon as it is up, and records that it was.
    void CloseTheAboutBoxWhenItShows() {
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            dialogs::frmAbout* about = VisibleAboutBox();
            if (!about) return;
            aboutShown = true;
            cursorWhileAbout = rec.desktop.Cursor().Count();
            about->Form_KeyDown();
            poll->deleteLater();
        });
        poll->start(10);
    }

    TempWinDir dir;
    dialog_test::BoxRecorder rec;
    settings::Settings s;
    saver::RunPlan plan;
    race::Mt64Random random{11};
    saver::SaverRun run{plan, s, random, rec.desktop};
    bool aboutShown = false;
    int cursorWhileAbout = 0;
};

TEST_F(SaverRunTest, UnprotectedRunEndsThroughTheAboutBoxWithTheCursorGivenBack) {
    const int status = Exec({[this] {
        CloseTheAboutBoxWhenItShows();
        run.window.Form_KeyDown();
    }});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(cursorWhileAbout, -1) << "the cursor stays hidden while the About box is up";
    EXPECT_EQ(rec.desktop.Cursor().Count(), 0);
    EXPECT_EQ(run.Prompt(), nullptr) << "an unprotected run never makes the prompt";
}

TEST(SaverRunFirstStart, WritesTheDefaultKeysOnceTheCoverIsOnTheScreen) {
    for (const bool firstStart : {true, false}) {
        SCOPED_TRACE(firstStart ? "a first start" : "stored settings");
        TempWinDir dir;
        if (!firstStart) dir.write("[Screen Saver:Corvanta]\nPWProtected=0\nScale=2\n");
        const std::string before = firstStart ? std::string() : dir.read();
        dialog_test::BoxRecorder rec;
        settings::Settings s;
        settings::LoadSettingsReadOnly(s);
        saver::RunPlan plan;
        race::Mt64Random random{11};
        saver::SaverRun run{plan, s, random, rec.desktop};
        run.window.holder.takeInput = [] { return true; };
        run.window.PrepareSaverMode();
        EXPECT_EQ(dir.exists(), !firstStart) << "nothing is written before the cover shows";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(run.window.surface.get()));
        if (firstStart) {
            settings::Settings stored;
            settings::LoadSettingsReadOnly(stored);
            EXPECT_FALSE(stored.FirstStart) << "the default keys are written";
        } else {
            EXPECT_EQ(dir.read(), before);
        }
    }
}

// A setup dialog open beside a first run may save the user's settings after the run read the
// file and before its cover shows: the run's default keys must not replace them.
TEST(SaverRunFirstStart, KeepsWhatWasSavedBeforeTheCoverShows) {
    TempWinDir dir;
    dialog_test::BoxRecorder rec;
    settings::Settings s;
    settings::LoadSettingsReadOnly(s);
    saver::RunPlan plan;
    race::Mt64Random random{11};
    saver::SaverRun run{plan, s, random, rec.desktop};
    run.window.holder.takeInput = [] { return true; };
    run.window.PrepareSaverMode();
    dir.write("[Screen Saver:Corvanta]\nPWProtected=0\nCheckMessage=1\nMessage=Ahoy\n");
    const std::string saved = dir.read();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run.window.surface.get()));
    EXPECT_EQ(dir.read(), saved);
}

TEST_F(SaverRunTest, AKeyThatLandsOnTheSaverWindowClosesTheAboutBox) {
    bool closedByTheKey = false;
    const int status = Exec({[&] {
        QTimer::singleShot(50, qApp, [&] {
            dialogs::frmAbout* about = VisibleAboutBox();
            ASSERT_TRUE(about);
            about->Timer1->stop();                           // so that only the key can close it
            QTest::keyClick(run.window.surface.get(), 'x');  // not to the box: to the window
            closedByTheKey = VisibleAboutBox() == nullptr;
        });
        run.window.Form_KeyDown();
    }});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(closedByTheKey);
}

TEST_F(SaverRunTest, ProtectedRunKeepsOnePromptAndEndsOnlyWithThePassword) {
    plan.locked = true;
    s.Password = dialog_test::Verifier("Abc1");
    QPointer<dialogs::CVInput> first;
    bool ranAfterCancel = false;
    const int status = Exec({
        [&] { run.window.Form_MouseDown(); },
        [&] {
            first = run.Prompt();
            ASSERT_TRUE(first);
            EXPECT_TRUE(first->isVisible());
            dialog_test::Type(first->Text1, "Ab");
            first->cmdCancel->click();  // Cancel: the prompt closes, the run goes on
        },
        [&] {
            ranAfterCancel = true;
            EXPECT_FALSE(first->isVisible());
            run.window.Form_KeyDown();  // the same prompt again, emptied by its closing
            EXPECT_EQ(run.Prompt(), first.data());
            EXPECT_TRUE(first->isVisible());
            EXPECT_EQ(first->Text1->text(), "");
            CloseTheAboutBoxWhenItShows();
            dialog_test::Type(first->Text1, "Abc1");
        },
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ranAfterCancel);
    EXPECT_TRUE(aboutShown);
    EXPECT_EQ(rec.desktop.Cursor().Count(), 0);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(SaverRunTest, KeysThatReachTheSaverWindowGoIntoTheOpenPrompt) {
    plan.locked = true;
    s.Password = dialog_test::Verifier("Abc1");
    QString typedSoFar;
    const int status = Exec({
        [&] { run.window.Form_KeyDown(); },
        [&] {
            ASSERT_TRUE(run.Prompt());
            // Another program held the focus: the keys land on the saver window instead.
            for (char c : std::string("Ab")) QTest::keyClick(run.window.surface.get(), c);
            typedSoFar = run.Prompt()->Text1->text();
            CloseTheAboutBoxWhenItShows();
            for (char c : std::string("c1")) QTest::keyClick(run.window.surface.get(), c);
        },
    });
    EXPECT_EQ(typedSoFar, "Ab");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(aboutShown);
}

TEST(SetupRun, EndsWhenItsLastWindowCloses) {
    TempWinDir dir;
    dialog_test::BoxRecorder rec;
    settings::Settings s;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(kHung); });
    guard.start(20000);
    bool closed = false;
    QTimer::singleShot(0, qApp, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* config = qobject_cast<dialogs::CVConfig*>(w); config && config->isVisible()) {
                config->cmdCancel->click();
                closed = true;
            }
        }
    });
    EXPECT_EQ(saver::RunSetup(*qApp, s, rec.desktop), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(dir.exists()) << "Cancel writes nothing";
}

}  // namespace
