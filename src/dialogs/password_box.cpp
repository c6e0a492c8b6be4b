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
