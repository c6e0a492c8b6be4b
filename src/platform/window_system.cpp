// Each call of the seam goes to the back end of the window system the application runs on; with
// none (Qt's offscreen platform, say) it does what Qt alone can do. A second window system adds
// its branch here, and nothing above this file learns of it.
#include "platform/window_system.h"

#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <cstdio>

#include "platform/wayland/connection.h"
#include "platform/wayland/cover.h"
#include "platform/wayland/inhibitor.h"
#include "platform/wayland/session_lock.h"
#include "platform/x11/connection.h"
#include "platform/x11/grab.h"
#include "platform/x11/pace.h"
#include "platform/x11/requests.h"
#include "platform/x11/server_pictures.h"
#include "platform/x11/stacking.h"
#include "platform/x11/watches.h"

namespace platform {

namespace {

bool OnX11Window(QWindow* window) { return window && window->handle() && x11::Active(); }

// Without a back end the drawing never waits.
class AlwaysReady : public ServerPace {
  public:
    bool Ready() override { return true; }
    void Reset() override {}
};

// Without a back end the server holds no pictures: every picture is painted by the program.
class NoServerPictures : public ServerPictures {
  public:
    ServerPicture Upload(const QImage&, const QImage&) override { return {}; }
    void Clear() override {}
    std::size_t Bytes() const override { return 0; }
};

}  // namespace

namespace {

// Qt's Wayland platform is a package of its own (qt6-wayland).
bool QtHasWayland() {
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    return QFileInfo::exists(plugins + QStringLiteral("/platforms/libqwayland-generic.so"));
}

}  // namespace

bool ChooseWindowSystem(WindowUse use, std::string& why) {
    // CORVANTA_NO_WAYLAND: set by the program itself when a cover could not be made on Wayland
    // and it starts again on X11.
    if (use != WindowUse::ForeignWindow && !qgetenv("WAYLAND_DISPLAY").isEmpty() &&
        QtHasWayland() && qgetenv("CORVANTA_NO_WAYLAND").isEmpty()) {
        const wayland::Offer offer = wayland::Probe();
        if (offer.answers && (use == WindowUse::Windows || offer.layerShell)) {
            qputenv("QT_QPA_PLATFORM", "wayland");
            // A window that bypasses the window manager gets no shell role from Qt: the cover
            // gives it the layer surface's.
            if (qgetenv("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT").isEmpty()) {
                qputenv("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT", "1");
            }
            // Every window of the program is painted in memory: Qt's GPU buffer integration
            // would load the GPU's client libraries (50 MB of them with Mesa) for nothing.
            if (qgetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION").isEmpty()) {
                qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
            }
            wayland::QuietAboutKnownHarmless();
            return true;
        }
    }
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        why =
            "there is no X display (DISPLAY is not set); this saver needs one, or a Wayland "
            "compositor that offers the layer shell (as sway and KWin do).";
        return false;
    }
    std::string unreachable;
    if (!x11::CanConnect(unreachable)) {
        why = "cannot open the X display: " + unreachable;
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

bool OnWayland() { return wayland::Active(); }

void EndBeforeTeardown(int status) {
    if (!wayland::Active()) return;
    wayland::RoundTrip();
    std::fflush(nullptr);
    ::_exit(status);
}

bool GrabHoldsAllInput() {
    if (!wayland::Active()) return true;
    const wayland::Offer offer = wayland::Probe();
    return offer.sessionLock || offer.inputInhibitor;
}

bool InWaylandSession() {
    if (wayland::Active()) return true;
    return !qgetenv("WAYLAND_DISPLAY").isEmpty() || qgetenv("XDG_SESSION_TYPE") == "wayland" ||
           x11::IsXwayland();
}

bool CanPaintScreens(std::string& why) { return x11::CanPaintScreens(why); }

void PaintBlackByServer(QWindow* window) {
    if (window && x11::Active()) x11::PaintBlackByServer(window);
}

void StopExposeEvents(QWindow* window) {
    if (OnX11Window(window)) x11::StopExposeEvents(window);
}

void QuietChildWindow(QWindow* window, bool quiet) {
    if (OnX11Window(window)) x11::QuietChildWindow(window, quiet);
}

void MoveWindow(QWindow* window, QPoint at) {
    if (!window) return;
    if (OnX11Window(window)) {
        x11::MoveWindow(window, at);
    } else {
        window->setPosition(at);
        // A child window's new place shows when its parent's surface is committed.
        if (wayland::Active() && window->parent()) wayland::Commit(window->parent());
    }
}

void SetVisibleRect(QWindow* window, QRect visible) {
    if (!window) return;
    if (!x11::Active()) {
        window->setMask(QRegion(visible));
    } else if (window->handle()) {
        x11::SetVisibleRect(window, visible);
    }
}

void MapAgain(QWindow* window) {
    if (OnX11Window(window)) x11::MapAgain(window);
}

void PutBackOnDesktop(QWindow* window) {
    if (OnX11Window(window)) x11::PutBackOnRoot(window);
}

std::unique_ptr<Watch> GrabInput(std::function<QWindow*()> receiver) {
    if (!receiver) return nullptr;
    // On Wayland the cover has the keyboard already; the inhibitor keeps the compositor's own
    // bindings and every other client away from the input as well.
    if (wayland::Active()) return wayland::InhibitInput();
    if (!x11::Active()) return nullptr;
    return x11::GrabInput(std::move(receiver));
}

std::unique_ptr<Watch> CoverScreen(QWindow* window, Watch* sessionLock) {
    if (!window || !wayland::Active()) return nullptr;
    return wayland::MakeCover(window, wayland::LockOf(sessionLock));
}

bool ScreenIsConnected(QScreen* screen) {
    if (!screen) return false;
    return !wayland::Active() || wayland::HasOutput(screen);
}

std::unique_ptr<Watch> LockSession() {
    if (!wayland::Active()) return nullptr;
    return wayland::LockSession();
}

void KeepSessionLocked(std::unique_ptr<Watch> sessionLock) {
    // Never destroyed, as that would unlock the session: the compositor sees the program end with
    // the lock held. Kept where the leak checker sees it held.
    [[maybe_unused]] static Watch* kept = nullptr;
    if (sessionLock) kept = sessionLock.release();
}

void HoldOver(QWindow* cover, QWindow* window) {
    if (!cover || !window || !wayland::Active() || window->parent() == cover) return;
    // On the cover, at the same place on the screen.
    const QPoint at = window->position() - cover->position();
    window->setParent(cover);
    window->setPosition(at);
    wayland::Commit(cover);
}

bool KeepAboveAll(const std::vector<WId>& lowestFirst) {
    if (!x11::Active()) return false;
    x11::KeepAboveAll(lowestFirst);
    return true;
}

void StackOnTop(const std::vector<WId>& lowestFirst) {
    if (x11::Active()) x11::StackOnTop(lowestFirst);
}

WId RootWindow() { return x11::RootWindow(); }

std::unique_ptr<Watch> WatchTopLevelWindows(TopLevelHandlers handlers) {
    if (!x11::Active()) return nullptr;
    return x11::WatchTopLevelWindows(std::move(handlers));
}

std::unique_ptr<Watch> GuardWindow(QWindow* window) {
    if (!OnX11Window(window)) return nullptr;
    return x11::GuardWindow(window->winId());
}

ForeignWindow WatchForeignWindow(WId window, std::function<void(int, int)> resized,
                                 std::function<void()> destroyed) {
    if (!x11::Active()) {
        ForeignWindow none;
        none.problem = "a host's window needs an X server, and this is not one.";
        return none;
    }
    return x11::WatchForeignWindow(window, std::move(resized), std::move(destroyed));
}

std::unique_ptr<ServerPace> MakeServerPace() {
    if (x11::Active()) return std::make_unique<x11::ServerPace>();
    return std::make_unique<AlwaysReady>();
}

std::unique_ptr<ServerPictures> MakeServerPictures() {
    if (x11::Active()) return std::make_unique<x11::ServerPictures>();
    return std::make_unique<NoServerPictures>();
}

bool ShowsServerPictures(QWindow* window) {
    return OnX11Window(window) && x11::ShowsServerPictures(window);
}

void ShowServerPicture(QWindow* window, const ServerPicture& picture) {
    if (OnX11Window(window)) x11::ShowServerPicture(window, picture);
}

}  // namespace platform
