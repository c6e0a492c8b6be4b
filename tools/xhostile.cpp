// Test tool: a hostile client of the same X session, doing to a window what any client may.
//   corvanta-xhostile reparent-destroy WINDOW-ID   takes WINDOW into a window of its own, then
//                                                  destroys that window (and so what it holds)
//   corvanta-xhostile reparent-hide WINDOW-ID      takes WINDOW into a window of its own, then
//                                                  unmaps that window, and keeps it
//   corvanta-xhostile reparent-grab WINDOW-ID      as reparent-hide, then at once tries to grab
//                                                  the keyboard: status 3 when it got it
//   corvanta-xhostile shape WINDOW-ID              gives WINDOW a tiny bounding shape
//   corvanta-xhostile child WINDOW-ID              makes a white window inside WINDOW at
//                                                  20,20 (200 x 200), maps it, and keeps it
//   corvanta-xhostile destroy WINDOW-ID            destroys WINDOW
//   corvanta-xhostile override-off WINDOW-ID       clears WINDOW's override-redirect, so that a
//                                                  window manager gets its next map, and unmaps it
//   corvanta-xhostile slots WINDOW-ID              opens connections until the server takes no
//                                                  more, destroys WINDOW, gives the window that
//                                                  is then shown under the name "Corvanta" a
//                                                  shape with a hole at 20,20 (200 x 200), waits
//                                                  up to 20 s for that shape to go, and gives
//                                                  the connections back: status 0 when it went,
//                                                  1 when it stayed or no window came
//   corvanta-xhostile hold                         holds the keyboard and the pointer until
//                                                  SIGUSR1, then lets them go
//   corvanta-xhostile hold-keyboard                the same with the keyboard alone
// What a mode makes, it makes on WINDOW's screen. Each prints "done" on a line of its own once the
// server has carried out what it did ("held" and then "released" for hold; for slots, what it
// saw, then "released"); the modes that keep something stay until they are killed.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Sync(xcb_connection_t* conn) {
    free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

void Say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// The screen that `window` is on; the first one when there is no such window.
const xcb_screen_t* ScreenOf(xcb_connection_t* conn, xcb_window_t window) {
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(conn));
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
    if (!geometry) return roots.data;
    const xcb_window_t root = geometry->root;
    free(geometry);
    for (xcb_screen_iterator_t it = roots; it.rem; xcb_screen_next(&it)) {
        if (it.data->root == root) return it.data;
    }
    return roots.data;
}

// Keeps the connection, and what it made, until the tool is killed.
[[noreturn]] void Stay() {
    for (;;) pause();
}

using Clock = std::chrono::steady_clock;

// The next event, or null once `until` has passed.
xcb_generic_event_t* NextEvent(xcb_connection_t* conn, Clock::time_point until) {
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(conn)) return event;
        if (xcb_connection_has_error(conn)) return nullptr;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return nullptr;
        pollfd fd{xcb_get_file_descriptor(conn), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

bool NamedCorvanta(xcb_connection_t* conn, xcb_window_t window) {
    xcb_get_property_reply_t* name = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr);
    const bool named = name && xcb_get_property_value_length(name) == 8 &&
                       std::memcmp(xcb_get_property_value(name), "Corvanta", 8) == 0;
    free(name);
    return named;
}

// The slots mode (see the top of the file).
int TakeEverySlot(xcb_connection_t* conn, const xcb_screen_t* screen, xcb_window_t target) {
    // The server's limit, not the tool's, is what ends the connections.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    const std::uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, screen->root, XCB_CW_EVENT_MASK, &substructure);
    Sync(conn);
    std::vector<xcb_connection_t*> held;
    for (;;) {
        xcb_connection_t* more = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(more)) {
            xcb_disconnect(more);
            break;
        }
        held.push_back(more);
    }
    std::printf("full after %zu more connections\n", held.size());
    xcb_destroy_window(conn, target);
    Sync(conn);
    const auto until = Clock::now() + std::chrono::seconds(20);
    xcb_window_t cover = XCB_NONE;
    bool whole = false;
    const std::uint8_t shapeNotify =
        xcb_get_extension_data(conn, &xcb_shape_id)->first_event + XCB_SHAPE_NOTIFY;
    while (xcb_generic_event_t* event = NextEvent(conn, until)) {
        const std::uint8_t type = event->response_type & ~0x80;
        if (cover == XCB_NONE && type == XCB_MAP_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (NamedCorvanta(conn, e->window)) {
                cover = e->window;
                std::printf("made again as 0x%x\n", cover);
                // All of the window but a hole over 20,20 (200 x 200).
                const auto w = static_cast<std::uint16_t>(screen->width_in_pixels);
                const auto h = static_cast<std::uint16_t>(screen->height_in_pixels);
                const xcb_rectangle_t around[] = {
                    {0, 0, w, 20},
                    {0, 220, w, static_cast<std::uint16_t>(h - 220)},
                    {0, 20, 20, 200},
                    {220, 20, static_cast<std::uint16_t>(w - 220), 200}};
                xcb_shape_select_input(conn, cover, 1);
                xcb_shape_rectangles(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                                     XCB_CLIP_ORDERING_UNSORTED, cover, 0, 0, 4, around);
                Sync(conn);
            }
        } else if (cover != XCB_NONE && type == shapeNotify) {
            const auto* e = reinterpret_cast<const xcb_shape_notify_event_t*>(event);
            whole =
                e->affected_window == cover && e->shape_kind == XCB_SHAPE_SK_BOUNDING && !e->shaped;
        }
        free(event);
        if (whole) break;
    }
    std::printf(cover == XCB_NONE ? "the window was not made again\n"
                : whole           ? "its shape went\n"
                                  : "its shape stayed\n");
    for (xcb_connection_t* more : held) xcb_disconnect(more);
    Sync(conn);
    Say("released");
    xcb_disconnect(conn);
    return whole ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc >= 2 ? argv[1] : "";
    const bool hold = mode == "hold" || mode == "hold-keyboard";
    if ((hold && argc != 2) ||
        (!hold &&
         (argc != 3 || (mode != "reparent-destroy" && mode != "reparent-hide" &&
                        mode != "reparent-grab" && mode != "shape" && mode != "child" &&
                        mode != "destroy" && mode != "override-off" && mode != "slots")))) {
        std::fprintf(stderr,
                     "usage: corvanta-xhostile reparent-destroy|reparent-hide|reparent-grab|"
                     "shape|child|destroy|override-off|slots WINDOW-ID, or hold|hold-keyboard\n");
        return 2;
    }
    // SIGUSR1 ends the hold: blocked here, taken with sigwait below.
    sigset_t release;
    sigemptyset(&release);
    sigaddset(&release, SIGUSR1);
    sigprocmask(SIG_BLOCK, &release, nullptr);
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) return 1;
    const auto target =
        hold ? XCB_NONE : static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    // What it makes is made on the target's screen, where a window can hold it.
    const xcb_screen_t* screen =
        hold ? xcb_setup_roots_iterator(xcb_get_setup(conn)).data : ScreenOf(conn, target);
    if (hold) {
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
        Say("held");
        int signal = 0;
        sigwait(&release, &signal);
        xcb_ungrab_pointer(conn, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        Sync(conn);
        Say("released");
        Stay();
    }
    if (mode == "shape") {
        const xcb_rectangle_t tiny{600, 600, 10, 10};
        xcb_shape_rectangles(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                             XCB_CLIP_ORDERING_UNSORTED, target, 0, 0, 1, &tiny);
        Sync(conn);
        Say("done");
        xcb_disconnect(conn);
        return 0;
    }
    if (mode == "slots") return TakeEverySlot(conn, screen, target);
    if (mode == "destroy") {
        xcb_destroy_window(conn, target);
        Sync(conn);
        Say("done");
        xcb_disconnect(conn);
        return 0;
    }
    if (mode == "override-off") {
        const std::uint32_t managed = 0;
        xcb_change_window_attributes(conn, target, XCB_CW_OVERRIDE_REDIRECT, &managed);
        xcb_unmap_window(conn, target);
        Sync(conn);
        Say("done");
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
        Say("done");
        Stay();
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
        Sync(conn);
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
    Sync(conn);
    Say("done");
    if (mode == "reparent-hide") Stay();
    xcb_disconnect(conn);
    return 0;
}
