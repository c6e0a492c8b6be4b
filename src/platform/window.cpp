#include "platform/window.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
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

void StartRaiseTimer();

// Puts `window` last (topmost) in the list and raises the list if `window` is on the screen.
void KeepOnTop(QObject* window, bool visible) {
    auto& list = TopmostWindows();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [window](const QPointer<QObject>& w) { return !w || w == window; }),
               list.end());
    list.emplace_back(window);
    if (qApp) StartRaiseTimer();
    if (visible) RaiseTopmostWindows();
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
        KeepOnTop(window, wasVisible);
    }
    return true;
}

bool SetWindowPos(QWindow* window, int insertAfter, int x, int y, int cx, int cy, unsigned flags) {
    if (!window) return false;
    if (!(flags & SWP_NOMOVE)) window->setPosition(x, y);
    if (!(flags & SWP_NOSIZE)) window->resize(cx, cy);
    if (insertAfter == HWND_TOPMOST) {
        window->setFlag(Qt::WindowStaysOnTopHint, true);
        KeepOnTop(window, window->isVisible());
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

namespace {
xcb_connection_t* X11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
}  // namespace

bool GrabInput(QWindow* window) {
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // owner_events = 1: events meant for our own windows reach them; all others come to `id`.
    auto* kb = xcb_grab_keyboard_reply(
        conn,
        xcb_grab_keyboard(conn, 1, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool keyboard = kb && kb->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(kb);
    if (!keyboard) return false;
    constexpr std::uint16_t kPointerEvents =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    auto* ptr = xcb_grab_pointer_reply(
        conn,
        xcb_grab_pointer(conn, 1, id, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool pointer = ptr && ptr->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(ptr);
    if (!pointer) {
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
    return pointer;
}

void ReleaseInput() {
    if (xcb_connection_t* conn = X11Connection()) {
        xcb_ungrab_pointer(conn, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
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
