// One craft on the screen: a small child window of the saver's, moved by the window system. It
// shows its sprite from the server's copy where the server holds one, and is painted from a small
// buffer where it does not.
#pragma once

#include <QRasterWindow>
#include <functional>

#include "platform/window_system.h"
#include "saver/sprite.h"

namespace saver {

/// One craft picture: a child window of the saver surface, shaped like its sprite. Mouse input
/// over its opaque pixels is swallowed, as the saver's own area alone ends the run; over its
/// transparent ones it goes to the window beneath. A sprite held by the X server becomes the
/// window's background and shape, and the program paints nothing; any other one is painted.
class PictureWindow : public QRasterWindow {
  public:
    /// On `windows`, which must outlive it.
    PictureWindow(QWindow* parent, platform::WindowSystem& windows);
    /// Shows `sprite` (which must outlive its use here); changes the window only when it
    /// changes. A window not yet created takes it when it is.
    void SetSprite(const Sprite* sprite);
    /// True while the X server shows the sprite from its own copy.
    bool ShownByServer() const { return shownByServer_; }
    /// Puts the window's top left corner at `at` in its parent. A created window is moved by the
    /// window system alone (WindowSystem::MoveWindow), so Qt's position() follows only once the
    /// server has told it, and never while the server shows the sprite; Place() is where it was
    /// put.
    void MoveTo(QPoint at);
    QPoint Place() const { return place_; }
    /// Told the cursor's global position at each move over the picture (which it swallows).
    std::function<void(QPoint)> onCursorSeen;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void ShowSprite();
    bool CanShowByServer();
    void ApplyShape();

    platform::WindowSystem& windows_;
    const Sprite* sprite_ = nullptr;
    QPoint place_;
    QSize side_;  ///< the size last given to the window, in logical pixels
    bool shownByServer_ = false;
    WId quietId_ = 0;             ///< the native window told to send no paint or move events
    WId checkedId_ = 0;           ///< the native window last asked whether it can show them
    bool serverCanShow_ = false;  ///< its answer
};

}  // namespace saver
