#include "platform/x11.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdint>
#include <cstdlib>

namespace platform {

namespace {
// The application's own connection to the X server; null without an application or off X11.
xcb_connection_t* X11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
}  // namespace

void PaintBlackByServer(QWindow* window) {
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::uint32_t black = screen->black_pixel;
    xcb_change_window_attributes(conn, id, XCB_CW_BACK_PIXEL, &black);
    xcb_clear_area(conn, 0, id, 0, 0, 0, 0);
    xcb_flush(conn);
}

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

}  // namespace platform
