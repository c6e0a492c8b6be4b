// The register of the windows to keep on top (SetWindowPos with HWND_TOPMOST) and the order they
// must stand in. One register belongs to each Desktop; two never see each other.
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window.h"

class QObject;
class QWidget;
class QWindow;

namespace platform {

class TopmostWindows {
  public:
    TopmostWindows();
    ~TopmostWindows();
    TopmostWindows(const TopmostWindows&) = delete;
    TopmostWindows& operator=(const TopmostWindows&) = delete;

    /// From now on the windows made topmost stand outside the window manager's reach
    /// (override-redirect), with a caption frame of their own. See Desktop::EnterSaverMode.
    void EnterSaverMode() { saverMode_ = true; }
    bool InSaverMode() const { return saverMode_; }

    /// With `insertAfter` HWND_TOPMOST, `window` is to stay above all other windows from now on:
    /// the windows made topmost later stay above the earlier ones, and our modal message boxes
    /// above all. Only SWP_NOMOVE | SWP_NOSIZE is taken: the window keeps its place and size.
    /// Returns true when `window` exists. Who keeps the order on the screen hears of it through
    /// SetTopmostObserver.
    bool SetWindowPos(QWidget* window, int insertAfter, int x, int y, int cx, int cy,
                      unsigned flags);
    /// The same for a plain native window (the saver's surfaces).
    bool SetWindowPos(QWindow* window, int insertAfter, int x, int y, int cx, int cy,
                      unsigned flags);

    /// `observer` is called whenever a window on the screen was made topmost, so that it can put
    /// the topmost windows back in their order (see StackingOrder). One observer at a time; an
    /// empty one stops the calls.
    void SetTopmostObserver(std::function<void()> observer);
    /// Calls `observer` with the native window of each topmost window just before it shows. One
    /// observer at a time; an empty one stops the calls.
    void SetShowObserver(std::function<void(QWindow*)> observer);

    /// The visible topmost windows in the order they must stand, lowest first, with an open modal
    /// box of ours last.
    std::vector<QWindow*> StackingOrder() const;

  private:
    void KeepOnTop(QObject* window, bool visible);

    bool saverMode_ = false;
    std::vector<QPointer<QObject>> topmost_;  // oldest first
    std::function<void()> topmostObserver_;
    std::function<void(QWindow*)> showObserver_;
    class ShowWatch;
    std::unique_ptr<ShowWatch> showWatch_;  ///< hears the topmost windows show
};

}  // namespace platform
