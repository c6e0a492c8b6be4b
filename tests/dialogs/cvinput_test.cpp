// The unlock prompt: the check at exactly n characters, the wrong-password box, Enter and Esc as
// Cancel, and showing it again while it is open.
#include "dialogs/cvinput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_support.h"

namespace {

using dialog_test::Box;
using dialog_test::Key;
using dialog_test::Type;
using dialogs::CVInput;

// Compared whole with the recorded boxes through Box's ==, so a change of text, title or style
// alone fails a test.
const Box kWrong{"Wrong Password.", "Error Message", 48};

class UnlockPrompt : public ::testing::Test {
  protected:
    void SetUp() override {
        s.PWProtected = -1;
        // A verifier with length prefix 4, so the prompt's check is due at the fourth character.
        s.Password = dialog_test::Verifier("Abc1");
        prompt.ShowAndFocus();
    }

    // Declared before `prompt`, as are `unlocked` and `rec`: its initialiser uses them, and
    // members are destroyed in reverse order, so they outlive it.
    settings::Settings s;
    int unlocked = 0;
    dialog_test::BoxRecorder rec;
    CVInput prompt{s, rec.desktop, [this] { ++unlocked; }};
};

TEST_F(UnlockPrompt, LoadsCaptionedWithItsLabels) {
    EXPECT_EQ(prompt.windowTitle(), QString::fromUtf8("パスワード"));
    EXPECT_EQ(prompt.Label1->text(), "Type Password.");
    EXPECT_EQ(prompt.Label2->text(), "Password:");
    EXPECT_TRUE(prompt.Label2->alignment() & Qt::AlignRight);
    EXPECT_TRUE(prompt.windowFlags() & Qt::WindowStaysOnTopHint);
    // focusWidget() gives the prompt's own focus child, which does not depend on the window being
    // active on the desktop.
    EXPECT_EQ(prompt.focusWidget(), prompt.Text1);
}

TEST_F(UnlockPrompt, WrongTextIsReportedAtTheNthCharacterThenTheRightOneUnlocks) {
    Type(prompt.Text1, "abc");
    EXPECT_TRUE(rec.boxes.empty());
    Type(prompt.Text1, "1");  // the right length, one letter in the other case
    EXPECT_EQ(rec.boxes, std::vector<Box>{kWrong});
    EXPECT_EQ(prompt.Text1->text(), "");
    EXPECT_EQ(prompt.focusWidget(), prompt.Text1);
    EXPECT_EQ(unlocked, 0);

    Type(prompt.Text1, "Abc1");
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(prompt.Text1->text(), "");
}

TEST_F(UnlockPrompt, AKeyLetGoWhileTheWrongPasswordsBoxIsUpIsNoSecondTry) {
    // The box waits in an event loop of its own; the release of the key that closes it can come
    // to the prompt there, while its text still holds the wrong password.
    rec.desktop.SetMessageBoxHook([&](const QString& text, const QString& title, int style) {
        // This hook takes the place of BoxRecorder's own, so it has to record the box itself.
        rec.boxes.push_back({text, title, style});
        // Were the release to start another check, its box would come back here; stopping at the
        // second one ends the recursion and leaves two boxes for the comparison below to report.
        if (rec.boxes.size() > 1) return;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(prompt.Text1, &release);
    });
    Type(prompt.Text1, "abc1");
    EXPECT_EQ(rec.boxes, std::vector<Box>{kWrong});
    EXPECT_EQ(prompt.Text1->text(), "");
    Type(prompt.Text1, "Abc1");
    EXPECT_EQ(unlocked, 1);
}

TEST_F(UnlockPrompt, ACheckThatCannotRunIsNeitherWrongNorAnUnlock) {
    bool fails = true;
    prompt.CheckTyped = [&](const std::string& typed) {
        return fails ? settings::PasswordCheck::CouldNotCheck
                     : settings::IsCurrentPassword(s.Password, typed);
    };
    // The right password is typed on purpose: the box and the missing unlock can then come only
    // from the CouldNotCheck answer.
    Type(prompt.Text1, "Abc1");
    EXPECT_EQ(rec.boxes,
              (std::vector<Box>{{"The password could not be checked.", "Error Message", 48}}));
    EXPECT_EQ(unlocked, 0);
    EXPECT_EQ(prompt.Text1->text(), "");
    EXPECT_TRUE(prompt.isVisible());
    fails = false;  // the next try checks again
    Type(prompt.Text1, "Abc1");
    EXPECT_EQ(unlocked, 1);
}

TEST_F(UnlockPrompt, NoCheckWhileTheTextIsLongerThanThePassword) {
    // setText sends no key events, so five characters stand in the box before any key reaches it.
    prompt.Text1->setText("Abc1x");  // two keys pressed together
    Key(prompt.Text1, Qt::Key_Shift);
    EXPECT_TRUE(rec.boxes.empty());
    Key(prompt.Text1, Qt::Key_Left);
    EXPECT_TRUE(rec.boxes.empty());
    // Left put the cursor before the "x"; without this, Backspace would delete the "1" and leave
    // "Abcx", four characters but wrong.
    prompt.Text1->end(false);
    Key(prompt.Text1, Qt::Key_Backspace);  // back to n characters: checked at once
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(UnlockPrompt, AKeyThatTypesNothingChecksTheTextAtLengthN) {
    prompt.Text1->setText("Abc2");
    // Shift carries no text, so "Abc2" is checked as it stands; its press and release together
    // must give one box, not two.
    Key(prompt.Text1, Qt::Key_Shift);
    EXPECT_EQ(rec.boxes, std::vector<Box>{kWrong});
}

class UnlockPromptCancelKey : public UnlockPrompt, public ::testing::WithParamInterface<int> {};

TEST_P(UnlockPromptCancelKey, ClosesThePromptWithoutCheckingAndForgetsTheText) {
    Type(prompt.Text1, "Ab");
    Key(prompt.Text1, GetParam());
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_EQ(prompt.Text1->text(), "");
    EXPECT_EQ(unlocked, 0);
    EXPECT_TRUE(rec.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, UnlockPromptCancelKey,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape));

TEST_F(UnlockPrompt, ShowingItAgainKeepsTheTextAndPutsTheFocusBackInTheBox) {
    Type(prompt.Text1, "Ab");
    // Moves the focus away first, so that the second ShowAndFocus has something to put back.
    prompt.cmdCancel->setFocus();
    prompt.ShowAndFocus();
    EXPECT_EQ(prompt.focusWidget(), prompt.Text1);
    EXPECT_EQ(prompt.Text1->text(), "Ab");
    EXPECT_TRUE(prompt.isVisible());
}

TEST_F(UnlockPrompt, JapanesePasswordIsCountedInCharacters) {
    // Three code points, but four UTF-16 units in a QString and ten bytes in UTF-8: a count in
    // units would go from 2 to 4 and miss n = 3. The verifier is replaced after SetUp has shown
    // the prompt, so the prompt must use the current `s.Password`.
    s.Password = dialog_test::Verifier(QString::fromUtf8("パス🔑"));
    Type(prompt.Text1, QString::fromUtf8("パス"));
    EXPECT_TRUE(rec.boxes.empty());
    Type(prompt.Text1, QString::fromUtf8("🔑"));
    EXPECT_EQ(unlocked, 1);
}

}  // namespace
