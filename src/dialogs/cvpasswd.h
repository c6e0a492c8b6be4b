// CVPassWD: the password dialog opened from the setup dialog. With a password set, the old one
// must be typed first (Verifying); then the new one is typed twice (Entering). An accepted new
// password replaces the verifier in the settings held in memory; the file is written only by the
// setup dialog's OK.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/closing_dialog.h"
#include "settings/password.h"
#include "settings/settings.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

namespace platform {
class Desktop;
}

namespace dialogs {

class CVPassWD : public ClosingDialog {
    Q_OBJECT
  public:
    /// Loads the dialog from the current password of `s`; `s` and `desktop` must outlive it.
    CVPassWD(settings::Settings& s, platform::Desktop& desktop, QWidget* parent = nullptr);

    /// Row 0 the old password, row 1 the new one, row 2 the new one again.
    std::array<QLabel*, 3> Label1;
    std::array<QLineEdit*, 3> Text1;
    QPushButton* cmdOK;
    QPushButton* cmdHelp;
    QPushButton* cmdCancel;

    /// Checks typed text (UTF-8) against the current password, and makes the verifier of a new
    /// one (with a sentence of why it could not be made); the hash library's own, which tests
    /// replace to see them fail.
    std::function<settings::PasswordCheck(const std::string& typed)> CheckTyped;
    std::function<std::optional<std::string>(const std::string& plain, std::string* why)>
        MakeVerifier;
    /// Writes a new password's verifier to CONTROL.INI at once (settings::SavePassword); false,
    /// with a sentence of why, when it could not. Tests replace it to see it fail.
    std::function<bool(const std::string& verifier, std::string* why)> SavePassword;

    void Form_Load();
    void Text1_KeyUp();
    void cmdOK_Click();
    void cmdHelp_Click();
    void cmdCancel_Click();

  protected:
    void Form_Unload() override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildControls();
    void ArrangeRows();
    void FitOuterWidth();
    void EnterNewPassword();
    void RefuseNewPassword();

    settings::Settings& settings_;
    platform::Desktop& desktop_;
    int outerWidth_ = 0;  ///< pixels, frame included
};

}  // namespace dialogs
