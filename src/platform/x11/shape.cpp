#include "platform/x11/shape.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QWindow>
#include <vector>

#include "platform/x11/xcb.h"

namespace platform::x11 {

// The bounding shape decides both what is drawn and, as long as the window has no input shape of
// its own (Qt sets one only for windows transparent to input), where the pointer finds the
// window: the server looks for the pointer in the intersection of the two. Setting the bounding
// shape alone keeps input and sight the same.
bool SetWindowShape(QWindow* window, const QImage& mask, std::uint32_t maxRequestUnits) {
    xcb_connection_t* conn = Connection();
    if (!conn || !window || !window->handle() || xcb_connection_has_error(conn) != 0) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn, &xcb_shape_id);
    // Without the extension no window has a shape, which is right for a picture without one.
    if (!shape || !shape->present) return mask.isNull();
    if (mask.isNull()) {
        return AllSucceeded(
            conn, {xcb_shape_mask_checked(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0,
                                          XCB_NONE)});
    }
    std::vector<xcb_void_cookie_t> sent;
    const xcb_pixmap_t pixmap = SendBitmap(conn, id, mask, maxRequestUnits, sent);
    if (pixmap == XCB_NONE) return false;
    // The bitmap must be whole before it becomes the shape: a failed upload changes nothing.
    const bool uploaded = AllSucceeded(conn, sent);
    sent.clear();
    if (uploaded) {
        sent.push_back(xcb_shape_mask_checked(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0,
                                              0, pixmap));
    }
    sent.push_back(xcb_free_pixmap_checked(conn, pixmap));
    return AllSucceeded(conn, sent) && uploaded;
}

}  // namespace platform::x11
