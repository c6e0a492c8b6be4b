#include "dialogs/password_box.h"

#include "dialogs/controls.h"

namespace dialogs {

QVariant PasswordBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return testAttribute(Qt::WA_InputMethodEnabled);
    return QLineEdit::inputMethodQuery(query);
}

QLineEdit* NewPasswordBox(QWidget* parent) {
    auto* box = new PasswordBox(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return box;
}

QValidator::State CharLimitValidator::validate(QString& input, int&) const {
    return TypedLength(input) <= max_ ? Acceptable : Invalid;
}

}  // namespace dialogs
