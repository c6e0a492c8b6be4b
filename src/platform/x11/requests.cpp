#include "platform/x11/requests.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/x11/xcb.h"

namespace platform::x11 {

// The window's X id, or 0 when it has no native window yet (or there is no X connection).
xcb_window_t NativeId(xcb_connection_t* conn, QWindow* window) {
    // The handle is looked at before winId(), which would itself create the native window.
    if (!conn || !window || !window->handle()) return XCB_NONE;
    return static_cast<xcb_window_t>(window->winId());
}

bool ChangeEventMask(QWindow* window, std::uint32_t events, bool wanted) {
    xcb_connection_t* conn = Connection();
    const xcb_window_t id = NativeId(conn, window);
    if (id == XCB_NONE) return false;
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id), nullptr));
    if (!attrs) return false;
    const std::uint32_t mask =
        wanted ? attrs->your_event_mask | events : attrs->your_event_mask & ~events;
    if (mask == attrs->your_event_mask) return true;
    xcb_change_window_attributes(conn, id, XCB_CW_EVENT_MASK, &mask);
    Send(conn);
    return true;
}

namespace {

// The server takes device pixels.
int DevicePixels(QWindow* window, int v) {
    const double ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
    // Halves round away from zero: 101 at a ratio of 1.5 is 151.5 and gives 152.
    return static_cast<int>(std::lround(v * ratio));
}

}  // namespace

void PaintBlackByServer(QWindow* window) {
    xcb_connection_t* conn = Connection();
    if (!conn || !window) return;
    // winId() creates the native window when there is none yet.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::uint32_t black = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->black_pixel;
    xcb_change_window_attributes(conn, id, XCB_CW_BACK_PIXEL, &black);
    xcb_clear_area(conn, 0, id, 0, 0, 0, 0);
    Send(conn);
}

void StopExposeEvents(QWindow* window) { ChangeEventMask(window, XCB_EVENT_MASK_EXPOSURE, false); }

void QuietChildWindow(QWindow* window, bool quiet) {
    // Ending the quiet adds all three events whether or not they were selected before, so it also
    // undoes StopExposeEvents.
    ChangeEventMask(
        window,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE,
        !quiet);
}

namespace {

// Any client may clear a window's override-redirect, and no event says so: a window of ours that
// stands outside the window manager's reach is put outside again before each map of ours, or the
// map would go to the window manager, which would take the window into a frame of its own (and
// we would take it back, and it again, without end).
void KeepOutOfWindowManagerReach(xcb_connection_t* conn, xcb_window_t id, QWindow* window) {
    if (!window->flags().testFlag(Qt::BypassWindowManagerHint)) return;
    const std::uint32_t outside = 1;
    xcb_change_window_attributes(conn, id, XCB_CW_OVERRIDE_REDIRECT, &outside);
}

}  // namespace

void MapAgain(QWindow* window) {
    xcb_connection_t* conn = Connection();
    const xcb_window_t id = NativeId(conn, window);
    if (id == XCB_NONE) return;
    KeepOutOfWindowManagerReach(conn, id, window);
    xcb_map_window(conn, id);
    Send(conn);
}

void PutBackOnRoot(QWindow* window) {
    xcb_connection_t* conn = Connection();
    const xcb_window_t id = NativeId(conn, window);
    if (id == XCB_NONE) return;
    // Back into the root of its own screen: a window cannot go to another screen's, and a cover
    // of the second screen of two is on that screen's.
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(conn, xcb_query_tree(conn, id), nullptr));
    const xcb_window_t root = tree ? tree->root : DefaultRoot(conn);
    // A mapped window is unmapped and mapped again by the server around the reparent.
    KeepOutOfWindowManagerReach(conn, id, window);
    const QPoint at = window->geometry().topLeft();
    xcb_reparent_window(conn, id, root, static_cast<std::int16_t>(DevicePixels(window, at.x())),
                        static_cast<std::int16_t>(DevicePixels(window, at.y())));
    xcb_map_window(conn, id);
    Send(conn);
}

void MoveWindow(QWindow* window, QPoint at) {
    xcb_connection_t* conn = Connection();
    const xcb_window_t id = NativeId(conn, window);
    if (id == XCB_NONE) return;
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(static_cast<std::int32_t>(DevicePixels(window, at.x()))),
        static_cast<std::uint32_t>(static_cast<std::int32_t>(DevicePixels(window, at.y())))};
    xcb_configure_window(conn, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    Send(conn);
}

void SetVisibleRect(QWindow* window, QRect visible) {
    xcb_connection_t* conn = Connection();
    const xcb_window_t id = NativeId(conn, window);
    if (id == XCB_NONE) return;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn, &xcb_shape_id);
    if (!shape || !shape->present) return;
    const auto side = [window](int v) {
        return static_cast<std::uint16_t>(std::clamp(DevicePixels(window, v), 0, 65535));
    };
    const xcb_rectangle_t rect{static_cast<std::int16_t>(DevicePixels(window, visible.x())),
                               static_cast<std::int16_t>(DevicePixels(window, visible.y())),
                               side(visible.width()), side(visible.height())};
    xcb_shape_rectangles(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         id, 0, 0, 1, &rect);
    Send(conn);
}

}  // namespace platform::x11
