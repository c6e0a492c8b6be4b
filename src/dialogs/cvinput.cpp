#include "dialogs/cvinput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "dialogs/controls.h"
#include "dialogs/password_box.h"
#include "platform/desktop.h"
#include "settings/password.h"

namespace dialogs {

CVInput::CVInput(const settings::Settings& s, platform::Desktop& desktop,
                 std::function<void()> onUnlocked, QWidget* parent)
    : ClosingDialog(desktop.Windows(), parent, DialogFlags()),
      settings_(s),
      desktop_(desktop),
      onUnlocked_(std::move(onUnlocked)) {
    setWindowTitle(QString::fromUtf8("パスワード"));
    // The saver keeps running after Cancel, whatever other windows are open.
    setAttribute(Qt::WA_QuitOnClose, false);
    SetTwipsInnerSize(this, 3696, 1968);
    CheckTyped = [this](const std::string& typed) {
        return settings::IsCurrentPassword(settings_.Password, typed);
    };
    BuildControls();
    Form_Load();
}

void CVInput::BuildControls() {
    Text1 = NewPasswordBox(this);
    Text1->setValidator(new CharLimitValidator(settings::kMaxTextChars, Text1));
    SetTwipsGeometry(Text1, 1620, 900, 1935, 396);
    OnKeyUp(Text1, [this] { Text1_KeyUp(); });

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    SetTwipsGeometry(cmdCancel, 1260, 1440, 1095, 435);
    cmdCancel->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &CVInput::cmdCancel_Click);

    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetTwipsGeometry(Label1, 180, 120, 3315, 675);

    Label2 = new QLabel(QStringLiteral("Password:"), this);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SetTwipsGeometry(Label2, 60, 960, 1455, 375);

    setTabOrder(Text1, cmdCancel);
}

void CVInput::Form_Load() {
    CenterOnScreen(this);
    Label1->setText(QStringLiteral("Type Password."));
    desktop_.Topmost().SetWindowPos(this, platform::HWND_TOPMOST, 0, 0, 0, 0,
                                    platform::SWP_NOMOVE | platform::SWP_NOSIZE);
}

void CVInput::ShowAndFocus() {
    show();
    raise();
    activateWindow();
    Text1->setFocus();
}

void CVInput::Text1_KeyUp() {
    // A key let go while the wrong password's box is up (the one that closed it, say, both come
    // in one batch on a loaded machine) comes here while the text still holds what was checked:
    // it is no new try.
    if (checking_) return;
    const QString typed = Text1->text();
    if (TypedLength(typed) != settings::PasswordLength(settings_.Password)) return;
    checking_ = true;
    switch (CheckTyped(Utf8Of(typed))) {
        case settings::PasswordCheck::Match:
            checking_ = false;
            Text1->clear();
            if (onUnlocked_) onUnlocked_();
            return;
        case settings::PasswordCheck::NoMatch:
            desktop_.MsgBox(QStringLiteral("Wrong Password."), platform::MB_ICONEXCLAMATION,
                            QStringLiteral("Error Message"), this);
            break;
        case settings::PasswordCheck::CouldNotCheck:
            // Neither wrong nor right: the prompt stays, and the next try checks again.
            desktop_.MsgBox(QStringLiteral("The password could not be checked."),
                            platform::MB_ICONEXCLAMATION, QStringLiteral("Error Message"), this);
            break;
    }
    checking_ = false;
    Text1->clear();
    Text1->setFocus();
}

void CVInput::cmdCancel_Click() { close(); }

void CVInput::Form_Unload() {
    // The next showing starts afresh, and no typed password outlives the prompt.
    Text1->clear();
}

}  // namespace dialogs
