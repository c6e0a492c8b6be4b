#include "platform/topmost.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "platform/caption_frame.h"

namespace platform {

namespace {

// The native window of `object` when it is a visible widget or window, else null.
QWindow* VisibleWindow(QObject* object) {
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        return widget->isVisible() ? widget->windowHandle() : nullptr;
    }
    auto* window = qobject_cast<QWindow*>(object);
    return window && window->isVisible() ? window : nullptr;
}

}  // namespace

// Tells the observers each time a topmost window shows: the show observer as it is about to, the
// topmost observer once Qt has shown it. Not every window system reports a window of ours shown,
// so the register does.
class TopmostWindows::ShowWatch : public QObject {
  public:
    explicit ShowWatch(TopmostWindows& topmost) : topmost_(topmost) {}
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Before the window is on the screen, where it is to stand.
            if (topmost_.showObserver_) {
                auto* widget = qobject_cast<QWidget*>(object);
                QWindow* window = widget ? widget->windowHandle() : qobject_cast<QWindow*>(object);
                if (window) topmost_.showObserver_(window);
            }
            QTimer::singleShot(0, this, [this] {
                if (topmost_.topmostObserver_) topmost_.topmostObserver_();
            });
        }
        return false;
    }

  private:
    TopmostWindows& topmost_;
};

TopmostWindows::TopmostWindows() = default;

TopmostWindows::~TopmostWindows() = default;

bool TopmostWindows::SetWindowPos(QWidget* window, int insertAfter, int, int, int, int, unsigned) {
    if (!window) return false;
    if (insertAfter == HWND_TOPMOST) {
        const bool wasVisible = window->isVisible();
        Qt::WindowFlags flags = window->windowFlags() | Qt::WindowStaysOnTopHint;
        if (saverMode_) flags |= Qt::BypassWindowManagerHint;
        if (flags != window->windowFlags()) {
            // Changing the flags of a shown window hides it; show it again.
            window->setWindowFlags(flags);
            if (wasVisible) window->show();
        }
        // Outside the window manager's reach a window gets no title bar or edge from it.
        if (saverMode_ && !CaptionFrame::Of(window)) new CaptionFrame(window);
        KeepOnTop(window, wasVisible);
        // Its frame shows with it, and is placed as it is.
        if (CaptionFrame* frame = CaptionFrame::Of(window)) {
            frame->removeEventFilter(showWatch_.get());
            frame->installEventFilter(showWatch_.get());
        }
    }
    return true;
}

bool TopmostWindows::SetWindowPos(QWindow* window, int insertAfter, int, int, int, int, unsigned) {
    if (!window) return false;
    if (insertAfter == HWND_TOPMOST) {
        window->setFlag(Qt::WindowStaysOnTopHint, true);
        if (saverMode_) window->setFlag(Qt::BypassWindowManagerHint, true);
        KeepOnTop(window, window->isVisible());
    }
    return true;
}

void TopmostWindows::SetTopmostObserver(std::function<void()> observer) {
    topmostObserver_ = std::move(observer);
}

void TopmostWindows::SetShowObserver(std::function<void(QWindow*)> observer) {
    showObserver_ = std::move(observer);
}

// Puts `window` last (topmost) in the list, and tells the observer if `window` is on the screen.
void TopmostWindows::KeepOnTop(QObject* window, bool visible) {
    if (!showWatch_) showWatch_ = std::make_unique<ShowWatch>(*this);
    window->removeEventFilter(showWatch_.get());
    window->installEventFilter(showWatch_.get());
    topmost_.erase(
        std::remove_if(topmost_.begin(), topmost_.end(),
                       [window](const QPointer<QObject>& w) { return !w || w == window; }),
        topmost_.end());
    topmost_.emplace_back(window);
    if (visible && topmostObserver_) topmostObserver_();
}

std::vector<QWindow*> TopmostWindows::StackingOrder() const {
    std::vector<QObject*> order;
    for (const QPointer<QObject>& w : topmost_) {
        if (w && VisibleWindow(w)) order.push_back(w);
    }
    if (order.empty()) return {};
    // A modal box opened by one of them must not end up beneath it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        order.erase(std::remove(order.begin(), order.end(), modal), order.end());
        order.push_back(modal);
    }
    std::vector<QWindow*> windows;
    for (QObject* w : order) {
        // A window's caption frame stands just beneath it.
        if (CaptionFrame* frame = CaptionFrame::Of(qobject_cast<QWidget*>(w))) {
            if (QWindow* native = VisibleWindow(frame)) {
                windows.push_back(native);
            }
        }
        if (QWindow* native = VisibleWindow(w)) windows.push_back(native);
    }
    return windows;
}

}  // namespace platform
