#include "platform/closed_when_gone.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/window_system.h"

namespace platform {

namespace {

bool Managed(const QWidget* window) {
    return !window->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

class Closer : public QObject {
  public:
    Closer(QWidget* window, WindowSystem& windows)
        : QObject(window), window_(window), windows_(windows) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Each show: the native window may be another one than the last time, or now one
        // outside the window manager's reach.
        if (watched != window_ || event->type() != QEvent::Show || !window_->isWindow()) {
            return false;
        }
        gone_.reset();
        if (!Managed(window_)) return false;
        gone_ = windows_.WatchWindowGone(window_->windowHandle(), [this] {
            // Out of the window system's event handling first.
            QTimer::singleShot(0, this, [this] {
                if (Managed(window_)) window_->close();
            });
        });
        return false;
    }

  private:
    QWidget* window_;
    WindowSystem& windows_;
    std::unique_ptr<Watch> gone_;
};

}  // namespace

void ClosedWhenGone(QWidget* window, WindowSystem& windows) {
    if (!window) return;
    window->installEventFilter(new Closer(window, windows));
}

}  // namespace platform
