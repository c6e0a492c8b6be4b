// The password box: which keys type a character into it, with and without modifiers held.
#include "dialogs/password_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <memory>

#include "dialog_support.h"

namespace {

struct Stroke {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;   ///< the text the window system gives the key
    QString typed;  ///< what the box holds after it, from "ab"
};

TEST(PasswordBox, TypesAKeyWithoutTheLogoCtrlOrAltKeyAndPastesWithCtrlV) {
    const Stroke strokes[] = {
        {"a letter", Qt::Key_C, Qt::NoModifier, "c", "abc"},
        {"Shift+letter", Qt::Key_C, Qt::ShiftModifier, "C", "abC"},
        {"a digit of the keypad", Qt::Key_2, Qt::KeypadModifier, "2", "ab2"},
        {"Super+2", Qt::Key_2, Qt::MetaModifier, "2", "ab"},
        {"Super+Shift+2", Qt::Key_At, Qt::MetaModifier | Qt::ShiftModifier, "@", "ab"},
        {"Super+letter", Qt::Key_L, Qt::MetaModifier, "l", "ab"},
        {"Alt+2", Qt::Key_2, Qt::AltModifier, "2", "ab"},
        {"Alt+letter", Qt::Key_X, Qt::AltModifier, "x", "ab"},
        {"Ctrl+2", Qt::Key_2, Qt::ControlModifier, "2", "ab"},
        {"Ctrl+Alt+letter", Qt::Key_X, Qt::ControlModifier | Qt::AltModifier, "x", "ab"},
        {"Ctrl+Super+letter", Qt::Key_X, Qt::ControlModifier | Qt::MetaModifier, "x", "ab"},
        // Ctrl+V pastes, whether the window system gives its control character or the letter.
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)), "abpasted"},
        {"Ctrl+V as a letter", Qt::Key_V, Qt::ControlModifier, "v", "abpasted"},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, {}, "abpasted"},
        // Editing keys with a modifier still edit.
        {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, QString(QChar(0x08)), ""},
    };
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    for (const Stroke& s : strokes) {
        SCOPED_TRACE(s.name);
        const std::unique_ptr<QLineEdit> box(dialogs::NewPasswordBox(nullptr));
        box->setText(QStringLiteral("ab"));
        dialog_test::Key(box.get(), s.key, s.text, s.mods);
        EXPECT_EQ(box->text(), s.typed);
    }
}

}  // namespace
