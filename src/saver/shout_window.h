// The shout box: a small child window of the saver's, always painted, showing one line of text in
// one of the 16 standard colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QRasterWindow>
#include <QString>
#include <functional>

#include "platform/window_system.h"

namespace saver {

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
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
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
