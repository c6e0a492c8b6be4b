// The caption frames that our dialogs get over the saver: another program can give a frame the
// keyboard focus (any client can focus any window), and the keys it then gets are the dialog's.
#include "platform/caption_frame.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>

#include "dialog_support.h"
#include "dialogs/cvinput.h"
#include "dialogs/frmabout.h"

namespace {

using dialog_test::Key;
using dialog_test::Type;

class FramedDialogs : public ::testing::Test {
  protected:
    void SetUp() override { rec.desktop.EnterSaverMode(); }
    dialog_test::BoxRecorder rec;
};

TEST_F(FramedDialogs, KeysOnThePromptsFrameAreTypedIntoItsBox) {
    settings::Settings s;
    s.PWProtected = -1;
    s.Password = dialog_test::Verifier("Abc1");
    int unlocked = 0;
    dialogs::CVInput prompt{s, rec.desktop, [&unlocked] { ++unlocked; }};
    prompt.ShowAndFocus();
    platform::CaptionFrame* frame = platform::CaptionFrame::Of(&prompt);
    ASSERT_NE(frame, nullptr);
    Type(frame, "Ab");
    EXPECT_EQ(prompt.Text1->text(), "Ab");
    Type(frame, "c1");
    EXPECT_EQ(unlocked, 1) << "the password typed on the frame unlocks";
}

TEST_F(FramedDialogs, AKeyOnTheAboutBoxsFrameClosesIt) {
    dialogs::frmAbout about{rec.desktop};
    about.Timer1->stop();
    about.show();
    platform::CaptionFrame* frame = platform::CaptionFrame::Of(&about);
    ASSERT_NE(frame, nullptr);
    Key(frame, Qt::Key_A, "a");
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
