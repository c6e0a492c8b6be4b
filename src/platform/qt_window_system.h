// The window system of Qt alone, for a platform without a back end of ours (Qt's offscreen
// platform, in the tests): what Qt can do itself, and nothing where only a window server could.
// A back end that shares most of this (Wayland, where the compositor has no calls for most of
// what an X server does) builds on it.
#pragma once

#include "platform/window_system.h"

namespace platform {

class QtWindowSystem : public WindowSystem {
  public:
    bool CanPaintScreens(std::string& why) override;
    std::string WhyNoLock() override;
    bool DialogsLiveOnCover() const override;
    bool CoversNeedTheirRole() const override;
    void EndBeforeTeardown(int status) override;

    void PaintBlackByServer(QWindow* window) override;
    void StopExposeEvents(QWindow* window) override;
    void QuietChildWindow(QWindow* window, bool quiet) override;
    void MoveWindow(QWindow* window, QPoint at) override;
    void BeginBatch() override {}
    void EndBatch() override {}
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
    std::unique_ptr<Watch> CoverScreen(QWindow* window) override;
    bool ScreenIsConnected(QScreen* screen) override;
    std::unique_ptr<SessionLock> LockSession() override;
    void HoldOver(QWindow* cover, QWindow* window) override;
    WId RootWindow() override;

    std::unique_ptr<Watch> WatchTopLevelWindows(TopLevelHandlers handlers) override;
    std::unique_ptr<Watch> GuardWindow(QWindow* window) override;
    ForeignWindow WatchForeignWindow(WId window, std::function<void(int, int)> resized,
                                     std::function<void()> destroyed) override;

    std::unique_ptr<ServerPace> MakeServerPace() override;
    std::unique_ptr<ServerPictures> MakeServerPictures() override;
    bool ShowsServerPictures(QWindow* window) override;
    void ShowServerPicture(QWindow* window, const ServerPicture& picture) override;
};

}  // namespace platform
