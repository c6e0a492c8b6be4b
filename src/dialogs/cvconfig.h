// CVConfig: the setup dialog. It shows the settings held in memory, opens the password dialog
// without blocking, and on OK copies its values into the settings and writes all five keys to
// CONTROL.INI. Cancel and the close box write nothing.
#pragma once

#include <QPointer>

#include "dialogs/closing_dialog.h"
#include "dialogs/cvpasswd.h"
#include "settings/settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Desktop;
}

namespace dialogs {

class CVConfig : public ClosingDialog {
    Q_OBJECT
  public:
    /// Loads the dialog from `s`. `s` and `desktop` must outlive it and any password dialog it
    /// opens.
    CVConfig(settings::Settings& s, platform::Desktop& desktop, QWidget* parent = nullptr);

    QCheckBox* Check1;       ///< shout the user's message
    QLineEdit* Text1;        ///< the user's message
    QGroupBox* Frame1;       ///< holds Check2 and cmdPassWD
    QCheckBox* Check2;       ///< password protection
    QPushButton* cmdPassWD;  ///< opens the password dialog; enabled while Check2 is checked
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* Label1;    ///< caption of the size box
    QLineEdit* Text2;  ///< the size of the yachts
    QLabel* Image1;    ///< the setup icon
    QLabel* Image2;    ///< the maker's logo

    /// The password dialog while it is open, else null. It is a window of its own: it stays
    /// open, and keeps the program running, after this dialog has closed or been destroyed.
    CVPassWD* PasswordDialog() const { return passwd_; }

    void Form_Load();
    void Check2_Click();
    void cmdPassWD_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

  private:
    void BuildControls();
    void BuildPasswordFrame();
    void BuildPictures();

    settings::Settings& settings_;
    platform::Desktop& desktop_;
    QPointer<CVPassWD> passwd_;
};

}  // namespace dialogs
