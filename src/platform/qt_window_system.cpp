#include "platform/qt_window_system.h"

#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "platform/shape.h"

namespace platform {

namespace {

// Without a server of its own the drawing never waits.
class AlwaysReady : public ServerPace {
  public:
    bool Ready() override { return true; }
    void Reset() override {}
};

// Without a server of its own no picture is held there: every picture is painted by the program.
class NoServerPictures : public ServerPictures {
  public:
    // The returned picture has pixels 0 and so tests false, even for a valid image; nothing is
    // stored, which is why Bytes stays 0.
    ServerPicture Upload(const QImage&, const QImage&) override { return {}; }
    void Clear() override {}
    std::size_t Bytes() const override { return 0; }
};

}  // namespace

bool QtWindowSystem::CanPaintScreens(std::string&) { return true; }

std::string QtWindowSystem::WhyNoLock() { return {}; }

bool QtWindowSystem::DialogsLiveOnCover() const { return false; }

bool QtWindowSystem::CoversNeedTheirRole() const { return false; }

void QtWindowSystem::EndBeforeTeardown(int) {}

void QtWindowSystem::PaintBlackByServer(QWindow*) {}

void QtWindowSystem::StopExposeEvents(QWindow*) {}

void QtWindowSystem::QuietChildWindow(QWindow*, bool) {}

// Qt reads the position in logical pixels and without the window's frame.
void QtWindowSystem::MoveWindow(QWindow* window, QPoint at) {
    if (window) window->setPosition(at);
}

// A QWindow has one mask, which SetWindowShape sets too, so the later of the two calls replaces
// the earlier.
void QtWindowSystem::SetVisibleRect(QWindow* window, QRect visible) {
    if (window) window->setMask(QRegion(visible));
}

// The handle is null until the native window is created, and false is returned then. A null mask
// succeeds and restores the whole rectangle.
bool QtWindowSystem::SetWindowShape(QWindow* window, const QImage& mask, std::uint32_t) {
    if (!window || !window->handle()) return false;
    return ShapeByQt(window, mask);
}

void QtWindowSystem::MapAgain(QWindow*) {}

void QtWindowSystem::PutBackOnDesktop(QWindow*) {}

void QtWindowSystem::OfferNoMinimiseOrMaximise(QWindow*) {}

void QtWindowSystem::BeDesktopBackground(QWindow*) {}

std::unique_ptr<Watch> QtWindowSystem::WatchWindowGone(QWindow*, std::function<void()>) {
    return nullptr;
}

std::unique_ptr<Watch> QtWindowSystem::GrabInput(std::function<QWindow*()>) { return nullptr; }

std::unique_ptr<Watch> QtWindowSystem::RememberFocus() { return nullptr; }

bool QtWindowSystem::KeepAboveAll(const std::vector<WId>&) { return false; }

void QtWindowSystem::StackOnTop(const std::vector<WId>&) {}

std::unique_ptr<Watch> QtWindowSystem::CoverScreen(QWindow*) { return nullptr; }

// Only null counts as disconnected, so the pointer must not outlive its screen.
bool QtWindowSystem::ScreenIsConnected(QScreen* screen) { return screen != nullptr; }

std::unique_ptr<SessionLock> QtWindowSystem::LockSession() { return nullptr; }

void QtWindowSystem::HoldOver(QWindow*, QWindow*) {}

WId QtWindowSystem::RootWindow() { return 0; }

std::unique_ptr<Watch> QtWindowSystem::WatchTopLevelWindows(TopLevelHandlers) { return nullptr; }

std::unique_ptr<Watch> QtWindowSystem::GuardWindow(QWindow*) { return nullptr; }

// Neither handler is kept or called; the caller learns of the refusal from the problem text.
ForeignWindow QtWindowSystem::WatchForeignWindow(WId, std::function<void(int, int)>,
                                                 std::function<void()>) {
    ForeignWindow none;
    none.problem = "a host's window needs an X server, and this is not one.";
    return none;
}

std::unique_ptr<ServerPace> QtWindowSystem::MakeServerPace() {
    return std::make_unique<AlwaysReady>();
}

std::unique_ptr<ServerPictures> QtWindowSystem::MakeServerPictures() {
    return std::make_unique<NoServerPictures>();
}

bool QtWindowSystem::ShowsServerPictures(QWindow*) { return false; }

void QtWindowSystem::ShowServerPicture(QWindow*, const ServerPicture&) {}

}  // namespace platform
