// The password dialog: the Verifying and Entering states, the check of the old password at
// exactly n characters, the rules for the new one, and the Help box.
#include "dialogs/cvpasswd.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialog_support.h"
#include "dialogs/controls.h"
#include "platform/twips.h"
#include "settings/settings.h"
#include "support/temp_windir.h"

namespace {

using dialog_test::Box;
using dialog_test::IsCurrentPassword;
using dialog_test::Key;
using dialog_test::Type;
using dialogs::CVPassWD;

// The boxes the dialog can show for a wrong old password, for new texts that are refused and for a
// saved password. Tests compare the whole list of recorded boxes, so an extra box fails as well.
const Box kWrongOld{QString::fromUtf8("正しいパスワードではありません"), "Error Message", 48};
const Box kReenter{"Reenter New Password.", "Error Message", 48};
const Box kSaved{"Password is saved.", "Message", 64};

// A password dialog over settings whose current password is `current` ("" for none).
class PasswordDialog : public ::testing::Test {
  protected:
    // The password is put into s before the dialog is built, because it decides the state the
    // dialog opens in: Entering without a password, Verifying with one.
    void Open(const QString& current) {
        s.Password = current.isEmpty() ? std::string() : dialog_test::Verifier(current);
        dlg = std::make_unique<CVPassWD>(s, rec.desktop);
        dlg->show();
    }
    // Only the old-password box takes input and OK is disabled, so no new password can be given
    // before the old one has been accepted.
    bool Verifying() const {
        return dlg->Text1[0]->isEnabled() && !dlg->Text1[1]->isEnabled() &&
               !dlg->Text1[2]->isEnabled() && !dlg->cmdOK->isEnabled();
    }
    // The reverse state: the old box and its label are disabled, while both new boxes and OK can
    // be used.
    bool Entering() const {
        return !dlg->Text1[0]->isEnabled() && !dlg->Label1[0]->isEnabled() &&
               dlg->Text1[1]->isEnabled() && dlg->Text1[2]->isEnabled() &&
               dlg->Label1[2]->isEnabled() && dlg->cmdOK->isEnabled();
    }
    // Return in the last box triggers OK as the default button. This works only in the Entering
    // state, where OK is enabled.
    void EnterTwice(const QString& entered, const QString& again) {
        Type(dlg->Text1[1], entered);
        Type(dlg->Text1[2], again);
        Key(dlg->Text1[2], Qt::Key_Return);
    }

    TempWinDir dir;  // a saved password goes to this folder's CONTROL.INI
    settings::Settings s;
    dialog_test::BoxRecorder rec;
    // Declared last, so the dialog is destroyed before the settings and the recorder it was given.
    std::unique_ptr<CVPassWD> dlg;
};

TEST_F(PasswordDialog, FirstPasswordOpensInEnteringAndIsSavedInMemoryAndInTheFile) {
    // The file starts with an empty password and a message, so the test can tell the newly written
    // key from one that must stay as it is.
    dir.write("[Screen Saver:Corvanta]\nPWProtected=0\nPassword=\nMessage=ahoy\n");
    Open("");
    EXPECT_TRUE(Entering());
    EXPECT_EQ(dlg->focusWidget(), dlg->Text1[1]);
    EnterTwice("new1", "new1");
    EXPECT_EQ(rec.boxes, std::vector<Box>{kSaved});
    EXPECT_TRUE(IsCurrentPassword(s.Password, "new1"));
    // Read into a second Settings, because s was changed in memory and would prove nothing about
    // the file.
    settings::Settings stored;
    settings::LoadSettingsReadOnly(stored);
    EXPECT_TRUE(IsCurrentPassword(stored.Password, "new1")) << "\"saved\" means in CONTROL.INI";
    EXPECT_EQ(stored.Message, "ahoy") << "the other settings wait for the setup dialog's OK";
    EXPECT_FALSE(dlg->isVisible());
    // The typed passwords must not stay in the boxes once the dialog is closed.
    for (QLineEdit* box : dlg->Text1) EXPECT_EQ(box->text(), "");
}

TEST_F(PasswordDialog, ChangeNeedsTheOldPasswordFirst) {
    Open("Abc1");
    EXPECT_TRUE(Verifying());
    EXPECT_EQ(dlg->focusWidget(), dlg->Text1[0]);
    Key(dlg->Text1[0], Qt::Key_Return);  // the default button is disabled: nothing happens
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(rec.boxes.empty());

    // The fourth character completes the length of the old password, so the check runs without OK
    // and moves the dialog to Entering.
    Type(dlg->Text1[0], "Abc1");
    EXPECT_TRUE(Entering());
    EXPECT_EQ(dlg->focusWidget(), dlg->Text1[1]);
    EnterTwice(QString::fromUtf8("ヨット"), QString::fromUtf8("ヨット"));
    EXPECT_EQ(rec.boxes, std::vector<Box>{kSaved});
    EXPECT_TRUE(IsCurrentPassword(s.Password, QString::fromUtf8("ヨット")));
}

TEST_F(PasswordDialog, AVerifierThatCannotBeMadeIsNeverSavedAndTheOldPasswordStays) {
    Open("Abc1");
    // A copy, so the comparison at the end still has the old verifier if s changes.
    const std::string old = s.Password;
    // Stands in for making a verifier and always fails. The text it puts in why is what the
    // message box has to show.
    dlg->MakeVerifier = [](const std::string&, std::string* why) -> std::optional<std::string> {
        *why = "The password could not be set: there is not enough memory.";
        return std::nullopt;
    };
    Type(dlg->Text1[0], "Abc1");
    EnterTwice("new1", "new1");
    EXPECT_EQ(rec.boxes, (std::vector<Box>{{"The password could not be set: there is not enough "
                                            "memory.",
                                            "Error Message", 48}}));
    EXPECT_EQ(s.Password, old);
    EXPECT_TRUE(dlg->isVisible());
    // After the failure the boxes are emptied and the focus returns to the first new box, ready
    // for another try.
    EXPECT_EQ(dlg->Text1[1]->text(), "");
    EXPECT_EQ(dlg->focusWidget(), dlg->Text1[1]);
}

TEST_F(PasswordDialog, AnOldPasswordThatCannotBeCheckedIsNotCalledWrong) {
    Open("Abc1");
    // The right password is typed, but the check gives no answer. The dialog must neither accept
    // it nor call it wrong, and it stays in Verifying with an empty box.
    dlg->CheckTyped = [](const std::string&) { return settings::PasswordCheck::CouldNotCheck; };
    Type(dlg->Text1[0], "Abc1");
    EXPECT_EQ(rec.boxes,
              (std::vector<Box>{{"The password could not be checked.", "Error Message", 48}}));
    EXPECT_TRUE(Verifying());
    EXPECT_EQ(dlg->Text1[0]->text(), "");
}

TEST_F(PasswordDialog, APasswordThatCannotBeSavedIsNeverCalledSaved) {
    Open("Abc1");
    const std::string old = s.Password;
    // Here the verifier can be made and only the saving fails, which is a later step than in the
    // MakeVerifier test.
    dlg->SavePassword = [](const std::string&, std::string* why) {
        *why = "The password could not be saved: the disk is full.";
        return false;
    };
    Type(dlg->Text1[0], "Abc1");
    EnterTwice("new1", "new1");
    EXPECT_EQ(rec.boxes, (std::vector<Box>{{"The password could not be saved: the disk is full.",
                                            "Error Message", 48}}));
    // The password in memory may change only once the save has succeeded; otherwise s would hold
    // one that the file does not.
    EXPECT_EQ(s.Password, old);
    EXPECT_TRUE(dlg->isVisible()) << "the user may try again or cancel";
}

TEST_F(PasswordDialog, TheBoxesTakeTheLongestPasswordAndNoMore) {
    Open("");
    const QString longest(settings::kMaxTextChars, QChar(u'\u30e8'));
    dlg->Text1[1]->setText(longest);
    dlg->Text1[1]->insert(QStringLiteral("x"));  // one more is refused as it is typed
    EXPECT_EQ(dlg->Text1[1]->text(), longest);
    dlg->Text1[1]->setCursorPosition(3);
    dlg->Text1[1]->insert(QStringLiteral("x"));  // also in the middle
    EXPECT_EQ(dlg->Text1[1]->text(), longest);
    // A longer paste keeps its first characters, as many as fit, here after "ab".
    QString pasted;
    // The letters run from a to z in turn, so a paste cut at the wrong end would give a different
    // text.
    for (int i = 0; i < 10001; ++i) pasted += QChar(u'a' + i % 26);
    dlg->Text1[2]->setText(QStringLiteral("ab"));
    dlg->Text1[2]->insert(pasted);
    // "ab" already takes two places, which leaves kMaxTextChars - 2 for the paste.
    EXPECT_EQ(dlg->Text1[2]->text(),
              QStringLiteral("ab") + pasted.left(settings::kMaxTextChars - 2));
    dlg->Text1[2]->clear();
    // The first box still holds the longest text from above, so nothing is typed there; only the
    // second box, just cleared, is filled.
    EnterTwice({}, longest);
    EXPECT_EQ(rec.boxes, std::vector<Box>{kSaved});
    EXPECT_TRUE(IsCurrentPassword(s.Password, longest));
}

class WrongOldPassword : public PasswordDialog,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(WrongOldPassword, IsReportedAtTheNthCharacterAndTheBoxEmptied) {
    Open("Abc1");
    const QString typed = QString::fromUtf8(GetParam());
    // The text is split before its last character: "abc1" is typed as "abc", which must stay
    // unreported, and then "1", which brings the check.
    Type(dlg->Text1[0], typed.left(3));
    EXPECT_TRUE(rec.boxes.empty());
    Type(dlg->Text1[0], typed.mid(3));
    EXPECT_EQ(rec.boxes, std::vector<Box>{kWrongOld});
    EXPECT_EQ(dlg->Text1[0]->text(), "");
    EXPECT_EQ(dlg->focusWidget(), dlg->Text1[0]);
    EXPECT_TRUE(Verifying());
    EXPECT_TRUE(IsCurrentPassword(s.Password, "Abc1"));
}

// Every text has four characters like "Abc1", since any other length would not be checked at all.
// They differ in case, in the last character or by a blank.
INSTANTIATE_TEST_SUITE_P(Texts, WrongOldPassword,
                         ::testing::Values("abc1", "ABC1", "Abc2", "Ab c"));

TEST_F(PasswordDialog, OldPasswordBoxTakesAtMostNCharacters) {
    Open(QString::fromUtf8("パス🔑"));  // three characters, four UTF-16 units
    for (const char* c : {"パ", "ス", "🔑", "x"}) {
        // Only the press is sent, without the release that Key adds, so the x arrives while the
        // full password is still in the box and has to be refused by its limit.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(c));
        QApplication::sendEvent(dlg->Text1[0], &press);
    }
    EXPECT_EQ(dlg->Text1[0]->text(), QString::fromUtf8("パス🔑"));
    // A complete key that types nothing now makes the dialog check the three characters, and they
    // are accepted.
    Key(dlg->Text1[0], Qt::Key_Shift);
    EXPECT_TRUE(Entering());
}

TEST_F(PasswordDialog, KeysThatTypeNothingCheckOnlyAtLengthN) {
    Open("Abc1");
    // setText puts the text in without any key. With three characters neither key below may start
    // a check; with four, the next Shift does.
    dlg->Text1[0]->setText("abc");
    Key(dlg->Text1[0], Qt::Key_Shift);
    Key(dlg->Text1[0], Qt::Key_Left);
    EXPECT_TRUE(rec.boxes.empty());
    dlg->Text1[0]->setText("abc1");
    Key(dlg->Text1[0], Qt::Key_Shift);
    EXPECT_EQ(rec.boxes, std::vector<Box>{kWrongOld});
}

// One pair of texts for the two new boxes, with the password that should result from it.
struct NewPasswordCase {
    const char* entered;
    const char* again;
    const char* accepted;  // nullptr: refused
};

// Blanks shown as '_' so that the case reads in the test's name.
void PrintTo(const NewPasswordCase& c, std::ostream* os) {
    // Returns the QString by value: replace gives a reference to the temporary string, which would
    // not outlive the lambda.
    const auto shown = [](const char* t) { return QString::fromUtf8(t).replace(' ', '_'); };
    *os << "[" << shown(c.entered).toStdString() << "]_[" << shown(c.again).toStdString() << "]_"
        << (c.accepted ? "accepted" : "refused");
}

class NewPassword : public PasswordDialog, public ::testing::WithParamInterface<NewPasswordCase> {};

TEST_P(NewPassword, TrailingBlanksAreDroppedAndEmptyOrDifferentTextsRefused) {
    const NewPasswordCase c = GetParam();
    Open("Abc1");
    // Passes the old-password check first, because the new boxes are disabled until then.
    Type(dlg->Text1[0], "Abc1");
    EnterTwice(QString::fromUtf8(c.entered), QString::fromUtf8(c.again));
    if (c.accepted) {
        EXPECT_EQ(rec.boxes, std::vector<Box>{kSaved});
        // Checked against accepted and not against entered, since the stored password lacks the
        // trailing blanks: "sail  " is stored as "sail".
        EXPECT_TRUE(IsCurrentPassword(s.Password, QString::fromUtf8(c.accepted)));
        EXPECT_FALSE(dlg->isVisible());
    } else {
        // A refusal keeps the old password and the Entering state, so the old password need not be
        // typed again; both boxes are emptied and the first gets the focus.
        EXPECT_EQ(rec.boxes, std::vector<Box>{kReenter});
        EXPECT_TRUE(IsCurrentPassword(s.Password, "Abc1"));
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(Entering());
        EXPECT_EQ(dlg->Text1[1]->text(), "");
        EXPECT_EQ(dlg->Text1[2]->text(), "");
        EXPECT_EQ(dlg->focusWidget(), dlg->Text1[1]);
    }
}

// Blanks are dropped only at the end, and from either text: "sail  " matches "sail", but " sail"
// does not. Texts of blanks alone become empty and are refused although they then match.
INSTANTIATE_TEST_SUITE_P(Cases, NewPassword,
                         ::testing::Values(NewPasswordCase{"sail  ", "sail", "sail"},
                                           NewPasswordCase{"sail", "sail ", "sail"},
                                           NewPasswordCase{"s ail", "s ail", "s ail"},
                                           NewPasswordCase{" sail", "sail", nullptr},
                                           NewPasswordCase{"sail", "Sail", nullptr},
                                           NewPasswordCase{"", "", nullptr},
                                           NewPasswordCase{"   ", " ", nullptr}));

TEST_F(PasswordDialog, HelpShowsFourLinesUnderTheApplicationTitle) {
    Open("Abc1");
    dlg->cmdHelp->click();
    const Box help{
        " You cannot alter the Password,\notherwise type the old Password.\n \n"
        " You enter the new Passward twice.",
        "SCRNSAVE:Corvanta", 0};
    EXPECT_EQ(rec.boxes, std::vector<Box>{help});
    // Help only shows its box; the dialog is still waiting for the old password afterwards.
    EXPECT_TRUE(Verifying());
}

TEST_F(PasswordDialog, EscCancelsAndKeepsThePassword) {
    Open("Abc1");
    // The old password is accepted first, so that Esc is tried in the Entering state with a new
    // password half given.
    Type(dlg->Text1[0], "Abc1");
    Type(dlg->Text1[1], "other");
    Key(dlg->Text1[1], Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(IsCurrentPassword(s.Password, "Abc1"));
    for (QLineEdit* box : dlg->Text1) EXPECT_EQ(box->text(), "");
}

TEST_F(PasswordDialog, RowsAreLaidOutFromTheWidestLabelWording) {
    Open("");
    // Measured with the dialog's own font, so the expected widths follow whatever font the test
    // machine uses.
    const QFontMetrics fm(dlg->font());
    // The two blanks at the end are part of the measured text; all three labels get this one
    // width, so the boxes beside them line up.
    const int w = fm.horizontalAdvance(QString::fromUtf8("新しいパスワード再入力(R)  "));
    const int left = platform::TwipsToPixels(180);
    for (std::size_t i = 0; i < 3; ++i) {
        // One pixel either way allows for rounding between the font's measure and the layout.
        EXPECT_NEAR(dlg->Label1[i]->width(), w, 1);
        EXPECT_NEAR(dlg->Text1[i]->x(), left + w, 1);
    }
    // Both lengths are added before the conversion to pixels, so they are rounded once; the frame
    // is allowed two pixels because several rounded parts add up.
    EXPECT_NEAR(dlg->frameGeometry().width(), left + w + platform::TwipsToPixels(2055 + 540), 2);
}

TEST_F(PasswordDialog, BoxesShowOneStarPerCharacterWithoutInputMethod) {
    Open("");
    // A Latin letter, a kana and a blank: the blank must get its star too, and the kana only one.
    Type(dlg->Text1[1], QString::fromUtf8("aヨ "));
    EXPECT_EQ(dlg->Text1[1]->displayText(), "***");
    // What the input method asks the focused box before it composes anything.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(dlg->Text1[1], &query);
    // The box answers that input methods are off, so none composes text in it.
    EXPECT_FALSE(query.value(Qt::ImEnabled).toBool());
}

}  // namespace
