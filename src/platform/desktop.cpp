#include "platform/desktop.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "platform/caption_frame.h"
#include "platform/window_system.h"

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

void BlankTheCursor(bool blank) {
    if (blank) {
        if (!QGuiApplication::overrideCursor()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        }
    } else {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
}
}  // namespace

// Tells the observers each time a topmost window shows: the show observer as it is about to, the
// topmost observer once Qt has shown it. Not every window system reports a window of ours shown,
// so the desktop does.
class Desktop::ShowWatch : public QObject {
  public:
    explicit ShowWatch(Desktop& desktop) : desktop_(desktop) {}
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Before the window is on the screen, where it is to stand.
            if (desktop_.showObserver_) {
                auto* widget = qobject_cast<QWidget*>(object);
                QWindow* window = widget ? widget->windowHandle() : qobject_cast<QWindow*>(object);
                if (window) desktop_.showObserver_(window);
            }
            QTimer::singleShot(0, this, [this] {
                if (desktop_.topmostObserver_) desktop_.topmostObserver_();
            });
        }
        return false;
    }

  private:
    Desktop& desktop_;
};

Desktop::Desktop(WindowSystem& windows) : windows_(windows) {}

Desktop::~Desktop() {
    // The cursor must not stay blank after the object that blanked it.
    cursor_.SetVisibilityObserver({});
}

void Desktop::EnterSaverMode() {
    if (saverMode_) return;
    saverMode_ = true;
    // Over the saver, the keyboard belongs to our dialogs. A window manager hands the focus to a
    // window of its own when one of ours goes, and other programs may take it: take it back.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &context_, [this](QWindow* w) {
        if (!w) QTimer::singleShot(0, &context_, [this] { RefocusOurDialog(); });
    });
}

void Desktop::RefocusOurDialog() {
    if (QGuiApplication::focusWindow()) return;
    const std::vector<QWindow*> order = StackingOrder();
    if (order.empty()) return;
    // The topmost of our windows, when it is a dialog's (not a bare native window of the saver).
    if (QWidget* dialog = QWidget::find(order.back()->winId())) dialog->activateWindow();
}

void Desktop::InstallCursorBlanking() {
    cursor_.SetVisibilityObserver([](bool visible) { BlankTheCursor(!visible); });
    if (cursor_.Count() < 0) BlankTheCursor(true);
}

void Desktop::MsgBox(const QString& text, int style, const QString& title, QWidget* parent) {
    if (hook_) {
        hook_(text, MessageBoxTitle(title), style);
        return;
    }
    QPointer<QWidget> before = openBox_;
    const bool onCover = windows_.DialogsLiveOnCover();
    ShowMessageBox(text, style, title, parent, saverMode_, onCover, [this](QWidget* box) {
        openBox_ = box;
        SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    });
    openBox_ = before;
}

void Desktop::SetMessageBoxHook(MessageBoxHook hook) { hook_ = std::move(hook); }

QWidget* Desktop::OpenMessageBox() const { return openBox_; }

bool Desktop::SetWindowPos(QWidget* window, int insertAfter, int, int, int, int, unsigned) {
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

bool Desktop::SetWindowPos(QWindow* window, int insertAfter, int, int, int, int, unsigned) {
    if (!window) return false;
    if (insertAfter == HWND_TOPMOST) {
        window->setFlag(Qt::WindowStaysOnTopHint, true);
        if (saverMode_) window->setFlag(Qt::BypassWindowManagerHint, true);
        KeepOnTop(window, window->isVisible());
    }
    return true;
}

void Desktop::SetTopmostObserver(std::function<void()> observer) {
    topmostObserver_ = std::move(observer);
}

void Desktop::SetShowObserver(std::function<void(QWindow*)> observer) {
    showObserver_ = std::move(observer);
}

// Puts `window` last (topmost) in the list, and tells the observer if `window` is on the screen.
void Desktop::KeepOnTop(QObject* window, bool visible) {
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

std::vector<QWindow*> Desktop::StackingOrder() const {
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
