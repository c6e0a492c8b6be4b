#include "dialogs/controls.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include "platform/twips.h"
#include "settings/password.h"

namespace dialogs {

void SetTwipsGeometry(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(platform::TwipsRect(left, top, width, height));
}

void SetTwipsInnerSize(QWidget* w, int width, int height) {
    w->setFixedSize(platform::TwipsToPixels(width), platform::TwipsToPixels(height));
}

double PixelsToTwips(double pixels) { return pixels * 1440.0 / platform::ScreenDpi(); }

void CenterOnScreen(QWidget* w) {
    const QScreen* screen = w->screen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize outer = w->frameGeometry().size();
    w->move(area.x() + (area.width() - outer.width()) / 2,
            area.y() + (area.height() - outer.height()) / 2);
}

void MakePasswordBox(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
}

int CharCount(const QString& text) { return static_cast<int>(text.toUcs4().size()); }

std::string ToStd(const QString& text) { return text.toUtf8().toStdString(); }

int CurrentPasswordLength(const std::string& verifier) {
    return verifier.empty() ? 0 : settings::PasswordLength(verifier);
}

bool IsCurrentPassword(const std::string& verifier, const QString& typed) {
    if (verifier.empty()) return typed.isEmpty();
    return settings::PasswordMatches(verifier, ToStd(typed));
}

QValidator::State CharLimitValidator::validate(QString& input, int&) const {
    return CharCount(input) <= max_ ? Acceptable : Invalid;
}

bool KeyUpHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease && handler_) handler_();
    return QObject::eventFilter(watched, event);
}

void ClosingDialog::reject() { close(); }

void ClosingDialog::closeEvent(QCloseEvent* event) {
    // QDialog's own handler would go through reject() again; the close itself is all we need.
    Form_Unload();
    event->accept();
}

Qt::WindowFlags DialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

}  // namespace dialogs
