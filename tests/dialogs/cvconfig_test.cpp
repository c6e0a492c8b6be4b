// The setup dialog: what it shows, what OK writes to CONTROL.INI, that Cancel writes nothing, and
// its password dialog, which is opened once and outlives it.
#include "dialogs/cvconfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "dialog_support.h"
#include "dialogs/controls.h"
#include "support/temp_windir.h"

namespace {

using dialog_test::IsCurrentPassword;
using dialog_test::Key;
using dialog_test::Type;
using dialogs::CVConfig;

// Each test builds its dialog as a local over s, so the dialog is gone before TearDown runs and
// before s and rec are destroyed.
class SetupDialog : public ::testing::Test {
  protected:
    // The settings as the program would hold them after loading this file.
    settings::Settings Reloaded() const {
        // A fresh Settings is filled, so no value still held in s can slip into the result; a test
        // that compares both checks memory and file separately.
        settings::Settings loaded;
        settings::LoadSettings(loaded);
        return loaded;
    }
    // Shown and active, so that access keys and Tab reach it as they would on a desktop.
    static void Show(QWidget& w) {
        w.show();
        w.activateWindow();
        // An ASSERT leaves only this helper, not the calling test, which goes on after the failure
        // has been recorded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void TearDown() override {
        // A password dialog is its own window; close it so that it is deleted.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<dialogs::CVPassWD*>(w)) w->close();
        }
        // No event loop runs here, so deletions asked for by the closed dialogs would stay queued.
        // The null receiver delivers them for every object, and it has to happen now, while the s
        // and rec used by a password dialog still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Holds the CONTROL.INI that OK writes and Reloaded reads. Declared first, so it is destroyed
    // after s and rec.
    TempWinDir dir;
    settings::Settings s;
    dialog_test::BoxRecorder rec;
};

// The flags are numbers rather than bools because 1 and -1 both have to count as set.
struct LoadCase {
    std::int16_t checkMessage;
    std::int16_t pwProtected;
};

// GoogleTest finds this by argument type, so it must stay in the same namespace as LoadCase;
// without it the parameter would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << "CheckMessage" << c.checkMessage << "_PWProtected" << c.pwProtected;
}

class SetupDialogLoad : public SetupDialog, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SetupDialogLoad, ShowsTheSettingsHeldInMemory) {
    s.Scale = 1.5;
    s.Message = "Ahoy";
    s.CheckMessage = GetParam().checkMessage;
    s.PWProtected = GetParam().pwProtected;
    CVConfig cfg(s, rec.desktop);
    EXPECT_EQ(cfg.Text2->text(), "1.5");
    EXPECT_EQ(cfg.Check1->isChecked(), s.CheckMessage != 0);
    // With CheckMessage at 0 the box stays empty although s.Message still holds "Ahoy".
    EXPECT_EQ(cfg.Text1->text(), s.CheckMessage ? "Ahoy" : "");
    EXPECT_EQ(cfg.Check2->isChecked(), s.PWProtected != 0);
    EXPECT_EQ(cfg.cmdPassWD->isEnabled(), s.PWProtected != 0);
    // Asks the dialog for its own focus widget, which works although the dialog is never shown;
    // QApplication::focusWidget() would need an active window.
    EXPECT_EQ(cfg.focusWidget(), cfg.Check1);
}

// The first two cases set one flag without the other, so a mix-up of the two would show; the third
// covers -1 as a set flag.
INSTANTIATE_TEST_SUITE_P(Flags, SetupDialogLoad,
                         ::testing::Values(LoadCase{0, 1}, LoadCase{1, 0}, LoadCase{-1, -1},
                                           LoadCase{0, 0}));

TEST_F(SetupDialog, PasswordButtonFollowsTheCheckBox) {
    // s keeps its defaults, so the box starts unchecked: the click sets it and the space bar
    // clears it again.
    CVConfig cfg(s, rec.desktop);
    Show(cfg);
    QTest::mouseClick(cfg.Check2, Qt::LeftButton);
    EXPECT_TRUE(cfg.cmdPassWD->isEnabled());
    QTest::keyClick(cfg.Check2, Qt::Key_Space);
    EXPECT_FALSE(cfg.Check2->isChecked());
    EXPECT_FALSE(cfg.cmdPassWD->isEnabled());
}

TEST_F(SetupDialog, FocusCycleFollowsTheDesignedOrder) {
    // The password button must be enabled, or Tab would skip it and the order below would not
    // hold.
    s.PWProtected = -1;
    CVConfig cfg(s, rec.desktop);
    Show(cfg);
    // The first widget is repeated at the end, so the seven Tabs also prove that the cycle closes.
    const std::vector<QWidget*> order = {cfg.Check1, cfg.Text1,     cfg.Check2, cfg.cmdPassWD,
                                         cfg.cmdOK,  cfg.cmdCancel, cfg.Text2,  cfg.Check1};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        // The key goes to whatever has the focus now, as a keyboard's would, so each step starts
        // where the last one really ended.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab number " << i;
    }
    cfg.Check2->setChecked(false);  // a disabled button is left out
    cfg.Check2->setFocus();
    QTest::keyClick(cfg.Check2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cfg.cmdOK);
}

struct SizeCase {
    const char* typed;
    double scale;
};

// Reads the first character of typed, so a case must use "" and not a null pointer for no text.
// The empty case prints as typed_nothing_gives_1.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << "typed_" << (*c.typed ? c.typed : "nothing") << "_gives_" << c.scale;
}

class SetupDialogSize : public SetupDialog, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SetupDialogSize, OkKeepsSizesFromHalfToTwoAndOtherwiseWritesOne) {
    // None of the cases expects 1.25, so a refused entry that left the old size in place would
    // fail: OK has to write 1 instead.
    s.Scale = 1.25;
    CVConfig cfg(s, rec.desktop);
    cfg.Text2->setText(GetParam().typed);
    cfg.cmdOK->click();
    // Comparing doubles exactly is sound here, because 0.5, 1, 1.5 and 2 all have exact binary
    // forms.
    EXPECT_EQ(s.Scale, GetParam().scale);
    EXPECT_EQ(Reloaded().Scale, GetParam().scale);
    EXPECT_FALSE(cfg.isVisible());
}

// Both limits belong to the range: 0.5 and 2 are kept while 0.49 and 2.01 give 1. Text after a
// leading number is ignored, so "1.5x" gives 1.5, and text without a number gives 1.
INSTANTIATE_TEST_SUITE_P(Sizes, SetupDialogSize,
                         ::testing::Values(SizeCase{"0.5", 0.5}, SizeCase{"2", 2},
                                           SizeCase{"2.01", 1}, SizeCase{"0.49", 1},
                                           SizeCase{"1,5", 1}, SizeCase{"1.5x", 1.5},
                                           SizeCase{"", 1}, SizeCase{"-1", 1}, SizeCase{"big", 1},
                                           SizeCase{"5", 1}));

TEST_F(SetupDialog, OkWritesAllFiveKeysWithFlagsAsOneOrZero) {
    s.Password = dialog_test::Verifier("Abc1");
    CVConfig cfg(s, rec.desktop);
    Show(cfg);
    Type(cfg.Text1, QString::fromUtf8("ヨット!"));  // typed while Check1 stays unchecked
    cfg.Check2->setChecked(true);
    Key(cfg.Text2, Qt::Key_Return);  // Enter is OK
    EXPECT_EQ(s.CheckMessage, 0);
    // A set flag is -1 in memory but 1 in the file, which is why the line looked for below is
    // PWProtected=1.
    EXPECT_EQ(s.PWProtected, -1);
    const std::string file = dir.read();
    for (const char* line : {"Scale=1", "PWProtected=1", "CheckMessage=0", "Message=ヨット!"}) {
        EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    }
    // The fifth key, the password, holds a verifier rather than readable text, so it is checked by
    // loading it back instead of by looking for a fixed line.
    const settings::Settings loaded = Reloaded();
    EXPECT_EQ(loaded.Message, "ヨット!");
    EXPECT_TRUE(IsCurrentPassword(loaded.Password, "Abc1"));
    // The plain password must not appear anywhere in the file.
    EXPECT_EQ(file.find("Abc1"), std::string::npos);
}

TEST_F(SetupDialog, AnOkThatCannotSaveSaysWhyAndStaysOpen) {
    // CONTROL.INI is a folder: nothing can be written, whoever runs the test.
    std::filesystem::create_directory(dir.file("CONTROL.INI"));
    CVConfig cfg(s, rec.desktop);
    cfg.show();
    cfg.Check2->setChecked(true);
    cfg.cmdOK->click();
    // Stops the test when no box was recorded, since the lines below index boxes[0].
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].title, "Error Message");
    EXPECT_EQ(rec.boxes[0].style, 48);
    EXPECT_TRUE(rec.boxes[0].text.startsWith("The settings could not be saved"))
        << rec.boxes[0].text.toStdString();
    EXPECT_TRUE(rec.boxes[0].text.contains("folder")) << rec.boxes[0].text.toStdString();
    EXPECT_TRUE(cfg.isVisible()) << "the dialog stays, so the user can try again";
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("CONTROL.INI")));
    // The folder is still the only entry, so the failed save leaves no temporary file beside it.
    EXPECT_EQ(test_support::Listing(dir.path()), "CONTROL.INI ");
}

TEST_F(SetupDialog, CancelEscAndTheCloseBoxWriteNothing) {
    const std::string before = "[Screen Saver:Corvanta]\nScale=1\nPWProtected=0\n";
    dir.write(before);
    // Every round opens a new dialog over the same s and the same file; 0 is the Cancel button, 1
    // is Esc and 2 is the close box.
    for (int way = 0; way < 3; ++way) {
        CVConfig cfg(s, rec.desktop);
        cfg.show();
        // Size and check box are both changed, so a way of closing that saved anything would show
        // in the file or in s.
        cfg.Text2->setText("2");
        cfg.Check1->setChecked(true);
        if (way == 0) cfg.cmdCancel->click();
        if (way == 1) Key(cfg.Text2, Qt::Key_Escape);
        if (way == 2) cfg.close();
        EXPECT_FALSE(cfg.isVisible()) << way;
        EXPECT_EQ(dir.read(), before) << way;
        EXPECT_EQ(s.Scale, 1) << way;
        EXPECT_EQ(s.CheckMessage, 0) << way;
    }
}

TEST_F(SetupDialog, PasswordDialogOpensOnceAndComesToTheFront) {
    s.PWProtected = -1;
    s.Password = dialog_test::Verifier("Abc1");
    CVConfig cfg(s, rec.desktop);
    cfg.show();
    cfg.cmdPassWD->click();
    dialogs::CVPassWD* first = cfg.PasswordDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Without a parent it is a top-level window that does not go away with cfg, which is why
    // TearDown looks for it among the top-level widgets.
    EXPECT_EQ(first->parentWidget(), nullptr);
    // Two of the four characters are too few to start a check, so the text stays in the box and
    // marks this dialog for the comparison below.
    Type(first->Text1[0], "Ab");
    cfg.cmdPassWD->click();
    EXPECT_EQ(cfg.PasswordDialog(), first);
    EXPECT_EQ(first->Text1[0]->text(), "Ab");  // not loaded a second time
}

TEST_F(SetupDialog, APasswordSavedStaysSavedWhatAnOkOrCancelOfSetupDoes) {
    s.PWProtected = -1;
    CVConfig cfg(s, rec.desktop);
    cfg.show();
    cfg.cmdPassWD->click();
    dialogs::CVPassWD* passwd = cfg.PasswordDialog();
    // No password is set yet, so the old-password box is left out and only the two boxes for the
    // new one are filled.
    Type(passwd->Text1[1], "first");
    Type(passwd->Text1[2], "first");
    passwd->cmdOK->click();
    // The closed dialog is deleted only when this event is delivered. After that passwd dangles,
    // so it has to be fetched again before its next use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cfg.PasswordDialog(), nullptr);

    cfg.cmdPassWD->click();  // a fresh load asks for the new password as the old one
    passwd = cfg.PasswordDialog();
    EXPECT_TRUE(passwd->Text1[0]->isEnabled());
    // Setup's OK saves while the password dialog is still open. The change finished afterwards
    // must still reach both s and the file.
    cfg.cmdOK->click();
    Type(passwd->Text1[0], "first");
    Type(passwd->Text1[1], "second");
    Type(passwd->Text1[2], "second");
    passwd->cmdOK->click();

    EXPECT_TRUE(IsCurrentPassword(s.Password, "second"));
    EXPECT_TRUE(IsCurrentPassword(Reloaded().Password, "second"));
}

TEST_F(SetupDialog, ANewPasswordIsInTheFileAfterCancel) {
    settings::LoadSettings(s);  // as the program does before it opens the dialog
    // Set in memory only, after the load, to enable the password button.
    s.PWProtected = -1;
    CVConfig cfg(s, rec.desktop);
    cfg.show();
    // A pending edit in the setup dialog: saving the password must not carry it into the file.
    cfg.Text1->setText(QStringLiteral("not kept"));
    cfg.cmdPassWD->click();
    dialogs::CVPassWD* passwd = cfg.PasswordDialog();
    ASSERT_NE(passwd, nullptr);
    Type(passwd->Text1[1], "anchor");
    Type(passwd->Text1[2], "anchor");
    passwd->cmdOK->click();
    cfg.cmdCancel->click();
    const settings::Settings stored = Reloaded();
    EXPECT_TRUE(IsCurrentPassword(stored.Password, "anchor")) << "\"Password is saved.\" was said";
    EXPECT_NE(stored.Message, "not kept") << "the rest waits for OK";
}

}  // namespace
