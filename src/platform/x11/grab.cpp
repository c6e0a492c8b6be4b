#include "platform/x11/grab.h"

#include <xcb/xcb.h>

#include <QWindow>
#include <cstdint>

#include "platform/x11/xcb.h"

namespace platform::x11 {

bool GrabInput(QWindow* window) {
    xcb_connection_t* conn = Connection();
    if (!conn || !window) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // owner_events = 1: events meant for our own windows reach them; all others come to `id`.
    Reply<xcb_grab_keyboard_reply_t> kb(xcb_grab_keyboard_reply(
        conn,
        xcb_grab_keyboard(conn, 1, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    if (!kb || kb->status != XCB_GRAB_STATUS_SUCCESS) return false;
    constexpr std::uint16_t kPointerEvents =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    Reply<xcb_grab_pointer_reply_t> ptr(xcb_grab_pointer_reply(
        conn,
        xcb_grab_pointer(conn, 1, id, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    const bool pointer = ptr && ptr->status == XCB_GRAB_STATUS_SUCCESS;
    if (!pointer) {
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
    return pointer;
}

void ReleaseInput() {
    if (xcb_connection_t* conn = Connection()) {
        xcb_ungrab_pointer(conn, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
}

}  // namespace platform::x11
