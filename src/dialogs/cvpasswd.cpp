#include "dialogs/cvpasswd.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <optional>
#include <string>

#include "dialogs/controls.h"
#include "dialogs/password_box.h"
#include "platform/desktop.h"
#include "platform/twips.h"
#include "settings/password.h"

namespace dialogs {

namespace {
constexpr int kLabelLeft = 180;  // twips; also the margin the row layout is built from
constexpr int kBoxWidth = 2055;
constexpr int kBoxHeight = 396;
constexpr int kInnerHeight = 2352;
constexpr std::array<int, 3> kBoxTop = {120, 600, 1080};
constexpr std::array<int, 3> kLabelTop = {180, 660, 1140};
constexpr std::array<int, 3> kLabelHeight = {375, 375, 612};
constexpr std::array<const char*, 3> kLabelCaption = {"Old Password(&O)", "Altered Password(&A)",
                                                      "Reenter New Password(&R)"};
// The widest label wording, with room after it; the rows are laid out from its width.
constexpr char kWidestLabel[] = "新しいパスワード再入力(R)  ";

// Removes only ordinary spaces at the end: " a b  " becomes " a b", and a text of nothing but
// spaces becomes empty.
QString WithoutTrailingSpaces(QString text) {
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}
}  // namespace

CVPassWD::CVPassWD(settings::Settings& s, platform::Desktop& desktop, QWidget* parent)
    : ClosingDialog(desktop.Windows(), parent, DialogFlags()), settings_(s), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Password Options"));
    CheckTyped = [this](const std::string& typed) {
        return settings::IsCurrentPassword(settings_.Password, typed);
    };
    MakeVerifier = [](const std::string& plain, std::string* why) {
        return settings::NewPasswordVerifier(plain, why);
    };
    SavePassword = [](const std::string& verifier, std::string* why) {
        return settings::SavePassword(verifier, why);
    };
    BuildControls();
    Form_Load();
}

void CVPassWD::BuildControls() {
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        Text1[i] = NewPasswordBox(this);
        // Every password the boxes take can be stored: the limit holds while the user types.
        Text1[i]->setValidator(new CharLimitValidator(settings::kMaxTextChars, Text1[i]));
        // All three boxes share one handler, which looks only at row 0 and does nothing once that
        // row is disabled.
        OnKeyUp(Text1[i], [this] { Text1_KeyUp(); });
    }
    auto button = [this](const char* caption, int left) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        SetTwipsGeometry(b, left, 1740, 975, 435);
        return b;
    };
    cmdOK = button("&O K", 900);
    cmdHelp = button("&Help", 1980);
    cmdCancel = button("&Cancel", 3060);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &CVPassWD::cmdOK_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &CVPassWD::cmdHelp_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &CVPassWD::cmdCancel_Click);
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(kLabelCaption[i]), this);
        Label1[i]->setTextFormat(Qt::PlainText);
        Label1[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label1[i]->setWordWrap(true);
        // The buddy lets the letter after & in the caption move the focus to the box: Alt+A goes
        // to row 1.
        Label1[i]->setBuddy(Text1[i]);
    }
    setTabOrder(Text1[0], Text1[1]);
    setTabOrder(Text1[1], Text1[2]);
    setTabOrder(Text1[2], cmdOK);
    setTabOrder(cmdOK, cmdHelp);
    setTabOrder(cmdHelp, cmdCancel);
}

void CVPassWD::Form_Load() {
    // Opens at its designed place rather than centred.
    const QPoint origin = screen() ? screen()->geometry().topLeft() : QPoint();
    move(origin + QPoint(platform::TwipsToPixels(1020), platform::TwipsToPixels(1380)));
    ArrangeRows();
    // Chooses the starting stage: an empty verifier means that no password is set and there is no
    // old one to ask for.
    const bool hasPassword = !settings_.Password.empty();
    Label1[0]->setEnabled(hasPassword);
    Text1[0]->setEnabled(hasPassword);
    for (int i : {1, 2}) {
        Label1[i]->setEnabled(!hasPassword);
        Text1[i]->setEnabled(!hasPassword);
    }
    // OK stays disabled until the old password has been matched, so cmdOK_Click cannot be reached
    // from the first stage.
    cmdOK->setEnabled(!hasPassword);
    if (hasPassword) {
        // Replaces the general limit from BuildControls with the length of the current password,
        // since longer text could not match it.
        Text1[0]->setValidator(
            new CharLimitValidator(settings::PasswordLength(settings_.Password), Text1[0]));
    }
    // Comes after the rows are enabled or disabled, as a disabled box cannot take the focus.
    Text1[hasPassword ? 0 : 1]->setFocus();
}

// Places the rows from the measured width of the widest label, so they follow the dialog's font.
// The sum is done in twips and turned into pixels at the end.
void CVPassWD::ArrangeRows() {
    const QFontMetrics metrics(font());
    const double w =
        platform::PixelsToTwips(metrics.horizontalAdvance(QString::fromUtf8(kWidestLabel)));
    // If the widest label measures 2400 twips, the boxes start at 180 + 2400 = 2580 and end at
    // 4635; with three margins of 180 added, the outer width below is 5175 twips.
    const double boxLeft = kLabelLeft + w;
    for (std::size_t i = 0; i < Text1.size(); ++i) {
        Label1[i]->setGeometry(platform::TwipsRect(kLabelLeft, kLabelTop[i], w, kLabelHeight[i]));
        Text1[i]->setGeometry(platform::TwipsRect(boxLeft, kBoxTop[i], kBoxWidth, kBoxHeight));
    }
    outerWidth_ = platform::TwipsToPixels(boxLeft + kBoxWidth + 3 * kLabelLeft);
    FitOuterWidth();
}

// Fixes the inner width so that window and frame together are outerWidth_ pixels wide. Before the
// first showing Qt reports no frame, so the difference is 0 and the inner width is the full
// outerWidth_; showEvent calls this again. With an outer width of 345 and a frame adding 8, the
// inner width becomes 337. The height needs no such step, because kInnerHeight leaves the frame
// out.
void CVPassWD::FitOuterWidth() {
    const int frame = frameGeometry().width() - width();
    setFixedSize(outerWidth_ - frame, platform::TwipsToPixels(kInnerHeight));
}

void CVPassWD::showEvent(QShowEvent* event) {
    // The frame is known only once the window is shown; the outer width includes it.
    FitOuterWidth();
    ClosingDialog::showEvent(event);
}

void CVPassWD::Text1_KeyUp() {
    // Row 0 is disabled when no password is set and again after a match, so typing a new password
    // never starts a check of the old one.
    if (!Text1[0]->isEnabled()) return;
    const QString typed = Text1[0]->text();
    // Shorter text is simply unfinished and gives no message.
    if (TypedLength(typed) != settings::PasswordLength(settings_.Password)) return;
    switch (CheckTyped(Utf8Of(typed))) {
        case settings::PasswordCheck::Match:
            EnterNewPassword();
            return;
        case settings::PasswordCheck::NoMatch:
            desktop_.MsgBox(QString::fromUtf8("正しいパスワードではありません"),
                            platform::MB_ICONEXCLAMATION, QStringLiteral("Error Message"), this);
            break;
        case settings::PasswordCheck::CouldNotCheck:
            desktop_.MsgBox(QStringLiteral("The password could not be checked."),
                            platform::MB_ICONEXCLAMATION, QStringLiteral("Error Message"), this);
            break;
    }
    // Both failures end here, with row 0 still enabled for another try.
    Text1[0]->clear();
    Text1[0]->setFocus();
}

// Moves to the second stage. Disabling row 0 is also what stops Text1_KeyUp from checking again;
// its text stays in the box until the dialog closes.
void CVPassWD::EnterNewPassword() {
    Label1[0]->setEnabled(false);
    Text1[0]->setEnabled(false);
    for (int i : {1, 2}) {
        Label1[i]->setEnabled(true);
        Text1[i]->setEnabled(true);
    }
    Text1[1]->setFocus();
    cmdOK->setEnabled(true);
}

void CVPassWD::cmdOK_Click() {
    // Trims both boxes before comparing, so "abc " and "abc" count as equal, and the trimmed text
    // is what becomes the password.
    for (int i : {1, 2}) Text1[i]->setText(WithoutTrailingSpaces(Text1[i]->text()));
    const QString entered = Text1[1]->text();
    const QString again = Text1[2]->text();
    // As both texts are equal past the first test, checking one for emptiness covers both. An
    // empty password is refused, so this dialog cannot remove an existing one.
    if (entered != again || again.isEmpty()) {
        RefuseNewPassword();
        return;
    }
    std::string why;
    const std::optional<std::string> verifier = MakeVerifier(Utf8Of(again), &why);
    if (!verifier) {
        // Never "saved": the old password stays, and the user may try again.
        desktop_.MsgBox(QString::fromStdString(why), platform::MB_ICONEXCLAMATION,
                        QStringLiteral("Error Message"), this);
        Text1[1]->clear();
        Text1[2]->clear();
        Text1[1]->setFocus();
        return;
    }
    // "Saved" is said only of a password that is in CONTROL.INI: it is written now, whatever
    // becomes of the other settings of the setup dialog.
    if (!SavePassword(*verifier, &why)) {
        // The boxes keep their text here, so pressing OK again repeats the attempt without
        // retyping.
        desktop_.MsgBox(QString::fromStdString(why), platform::MB_ICONEXCLAMATION,
                        QStringLiteral("Error Message"), this);
        return;
    }
    // Changed only after the file was written, so a failed save leaves the old password in force
    // in memory too. The setup dialog shares this object, and its next save writes the new
    // verifier, not the old one.
    settings_.Password = *verifier;
    desktop_.MsgBox(QStringLiteral("Password is saved."), platform::MB_ICONINFORMATION,
                    QStringLiteral("Message"), this);
    close();
}

void CVPassWD::RefuseNewPassword() {
    desktop_.MsgBox(QStringLiteral("Reenter New Password."), platform::MB_ICONEXCLAMATION,
                    QStringLiteral("Error Message"), this);
    Text1[1]->clear();
    Text1[2]->clear();
    Text1[1]->setFocus();
}

void CVPassWD::cmdHelp_Click() {
    desktop_.MsgBox(QStringLiteral(" You cannot alter the Password,\n"
                                   "otherwise type the old Password.\n"
                                   " \n"
                                   " You enter the new Passward twice."),
                    platform::MB_OK, QString(), this);
}

// Leaves settings_ and the file as they are; close() runs Form_Unload, as it does after a
// successful OK.
void CVPassWD::cmdCancel_Click() { close(); }

void CVPassWD::Form_Unload() {
    // No typed password outlives the dialog.
    for (QLineEdit* box : Text1) box->clear();
}

}  // namespace dialogs
