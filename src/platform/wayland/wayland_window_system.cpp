#include "platform/wayland/wayland_window_system.h"

#include <unistd.h>

#include <QByteArray>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QWindow>
#include <algorithm>
#include <cstdio>

#include "platform/wayland/connection.h"
#include "platform/wayland/cover.h"
#include "platform/wayland/inhibitor.h"
#include "platform/wayland/session_lock.h"

namespace platform::wayland {

namespace {
// Qt's Wayland platform is a package of its own (qt6-wayland).
bool QtHasWayland() {
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    return QFileInfo::exists(plugins + QStringLiteral("/platforms/libqwayland-generic.so"));
}
}  // namespace

bool WaylandWindowSystem::CanShow(bool cover) {
    if (qgetenv("WAYLAND_DISPLAY").isEmpty() || !QtHasWayland()) return false;
    const Offer offer = Probe();
    return offer.answers && (!cover || offer.layerShell);
}

void WaylandWindowSystem::StartQt() {
    qputenv("QT_QPA_PLATFORM", "wayland");
    // A window that bypasses the window manager gets no shell role from Qt: the cover gives it
    // the layer surface's.
    if (qgetenv("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT").isEmpty()) {
        qputenv("QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT", "1");
    }
    // Every window of the program is painted in memory: Qt's GPU buffer integration would load
    // the GPU's client libraries (50 MB of them with Mesa) for nothing.
    if (qgetenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION").isEmpty()) {
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    }
    QuietAboutKnownHarmless();
}

std::string WaylandWindowSystem::WhyNoLock() {
    const Offer offer = Probe();
    if (offer.sessionLock || offer.inputInhibitor) return {};
    return "this Wayland compositor offers neither the session lock nor an input inhibitor, so "
           "other programs and its own key bindings would still get the keys, and a "
           "password-protected run would be no lock; not starting.";
}

void WaylandWindowSystem::EndBeforeTeardown(int status) {
    RoundTrip();
    std::fflush(nullptr);
    ::_exit(status);
}

void WaylandWindowSystem::MoveWindow(QWindow* window, QPoint at) {
    if (!window) return;
    window->setPosition(at);
    QWindow* parent = window->parent();
    if (!parent) return;
    if (batches_ == 0) {
        Commit(parent);
    } else if (std::find(toCommit_.begin(), toCommit_.end(), parent) == toCommit_.end()) {
        toCommit_.emplace_back(parent);
    }
}

void WaylandWindowSystem::EndBatch() {
    if (batches_ == 0 || --batches_ > 0) return;
    for (const QPointer<QWindow>& parent : toCommit_) {
        if (parent) Commit(parent);
    }
    toCommit_.clear();
}

std::unique_ptr<Watch> WaylandWindowSystem::GrabInput(std::function<QWindow*()> receiver) {
    if (!receiver) return nullptr;
    // The inhibitor keeps the compositor's own bindings and every other client away from the
    // input as well.
    return InhibitInput();
}

std::unique_ptr<Watch> WaylandWindowSystem::CoverScreen(QWindow* window) {
    if (!window) return nullptr;
    return MakeCover(window);
}

bool WaylandWindowSystem::ScreenIsConnected(QScreen* screen) { return screen && HasOutput(screen); }

std::unique_ptr<SessionLock> WaylandWindowSystem::LockSession() { return wayland::LockSession(); }

void WaylandWindowSystem::HoldOver(QWindow* cover, QWindow* window) {
    if (!cover || !window || window->parent() == cover) return;
    // On the cover, at the same place on the screen.
    const QPoint at = window->position() - cover->position();
    window->setParent(cover);
    window->setPosition(at);
    Commit(cover);
}

}  // namespace platform::wayland
