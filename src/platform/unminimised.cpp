#include "platform/unminimised.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/window_system.h"

namespace platform {

namespace {

class Unminimiser : public QObject {
  public:
    Unminimiser(QWidget* window, WindowSystem& windows)
        : QObject(window), window_(window), windows_(windows) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt has made the native window by now, and maps it after this event. A window outside
        // the window manager's reach is offered nothing anyway.
        if (watched == window_ && event->type() == QEvent::Show && window_->isWindow() &&
            !window_->windowFlags().testFlag(Qt::BypassWindowManagerHint)) {
            windows_.OfferNoMinimiseOrMaximise(window_->windowHandle());
        }
        if (watched == window_ && event->type() == QEvent::WindowStateChange &&
            (window_->windowState() & Qt::WindowMinimized)) {
            // After the change is done: the window manager's iconic state is then undone too.
            QTimer::singleShot(0, this, [this] {
                window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
                window_->show();
                window_->activateWindow();
            });
        }
        return false;
    }

  private:
    QWidget* window_;
    WindowSystem& windows_;
};

}  // namespace

void NeverMinimised(QWidget* window, WindowSystem& windows) {
    if (!window) return;
    window->installEventFilter(new Unminimiser(window, windows));
}

}  // namespace platform
