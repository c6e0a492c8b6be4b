// Small pieces shared by the dialogs: twips geometry, centring, password boxes, the key-up hook and
// the way a dialog closes.
#pragma once

#include <QDialog>
#include <QString>
#include <QValidator>
#include <functional>
#include <string>

class QCloseEvent;
class QLineEdit;
class QWidget;

namespace dialogs {

/// Places `w` at a rectangle designed in twips, relative to its parent's inner area.
void SetTwipsGeometry(QWidget* w, int left, int top, int width, int height);

/// Fixes the inner area of the window `w` to a size designed in twips.
void SetTwipsInnerSize(QWidget* w, int width, int height);

/// Pixels of a text width measured in the window's font, as twips.
double PixelsToTwips(double pixels);

/// Moves the top-level window `w` so that its outer rectangle (frame included, where the window
/// system has told us the frame) is centred on its screen.
void CenterOnScreen(QWidget* w);

/// A new password box: one "*" per character, and no input method, so that no composed or
/// predicted text is ever shown or kept outside the box.
QLineEdit* NewPasswordBox(QWidget* parent);

/// Number of characters (code points) in `text`; the unit of every password length.
int CharCount(const QString& text);

/// `text` as UTF-8, the form the settings store keeps texts in.
std::string ToStd(const QString& text);

/// The length n in characters of the current password `verifier`; 0 when there is none.
int CurrentPasswordLength(const std::string& verifier);

/// True when `typed` is the current password; the empty text is the password when none is set.
bool IsCurrentPassword(const std::string& verifier, const QString& typed);

/// Refuses any input longer than a number of characters (code points, so that a character
/// outside the basic plane counts once, as it does in the password length).
class CharLimitValidator : public QValidator {
    Q_OBJECT
  public:
    CharLimitValidator(int maxChars, QObject* parent) : QValidator(parent), max_(maxChars) {}
    State validate(QString& input, int& pos) const override;
    int maxChars() const { return max_; }

  private:
    int max_;
};

/// Calls `handler` after every key release in `box`, also for keys that type nothing (Shift,
/// arrows). The handler must not delete `box`.
void OnKeyUp(QWidget* box, std::function<void()> handler);

/// A dialog that closes the ordinary way (close(), so that the application sees its last window
/// close) on Esc, on the close box and on its own Cancel. Form_Unload runs on every close.
class ClosingDialog : public QDialog {
    Q_OBJECT
  public:
    using QDialog::QDialog;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    virtual void Form_Unload() {}
};

/// Title-bar flags of our dialogs: caption, window menu and close box, no minimise or maximise
/// button.
Qt::WindowFlags DialogFlags();

}  // namespace dialogs
