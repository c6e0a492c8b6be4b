/*
 * Checks how a start is decided, from the command line through the single-instance lock and the
 * settings to the plan for the run. The tests parse arguments, hand them to StartUp with a lock
 * and empty settings, and then compare the returned plan, the settings in memory and what was
 * written to a temporary folder. A missing plan means that this copy must end. Where a lock has to
 * be busy, the test takes it first and keeps it alive during the call.
 */
#include "saver/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "settings/password.h"
#include "support/temp_windir.h"

namespace {

TEST(StartUp, ModeFollowsTheWholeArgumentText) {
    // The arguments count as one text, joined by single blanks: only that whole text being
    // exactly "/c" opens the setup dialog.
    struct Case {
        QStringList args;
        saver::Mode mode;
    };
    for (const Case& c : {
             Case{{"/c"}, saver::Mode::Setup},
             Case{{"/C"}, saver::Mode::Saver},
             Case{{"/c", "x"}, saver::Mode::Saver},
             Case{{"/c x"}, saver::Mode::Saver},
             Case{{"/cx"}, saver::Mode::Saver},
             Case{{"/c", ""}, saver::Mode::Saver},  // "/c " with the blank before the empty one
             Case{{"", "/c"}, saver::Mode::Saver},
             Case{{"/c "}, saver::Mode::Saver},  // blanks are not trimmed
             Case{{"/s"}, saver::Mode::Saver},
             Case{{}, saver::Mode::Saver},
             Case{{""}, saver::Mode::Saver},
         }) {
        SCOPED_TRACE(std::to_string(c.args.size()) + " arguments [" +
                     c.args.join(QStringLiteral("] [")).toStdString() + "]");
        // A new folder for each row makes each one a first start; keys left by a setup row would
        // otherwise change the next.
        TempWinDir dir;
        platform::InstanceLock lock(QString::fromStdString(dir.path().string()));
        settings::Settings s;
        const std::optional<saver::RunPlan> plan =
            saver::StartUp(saver::ParseCommandLine(c.args), lock, s);
        // The plan is read through the pointer next, so the test has to stop here if there is
        // none.
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->mode, c.mode);
        EXPECT_TRUE(s.FirstStart);
        // The setup dialog writes the first-start keys at once, the saver once its cover is on
        // the screen.
        EXPECT_EQ(dir.exists(), c.mode == saver::Mode::Setup);
    }
}

TEST(StartUp, ASecondCopyEndsAtOnceWithoutReadingSettings) {
    // Two savers never run at once, nor two setup dialogs; a saver starts beside a setup dialog,
    // and a setup dialog beside a saver.
    struct Case {
        // The arguments of the copy that already runs, and below them those of the copy being
        // started. An empty list is a plain saver run.
        QStringList running;
        QStringList args;
        std::optional<saver::Mode> mode;  ///< none: the copy ends at once
    };
    for (const Case& c : {
             Case{{}, {}, std::nullopt},
             Case{{"/c"}, {"/c"}, std::nullopt},
             Case{{"/c"}, {}, saver::Mode::Saver},
             Case{{}, {"/c"}, saver::Mode::Setup},
         }) {
        SCOPED_TRACE("[" + c.running.join(' ').toStdString() + "] then [" +
                     c.args.join(' ').toStdString() + "]");
        TempWinDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        // Both locks lie in the same folder, but InstanceOf picks the instance from the command
        // line. They therefore clash only if both copies are savers or both are setup dialogs.
        // This one stays taken until the end of the loop's turn.
        platform::InstanceLock first(folder, saver::InstanceOf(saver::ParseCommandLine(c.running)));
        ASSERT_EQ(first.Take(), platform::LockResult::Taken);
        const saver::CommandLine line = saver::ParseCommandLine(c.args);
        platform::InstanceLock second(folder, saver::InstanceOf(line));
        settings::Settings s;
        const std::optional<saver::RunPlan> plan = saver::StartUp(line, second, s);
        // Turns a missing plan into a missing mode, so one comparison covers both the copies that
        // end and those that run.
        EXPECT_EQ(plan ? std::optional(plan->mode) : std::nullopt, c.mode);
        // FirstStart doubles as the sign that the settings were read: in this empty folder reading
        // sets it, and for a copy that ends it must still be false.
        EXPECT_EQ(s.FirstStart, c.mode.has_value()) << "a second copy reads no settings";
        // Nor does it write any; a saver writes its first start's keys once its cover shows.
        EXPECT_EQ(dir.exists(), c.mode == saver::Mode::Setup);
    }
}

TEST(StartUp, ALockThatCannotBeHadSaysWhyAndRunsAnyway) {
    TempWinDir dir;
    // A lock folder that others may write into is never used.
    const std::string shared = dir.file("shared").string();
    std::filesystem::create_directory(shared);
    // Set explicitly, because the process's umask may have removed the write permission for group
    // and others when the folder was created.
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    platform::InstanceLock lock(QString::fromStdString(shared));
    settings::Settings s;
    testing::internal::CaptureStderr();
    const std::optional<saver::RunPlan> plan = saver::StartUp(saver::ParseCommandLine({}), lock, s);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->mode, saver::Mode::Saver);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("single-instance lock"), std::string::npos) << said;
    EXPECT_NE(said.find("writable by group or others"), std::string::npos) << said;
    // One line break means that both parts of the message stand on a single line.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(s.FirstStart) << "the settings are read all the same";
}

TEST(StartUp, AProtectedRunWhosePasswordCannotBeReadSaysSoAndRunsUnprotected) {
    struct Case {
        QStringList args;
        bool said;
    };
    // The same unreadable password is met by a saver run, which must report it, and by the setup
    // dialog, which must stay silent. Both go on unprotected.
    for (const Case& c : {Case{{}, true}, Case{{"/c"}, false}}) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        TempWinDir dir;
        dir.write("[Screen Saver:Corvanta]\nPWProtected=1\nPassword=7:garbage\n");
        platform::InstanceLock lock(QString::fromStdString(dir.path().string()));
        settings::Settings s;
        testing::internal::CaptureStderr();
        const std::optional<saver::RunPlan> plan =
            saver::StartUp(saver::ParseCommandLine(c.args), lock, s);
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(plan);
        EXPECT_FALSE(plan->locked);
        // The protection is switched off in the settings too, not only in the plan.
        EXPECT_EQ(s.PWProtected, 0);
        if (c.said) {
            EXPECT_NE(said.find("password"), std::string::npos) << said;
            EXPECT_NE(said.find("CONTROL.INI"), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "") << "the setup dialog shows the state itself";
        }
    }
}

TEST(StartUp, AHostRunTakesNoLockWritesNothingAndIsNeverProtected) {
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored protected settings" : "a first start");
        TempWinDir dir;
        if (stored) {
            // The verifier is a valid one, so the run is unlocked because it is a host run and not
            // because its password could not be read.
            dir.write("[Screen Saver:Corvanta]\nPWProtected=1\nPassword=" +
                      settings::NewPasswordVerifier("secret").value() +
                      "\nCheckMessage=0\nMessage=\nScale=1.5\n");
        }
        const std::string before = dir.read();
        const QString folder = QString::fromStdString(dir.path().string());
        platform::InstanceLock saver(folder);
        ASSERT_EQ(
            saver.Take(),
            platform::LockResult::Taken);  // a full-screen run, or another host's copy, holds it
        // A second lock on the folder whose lock is already held. An ordinary saver would get no
        // plan here, so getting one shows that a host run does not depend on the lock.
        platform::InstanceLock lock(folder);
        settings::Settings s;
        const std::optional<saver::RunPlan> plan =
            saver::StartUp(saver::ParseCommandLine({"--root"}, "0x400001"), lock, s);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->mode, saver::Mode::Host);
        // The window id was given as hexadecimal text and arrives in the plan as a number.
        EXPECT_EQ(plan->host, 0x400001u);
        EXPECT_FALSE(plan->locked);
        // The stored scale of 1.5 still applies to a host run; without stored settings the scale
        // is 1.
        EXPECT_EQ(plan->scale, stored ? 1.5 : 1);
        EXPECT_EQ(dir.read(), before);
        // On a first start nothing may be created, and with stored settings the text compared
        // above must be unchanged.
        EXPECT_EQ(dir.exists(), stored);
    }
}

TEST(StartUp, ScaleAndMessageFromTheCommandLineAreForThisRunOnly) {
    // Run once without a host's window and once with one; the command line must win over the
    // stored values both times.
    for (const char* hostWindow : {"", "0x400001"}) {
        SCOPED_TRACE(hostWindow);
        TempWinDir dir;
        dir.write(
            "[Screen Saver:Corvanta]\nPWProtected=0\nCheckMessage=0\nMessage=Old\n"
            "Scale=1\n");
        const std::string before = dir.read();
        platform::InstanceLock lock(QString::fromStdString(dir.path().string()));
        settings::Settings s;
        const std::optional<saver::RunPlan> plan = saver::StartUp(
            saver::ParseCommandLine({"--scale", "2", "--message", "New"}, hostWindow), lock, s);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->scale, 2);
        EXPECT_EQ(plan->message, "New");
        // The plan carries 2 and the new message while the settings keep 1 and the old one, so
        // saving these settings later would not store the values of a single run.
        EXPECT_EQ(s.Scale, 1) << "the settings stay as stored";
        EXPECT_EQ(s.Message, "Old");
        EXPECT_EQ(dir.read(), before);
    }
}

}  // namespace
