#include "saver/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/temp_windir.h"

namespace {

TEST(StartUp, ModeFollowsTheWholeArgumentText) {
    // The arguments count as one text, joined by single blanks: only that whole text being
    // exactly "/c" opens the setup dialog.
    struct Case {
        QStringList args;
        saver::Outcome outcome;
    };
    for (const Case& c : {
             Case{{"/c"}, saver::Outcome::Setup},
             Case{{"/C"}, saver::Outcome::Saver},
             Case{{"-c"}, saver::Outcome::Saver},
             Case{{"/c", "x"}, saver::Outcome::Saver},
             Case{{"/c x"}, saver::Outcome::Saver},
             Case{{"/cx"}, saver::Outcome::Saver},
             Case{{"/c", ""}, saver::Outcome::Saver},  // "/c " with the blank before the empty one
             Case{{"", "/c"}, saver::Outcome::Saver},
             Case{{"/c "}, saver::Outcome::Saver},  // blanks are not trimmed
             Case{{"/s"}, saver::Outcome::Saver},
             Case{{}, saver::Outcome::Saver},
             Case{{""}, saver::Outcome::Saver},
         }) {
        SCOPED_TRACE(std::to_string(c.args.size()) + " arguments [" +
                     c.args.join(QStringLiteral("] [")).toStdString() + "]");
        TempWinDir dir;
        platform::InstanceLock lock(QString::fromStdString(dir.path().string()));
        settings::Settings s;
        EXPECT_EQ(saver::StartUp(c.args, lock, s), c.outcome);
        EXPECT_TRUE(dir.exists())
            << "settings are loaded in both modes, writing the first-start keys";
    }
}

TEST(StartUp, ASecondCopyEndsAtOnceWithoutReadingSettings) {
    for (const QStringList& args : {QStringList{}, QStringList{"/c"}}) {
        TempWinDir dir;
        const QString folder = QString::fromStdString(dir.path().string());
        platform::InstanceLock first(folder);
        ASSERT_TRUE(first.TryLock());
        platform::InstanceLock second(folder);
        settings::Settings s;
        EXPECT_EQ(saver::StartUp(args, second, s), saver::Outcome::EndedAtOnce);
        EXPECT_FALSE(dir.exists()) << "a second copy must not touch CONTROL.INI";
    }
}

TEST(StartUp, ALockThatCannotBeHadSaysWhyAndRunsAnyway) {
    TempWinDir dir;
    // A lock folder that others may write into is never used.
    const std::string shared = dir.file("shared").string();
    std::filesystem::create_directory(shared);
    std::filesystem::permissions(shared, std::filesystem::perms::all);
    platform::InstanceLock lock(QString::fromStdString(shared));
    settings::Settings s;
    testing::internal::CaptureStderr();
    EXPECT_EQ(saver::StartUp({}, lock, s), saver::Outcome::Saver);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("single-instance lock"), std::string::npos) << said;
    EXPECT_NE(said.find("writable by group or others"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(dir.exists());
}

}  // namespace
