/*
 * Undoes the minimising of a window: an event filter sees the state change and, one turn of the
 * event loop later, clears the minimised flag, shows the window and activates it.
 */
#include "platform/unminimised.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace platform {

namespace {

class Unminimiser : public QObject {
  public:
    explicit Unminimiser(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowStateChange &&
            (window_->windowState() & Qt::WindowMinimized)) {
            // After the change is done: the window manager's iconic state is then undone too.
            QTimer::singleShot(0, this, [this] {
                // Only the minimised bit goes: a window that was maximised as well stays
                // maximised.
                window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
                window_->show();
                window_->activateWindow();
            });
        }
        // False passes the event on, so the window still handles its own state change.
        return false;
    }

  private:
    QWidget* window_;
};

}  // namespace

void NeverMinimised(QWidget* window) {
    if (!window) return;
    // The window is the filter's parent, so Qt deletes the filter along with it.
    window->installEventFilter(new Unminimiser(window));
}

}  // namespace platform
