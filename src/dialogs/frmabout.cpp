#include "dialogs/frmabout.h"

#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <QWheelEvent>

#include "assets/assets.h"
#include "dialogs/controls.h"
#include "platform/desktop.h"
#include "platform/twips.h"

namespace dialogs {

namespace {
constexpr int kInnerWidth = 5640;  // twips
constexpr int kInnerHeight = 3300;
constexpr int kLogoDesignTop = 1560;
constexpr int kLogoRiseTicks = 30;
constexpr int kLogoFirstTick = 31;  // the logo rises on ticks 31..60
constexpr int kLastTick = 80;       // the box closes on the tick after this one
constexpr int kTickMs = 100;

QLabel* MakeLabel(QWidget* parent, const char* text, int left, int top, int width, int height) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetTwipsGeometry(label, left, top, width, height);
    return label;
}

void UseTitleFont(QLabel* label) {
    QFont font = label->font();
    font.setPointSizeF(13.2);
    font.setBold(true);
    label->setFont(font);
}
}  // namespace

frmAbout::frmAbout(platform::Desktop& desktop, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      desktop_(desktop) {
    setWindowTitle(QStringLiteral("About"));
    // The caller decides when the program ends; closing this box alone never does.
    setAttribute(Qt::WA_QuitOnClose, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 255));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    SetTwipsInnerSize(this, kInnerWidth, kInnerHeight);
    BuildControls();
    Form_Load();
    Timer1->start();
}

void frmAbout::BuildControls() {
    Label2 = MakeLabel(this, "Corvanta", 1440, 300, 2772, 312);
    Label3 = MakeLabel(this, "Version 1.01", 1440, 600, 2772, 312);
    Label1 = MakeLabel(this, "This Program is Presented by", 1080, 1080, 3372, 312);
    UseTitleFont(Label2);
    UseTitleFont(Label3);

    Image1 = new QLabel(this);
    Image1->setFrameShape(QFrame::Box);
    Image1->setLineWidth(1);
    const QPixmap logo(QString::fromLatin1(assets::kAboutLogo));
    Image1->setPixmap(logo);
    // Shown at its own size: the control takes the picture's size plus its border.
    const int border = 2 * Image1->frameWidth();
    Image1->setGeometry(platform::TwipsRect(840, kLogoDesignTop, 3864, 744));
    if (!logo.isNull()) Image1->resize(logo.width() + border, logo.height() + border);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, &frmAbout::Timer1_Timer);
}

void frmAbout::Form_Load() {
    CenterOnScreen(this);
    desktop_.Topmost().SetWindowPos(this, platform::HWND_TOPMOST, 0, 0, 0, 0,
                                    platform::SWP_NOMOVE | platform::SWP_NOSIZE);
    FullCaption = Label1->text();
    Label1->clear();
    LogoStep = static_cast<double>(kInnerHeight - kLogoDesignTop) / kLogoRiseTicks;
    LogoTop = kInnerHeight;
    PlaceLogo();
}

void frmAbout::PlaceLogo() {
    const int left = (frameGeometry().width() - Image1->width()) / 2;
    Image1->move(left, platform::TwipsToPixels(LogoTop));
}

void frmAbout::Timer1_Timer() {
    ++AboutTick;
    Label1->setText(FullCaption.right(AboutTick));
    if (AboutTick >= kLogoFirstTick && AboutTick < kLogoFirstTick + kLogoRiseTicks) {
        LogoTop -= LogoStep;
        PlaceLogo();
    }
    if (AboutTick > kLastTick) CloseBox();
}

void frmAbout::Form_KeyDown() { CloseBox(); }

void frmAbout::Form_MouseDown() { CloseBox(); }

void frmAbout::keyPressEvent(QKeyEvent*) { Form_KeyDown(); }

void frmAbout::mousePressEvent(QMouseEvent* event) {
    // A label or the logo passes an unused click on to us; only the background closes the box.
    if (childAt(event->position().toPoint())) return;
    Form_MouseDown();
}

// The wheel is a button too: turning it closes the box like a click.
void frmAbout::wheelEvent(QWheelEvent*) { Form_MouseDown(); }

void frmAbout::CloseBox() {
    Timer1->stop();
    done(QDialog::Accepted);
}

}  // namespace dialogs
