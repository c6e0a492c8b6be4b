#include "platform/window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "platform/cursor.h"

namespace platform {

namespace {
constexpr int kRaiseIntervalMs = 500;

// Widgets and plain windows made topmost, oldest first; raising them in this order keeps the
// later ones (dialogs) above the earlier ones (the saver).
std::vector<QPointer<QObject>>& TopmostWindows() {
    static std::vector<QPointer<QObject>> windows;
    return windows;
}

void Remember(QObject* window) {
    auto& list = TopmostWindows();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [window](const QPointer<QObject>& w) { return !w || w == window; }),
               list.end());
    list.emplace_back(window);
}

// Raises `object` if it is a visible widget or window; returns whether it was.
bool RaiseIfVisible(QObject* object) {
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (!widget->isVisible()) return false;
        widget->raise();
        return true;
    }
    if (auto* window = qobject_cast<QWindow*>(object)) {
        if (!window->isVisible()) return false;
        window->raise();
        return true;
    }
    return false;
}

void StartRaiseTimer() {
    static QTimer* timer = nullptr;
    if (timer) return;
    timer = new QTimer(qApp);
    timer->setInterval(kRaiseIntervalMs);
    QObject::connect(timer, &QTimer::timeout, &RaiseTopmostWindows);
    timer->start();
}

std::int16_t Clamp16(int v) {
    return static_cast<std::int16_t>(std::clamp(v, int{INT16_MIN}, int{INT16_MAX}));
}
}  // namespace

bool SetWindowPos(QWidget* window, int insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!window) return false;
    if (!(flags & SWP_NOMOVE)) window->move(x, y);
    if (!(flags & SWP_NOSIZE)) window->resize(cx, cy);
    if (insertAfter == HWND_TOPMOST) {
        const bool wasVisible = window->isVisible();
        if (!(window->windowFlags() & Qt::WindowStaysOnTopHint)) {
            // Changing the flags of a shown window hides it; show it again.
            window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            if (wasVisible) window->show();
        }
        Remember(window);
        if (qApp) StartRaiseTimer();
        if (wasVisible) RaiseTopmostWindows();
    }
    return true;
}

bool SetWindowPos(QWindow* window, int insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!window) return false;
    if (!(flags & SWP_NOMOVE)) window->setPosition(x, y);
    if (!(flags & SWP_NOSIZE)) window->resize(cx, cy);
    if (insertAfter == HWND_TOPMOST) {
        window->setFlag(Qt::WindowStaysOnTopHint, true);
        Remember(window);
        if (qApp) StartRaiseTimer();
        if (window->isVisible()) RaiseTopmostWindows();
    }
    return true;
}

void RaiseTopmostWindows() {
    bool any = false;
    for (const QPointer<QObject>& w : TopmostWindows()) {
        if (w && RaiseIfVisible(w)) any = true;
    }
    if (!any) return;
    // A modal box opened by one of them must not end up beneath it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        modal->raise();
    }
}

POINT GetCursorPos() {
    const QPoint p = QCursor::pos();
    return {Clamp16(p.x()), Clamp16(p.y())};
}

void InstallCursorBlanking() {
    SetCursorVisibilityObserver([](bool visible) {
        if (visible) {
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        } else {
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        }
    });
    if (CursorDisplayCount() < 0 && !QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    }
}

}  // namespace platform
