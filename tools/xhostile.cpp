// Test tool: a hostile client of the same X session, doing to a window what any client may.
//   corvanta-xhostile reparent-destroy WINDOW-ID   takes WINDOW into a window of its own, then
//                                                  destroys that window (and so what it holds)
//   corvanta-xhostile reparent-hide WINDOW-ID      takes WINDOW into a window of its own, then
//                                                  unmaps that window, and keeps it for 5 s
//   corvanta-xhostile shape WINDOW-ID              gives WINDOW a tiny bounding shape
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* mode = argc == 3 ? argv[1] : "";
    const bool known = std::strcmp(mode, "reparent-destroy") == 0 ||
                       std::strcmp(mode, "reparent-hide") == 0 || std::strcmp(mode, "shape") == 0;
    if (!known) {
        std::fprintf(stderr,
                     "usage: corvanta-xhostile reparent-destroy|reparent-hide|shape "
                     "WINDOW-ID\n");
        return 2;
    }
    const bool destroy = std::strcmp(mode, "reparent-destroy") == 0;
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    if (std::strcmp(mode, "shape") == 0) {
        const xcb_rectangle_t tiny{600, 600, 10, 10};
        xcb_shape_rectangles(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, target, 0, 0, 1, &tiny);
        free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
        xcb_disconnect(conn);
        return 0;
    }
    const xcb_window_t parent = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 200, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(conn, parent);
    xcb_reparent_window(conn, target, parent, 0, 0);
    xcb_flush(conn);
    // As fast as a script that kills the parent's owner right after the reparent.
    usleep(20000);
    if (destroy) {
        xcb_destroy_window(conn, parent);
    } else {
        xcb_unmap_window(conn, parent);
    }
    xcb_flush(conn);
    free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    if (!destroy) sleep(5);
    xcb_disconnect(conn);
    return 0;
}
