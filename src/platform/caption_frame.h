// The title bar and frame of a window shown over the saver. Those windows stand outside the window
// manager's reach, so no window manager draws a title bar or an edge for them: a frame of our own,
// a window just larger than the one it frames and just beneath it, draws a caption strip with the
// window's caption and an edge around it, as a dialog's title bar and frame would look.
#pragma once

#include <QWidget>

namespace platform {

class CaptionFrame : public QWidget {
    // findChild<CaptionFrame*> needs it from Qt 6.8 on.
    Q_OBJECT

  public:
    /// Frames `window` (a top-level widget) from now on: shown, moved and hidden with it, and
    /// deleted with it. Call once per window.
    explicit CaptionFrame(QWidget* window);

    /// The frame of `window`, or null when it has none.
    static CaptionFrame* Of(const QWidget* window);

    /// Height of the caption strip and width of the edge, in logical pixels.
    int StripHeight() const;
    static constexpr int kEdge = 4;

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont CaptionFont() const;  ///< the caption's: the frame's font, bold
    void Follow();
    QWidget* window_;
};

}  // namespace platform
