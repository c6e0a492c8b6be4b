// The saver's native windows and the sprites they show. The full-screen surface is never painted
// by the program: the window server fills it black, so no buffer of the screen's size exists.
// Each craft picture and the shout box is a small child window of its own, moved by the window
// system: a craft window shows its sprite from the server's copy where the server holds one, and
// is painted from a small buffer where it does not; the shout box is always painted.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRasterWindow>
#include <QString>
#include <QWindow>
#include <functional>

#include "platform/window_system.h"

class QScreen;

namespace saver {

/// A picture ready to show: stretched to its size, with the shape of its opaque pixels. Both
/// images are in device pixels and carry the device pixel ratio they were made for.
struct Sprite {
    QImage image;
    /// The opaque pixels as a 1-bit mask (see platform::OpaqueMask); null when the picture has
    /// no transparency and its window needs no shape.
    QImage mask;
    /// The same picture and shape held by the window server, when they went up there: its window
    /// then shows it without being painted.
    platform::ServerPicture server;
};

/// The most device pixels a sprite is made with on a side. A larger craft on a high-density
/// screen gets its picture in logical pixels, which the window system then stretches.
inline constexpr int kMaxSpriteDeviceSide = 2048;

/// `picture` stretched to `side` x `side` logical pixels without blurring, shaped by its
/// transparency, for a screen of `ratio` device pixels to a logical one. Each logical pixel
/// becomes a block of device pixels of one colour: with a whole ratio n, n x n of them.
Sprite MakeSprite(const QImage& picture, int side, double ratio = 1.0);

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

/// The shout box: a line of text in one of the 16 standard colours on black.
class ShoutWindow : public QRasterWindow {
  public:
    /// On `windows`, which must outlive it.
    ShoutWindow(QWindow* parent, platform::WindowSystem& windows);
    /// Clears the box, moves it and draws `text` in palette colour `colour` (0 to 15). Most
    /// shouts land outside the parent's area: the box then only moves out of sight, keeping its
    /// size and its buffer, and is drawn again when a shout next lands where it can be seen. The
    /// window itself only grows; its shape shows the shout's `width` of it.
    void ShowText(const QString& text, int left, int top, int width, int colour);
    /// Where the latest shout put the box, in its parent, at its width.
    QRect Place() const { return place_; }
    /// Draws the shouts in `font` from now on; the box takes the height of a line of it.
    void SetTextFont(const QFont& font);
    /// Width in pixels of `text` in the box's font.
    int TextWidth(const QString& text) const;
    /// Where the box window is and its whole size, as last sent to the window system (Qt's
    /// geometry() follows only once the server has told it).
    QRect Shown() const { return shown_; }
    /// Told the cursor's global position at each move over the box (which it swallows).
    std::function<void(QPoint)> onCursorSeen;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    platform::WindowSystem& windows_;
    QString text_;
    QColor colour_;
    QFont font_;
    QRect place_;
    QRect shown_;
};

/// The 16 standard colours in the classic text-mode order; index outside 0 to 15 gives white.
QColor PaletteColour(int index);

}  // namespace saver
