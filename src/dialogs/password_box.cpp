#include "dialogs/password_box.h"

#include <QKeyEvent>
#include <QKeySequence>

#include "dialogs/controls.h"

namespace dialogs {

QVariant PasswordBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return testAttribute(Qt::WA_InputMethodEnabled);
    return QLineEdit::inputMethodQuery(query);
}

namespace {

// The standard keys that a line edit takes as commands, some of them with Ctrl or Alt held.
constexpr QKeySequence::StandardKey kCommands[] = {
    QKeySequence::Paste,
    QKeySequence::Copy,
    QKeySequence::Cut,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::SelectAll,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteEndOfLine,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
};

// A printable character typed with the logo key, Ctrl or Alt held, that is none of the line
// edit's commands.
bool IsChordText(QKeyEvent* event) {
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    for (QKeySequence::StandardKey command : kCommands) {
        if (event->matches(command)) return false;
    }
    return true;
}

}  // namespace

void PasswordBox::keyPressEvent(QKeyEvent* event) {
    // Not the box's: it goes on to the dialog, as a key that a line edit does not know does.
    if (IsChordText(event)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

QLineEdit* NewPasswordBox(QWidget* parent) {
    auto* box = new PasswordBox(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return box;
}

// The text just typed or pasted ends at the cursor, and the box held no more than it may before,
// so the characters over the limit are the last ones of what came in: they go.
QValidator::State CharLimitValidator::validate(QString& input, int& pos) const {
    const int excess = TypedLength(input) - max_;
    if (excess <= 0) return Acceptable;
    QList<uint> before = input.left(pos).toUcs4();
    if (before.size() < excess) return Invalid;
    before.resize(before.size() - excess);
    const QString kept =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(before.constData()), before.size());
    input = kept + input.mid(pos);
    pos = static_cast<int>(kept.size());
    return Acceptable;
}

}  // namespace dialogs
