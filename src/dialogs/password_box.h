// Password boxes: one "*" per character, no input method, and a limit counted in characters.
#pragma once

#include <QLineEdit>
#include <QValidator>

class QWidget;

namespace dialogs {

/// A line edit answers "input method enabled" on its own whenever it is editable; this one follows
/// its attribute, so the input method really stays off for passwords. It also takes no text from a
/// key pressed with the logo key (Super), Ctrl or Alt held, which a line edit would otherwise type
/// for most of them (Super+2 as "2"): such a key is meant for the desktop or for a shortcut, never
/// as a character of a password. The box's own shortcuts (Ctrl+V pastes) stay as they are.
class PasswordBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// A new password box: one "*" per character, and no input method, so that no composed or
/// predicted text is ever shown or kept outside the box.
QLineEdit* NewPasswordBox(QWidget* parent);

/// Holds a box to a number of characters (code points, so that a character outside the basic plane
/// counts once, as it does in the password length), as a box with a maximum length does: of text
/// typed or pasted into a full box, only as much as fits is kept, from its start.
class CharLimitValidator : public QValidator {
    Q_OBJECT
  public:
    CharLimitValidator(int maxChars, QObject* parent) : QValidator(parent), max_(maxChars) {}
    State validate(QString& input, int& pos) const override;
    int maxChars() const { return max_; }

  private:
    int max_;
};

}  // namespace dialogs
