#include "saver/screen_holder.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/desktop.h"
#include "platform/window.h"
#include "platform/window_system.h"

namespace saver {

namespace {
// A locked run needs the keyboard and the pointer; another program may hold them for a moment.
constexpr int kGrabTries = 20;
constexpr int kGrabRetryMs = 100;

void MakeTopmost(platform::Desktop& desktop, QWindow* window) {
    desktop.Topmost().SetWindowPos(window, platform::HWND_TOPMOST, 0, 0, 0, 0,
                                   platform::SWP_NOMOVE | platform::SWP_NOSIZE);
}
}  // namespace

ScreenHolder::ScreenHolder(SaverSurface& surface, platform::Desktop& desktop,
                           platform::WindowSystem& windows)
    : surface_(surface), desktop_(desktop), windows_(windows) {
    takeInput = [this] {
        if (!grab_) grab_ = windows_.GrabInput([this] { return InputWindow(); });
        return grab_ != nullptr;
    };
    grabRetry_.setSingleShot(true);
    connect(&grabRetry_, &QTimer::timeout, this, &ScreenHolder::LockInput);
}

ScreenHolder::~ScreenHolder() {
    // Also when the run ended some other way (a signal), grab_ gives back what it took.
    desktop_.Topmost().SetTopmostObserver({});
    desktop_.Topmost().SetShowObserver({});
}

void ScreenHolder::HoldScreens(bool locked) {
    // Where the window system locks the session itself, a locked run takes that lock first: the
    // covers are its surfaces.
    if (locked) sessionLock_ = windows_.LockSession();
    focus_ = windows_.RememberFocus();
    MakeTopmost(desktop_, &surface_);
    // Every run takes the keyboard and the pointer, as screen savers do: keys and clicks then
    // reach only the saver and its own windows. The grab can only be had once the window is on
    // the screen. A locked run goes on only once it has them; any other one runs anyway, since
    // any input ends it, and keeps trying.
    wantGrab_ = true;
    if (locked) {
        surface_.onExposed = [this] {
            LockInput();
            if (onCovered) onCovered();
        };
    } else {
        surface_.onExposed = [this] {
            grabbed_ = takeInput();
            if (onCovered) onCovered();
        };
    }
    CoverOtherScreens();
    ShowFullScreen(surface_);
    auto sized = [this] {
        if (onScreenSized) onScreenSized(surface_.size());
    };
    sized();
    connect(&surface_, &QWindow::widthChanged, this, sized);
    connect(&surface_, &QWindow::heightChanged, this, sized);
    surface_.requestActivate();
    desktop_.Topmost().SetTopmostObserver([this] { RaiseOurWindows(); });
    // Where the window system draws no ordinary window over the saver, ours go onto it.
    desktop_.Topmost().SetShowObserver([this](QWindow* w) {
        // Covers, new ones included, stand on their own.
        if (!dynamic_cast<SaverSurface*>(w)) windows_.HoldOver(&surface_, w);
    });
    WatchTheDesktop();
}

void ScreenHolder::LockInput() {
    if (takeInput()) {
        grabbed_ = true;
        if (onLocked) onLocked();
        return;
    }
    if (++grabTries_ < kGrabTries) {
        grabRetry_.start(kGrabRetryMs);
        return;
    }
    if (onUnlockable) onUnlockable();
}

void ScreenHolder::Release() {
    if (released_) return;
    released_ = true;
    sessionLock_.reset();
    grab_.reset();
    focus_.reset();
}

void ScreenHolder::LetGo() {
    roles_.clear();
    if (sessionLock_) platform::KeepSessionLocked(std::move(sessionLock_));
}

void ScreenHolder::ShowFullScreen(SaverSurface& window) {
    // The window server paints the background; the program never does.
    window.setGeometry(window.screen()->geometry());
    window.create();
    windows_.PaintBlackByServer(&window);
    // Without a role of the window system's (on X11) the window is outside the window
    // manager's reach, and has the screen's size already: asking for the full-screen state too
    // would be a request to a window manager that has no say over it, and weston's, on
    // Xwayland, aborts on one.
    if (windows_.CoversNeedTheirRole()) {
        window.showFullScreen();
    } else {
        window.show();
    }
    // Each native window is guarded anew: one made again is another window.
    guards_[&window] = windows_.GuardWindow(&window);
    roles_[&window] = sessionLock_ ? sessionLock_->Cover(&window) : windows_.CoverScreen(&window);
    shownOn_[&window] = window.screen();
    // Where a window without its cover shows nothing (Wayland): never an invisible saver. While no
    // monitor is connected nothing shows anyway, and the cover comes with the next monitor.
    if (!roles_[&window] && windows_.CoversNeedTheirRole() &&
        windows_.ScreenIsConnected(window.screen()) && onUncoverable) {
        QTimer::singleShot(0, this, [this] { onUncoverable(); });
    }
}

// The covers take their input where the saver's own window does.
void ScreenHolder::CoverOtherScreens() {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == surface_.screen()) continue;
        auto cover = std::make_unique<SaverSurface>(screen, windows_);
        cover->onKeyDown = surface_.onKeyDown;
        cover->onKeyEvent = surface_.onKeyEvent;
        cover->onMouseDown = surface_.onMouseDown;
        cover->onMouseMove = surface_.onMouseMove;
        cover->onCursorSeen = surface_.onCursorSeen;
        cover->onCloseRequest = surface_.onCloseRequest;
        MakeTopmost(desktop_, cover.get());
        ShowFullScreen(*cover);
        covers_.push_back(std::move(cover));
    }
}

void ScreenHolder::WatchTheDesktop() {
    platform::TopLevelHandlers handlers;
    handlers.changed = [this](WId window, platform::TopLevelChange change, WId below) {
        if (released_) return;
        // Our dialogs over the saver are held as its own windows are, but for their end, which
        // the dialog decides.
        const bool ours = SurfaceWithId(window) != nullptr || OurWindowOnTop(window) != nullptr;
        switch (change) {
            case platform::TopLevelChange::Unmapped:
                if (ours) Note(unmapped_, window);
                break;
            case platform::TopLevelChange::Destroyed:
                if (ours) Note(destroyed_, window);
                break;
            case platform::TopLevelChange::Reparented:
                // Taken into another program's window, ours could be hidden or destroyed with
                // it: it goes back at once. Another program's window goes into a window
                // manager's frame, a change of the stack that the hold below answers.
                if (ours) Note(reparented_, window);
                break;
            case platform::TopLevelChange::Mapped:
            case platform::TopLevelChange::Configured:
                // A window put above ours must not stay there for a moment longer.
                OtherWindowChanged(window, change == platform::TopLevelChange::Mapped, below);
                break;
        }
        HoldSoon();
    };
    handlers.grabLost = [this] {
        if (released_) return;
        grab_.reset();
        grabbed_ = false;
        HoldSoon();
    };
    watch_ = windows_.WatchTopLevelWindows(std::move(handlers));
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
void ScreenHolder::HoldSoon() {
    if (holdPending_) return;
    holdPending_ = true;
    QTimer::singleShot(0, this, [this] {
        holdPending_ = false;
        Hold();
    });
}

void ScreenHolder::Hold() {
    if (released_) return;
    FitToScreens();
    HoldOurWindowsOnTop();
    if (wantGrab_ && !grabbed_ && surface_.isVisible()) {
        grabbed_ = takeInput();
        // Another program may hold the keyboard for a moment; try again soon, and for as long as
        // the grab is missing, as no event says when it is free.
        if (!grabbed_) QTimer::singleShot(kGrabRetryMs, this, [this] { HoldSoon(); });
    }
    RaiseOurWindows();
}

void ScreenHolder::FitToScreens() {
    QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<QScreen*> others;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) others.push_back(screen);
    }
    std::vector<QScreen*> covered;
    for (const auto& cover : covers_) covered.push_back(cover->screen());
    if (covered != others) {
        for (const auto& cover : covers_) {
            guards_.erase(cover.get());
            roles_.erase(cover.get());
            shownOn_.erase(cover.get());
        }
        covers_.clear();
        CoverOtherScreens();
    }
    if (surface_.screen() != primary) surface_.setScreen(primary);
    Restore(surface_);
    for (const auto& cover : covers_) Restore(*cover);
}

// A window that someone destroyed is made anew, one that was hidden is shown again, and one
// that was moved or resized is put back over its whole screen.
void ScreenHolder::Restore(SaverSurface& window) {
    const WId id = window.winId();
    // Where a cover is a role of one monitor's (Wayland), a window that Qt moved to another screen
    // (its monitor unplugged or turned off, or the first monitor come back) is covered anew.
    const bool movedOff = windows_.CoversNeedTheirRole() && shownOn_[&window] != window.screen();
    if (Take(destroyed_, id) || movedOff) {
        Take(unmapped_, id);
        // Its role goes before its surface.
        roles_.erase(&window);
        guards_.erase(&window);
        window.destroy();
        ShowFullScreen(window);
        for (QObject* child : window.children()) {
            if (auto* w = qobject_cast<QWindow*>(child); w && w->isVisible()) {
                w->setVisible(false);
                w->setVisible(true);
            }
        }
        return;
    }
    // The grab is on the desktop's own window: none of this took it away.
    if (Take(reparented_, id)) windows_.PutBackOnDesktop(&window);
    if (Take(unmapped_, id)) windows_.MapAgain(&window);
    // A cover takes its size from the compositor, which says it when the monitor's mode or
    // scale changes: a size set here first would be committed before the compositor asked.
    if (!roles_[&window] && window.geometry() != window.screen()->geometry()) {
        window.setGeometry(window.screen()->geometry());
    }
}

// Our windows over the saver (the dialogs, their message boxes and caption frames): there, mapped,
// in the desktop's own window, where they were first shown, and guarded like the saver's own.
void ScreenHolder::HoldOurWindowsOnTop() {
    std::map<WId, QPoint> places;
    std::map<WId, std::unique_ptr<platform::Watch>> guards;
    for (QWindow* w : desktop_.Topmost().StackingOrder()) {
        if (SurfaceWithId(w->winId())) continue;
        WId id = w->winId();
        const auto known = places_.find(id);
        const QPoint place = known != places_.end() ? known->second : w->position();
        if (Take(destroyed_, id)) {
            // Made anew, as another window, where the first one stood.
            Take(unmapped_, id);
            Take(reparented_, id);
            w->destroy();
            w->setVisible(true);
            id = w->winId();
        }
        if (Take(reparented_, id)) windows_.PutBackOnDesktop(w);
        if (Take(unmapped_, id)) windows_.MapAgain(w);
        if (w->position() != place) windows_.MoveWindow(w, place);
        places[id] = place;
        auto guard = guardsOfTop_.find(id);
        guards[id] =
            guard != guardsOfTop_.end() ? std::move(guard->second) : windows_.GuardWindow(w);
    }
    // Windows that closed are forgotten.
    places_ = std::move(places);
    guardsOfTop_ = std::move(guards);
}

// The window of ours that takes the keys: the topmost dialog over the saver, or the saver.
QWindow* ScreenHolder::InputWindow() const {
    const std::vector<QWindow*> order = desktop_.Topmost().StackingOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!((*it)->flags() & Qt::WindowDoesNotAcceptFocus)) return *it;
    }
    return &surface_;
}

QWindow* ScreenHolder::OurWindowOnTop(WId id) const {
    for (QWindow* w : desktop_.Topmost().StackingOrder()) {
        if (w->winId() == id) return w;
    }
    return nullptr;
}

// The native ids of our windows that must stand on top, lowest first.
std::vector<WId> ScreenHolder::OurStack() const {
    const std::vector<QWindow*> order = desktop_.Topmost().StackingOrder();
    std::vector<WId> ids;
    ids.reserve(order.size());
    for (QWindow* w : order) ids.push_back(w->winId());
    return ids;
}

// Puts our windows above all others in their order; does nothing when they stand so already, so
// nothing flickers. Where the window system offers no such call, each is raised in turn.
void ScreenHolder::RaiseOurWindows() {
    const std::vector<WId> ids = OurStack();
    if (ids.empty() || windows_.KeepAboveAll(ids)) return;
    for (QWindow* w : desktop_.Topmost().StackingOrder()) {
        if (!dynamic_cast<SaverSurface*>(w)) windows_.HoldOver(&surface_, w);
        w->raise();
    }
}

// A window of another program was just shown (which puts it on top of the stack), or now stands
// directly above `below`: when it went above one of ours, ours go back on top at once, with no
// question to the server.
void ScreenHolder::OtherWindowChanged(WId window, bool mapped, WId below) {
    const std::vector<WId> ids = OurStack();
    if (ids.empty() || std::find(ids.begin(), ids.end(), window) != ids.end()) return;
    if (mapped || std::find(ids.begin(), ids.end(), below) != ids.end()) {
        windows_.StackOnTop(ids);
    }
}

// Each of our windows once in a list of what happened to it: a window reports its own end as its
// parent does.
void ScreenHolder::Note(std::vector<WId>& list, WId window) {
    if (std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
}

// Takes `window` out of `list`; true when it was there.
bool ScreenHolder::Take(std::vector<WId>& list, WId window) {
    const auto it = std::find(list.begin(), list.end(), window);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

SaverSurface* ScreenHolder::SurfaceWithId(WId id) const {
    if (surface_.handle() && surface_.winId() == id) return &surface_;
    for (const auto& cover : covers_) {
        if (cover->handle() && cover->winId() == id) return cover.get();
    }
    return nullptr;
}

// ---- An ordinary window -------------------------------------------------------------------------

void ScreenHolder::ShowInWindow() {
    surface_.setFlags(Qt::Window);
    const QRect screen = surface_.screen()->availableGeometry();
    QRect area(QPoint(0, 0), screen.size() * 3 / 4);
    area.moveCenter(screen.center());
    surface_.setGeometry(area);
    surface_.create();
    windows_.PaintBlackByServer(&surface_);
    // Qt does not make a window again that another program destroyed: the look has ended.
    windowWatch_ = windows_.WatchWindowGone(&surface_, [this] {
        if (onWindowGone) onWindowGone();
    });
    surface_.show();
}

}  // namespace saver
