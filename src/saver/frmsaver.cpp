#include "saver/frmsaver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/desktop.h"
#include "platform/picture.h"
#include "platform/twips.h"
#include "platform/x11.h"
#include "settings/system.h"

namespace saver {

namespace {
// The race tick and the small-craft tick share their period, so one timer drives both: the
// program then wakes once for the two.
constexpr int kRaceTickMs = 150;
constexpr int kShoutTickMs = 2000;
// A hand-edited Scale can ask for anything; keep the pictures within what a window can be.
constexpr int kMaxCraftSide = 2048;
// The most that the craft pictures may take in the X server (32 x 32 ones take 100 KB).
constexpr qsizetype kServerPictureBudget = 16 * 1024 * 1024;
// A protected run needs the keyboard and the pointer; another client may hold them for a moment.
constexpr int kGrabTries = 20;
constexpr int kGrabRetryMs = 100;

QImage Picture(const QString& resource) {
    return QImage(resource).convertToFormat(QImage::Format_ARGB32);
}

void MakeTopmost(platform::Desktop& desktop, QWindow* window) {
    desktop.SetWindowPos(window, platform::HWND_TOPMOST, 0, 0, 0, 0,
                         platform::SWP_NOMOVE | platform::SWP_NOSIZE);
}
}  // namespace

QRect ShoutBoxDesign() { return platform::TwipsRect(1080, 2100, 2832, 372); }

double HostScale(double scale, QSize window, QSize screen) {
    if (screen.isEmpty()) return scale;
    const double share = std::min(static_cast<double>(window.width()) / screen.width(),
                                  static_cast<double>(window.height()) / screen.height());
    return scale * std::clamp(share, 0.0, 1.0);
}

int CraftSideFor(double scale) {
    const double side = std::nearbyint(race::kCraftSide * scale);
    if (!std::isfinite(side)) return 0;
    return static_cast<int>(std::clamp(side, 0.0, double{kMaxCraftSide}));
}

frmSaver::frmSaver(settings::Settings& settings, race::RandomSource& random,
                   platform::Desktop& desktop)
    : surface(std::make_unique<SaverSurface>(QGuiApplication::primaryScreen())),
      race(
          random, settings.Scale, [this](std::string_view text) { return TextWidth(text); },
          ShoutBoxDesign().width()),
      settings_(settings),
      desktop_(desktop),
      metrics_(QGuiApplication::font()) {
    BuildControls();
    LoadBuiltInPictures();
    ShowAboutBox = [] {};
    ShowUnlockPrompt = [] {};
    EndProgram = [this](int status) {
        StopTimers();
        QCoreApplication::exit(status);
    };
    TakeInput = [this] { return platform::GrabInput(surface.get()); };
    ConnectTimers();
    StartTimers();
}

frmSaver::~frmSaver() {
    // Also when the loop ended some other way (a signal): give back what the run took.
    if (!released_ && grabbed_) platform::ReleaseInput();
    if (!ending_) settings::RestoreCursor(desktop_.Cursor(), CursorHideCount);
    // In a host's window the surface is a child of the host's QWindow, which would delete it
    // again: it goes first.
    surface.reset();
}

void frmSaver::BuildControls() {
    surface->setTitle(QStringLiteral("Corvanta"));
    surface->setIcon(QIcon(QString::fromLatin1(assets::kWindowIcon)));
    surface->onKeyDown = [this] { Form_KeyDown(); };
    surface->onKeyEvent = [this](QKeyEvent* e) { return ForwardKey && ForwardKey(e); };
    surface->onMouseDown = [this] { Form_MouseDown(); };
    surface->onMouseMove = [this] { Form_MouseMove(); };
    surface->onCursorSeen = [this](QPoint at) { CursorSeenAt(at); };
    surface->onCloseRequest = [this] { return CloseFromOutside(); };
    for (PictureWindow*& image : Image2) {
        image = new PictureWindow(surface.get());
        image->onCursorSeen = surface->onCursorSeen;
    }
    Picture1 = new ShoutWindow(surface.get());
    Picture1->onCursorSeen = surface->onCursorSeen;
    Picture1->setGeometry(ShoutBoxDesign());
    Picture1->setVisible(true);
}

void frmSaver::LoadBuiltInPictures() {
    for (int heading = 0; heading < assets::kHeadingCount; ++heading) {
        for (int yacht = 0; yacht < assets::kYachtCount; ++yacht) {
            imgSail[heading][yacht] = Picture(assets::SailPicture(heading, yacht));
        }
    }
    for (int k = 0; k < assets::kBoatFrameCount; ++k) imgBoat[k] = Picture(assets::BoatFrame(k));
}

void frmSaver::ConnectTimers() {
    Timer1.setInterval(kRaceTickMs);
    Timer2.setInterval(kShoutTickMs);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        // The race goes on at its pace; the drawing waits for a server that is behind.
        drawing_ = pace_.Ready();
        Timer1_Timer();
        Timer3_Timer();
        drawing_ = true;
    });
    connect(&Timer2, &QTimer::timeout, this, &frmSaver::Timer2_Timer);
    grabRetry_.setSingleShot(true);
    connect(&grabRetry_, &QTimer::timeout, this, &frmSaver::LockInput);
}

void frmSaver::StartTimers() {
    Timer1.start();
    Timer2.start();
}

void frmSaver::StopTimers() {
    Timer1.stop();
    Timer2.stop();
}

void frmSaver::PrepareSaverMode() {
    // Every window of the run stands outside the window manager's reach, as a locker's do.
    desktop_.EnterSaverMode();
    MakeTopmost(desktop_, surface.get());
    // An empty message always falls back to the racing calls.
    if (settings_.Message.empty()) settings_.CheckMessage = 0;
    craftSide_ = CraftSideFor(settings_.Scale);
    LoadSailIcons();
    BuildSprites();
    // Every run takes the keyboard and the pointer, as screen savers do: keys and clicks then
    // reach only the saver and its own windows. The grab can only be had once the window is on
    // the screen. A protected run draws nothing before it has them; an unprotected one runs
    // anyway, since any input ends it, and keeps trying.
    wantGrab_ = true;
    if (settings_.PWProtected != 0) {
        StopTimers();
        surface->onExposed = [this] { LockInput(); };
    } else {
        surface->onExposed = [this] { grabbed_ = TakeInput(); };
    }
    CoverOtherScreens();
    ShowFullScreen(*surface);
    surface->requestActivate();
    settings::HideCursor(desktop_.Cursor(), CursorHideCount);
    WatchTheDesktop();
}

bool frmSaver::PrepareHostMode(WId host, std::string& why) {
    if (host == 0) host = platform::RootWindow();
    auto watch = std::make_unique<platform::ForeignWindowWatch>(
        host, [this](int width, int height) { HostResized(width, height); },
        [this] { EndRun(0, false); });
    if (!watch->Problem().empty()) {
        why = watch->Problem();
        return false;
    }
    hostWatch_ = std::move(watch);
    // The host owns input, the cursor and the lock: no input of ours ends the run, and a stored
    // protection means nothing here.
    surface->onKeyDown = nullptr;
    surface->onKeyEvent = nullptr;
    surface->onMouseDown = nullptr;
    surface->onMouseMove = nullptr;
    surface->unsetCursor();
    settings_.PWProtected = 0;
    if (settings_.Message.empty()) settings_.CheckMessage = 0;
    hostWindow_.reset(QWindow::fromWinId(host));
    surface->setParent(hostWindow_.get());
    HostResized(hostWatch_->Width(), hostWatch_->Height());
    // The X server paints the background; the program never does.
    surface->create();
    platform::PaintBlackByServer(surface.get());
    surface->show();
    return true;
}

void frmSaver::HostResized(int width, int height) {
    // X's sizes are device pixels; the window's, logical ones. The last part-pixel is covered too.
    const double ratio = surface->devicePixelRatio() > 0 ? surface->devicePixelRatio() : 1.0;
    const QSize size(std::max(1, static_cast<int>(std::ceil(width / ratio))),
                     std::max(1, static_cast<int>(std::ceil(height / ratio))));
    surface->setGeometry(QRect(QPoint(0, 0), size));
    QScreen* screen = QGuiApplication::primaryScreen();
    SetCraftScale(HostScale(settings_.Scale, size, screen ? screen->size() : QSize()));
}

// The race and the pictures at another craft scale. The pictures are made anew from their
// sources, so a window that grows again gets crisp craft, not small ones stretched.
void frmSaver::SetCraftScale(double scale) {
    race.Scale = scale;
    const int side = CraftSideFor(scale);
    // The sprites' images are in device pixels, so their size is no test of the side: whether
    // they were made at all is.
    if (side == craftSide_ && !sails_[0][0].image.isNull()) return;
    craftSide_ = side;
    LoadBuiltInPictures();
    LoadSailIcons();
    BuildSprites();
    pace_.Reset();
    // Each craft shows again at its next tick, in its new size.
    for (std::size_t i = 0; i < Image2.size(); ++i) {
        Image2[i]->SetSprite(nullptr);
        Image2[i]->hide();
        onScreen_[i] = false;
    }
}

void frmSaver::ShowFullScreen(SaverSurface& window) {
    // The X server paints the background; the program never does.
    window.setGeometry(window.screen()->geometry());
    window.create();
    platform::PaintBlackByServer(&window);
    window.showFullScreen();
}

void frmSaver::LoadSailIcons() {
    const std::string dir = settings::GetWindowsDir();
    if (dir.empty()) return;  // no Windows directory: nothing to load, built-in pictures stay
    const QString IconDir = QString::fromStdString(dir) + QLatin1Char('\\');
    // CORVA1.ICO to CORVA4.ICO are the blue yacht's sails, CORVA5.ICO to CORVA8.ICO the red
    // one's, each in heading order.
    int n = 1;
    for (int yacht : {1, 0}) {
        for (int heading = 0; heading < assets::kHeadingCount; ++heading, ++n) {
            const QString file = IconDir + QStringLiteral("CORVA%1.ICO").arg(n);
            // A missing, broken or huge file is skipped without a word; the built-in picture
            // stays. Only the picture at the craft's size is kept.
            if (auto loaded = platform::LoadPicture(file, craftSide_)) {
                imgSail[heading][yacht] = *loaded;
            }
        }
    }
}

void frmSaver::BuildSprites() {
    // The pictures are made in the device pixels of the screen the craft sail on.
    const double ratio = surface->devicePixelRatio();
    for (int heading = 0; heading < assets::kHeadingCount; ++heading) {
        for (int yacht = 0; yacht < assets::kYachtCount; ++yacht) {
            sails_[heading][yacht] = MakeSprite(imgSail[heading][yacht], craftSide_, ratio);
        }
    }
    for (int k = 0; k < assets::kBoatFrameCount; ++k)
        boats_[k] = MakeSprite(imgBoat[k], craftSide_, ratio);
    KeepSpritesInServer();
}

// Every craft picture goes up to the X server once, so that a change of sail or frame is a
// few bytes and no painting. All of them or none: large hand-made icons at a large Scale would
// take hundreds of megabytes there, and are painted by the program instead.
void frmSaver::KeepSpritesInServer() {
    serverPictures_.Clear();
    std::vector<Sprite*> all;
    for (auto& row : sails_) {
        for (Sprite& s : row) all.push_back(&s);
    }
    for (Sprite& s : boats_) all.push_back(&s);
    qsizetype bytes = 0;
    for (Sprite* s : all) {
        s->server = {};
        bytes += s->image.sizeInBytes();
    }
    if (bytes > kServerPictureBudget) return;
    for (Sprite* s : all) {
        if (s->image.isNull()) continue;
        s->server = serverPictures_.Upload(s->image, s->mask);
        if (!s->server) {
            serverPictures_.Clear();
            for (Sprite* t : all) t->server = {};
            return;
        }
    }
}

void frmSaver::CoverOtherScreens() {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == surface->screen()) continue;
        auto cover = std::make_unique<SaverSurface>(screen);
        cover->onKeyDown = [this] { QuitSaver(); };
        cover->onKeyEvent = surface->onKeyEvent;
        cover->onMouseDown = [this] { QuitSaver(); };
        cover->onMouseMove = [this] { Form_MouseMove(); };
        cover->onCursorSeen = surface->onCursorSeen;
        cover->onCloseRequest = surface->onCloseRequest;
        MakeTopmost(desktop_, cover.get());
        ShowFullScreen(*cover);
        covers_.push_back(std::move(cover));
    }
}

void frmSaver::LockInput() {
    if (TakeInput()) {
        grabbed_ = true;
        StartTimers();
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
    EndRun(1, false);
}

void frmSaver::Form_KeyDown() { QuitSaver(); }

void frmSaver::Form_MouseDown() { QuitSaver(); }

void frmSaver::Form_MouseMove() {
    if (!MouseWatch) return;
    // The event's own position is not used: only a cursor that moved since the latest race tick
    // counts, so the move reported when a window appears under a resting cursor does nothing.
    const platform::POINT p = CursorPos();
    if (p.x != SavedCursorPos.x || p.y != SavedCursorPos.y) QuitSaver();
}

void frmSaver::CursorSeenAt(QPoint global) { cursorSeen_ = platform::ToPoint(global); }

// Where the cursor is: as the latest event told it, and only before any did, as the server says.
platform::POINT frmSaver::CursorPos() const {
    return cursorSeen_ ? *cursorSeen_ : platform::GetCursorPos();
}

void frmSaver::Timer1_Timer() {
    const bool watch = race.RaceTick(InnerWidth(), InnerHeight());
    ShowCraft(race::Yacht0);
    ShowCraft(race::Yacht1);
    ShowShoutIfNew();
    if (watch) {
        SavedCursorPos = CursorPos();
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
    if (!drawing_ || !view.visible || craftSide_ < 1) return;
    PictureWindow* image = Image2[i];
    const double ratio = image->devicePixelRatio();
    const QPoint at(platform::WindowCoordinate(view.x, ratio),
                    platform::WindowCoordinate(view.y, ratio));
    const bool onScreen = QRect(at, QSize(craftSide_, craftSide_)).intersects(Water());
    // Out of sight the craft need no drawing: the small craft spend most of their time there.
    // The window is moved off the screen once, then left alone until the craft comes back.
    if (!onScreen && !onScreen_[i] && image->isVisible()) return;
    const Sprite* sprite = i <= race::Yacht1
                               ? &sails_[std::clamp(view.picture, 0, assets::kHeadingCount - 1)][i]
                               : &boats_[std::clamp(view.picture, 0, assets::kBoatFrameCount - 1)];
    image->SetSprite(sprite);
    image->MoveTo(at);
    if (!image->isVisible()) image->show();
    onScreen_[i] = onScreen;
}

void frmSaver::ShowShoutIfNew() {
    const race::ShoutBox& box = race.Box();
    if (box.count == shownShouts_) return;
    shownShouts_ = box.count;
    const double ratio = Picture1->devicePixelRatio();
    Picture1->ShowText(QString::fromStdString(box.text),
                       platform::WindowCoordinate(box.left, ratio),
                       platform::WindowCoordinate(box.top, ratio), box.width, box.colour);
}

QRect frmSaver::Water() const { return QRect(QPoint(0, 0), surface->size()); }

void frmSaver::QuitSaver() {
    if (InHost()) return;  // the host alone ends a run in its window
    if (settings_.PWProtected != 0) {
        ShowUnlockPrompt();
        return;
    }
    EndRunThroughAbout();
}

void frmSaver::EndRunThroughAbout() { EndRun(0, true); }

bool frmSaver::CloseFromOutside() {
    if (InHost()) return false;
    // While protected, only the password ends the run.
    if (settings_.PWProtected != 0) return false;
    EndRun(0, false);
    return true;
}

void frmSaver::EndRun(int status, bool throughAbout) {
    // Input that arrives while the About box is up must not open it a second time.
    if (ending_) return;
    ending_ = true;
    // The screen stays held while the About box is up; then everything is given back.
    if (throughAbout) ShowAboutBox();
    released_ = true;
    if (grabbed_) platform::ReleaseInput();
    settings::RestoreCursor(desktop_.Cursor(), CursorHideCount);
    EndProgram(status);
}

// ---- Holding the screen ---------------------------------------------------------------------

void frmSaver::WatchTheDesktop() {
    watch_ = std::make_unique<platform::TopLevelWatch>(
        [this](WId window, platform::TopLevelChange change, WId below) {
            if (released_) return;
            const bool ours = SurfaceWithId(window) != nullptr;
            switch (change) {
                case platform::TopLevelChange::Unmapped:
                    if (ours) unmapped_.push_back(window);
                    break;
                case platform::TopLevelChange::Destroyed:
                    if (ours) destroyed_.push_back(window);
                    break;
                case platform::TopLevelChange::GrabEnded:
                    grabbed_ = false;
                    break;
                case platform::TopLevelChange::Mapped:
                case platform::TopLevelChange::Configured:
                    // A window put above ours must not stay there for a moment longer.
                    desktop_.OtherWindowChanged(window, change == platform::TopLevelChange::Mapped,
                                                below);
                    break;
            }
            HoldSoon();
        });
    // A screen that is added, goes, or changes its size is covered again at once.
    auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this] { HoldSoon(); });
    };
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* screen) {
        watchScreen(screen);
        HoldSoon();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this] { HoldSoon(); });
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { HoldSoon(); });
}

// Many events come in bursts; one check after the burst (once Qt has seen them too) does.
void frmSaver::HoldSoon() {
    if (holdPending_) return;
    holdPending_ = true;
    QTimer::singleShot(0, this, [this] {
        holdPending_ = false;
        HoldTheScreen();
    });
}

void frmSaver::HoldTheScreen() {
    if (released_) return;
    FitToScreens();
    if (wantGrab_ && !grabbed_ && surface->isVisible()) {
        grabbed_ = TakeInput();
        // Another client may hold the keyboard for a moment; try again soon, and for as long as
        // the grab is missing, as no event says when it is free.
        if (!grabbed_) QTimer::singleShot(kGrabRetryMs, this, [this] { HoldSoon(); });
    }
    desktop_.RaiseTopmostWindows();
}

void frmSaver::FitToScreens() {
    QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<QScreen*> others;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) others.push_back(screen);
    }
    std::vector<QScreen*> covered;
    for (const auto& cover : covers_) covered.push_back(cover->screen());
    if (covered != others) {
        covers_.clear();
        CoverOtherScreens();
    }
    if (surface->screen() != primary) surface->setScreen(primary);
    Restore(*surface);
    for (const auto& cover : covers_) Restore(*cover);
}

// A window that someone destroyed is made anew, one that was hidden is shown again, and one
// that was moved or resized is put back over its whole screen.
void frmSaver::Restore(SaverSurface& window) {
    const WId id = window.winId();
    const auto take = [id](std::vector<WId>& list) {
        const auto it = std::find(list.begin(), list.end(), id);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    };
    if (take(destroyed_)) {
        take(unmapped_);
        window.destroy();
        ShowFullScreen(window);
        for (QObject* child : window.children()) {
            if (auto* w = qobject_cast<QWindow*>(child); w && w->isVisible()) {
                w->setVisible(false);
                w->setVisible(true);
            }
        }
        grabbed_ = false;
        return;
    }
    if (take(unmapped_)) {
        platform::MapAgain(&window);
        grabbed_ = false;
    }
    if (window.geometry() != window.screen()->geometry()) {
        window.setGeometry(window.screen()->geometry());
    }
}

SaverSurface* frmSaver::SurfaceWithId(WId id) const {
    if (surface->handle() && surface->winId() == id) return surface.get();
    for (const auto& cover : covers_) {
        if (cover->handle() && cover->winId() == id) return cover.get();
    }
    return nullptr;
}

int frmSaver::InnerWidth() const { return surface->width(); }

int frmSaver::InnerHeight() const { return surface->height(); }

int frmSaver::TextWidth(std::string_view text) const {
    // The shouts are a couple of dozen calls and the user's message: each is laid out once.
    constexpr std::size_t kMostWidthsKept = 64;
    if (const auto known = textWidths_.find(text); known != textWidths_.end()) {
        return known->second;
    }
    if (textWidths_.size() >= kMostWidthsKept) textWidths_.clear();
    const int width = metrics_.horizontalAdvance(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    textWidths_.emplace(text, width);
    return width;
}

}  // namespace saver
