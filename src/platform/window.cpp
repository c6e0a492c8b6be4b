#include "platform/window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/cursor.h"

namespace platform {

namespace {
constexpr int kRaiseIntervalMs = 500;

std::vector<QPointer<QWidget>>& TopmostWindows() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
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
        auto& list = TopmostWindows();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [window](const QPointer<QWidget>& w) { return !w || w == window; }),
                   list.end());
        list.emplace_back(window);
        if (qApp) StartRaiseTimer();
        if (wasVisible) RaiseTopmostWindows();
    }
    return true;
}

void RaiseTopmostWindows() {
    bool any = false;
    for (const QPointer<QWidget>& w : TopmostWindows()) {
        if (w && w->isVisible()) {
            w->raise();
            any = true;
        }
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
