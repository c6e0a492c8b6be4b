#include "platform/x11/stacking.h"

#include <xcb/xcb.h>

#include <algorithm>

#include "platform/x11/xcb.h"

namespace platform::x11 {

void KeepAboveAll(const std::vector<WId>& lowestFirst) {
    xcb_connection_t* conn = Connection();
    if (!conn || lowestFirst.empty()) return;
    std::vector<xcb_window_t> ours;
    ours.reserve(lowestFirst.size());
    for (WId id : lowestFirst) ours.push_back(static_cast<xcb_window_t>(id));
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(conn, xcb_query_tree(conn, DefaultRoot(conn)), nullptr));
    if (!tree) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Only our windows that are direct children of the root take part; the stack is listed
    // bottom to top.
    std::vector<xcb_window_t> present;
    for (xcb_window_t w : ours) {
        if (std::find(children, children + count, w) != children + count) present.push_back(w);
    }
    if (present.empty()) return;
    int lowest = count;
    for (int i = 0; i < count; ++i) {
        if (std::find(present.begin(), present.end(), children[i]) != present.end()) {
            lowest = i;
            break;
        }
    }
    // Above our lowest window there may be only our own windows, in our order, and windows of
    // others that are not mapped. Ask for the map state of the others all at once.
    std::vector<xcb_window_t> above(children + lowest, children + count);
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(above.size());
    for (xcb_window_t w : above) cookies.push_back(xcb_get_window_attributes(conn, w));
    std::vector<xcb_window_t> seen;  // our windows and the mapped others, bottom to top
    for (std::size_t i = 0; i < above.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(conn, cookies[i], nullptr));
        const bool isOurs = std::find(present.begin(), present.end(), above[i]) != present.end();
        if (isOurs || (attrs && attrs->map_state != XCB_MAP_STATE_UNMAPPED)) {
            seen.push_back(above[i]);
        }
    }
    if (seen == present) return;
    StackOnTop(std::vector<WId>(present.begin(), present.end()));
}

void StackOnTop(const std::vector<WId>& lowestFirst) {
    xcb_connection_t* conn = Connection();
    if (!conn) return;
    // One configure request a window, sent together: each goes directly above the one before.
    xcb_window_t below = XCB_NONE;
    for (WId id : lowestFirst) {
        const auto w = static_cast<xcb_window_t>(id);
        if (below == XCB_NONE) {
            const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(conn, w, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        } else {
            const std::uint32_t values[] = {below, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(conn, w, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 values);
        }
        below = w;
    }
    xcb_flush(conn);
}

}  // namespace platform::x11
