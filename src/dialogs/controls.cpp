#include "dialogs/controls.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "platform/twips.h"
#include "settings/password.h"

namespace dialogs {

namespace {
// Watches one box; owned by it, so it lives exactly as long as the box.
class KeyUpHook : public QObject {
  public:
    KeyUpHook(std::function<void()> handler, QObject* parent)
        : QObject(parent), handler_(std::move(handler)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease && handler_) handler_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> handler_;
};

// A line edit answers "input method enabled" on its own whenever it is editable; this one follows
// its attribute, so the input method really stays off for passwords.
class PasswordBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) return testAttribute(Qt::WA_InputMethodEnabled);
        return QLineEdit::inputMethodQuery(query);
    }
};
}  // namespace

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

QLineEdit* NewPasswordBox(QWidget* parent) {
    auto* box = new PasswordBox(parent);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return box;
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

void OnKeyUp(QWidget* box, std::function<void()> handler) {
    box->installEventFilter(new KeyUpHook(std::move(handler), box));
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
