#include "saver/frmsaver.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cursor.h"
#include "platform/desktop.h"
#include "platform/twips.h"
#include "platform/window_system.h"

namespace saver {

namespace {
// The race tick and the small-craft tick share their period, so one timer drives both: the
// program then wakes once for the two.
constexpr int kRaceTickMs = 150;
constexpr int kShoutTickMs = 2000;
// A hand-edited Scale can ask for anything; keep the pictures within what a window can be.
constexpr int kMaxCraftSide = 2048;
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

frmSaver::frmSaver(const RunPlan& plan, race::RandomSource& random, platform::Desktop& desktop)
    : surface(std::make_unique<SaverSurface>(QGuiApplication::primaryScreen(), desktop.Windows())),
      race(
          random, plan.scale, [this](std::string_view text) { return TextWidth(text); },
          ShoutBoxDesign().width()),
      pictures(desktop.Windows()),
      holder(*surface, desktop, desktop.Windows()),
      hostWindow(*surface, desktop.Windows()),
      plan_(plan),
      desktop_(desktop),
      metrics_(QGuiApplication::font()),
      pace_(desktop.Windows().MakeServerPace()) {
    BuildControls();
    ShowAboutBox = [] {};
    ShowUnlockPrompt = [] {};
    EndProgram = [this](int status) {
        StopTimers();
        QCoreApplication::exit(status);
    };
    holder.onLocked = [this] { StartTimers(); };
    holder.onUnlockable = [this] { EndUnlockable(); };
    holder.onUncoverable = [this] { EndRun({.status = 1, .startAgainOnX11 = true}, false); };
    // What the cover need not wait for: the window's icon, and the craft's pictures read and
    // sent to the window server. Reading the first picture of any kind loads Qt's image plugins.
    holder.onCovered = [this] {
        SetIcon();
        EnsureSprites();
    };
    hostWindow.onGone = [this] { EndRun({}, false); };
    holder.onWindowGone = [this] { EndRun({}, false); };
    holder.onScreenSized = [this](QSize size) { FollowScreen(size); };
    hostWindow.onSized = [this](QSize size) { FollowHost(size); };
    ConnectTimers();
    StartTimers();
}

frmSaver::~frmSaver() {
    if (!ending_) platform::RestoreCursor(desktop_.Cursor(), CursorHideCount);
    // What the holder gave the windows goes before they do.
    holder.LetGo();
    // In a host's window the surface is a child of the host's QWindow, which would delete it
    // again: it goes first.
    surface.reset();
}

void frmSaver::BuildControls() {
    surface->setTitle(QStringLiteral("Corvanta"));
    surface->onKeyDown = [this] { Form_KeyDown(); };
    surface->onKeyEvent = [this](QKeyEvent* e) { return ForwardKey && ForwardKey(e); };
    surface->onMouseDown = [this] { Form_MouseDown(); };
    surface->onMouseMove = [this] { Form_MouseMove(); };
    surface->onCursorSeen = [this](QPoint at) { CursorSeenAt(at); };
    surface->onCloseRequest = [this] { return CloseFromOutside(); };
    for (PictureWindow*& image : Image2) {
        image = new PictureWindow(surface.get(), desktop_.Windows());
        image->onCursorSeen = surface->onCursorSeen;
    }
    Picture1 = new ShoutWindow(surface.get(), desktop_.Windows());
    Picture1->onCursorSeen = surface->onCursorSeen;
    Picture1->setGeometry(ShoutBoxDesign());
    Picture1->setVisible(true);
}

void frmSaver::ConnectTimers() {
    Timer1.setInterval(kRaceTickMs);
    Timer2.setInterval(kShoutTickMs);
    connect(&Timer1, &QTimer::timeout, this, &frmSaver::RaceTicks);
    connect(&Timer2, &QTimer::timeout, this, [this] {
        const platform::RequestBatch batch(desktop_.Windows());
        Timer2_Timer();
    });
}

void frmSaver::RaceTicks() {
    // Every move of the tick goes to the server in one write.
    const platform::RequestBatch batch(desktop_.Windows());
    // The race goes on at its pace; the drawing waits for a server that is behind.
    drawing_ = pace_->Ready();
    Timer1_Timer();
    Timer3_Timer();
    drawing_ = true;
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
    // The window's icon and the craft's pictures wait for the cover to be on the screen.
    // A protected run draws nothing before it has the keyboard and the pointer.
    if (plan_.locked) StopTimers();
    holder.HoldScreens(plan_.locked);
    platform::HideCursor(desktop_.Cursor(), CursorHideCount);
}

bool frmSaver::PrepareHostMode(WId host, std::string& why) {
    // The host owns input, the cursor and the lock: no input of ours ends the run, and the plan
    // of a host's run is never locked.
    SetIcon();
    if (!hostWindow.Hold(host, why)) return false;
    OnlyToLookAt();
    surface->onCloseRequest = nullptr;
    return true;
}

void frmSaver::PrepareWindowMode() {
    SetIcon();
    OnlyToLookAt();
    pictures.MakeSprites(CraftSideFor(plan_.scale), surface->devicePixelRatio());
    holder.ShowInWindow();
}

// A run that no input of ours ends, with the cursor left alone and no lock: in a host's window
// and in an ordinary one.
void frmSaver::OnlyToLookAt() {
    surface->onKeyDown = nullptr;
    surface->onKeyEvent = nullptr;
    surface->onMouseDown = nullptr;
    surface->onMouseMove = nullptr;
    surface->unsetCursor();
}

// The race in a window of another size: the race goes on as on the screen, and everything it
// shows is drawn at the window's share of it, craft, places and shouts alike. A shout's text is
// held to a legible size.
void frmSaver::SetView(double view) {
    if (!(view > 0)) view = 1.0;
    view_ = std::min(view, 1.0);
    shownSize_ = surface->size();
    race.Scale = plan_.scale;
    QFont font = QGuiApplication::font();
    if (view_ < 1.0) {
        // The font's size in pixels, from its points at the screen's dots an inch.
        const double pixels = font.pixelSize() > 0 ? font.pixelSize()
                                                   : font.pointSizeF() * platform::ScreenDpi() / 72;
        font.setPixelSize(std::max(kMinShoutPixels, static_cast<int>(std::lround(pixels * view_))));
    }
    Picture1->SetTextFont(font);
    shownShouts_ = 0;  // the shout shows again, at the new size
    if (!pictures.MakeSprites(CraftSideFor(plan_.scale * view_), surface->devicePixelRatio())) {
        return;
    }
    pace_->Reset();
    // Each craft shows again at its next tick, in its new size.
    for (std::size_t i = 0; i < Image2.size(); ++i) {
        Image2[i]->SetSprite(nullptr);
        Image2[i]->hide();
        onScreen_[i] = false;
    }
}

void frmSaver::FollowScreen(QSize size) {
    if (size.isEmpty() || size == shownSize_) return;
    // The water so far, in the race's pixels: a window that shrinks shows it whole at its share,
    // so no craft is left off the screen; one that grows has the larger water.
    if (shownSize_.isEmpty()) {
        shownSize_ = size;
        return;
    }
    const QSize water(static_cast<int>(std::ceil(shownSize_.width() / view_)),
                      static_cast<int>(std::ceil(shownSize_.height() / view_)));
    SetView(HostScale(1.0, size, water));
}

void frmSaver::FollowHost(QSize size) {
    QScreen* screen = QGuiApplication::primaryScreen();
    double view = HostScale(1.0, size, screen ? screen->size() : QSize());
    // A window of another shape has water of another shape at that share: a craft in sight now
    // may lie beyond the new water's edge, and would be out of sight until it sailed back. The
    // race is then drawn smaller, just enough to show each of them where it is.
    if (!shownSize_.isEmpty()) {
        const double waterWidth = std::ceil(shownSize_.width() / view_);
        const double waterHeight = std::ceil(shownSize_.height() / view_);
        const double side = race::kCraftSide * race.Scale;
        for (int i = 0; i < static_cast<int>(Image2.size()); ++i) {
            const race::CraftView craft = race.Craft(i);
            const double right = craft.x + side;
            const double bottom = craft.y + side;
            const bool inSight = craft.visible && right > 0 && bottom > 0 && craft.x < waterWidth &&
                                 craft.y < waterHeight;
            if (!inSight) continue;
            view = std::min({view, size.width() / right, size.height() / bottom});
        }
    }
    SetView(view);
}

void frmSaver::EndUnlockable() {
    std::fputs(
        "corvanta: cannot take the keyboard and the mouse, which a password-protected run "
        "needs (another program holds them); not starting.\n",
        stderr);
    EndRun({.status = 1}, false);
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
    ShowCraft(race::kYacht0);
    ShowCraft(race::kYacht1);
    ShowShoutIfNew();
    if (watch) {
        SavedCursorPos = CursorPos();
        MouseWatch = -1;
    }
}

void frmSaver::Timer2_Timer() {
    if (plan_.message) Message = *plan_.message;
    race.ShoutTick(plan_.message.has_value(), Message, InnerWidth(), InnerHeight());
    ShowShoutIfNew();
}

void frmSaver::Timer3_Timer() {
    race.SmallCraftTick(InnerWidth(), InnerHeight());
    ShowCraft(race::kRowingBoat);
    ShowCraft(race::kMotorBoat);
}

void frmSaver::ShowCraft(int i) {
    const race::CraftView view = race.Craft(i);
    if (!drawing_ || !view.visible) return;
    EnsureSprites();
    const int side = pictures.Side();
    if (side < 1) return;
    PictureWindow* image = Image2[i];
    const double ratio = image->devicePixelRatio();
    const QPoint at(platform::WindowCoordinate(InView(view.x), ratio),
                    platform::WindowCoordinate(InView(view.y), ratio));
    const bool onScreen = QRect(at, QSize(side, side)).intersects(Water());
    // Out of sight the craft need no drawing: the small craft spend most of their time there.
    // The window is moved off the screen once, then left alone until the craft comes back.
    if (!onScreen && !onScreen_[i] && image->isVisible()) return;
    image->SetSprite(pictures.For(i, view.picture));
    image->MoveTo(at);
    if (!image->isVisible()) {
        image->show();
        // A craft window made now goes on top of its siblings; the shout box stays above it.
        Picture1->raise();
    }
    onScreen_[i] = onScreen;
}

void frmSaver::SetIcon() { surface->setIcon(QIcon(QString::fromLatin1(assets::kWindowIcon))); }

void frmSaver::EnsureSprites() {
    if (!pictures.Made()) {
        pictures.MakeSprites(CraftSideFor(plan_.scale * view_), surface->devicePixelRatio());
    }
}

void frmSaver::ShowShoutIfNew() {
    const race::ShoutBox& box = race.Box();
    if (box.count == shownShouts_) return;
    shownShouts_ = box.count;
    const double ratio = Picture1->devicePixelRatio();
    const QString text = QString::fromStdString(box.text);
    // On a screen the race measured the text as it is drawn; in a miniature it is drawn smaller.
    const int width = view_ < 1.0 ? Picture1->TextWidth(text) : box.width;
    Picture1->ShowText(text, platform::WindowCoordinate(InView(box.left), ratio),
                       platform::WindowCoordinate(InView(box.top), ratio), width, box.colour);
}

QRect frmSaver::Water() const { return QRect(QPoint(0, 0), surface->size()); }

void frmSaver::QuitSaver() {
    if (plan_.locked) {
        ShowUnlockPrompt();
        return;
    }
    EndRunThroughAbout();
}

void frmSaver::EndRunThroughAbout() { EndRun({}, true); }

bool frmSaver::CloseFromOutside() {
    // While protected, only the password ends the run.
    if (plan_.locked) return false;
    EndRun({}, false);
    return true;
}

void frmSaver::EndRun(RunEnd end, bool throughAbout) {
    // Input that arrives while the About box is up must not open it a second time.
    if (ending_) return;
    ending_ = true;
    end_ = end;
    // The screen stays held while the About box is up; then everything is given back.
    if (throughAbout) ShowAboutBox();
    holder.Release();
    platform::RestoreCursor(desktop_.Cursor(), CursorHideCount);
    EndProgram(end.status);
}

int frmSaver::InnerWidth() const {
    return view_ < 1.0 ? static_cast<int>(std::ceil(surface->width() / view_)) : surface->width();
}

int frmSaver::InnerHeight() const {
    return view_ < 1.0 ? static_cast<int>(std::ceil(surface->height() / view_)) : surface->height();
}

int frmSaver::InView(int v) const {
    return view_ < 1.0 ? static_cast<int>(std::lround(v * view_)) : v;
}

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
