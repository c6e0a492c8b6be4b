// Test tool: a hostile client of the same X session, doing to a window what any client may.
//   corvanta-xhostile reparent-destroy WINDOW-ID   takes WINDOW into a window of its own, then
//                                                  destroys that window (and so what it holds)
//   corvanta-xhostile reparent-hide WINDOW-ID      takes WINDOW into a window of its own, then
//                                                  unmaps that window, and keeps it for 5 s
//   corvanta-xhostile reparent-grab WINDOW-ID      as reparent-hide, then at once tries to grab
//                                                  the keyboard: status 3 when it got it
//   corvanta-xhostile shape WINDOW-ID              gives WINDOW a tiny bounding shape
//   corvanta-xhostile child WINDOW-ID              makes a white window inside WINDOW at
//                                                  20,20 (200 x 200), maps it, keeps it for 5 s
//   corvanta-xhostile destroy WINDOW-ID            destroys WINDOW
//   corvanta-xhostile hold SECONDS                 holds the keyboard and the pointer for
//                                                  SECONDS, lets them go, and stays 5 s more
//   corvanta-xhostile hold-keyboard SECONDS        the same with the keyboard alone
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Sync(xcb_connection_t* conn) {
    free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "reparent-destroy" && mode != "reparent-hide" && mode != "reparent-grab" &&
        mode != "shape" && mode != "child" && mode != "destroy" && mode != "hold" &&
        mode != "hold-keyboard") {
        std::fprintf(stderr,
                     "usage: corvanta-xhostile reparent-destroy|reparent-hide|reparent-grab|"
                     "shape|child|destroy WINDOW-ID, or hold|hold-keyboard SECONDS\n");
        return 2;
    }
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    if (mode == "hold" || mode == "hold-keyboard") {
        free(xcb_grab_keyboard_reply(conn,
                                     xcb_grab_keyboard(conn, 0, screen->root, XCB_CURRENT_TIME,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                     nullptr));
        if (mode == "hold") {
            free(xcb_grab_pointer_reply(
                conn,
                xcb_grab_pointer(conn, 0, screen->root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                 XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                nullptr));
        }
        sleep(static_cast<unsigned>(target));
        xcb_ungrab_pointer(conn, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        Sync(conn);
        sleep(5);
        xcb_disconnect(conn);
        return 0;
    }
    if (mode == "shape") {
        const xcb_rectangle_t tiny{600, 600, 10, 10};
        xcb_shape_rectangles(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, target, 0, 0, 1, &tiny);
        Sync(conn);
        xcb_disconnect(conn);
        return 0;
    }
    if (mode == "destroy") {
        xcb_destroy_window(conn, target);
        Sync(conn);
        xcb_disconnect(conn);
        return 0;
    }
    if (mode == "child") {
        const xcb_window_t child = xcb_generate_id(conn);
        const std::uint32_t white = screen->white_pixel;
        xcb_create_window(conn, XCB_COPY_FROM_PARENT, child, target, 20, 20, 200, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                          &white);
        xcb_map_window(conn, child);
        Sync(conn);
        sleep(5);
        xcb_disconnect(conn);
        return 0;
    }
    const xcb_window_t parent = xcb_generate_id(conn);
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, parent, screen->root, 0, 0, 200, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(conn, parent);
    xcb_reparent_window(conn, target, parent, 0, 0);
    xcb_flush(conn);
    if (mode == "reparent-grab") {
        // All in one go: the server carries these out before the saver can answer the first.
        xcb_unmap_window(conn, parent);
        xcb_grab_keyboard_reply_t* grab =
            xcb_grab_keyboard_reply(conn,
                                    xcb_grab_keyboard(conn, 0, screen->root, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr);
        const bool got = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
        free(grab);
        std::printf(got ? "got the keyboard\n" : "the keyboard is held\n");
        xcb_disconnect(conn);
        return got ? 3 : 0;
    }
    // As fast as a script that kills the parent's owner right after the reparent.
    usleep(20000);
    if (mode == "reparent-destroy") {
        xcb_destroy_window(conn, parent);
    } else {
        xcb_unmap_window(conn, parent);
    }
    xcb_flush(conn);
    Sync(conn);
    if (mode == "reparent-hide") sleep(5);
    xcb_disconnect(conn);
    return 0;
}
