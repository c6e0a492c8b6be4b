// CVInput: the unlock prompt shown over a password-protected saver. The typed text is checked as
// soon as it is as long as the current password; the right password calls the saver's unlock
// routine, Cancel (also Enter and Esc) closes the prompt and the saver runs on.
#pragma once

#include <functional>
#include <string>

#include "dialogs/closing_dialog.h"
#include "settings/password.h"
#include "settings/settings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Desktop;
}

namespace dialogs {

class CVInput : public ClosingDialog {
    Q_OBJECT
  public:
    /// `onUnlocked` runs when the current password of `s` has been typed: the saver's routine
    /// that shows the About box, restores the cursor and ends the program. It must not delete the
    /// prompt synchronously (deleteLater or ending the event loop are fine). Closing the prompt
    /// never ends the program by itself.
    /// `s` and `desktop` must outlive the prompt.
    CVInput(const settings::Settings& s, platform::Desktop& desktop,
            std::function<void()> onUnlocked, QWidget* parent = nullptr);

    QLineEdit* Text1;        ///< the password box
    QPushButton* cmdCancel;  ///< both the default and the cancel button
    QLabel* Label1;          ///< "Type Password."
    QLabel* Label2;          ///< "Password:"

    /// Shows the prompt, or brings it to the front when it is open, and puts the focus in Text1;
    /// the text typed so far stays.
    void ShowAndFocus();

    /// Checks typed text (UTF-8) against the current password; the hash library's check, which
    /// tests replace to see a check that could not run.
    std::function<settings::PasswordCheck(const std::string& typed)> CheckTyped;

    void Form_Load();
    void Text1_KeyUp();
    void cmdCancel_Click();

  protected:
    void Form_Unload() override;

  private:
    void BuildControls();

    const settings::Settings& settings_;
    platform::Desktop& desktop_;
    std::function<void()> onUnlocked_;
    bool checking_ = false;  // a check of the typed text, and its box, under way
};

}  // namespace dialogs
