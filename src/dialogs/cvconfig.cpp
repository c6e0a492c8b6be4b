#include "dialogs/cvconfig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include "assets/assets.h"
#include "dialogs/controls.h"
#include "platform/desktop.h"
#include "platform/twips.h"

namespace dialogs {

namespace {
constexpr int kInnerWidth = 5520;  // twips
constexpr int kInnerHeight = 3912;

QPushButton* MakeButton(QWidget* parent, const char* caption, int left, int top, int width,
                        int height) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    SetTwipsGeometry(b, left, top, width, height);
    return b;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* caption, int left, int top, int width,
                        int height) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    SetTwipsGeometry(c, left, top, width, height);
    return c;
}
}  // namespace

CVConfig::CVConfig(settings::Settings& s, platform::Desktop& desktop, QWidget* parent)
    : ClosingDialog(desktop.Windows(), parent, DialogFlags()), settings_(s), desktop_(desktop) {
    setWindowTitle(QStringLiteral("Setup"));
    SetTwipsInnerSize(this, kInnerWidth, kInnerHeight);
    BuildControls();
    Form_Load();
}

void CVConfig::BuildControls() {
    Check1 = MakeCheckBox(this, "Message", 240, 1740, 1692, 372);
    Text1 = new QLineEdit(this);
    SetTwipsGeometry(Text1, 1980, 1740, 3372, 432);
    BuildPasswordFrame();
    cmdOK = MakeButton(this, "&O K", 4080, 180, 1035, 375);
    cmdCancel = MakeButton(this, "&Cancel", 4080, 600, 1035, 375);
    cmdOK->setDefault(true);
    Label1 = new QLabel(
        QString::fromStdString("Size of Yachts (" + settings::ScaleRangeText("～") + ")"), this);
    Label1->setTextFormat(Qt::PlainText);
    SetTwipsGeometry(Label1, 240, 1200, 2772, 312);
    Text2 = new QLineEdit(this);
    SetTwipsGeometry(Text2, 3120, 1140, 852, 396);
    BuildPictures();

    // Connected before Form_Load, so ticking the box there already runs Check2_Click.
    connect(Check2, &QCheckBox::toggled, this, &CVConfig::Check2_Click);
    connect(cmdPassWD, &QPushButton::clicked, this, &CVConfig::cmdPassWD_Click);
    connect(cmdOK, &QPushButton::clicked, this, &CVConfig::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &CVConfig::cmdCancel_Click);

    // The tab order is set by hand because it differs from the order of creation: the size box
    // comes last, after Cancel.
    setTabOrder(Check1, Text1);
    setTabOrder(Text1, Check2);
    setTabOrder(Check2, cmdPassWD);
    setTabOrder(cmdPassWD, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, Text2);
}

void CVConfig::BuildPasswordFrame() {
    Frame1 = new QGroupBox(QStringLiteral("Password"), this);
    Frame1->setFocusPolicy(Qt::NoFocus);
    SetTwipsGeometry(Frame1, 180, 2280, 5172, 1512);
    // A child of Frame1, so its place counts from the frame's corner: top 360 inside a frame at
    // 2280 is 2640 in the dialog.
    Check2 = MakeCheckBox(Frame1, "Password Protected(&P)", 120, 360, 4392, 372);
    cmdPassWD = MakeButton(Frame1, "Password Options(&S)", 2160, 960, 2775, 435);
}

void CVConfig::BuildPictures() {
    Image1 = new QLabel(this);
    const QPixmap icon(QString::fromLatin1(assets::kSetupIcon));
    Image1->setPixmap(icon);
    SetTwipsGeometry(Image1, 300, 240, 384, 384);
    // Shown at its own size, as an icon is.
    if (!icon.isNull()) Image1->resize(icon.size());

    Image2 = new QLabel(this);
    Image2->setFrameShape(QFrame::Box);
    Image2->setLineWidth(1);
    SetTwipsGeometry(Image2, 960, 240, 2688, 516);
    // Read only after the border and the geometry are set, since both determine the area left for
    // the logo.
    const QSize inside = Image2->contentsRect().size();
    const QPixmap logo(QString::fromLatin1(assets::kSetupLogo));
    // Stretched to the control without smoothing: a one-colour logo stays crisp.
    Image2->setPixmap(logo.scaled(inside, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void CVConfig::Form_Load() {
    KeepCentredWhenFramed(this);
    Text2->setText(QString::fromStdString(settings::ScaleText(settings_.Scale)));
    const bool showMessage = settings_.CheckMessage != 0;
    // With the message switched off the box starts empty, even if the settings hold a text.
    Text1->setText(showMessage ? QString::fromStdString(settings_.Message) : QString());
    Check1->setChecked(showMessage);
    const bool isProtected = settings_.PWProtected != 0;
    Check2->setChecked(isProtected);
    // Set directly as well, because toggled is sent only on a change: a new box is unchecked, so
    // loading "not protected" sends no signal and would leave the button enabled.
    cmdPassWD->setEnabled(isProtected);
    Check1->setFocus();
}

void CVConfig::Check2_Click() { cmdPassWD->setEnabled(Check2->isChecked()); }

void CVConfig::cmdPassWD_Click() {
    // The QPointer turns null by itself when the closed dialog is deleted, so the next click makes
    // a fresh one. While it is still open, a click only brings it to the front.
    if (!passwd_) {
        // No parent: the password dialog is a window of its own, deleted when it closes.
        passwd_ = new CVPassWD(settings_, desktop_);
        passwd_->setAttribute(Qt::WA_DeleteOnClose);
    }
    passwd_->show();
    passwd_->raise();
    passwd_->activateWindow();
}

// Copies the controls into the shared settings first and then saves them. If saving fails, the new
// values stay in memory although the file was not written. settings_.Password is not touched, so
// it is saved as the password dialog last left it.
void CVConfig::cmdOK_Click() {
    settings_.Message = Utf8Of(Text1->text());
    // Checked is stored as -1; Form_Load takes any nonzero value as checked.
    settings_.CheckMessage = Check1->isChecked() ? -1 : 0;
    settings_.PWProtected = Check2->isChecked() ? -1 : 0;
    const double v = settings::LeadingNumber(Utf8Of(Text2->text()));
    // A size outside the allowed range is replaced by 1 without a message.
    settings_.Scale = settings::ScaleInRange(v) ? v : 1;
    std::string why;
    if (!settings::SaveSettings(settings_, &why)) {
        // Nothing was written; the dialog stays, so the user can fix the folder and try again.
        desktop_.MsgBox(QString::fromStdString(why), platform::MB_ICONEXCLAMATION,
                        QStringLiteral("Error Message"), this);
        return;
    }
    close();
}

void CVConfig::cmdCancel_Click() { close(); }

}  // namespace dialogs
