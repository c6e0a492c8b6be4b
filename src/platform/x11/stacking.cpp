#include "platform/x11/stacking.h"

#include <xcb/xcb.h>

#include <algorithm>

#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

// Those of `ours` that are children of the root whose tree is `tree`, when they do not stand
// above every other mapped child there in their order; else none.
std::vector<xcb_window_t> OutOfPlace(xcb_connection_t* conn, const xcb_query_tree_reply_t* tree,
                                     const std::vector<xcb_window_t>& ours) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    // Only our windows that are direct children of the root take part; the stack is listed
    // bottom to top.
    std::vector<xcb_window_t> present;
    for (xcb_window_t w : ours) {
        if (std::find(children, children + count, w) != children + count) present.push_back(w);
    }
    if (present.empty()) return {};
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
    if (seen == present) return {};
    return present;
}

}  // namespace

void KeepAboveAll(const std::vector<WId>& lowestFirst) {
    xcb_connection_t* conn = Connection();
    if (!conn || lowestFirst.empty()) return;
    std::vector<xcb_window_t> ours;
    ours.reserve(lowestFirst.size());
    for (WId id : lowestFirst) ours.push_back(static_cast<xcb_window_t>(id));
    // Each screen has a stack of its own, under its own root: the trees of all of them at once.
    std::vector<xcb_query_tree_cookie_t> trees;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(conn)); it.rem; xcb_screen_next(&it)) {
        trees.push_back(xcb_query_tree(conn, it.data->root));
    }
    std::vector<WId> restack;
    for (const xcb_query_tree_cookie_t cookie : trees) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn, cookie, nullptr));
        if (!tree) continue;
        for (xcb_window_t w : OutOfPlace(conn, tree.get(), ours)) restack.push_back(w);
    }
    if (!restack.empty()) StackOnTop(restack);
}

void StackOnTop(const std::vector<WId>& lowestFirst) {
    xcb_connection_t* conn = Connection();
    if (!conn) return;
    // One configure request a window, sent together: each goes on top of its screen's stack in
    // turn, so the last one ends topmost. Each is raised on its own rather than put above the one
    // before, which may be on another screen.
    const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
    for (WId id : lowestFirst) {
        xcb_configure_window(conn, static_cast<xcb_window_t>(id), XCB_CONFIG_WINDOW_STACK_MODE,
                             &mode);
    }
    xcb_flush(conn);
}

}  // namespace platform::x11
