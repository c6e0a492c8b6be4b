#include "saver/saver_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "assets/assets.h"
#include "platform/picture.h"
#include "platform/twips.h"
#include "settings/system.h"

namespace saver {

namespace {
constexpr int kRaceTickMs = 150;
constexpr int kShoutTickMs = 2000;
constexpr int kSmallCraftTickMs = 150;
// Craft pictures are 32 pixels square at Scale 1. A hand-edited Scale can ask for anything; keep
// the pictures within what a window can be.
constexpr int kMaxCraftSide = 2048;
// Window positions are 16-bit on X; anything past these lies well outside every screen.
constexpr int kFarAway = 32000;
// A protected run needs the keyboard and the pointer; another client may hold them for a moment.
constexpr int kGrabTries = 20;
constexpr int kGrabRetryMs = 100;

int OnScreenCoordinate(int v) { return std::clamp(v, -kFarAway, kFarAway); }

QImage Picture(const QString& resource) {
    return QImage(resource).convertToFormat(QImage::Format_ARGB32);
}
}  // namespace

QRect ShoutBoxDesign() { return platform::TwipsRect(1080, 2100, 2832, 372); }

frmSaver::frmSaver(settings::Settings& settings, race::RandomSource& random)
    : surface(std::make_unique<SaverSurface>(QGuiApplication::primaryScreen())),
      race(
          random, settings.Scale, [this](std::string_view text) { return TextWidth(text); },
          ShoutBoxDesign().width()),
      settings_(settings),
      metrics_(QGuiApplication::font()) {
    surface->setTitle(QStringLiteral("Corvanta"));
    surface->setIcon(QIcon(QString::fromLatin1(assets::kWindowIcon)));
    surface->onKeyDown = [this] { Form_KeyDown(); };
    surface->onMouseDown = [this] { Form_MouseDown(); };
    surface->onMouseMove = [this] { Form_MouseMove(); };
    surface->onCloseRequest = [this] { return CloseFromOutside(); };

    for (int i = 0; i < 4; ++i) Image2[i] = new PictureWindow(surface.get());
    Picture1 = new ShoutWindow(surface.get());
    Picture1->setGeometry(ShoutBoxDesign());
    Picture1->setVisible(true);

    for (int y = 0; y < 2; ++y) {
        imgStbdClose[y] = Picture(assets::SailPicture(race::StbdClose, y));
        imgPortClose[y] = Picture(assets::SailPicture(race::PortClose, y));
        imgStbdRun[y] = Picture(assets::SailPicture(race::StbdRun, y));
        imgPortRun[y] = Picture(assets::SailPicture(race::PortRun, y));
    }
    for (int k = 0; k < 7; ++k) imgBoat[k] = Picture(assets::BoatFrame(k));

    ShowAboutBox = [] {};
    ShowUnlockPrompt = [] {};
    EndProgram = [this](int status) {
        Timer1.stop();
        Timer2.stop();
        Timer3.stop();
        platform::ReleaseInput();
        QCoreApplication::exit(status);
    };
    TakeInput = [this] { return platform::GrabInput(surface.get()); };

    // The timers run from the window's creation until the program ends.
    Timer1.setInterval(kRaceTickMs);
    Timer2.setInterval(kShoutTickMs);
    Timer3.setInterval(kSmallCraftTickMs);
    connect(&Timer1, &QTimer::timeout, this, &frmSaver::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &frmSaver::Timer2_Timer);
    connect(&Timer3, &QTimer::timeout, this, &frmSaver::Timer3_Timer);
    Timer1.start();
    Timer2.start();
    Timer3.start();
    grabRetry_.setSingleShot(true);
    connect(&grabRetry_, &QTimer::timeout, this, &frmSaver::LockInput);
}

frmSaver::~frmSaver() = default;

void frmSaver::PrepareSaverMode() {
    platform::SetWindowPos(surface.get(), platform::HWND_TOPMOST, 0, 0, 0, 0,
                           platform::SWP_NOMOVE | platform::SWP_NOSIZE);
    // An empty message always falls back to the racing calls.
    if (settings_.Message.empty()) settings_.CheckMessage = 0;
    LoadSailIcons();
    const double side = std::nearbyint(32 * settings_.Scale);
    craftSide_ =
        std::isfinite(side) ? static_cast<int>(std::clamp(side, 0.0, double{kMaxCraftSide})) : 0;
    BuildSprites();
    if (settings_.PWProtected != 0) {
        // Nothing is drawn until the keyboard and the pointer are ours, which can only be had
        // once the window is on the screen.
        Timer1.stop();
        Timer2.stop();
        Timer3.stop();
        surface->onExposed = [this] { LockInput(); };
    }
    CoverOtherScreens();
    // Full screen; the X server paints the background, the program never does.
    surface->setGeometry(surface->screen()->geometry());
    surface->create();
    PaintBlackByServer(surface.get());
    surface->showFullScreen();
    surface->requestActivate();
    settings::HideCursor(CursorHideCount);
}

void frmSaver::LoadSailIcons() {
    const std::string dir = settings::GetWindowsDir();
    if (dir.empty()) return;  // no Windows directory: nothing to load, built-in pictures stay
    const QString IconDir = QString::fromStdString(dir) + QLatin1Char('\\');
    struct Step {
        const char* file;
        QImage* picture;
    };
    const std::array<Step, 8> steps = {{
        {"CORVA1.ICO", &imgStbdClose[1]},
        {"CORVA2.ICO", &imgPortClose[1]},
        {"CORVA3.ICO", &imgStbdRun[1]},
        {"CORVA4.ICO", &imgPortRun[1]},
        {"CORVA5.ICO", &imgStbdClose[0]},
        {"CORVA6.ICO", &imgPortClose[0]},
        {"CORVA7.ICO", &imgStbdRun[0]},
        {"CORVA8.ICO", &imgPortRun[0]},
    }};
    for (const Step& step : steps) {
        // A missing or broken file is skipped without a word; the built-in picture stays.
        if (auto loaded = platform::LoadPicture(IconDir + QLatin1String(step.file))) {
            *step.picture = *loaded;
        }
    }
}

void frmSaver::BuildSprites() {
    for (int y = 0; y < 2; ++y) {
        sails_[race::StbdClose][y] = MakeSprite(imgStbdClose[y], craftSide_);
        sails_[race::PortClose][y] = MakeSprite(imgPortClose[y], craftSide_);
        sails_[race::StbdRun][y] = MakeSprite(imgStbdRun[y], craftSide_);
        sails_[race::PortRun][y] = MakeSprite(imgPortRun[y], craftSide_);
    }
    for (int k = 0; k < 7; ++k) boats_[k] = MakeSprite(imgBoat[k], craftSide_);
}

void frmSaver::CoverOtherScreens() {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == surface->screen()) continue;
        auto cover = std::make_unique<SaverSurface>(screen);
        cover->onKeyDown = [this] { QuitSaver(); };
        cover->onMouseDown = [this] { QuitSaver(); };
        cover->onMouseMove = [this] { Form_MouseMove(); };
        cover->onCloseRequest = surface->onCloseRequest;
        platform::SetWindowPos(cover.get(), platform::HWND_TOPMOST, 0, 0, 0, 0,
                               platform::SWP_NOMOVE | platform::SWP_NOSIZE);
        cover->create();
        PaintBlackByServer(cover.get());
        cover->showFullScreen();
        covers_.push_back(std::move(cover));
    }
}

void frmSaver::LockInput() {
    if (TakeInput()) {
        Timer1.start();
        Timer2.start();
        Timer3.start();
        return;
    }
    if (++grabTries_ < kGrabTries) {
        grabRetry_.start(kGrabRetryMs);
        return;
    }
    EndUnlockable();
}

void frmSaver::EndUnlockable() {
    std::fputs(
        "corvanta: cannot take the keyboard and the mouse, which a password-protected run "
        "needs (another program holds them); not starting.\n",
        stderr);
    settings::RestoreCursor(CursorHideCount);
    EndProgram(1);
}

void frmSaver::Form_KeyDown() { QuitSaver(); }

void frmSaver::Form_MouseDown() { QuitSaver(); }

void frmSaver::Form_MouseMove() {
    if (!MouseWatch) return;
    // The event's own position is not used: only a cursor that moved since the latest race tick
    // counts, so the move reported when a window appears under a resting cursor does nothing.
    const platform::POINT p = platform::GetCursorPos();
    if (p.x != SavedCursorPos.x || p.y != SavedCursorPos.y) QuitSaver();
}

void frmSaver::Timer1_Timer() {
    const bool watch = race.RaceTick(InnerWidth(), InnerHeight());
    ShowCraft(race::Yacht0);
    ShowCraft(race::Yacht1);
    ShowShoutIfNew();
    if (watch) {
        SavedCursorPos = platform::GetCursorPos();
        MouseWatch = -1;
    }
}

void frmSaver::Timer2_Timer() {
    race.ShoutTick(settings_.CheckMessage != 0, settings_.Message, InnerWidth(), InnerHeight());
    ShowShoutIfNew();
}

void frmSaver::Timer3_Timer() {
    race.SmallCraftTick(InnerWidth(), InnerHeight());
    ShowCraft(race::RowingBoat);
    ShowCraft(race::MotorBoat);
}

void frmSaver::ShowCraft(int i) {
    const race::CraftView view = race.Craft(i);
    if (!view.visible || craftSide_ < 1) return;
    PictureWindow* image = Image2[i];
    const QPoint at(OnScreenCoordinate(view.x), OnScreenCoordinate(view.y));
    const bool onScreen = QRect(at, QSize(craftSide_, craftSide_)).intersects(Water());
    // Out of sight the craft need no drawing: the small craft spend most of their time there.
    // The window is moved off the screen once, then left alone until the craft comes back.
    if (!onScreen && !onScreen_[i] && image->isVisible()) return;
    const Sprite* sprite = i <= race::Yacht1 ? &sails_[std::clamp(view.picture, 0, 3)][i]
                                             : &boats_[std::clamp(view.picture, 0, 6)];
    image->SetSprite(sprite);
    if (at != image->position()) image->setPosition(at);
    if (!image->isVisible()) image->show();
    onScreen_[i] = onScreen;
}

void frmSaver::ShowShoutIfNew() {
    const race::ShoutBox& box = race.Box();
    if (box.count == shownShouts_) return;
    shownShouts_ = box.count;
    Picture1->ShowText(QString::fromStdString(box.text), OnScreenCoordinate(box.left),
                       OnScreenCoordinate(box.top), box.width, box.colour);
}

QRect frmSaver::Water() const { return QRect(QPoint(0, 0), surface->size()); }

void frmSaver::QuitSaver() {
    if (settings_.PWProtected != 0) {
        ShowUnlockPrompt();
        return;
    }
    EndRunThroughAbout();
}

void frmSaver::EndRunThroughAbout() {
    // Input that arrives while the About box is up must not open it a second time.
    if (ending_) return;
    ending_ = true;
    ShowAboutBox();
    settings::RestoreCursor(CursorHideCount);
    EndProgram(0);
}

bool frmSaver::CloseFromOutside() {
    // While protected, only the password ends the run.
    if (settings_.PWProtected != 0) return false;
    // Otherwise the run ends at once, without the About box, but with the cursor given back.
    if (!ending_) {
        ending_ = true;
        settings::RestoreCursor(CursorHideCount);
        EndProgram(0);
    }
    return true;
}

int frmSaver::InnerWidth() const { return surface->width(); }

int frmSaver::InnerHeight() const { return surface->height(); }

int frmSaver::TextWidth(std::string_view text) const {
    return metrics_.horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace saver
