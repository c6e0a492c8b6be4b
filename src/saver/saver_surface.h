// The saver's full-screen window, and each cover of another screen. It is never painted by the
// program: the window server fills it black, so no buffer of the screen's size exists.
#pragma once

#include <QWindow>
#include <functional>

#include "platform/window_system.h"

class QScreen;

namespace saver {

/// A borderless black window covering `screen`, on `windows` (which must outlive it). Forwards
/// keys, clicks (the wheel counts as a button) and mouse movement.
class SaverSurface : public QWindow {
  public:
    SaverSurface(QScreen* screen, platform::WindowSystem& windows);

    std::function<void()> onKeyDown;
    /// Offered every key press and release first; returns true when it took the key, which then
    /// goes no further.
    std::function<bool(QKeyEvent*)> onKeyEvent;
    std::function<void()> onMouseDown;
    std::function<void()> onMouseMove;
    /// Told the cursor's global position in device pixels whenever an event brings it (a move,
    /// the cursor coming in), before onMouseMove.
    std::function<void(QPoint)> onCursorSeen;
    /// Called once, when the window is first shown on the screen.
    std::function<void()> onExposed;
    /// A close request from outside (window manager, Alt+F4); returns false to refuse it.
    std::function<bool()> onCloseRequest;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

  private:
    platform::WindowSystem& windows_;
    bool exposed_ = false;
    WId quietId_ = 0;  ///< the native window last told to send no more Expose events
};

/// A key that reached `child`, a window of the saver's inside `child`'s parent, sent on to that
/// parent. The child windows take no focus of their own accord, but another program can give one
/// the keyboard focus, and the keys it then gets are the saver window's.
void PassKeyToParent(QWindow* child, const QKeyEvent* event);

}  // namespace saver
