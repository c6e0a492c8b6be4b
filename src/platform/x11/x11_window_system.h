// The window system on an X server, through the application's own X connection (Qt's xcb
// platform): every call of the seam goes to the files of this folder, one concern each.
#pragma once

#include <memory>
#include <string>

#include "platform/window_system.h"

namespace platform::x11 {

class GuardConnection;

class X11WindowSystem : public WindowSystem {
  public:
    /// Before the application exists. A run that covers the screens (`guarded`) opens the
    /// connection of its windows' guards here, before the application's own, so that it has them
    /// whenever it has its own.
    explicit X11WindowSystem(bool guarded = false);
    ~X11WindowSystem() override;

    /// Before the application exists: true when an X server answers at DISPLAY; else false, with
    /// why as one sentence.
    static bool CanStart(std::string& why);
    /// Before the application exists: has Qt start on its xcb platform.
    static void StartQt();

    bool CanPaintScreens(std::string& why) override;
    /// In a Wayland session (its word, WAYLAND_DISPLAY or XDG_SESSION_TYPE "wayland", or the X
    /// server's XWAYLAND extension, which Xwayland has from version 23.1 on; Debian 12's has
    /// none, so the session's word is needed too) an X11 grab holds no Wayland program.
    std::string WhyNoLock() override;
    bool DialogsLiveOnCover() const override { return false; }
    bool CoversNeedTheirRole() const override { return false; }
    /// Closes the guards' connection while the application's is still there.
    void EndBeforeTeardown(int) override;

    void PaintBlackByServer(QWindow* window) override;
    void StopExposeEvents(QWindow* window) override;
    void QuietChildWindow(QWindow* window, bool quiet) override;
    void MoveWindow(QWindow* window, QPoint at) override;
    void BeginBatch() override;
    void EndBatch() override;
    void SetVisibleRect(QWindow* window, QRect visible) override;
    using WindowSystem::SetWindowShape;
    bool SetWindowShape(QWindow* window, const QImage& mask,
                        std::uint32_t maxRequestUnits) override;
    void MapAgain(QWindow* window) override;
    void PutBackOnDesktop(QWindow* window) override;
    void OfferNoMinimiseOrMaximise(QWindow* window) override;
    void BeDesktopBackground(QWindow* window) override;
    std::unique_ptr<Watch> WatchWindowGone(QWindow* window, std::function<void()> gone) override;

    std::unique_ptr<Watch> GrabInput(std::function<QWindow*()> receiver) override;
    std::unique_ptr<Watch> RememberFocus() override;
    bool KeepAboveAll(const std::vector<WId>& lowestFirst) override;
    void StackOnTop(const std::vector<WId>& lowestFirst) override;
    /// An X server keeps our covers on top by stacking alone.
    std::unique_ptr<Watch> CoverScreen(QWindow*) override { return nullptr; }
    bool ScreenIsConnected(QScreen* screen) override { return screen != nullptr; }
    /// An X server has no lock of its own: a locked run's grab is the lock.
    std::unique_ptr<SessionLock> LockSession() override { return nullptr; }
    /// Our windows stand above the saver's by stacking.
    void HoldOver(QWindow*, QWindow*) override {}
    WId RootWindow() override;

    std::unique_ptr<Watch> WatchTopLevelWindows(TopLevelHandlers handlers) override;
    std::unique_ptr<Watch> GuardWindow(QWindow* window) override;
    ForeignWindow WatchForeignWindow(WId window, std::function<void(int, int)> resized,
                                     std::function<void()> destroyed) override;

    std::unique_ptr<platform::ServerPace> MakeServerPace() override;
    std::unique_ptr<platform::ServerPictures> MakeServerPictures() override;
    bool ShowsServerPictures(QWindow* window) override;
    void ShowServerPicture(QWindow* window, const ServerPicture& picture) override;

  private:
    std::shared_ptr<GuardConnection> guards_;
    bool saidUnguarded_ = false;
};

}  // namespace platform::x11
