#include "platform/x11/x11_window_system.h"

#include <QByteArray>
#include <QWindow>
#include <cstdio>

#include "platform/shape.h"
#include "platform/x11/connection.h"
#include "platform/x11/grab.h"
#include "platform/x11/pace.h"
#include "platform/x11/requests.h"
#include "platform/x11/server_pictures.h"
#include "platform/x11/shape.h"
#include "platform/x11/stacking.h"
#include "platform/x11/watches.h"
#include "platform/x11/window_roles.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {
// A window that has its native window on the server.
bool Created(QWindow* window) { return window && window->handle(); }
}  // namespace

X11WindowSystem::X11WindowSystem(bool guarded) {
    if (guarded) guards_ = OpenGuardConnection();
}

X11WindowSystem::~X11WindowSystem() = default;

bool X11WindowSystem::CanStart(std::string& why) {
    if (qgetenv("DISPLAY").isEmpty()) {
        why =
            "there is no X display (DISPLAY is not set); this saver needs one, or a Wayland "
            "compositor that offers the layer shell (as sway and KWin do).";
        return false;
    }
    std::string unreachable;
    if (!CanConnect(unreachable)) {
        why = "cannot open the X display: " + unreachable;
        return false;
    }
    return true;
}

void X11WindowSystem::StartQt() {
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt's buffers in shared memory cost a round trip to the server before each paint into one
    // (the server may still be reading it), and every window that the program paints is small:
    // the unlock prompt, the dialogs, the shout box (the saver's own window is painted by the
    // server, the craft from pictures in it). Sent in the request stream, a paint needs no
    // answer: the prompt's blinking caret no longer waits for the server twice a second.
    if (qgetenv("QT_XCB_NO_MITSHM").isEmpty()) qputenv("QT_XCB_NO_MITSHM", "1");
}

bool X11WindowSystem::CanPaintScreens(std::string& why) { return x11::CanPaintScreens(why); }

std::string X11WindowSystem::WhyNoLock() {
    if (qgetenv("WAYLAND_DISPLAY").isEmpty() && qgetenv("XDG_SESSION_TYPE") != "wayland" &&
        !IsXwayland()) {
        return {};
    }
    return "this is a Wayland session (its X server is Xwayland), where an X11 grab holds no "
           "Wayland program, so a password-protected run would be no lock; not starting.";
}

void X11WindowSystem::EndBeforeTeardown(int) { guards_.reset(); }

void X11WindowSystem::PaintBlackByServer(QWindow* window) {
    if (window) x11::PaintBlackByServer(window);
}

void X11WindowSystem::StopExposeEvents(QWindow* window) {
    if (Created(window)) x11::StopExposeEvents(window);
}

void X11WindowSystem::QuietChildWindow(QWindow* window, bool quiet) {
    if (Created(window)) x11::QuietChildWindow(window, quiet);
}

void X11WindowSystem::MoveWindow(QWindow* window, QPoint at) {
    if (Created(window)) {
        x11::MoveWindow(window, at);
    } else if (window) {
        window->setPosition(at);
    }
}

void X11WindowSystem::BeginBatch() { x11::BeginBatch(); }

void X11WindowSystem::EndBatch() { x11::EndBatch(); }

void X11WindowSystem::SetVisibleRect(QWindow* window, QRect visible) {
    if (Created(window)) x11::SetVisibleRect(window, visible);
}

bool X11WindowSystem::SetWindowShape(QWindow* window, const QImage& mask,
                                     std::uint32_t maxRequestUnits) {
    if (!Created(window)) return false;
    // The server shapes the native window, in device pixels.
    const QImage native = MaskAtRatio(mask, window->devicePixelRatio());
    if (!mask.isNull() && native.isNull()) return false;
    return x11::SetWindowShape(window, native, maxRequestUnits);
}

void X11WindowSystem::MapAgain(QWindow* window) {
    if (Created(window)) x11::MapAgain(window);
}

void X11WindowSystem::PutBackOnDesktop(QWindow* window) {
    if (Created(window)) x11::PutBackOnRoot(window);
}

void X11WindowSystem::OfferNoMinimiseOrMaximise(QWindow* window) {
    if (Created(window)) x11::OfferNoMinimiseOrMaximise(window);
}

void X11WindowSystem::BeDesktopBackground(QWindow* window) {
    if (Created(window)) x11::BeDesktopBackground(window);
}

std::unique_ptr<Watch> X11WindowSystem::WatchWindowGone(QWindow* window,
                                                        std::function<void()> gone) {
    if (!Created(window)) return nullptr;
    return x11::WatchWindowGone(window, std::move(gone));
}

std::unique_ptr<Watch> X11WindowSystem::GrabInput(std::function<QWindow*()> receiver) {
    if (!receiver) return nullptr;
    return x11::GrabInput(std::move(receiver));
}

std::unique_ptr<Watch> X11WindowSystem::RememberFocus() { return x11::RememberFocus(); }

bool X11WindowSystem::KeepAboveAll(const std::vector<WId>& lowestFirst) {
    x11::KeepAboveAll(lowestFirst);
    return true;
}

void X11WindowSystem::StackOnTop(const std::vector<WId>& lowestFirst) {
    x11::StackOnTop(lowestFirst);
}

WId X11WindowSystem::RootWindow() { return x11::RootWindow(); }

std::unique_ptr<Watch> X11WindowSystem::WatchTopLevelWindows(TopLevelHandlers handlers) {
    return x11::WatchTopLevelWindows(std::move(handlers));
}

std::unique_ptr<Watch> X11WindowSystem::GuardWindow(QWindow* window) {
    if (!Created(window)) return nullptr;
    // Had at the start whenever the server took a client then; tried again only when it did not.
    if (!guards_) guards_ = OpenGuardConnection();
    std::unique_ptr<Watch> guard = x11::GuardWindow(guards_, window->winId());
    if (!guard && !saidUnguarded_) {
        saidUnguarded_ = true;
        std::fputs(
            "corvanta: the saver's windows are not guarded against the shapes and windows that "
            "other programs give them: no X connection with the shape extension could be had.\n",
            stderr);
    }
    return guard;
}

ForeignWindow X11WindowSystem::WatchForeignWindow(WId window, std::function<void(int, int)> resized,
                                                  std::function<void()> destroyed) {
    return x11::WatchForeignWindow(window, std::move(resized), std::move(destroyed));
}

std::unique_ptr<platform::ServerPace> X11WindowSystem::MakeServerPace() {
    return std::make_unique<x11::ServerPace>();
}

std::unique_ptr<platform::ServerPictures> X11WindowSystem::MakeServerPictures() {
    return std::make_unique<x11::ServerPictures>();
}

bool X11WindowSystem::ShowsServerPictures(QWindow* window) {
    return Created(window) && x11::ShowsServerPictures(window);
}

void X11WindowSystem::ShowServerPicture(QWindow* window, const ServerPicture& picture) {
    if (Created(window)) x11::ShowServerPicture(window, picture);
}

}  // namespace platform::x11
