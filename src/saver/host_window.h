// The saver's window inside a window of a screen-saver host: it draws into it and follows its
// size, and leaves input, the cursor and the lock to the host.
#pragma once

#include <QSize>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "saver/saver_surface.h"

namespace platform {
class Watch;
class WindowSystem;
}  // namespace platform

namespace saver {

class HostWindow {
  public:
    /// For `surface`, the saver's own window, on `windows`; both must outlive this object, and
    /// `surface` must go before it once Hold succeeded (it is then a child of the host's window).
    HostWindow(SaverSurface& surface, platform::WindowSystem& windows);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    /// Makes the saver's window a child of `host`, a window of a screen-saver host (0: the
    /// desktop's own window, where it is the desktop's background: below every other window and
    /// outside the window manager's reach), which it follows in size. Returns false, with `why`
    /// (the end of a sentence), when the window cannot be drawn into; nothing is shown then.
    bool Hold(WId host, std::string& why);
    /// True once Hold succeeded.
    bool Held() const { return window_ != nullptr; }
    /// The host's window is now `width` x `height` device pixels: the saver's window takes that
    /// size in logical pixels, and onSized is told it.
    void Resized(int width, int height);

    std::function<void(QSize)> onSized;  ///< the host's window has this logical size
    /// The host's window was destroyed, or the saver's own window in it: nothing is shown any more.
    std::function<void()> onGone;

  private:
    SaverSurface& surface_;
    platform::WindowSystem& windows_;
    std::unique_ptr<QWindow> window_;  ///< the host's window, as Qt knows a foreign one
    std::unique_ptr<platform::Watch> watch_;
    std::unique_ptr<platform::Watch> ownWatch_;  ///< of the saver's own window
};

}  // namespace saver
