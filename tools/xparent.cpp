// Test tool: a stand-in for a screen-saver host's window.
//   corvanta-xparent X Y W H   maps a white window named "probe-parent", prints its id (0x...)
//                              on a line of its own, and stays; SIGUSR1 destroys the window (the
//                              tool then stays on without it), SIGTERM ends the tool.
#include <poll.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
volatile sig_atomic_t destroyWanted = 0;
volatile sig_atomic_t endWanted = 0;

// A round trip: every request sent before it has been carried out when it returns.
void Sync(xcb_connection_t* conn) {
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: corvanta-xparent X Y W H\n");
        return 2;
    }
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const xcb_window_t window = xcb_generate_id(conn);
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root,
                      static_cast<std::int16_t>(std::atoi(argv[1])),
                      static_cast<std::int16_t>(std::atoi(argv[2])),
                      static_cast<std::uint16_t>(std::atoi(argv[3])),
                      static_cast<std::uint16_t>(std::atoi(argv[4])), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char name[] = "probe-parent";
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(std::strlen(name)), name);
    xcb_map_window(conn, window);
    // The window is there by the time its id is printed.
    Sync(conn);
    std::printf("0x%x\n", window);
    std::fflush(stdout);

    struct sigaction action {};
    action.sa_handler = [](int) { destroyWanted = 1; };
    sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = [](int) { endWanted = 1; };
    sigaction(SIGTERM, &action, nullptr);
    bool destroyed = false;
    pollfd fd{xcb_get_file_descriptor(conn), POLLIN, 0};
    while (!endWanted && !xcb_connection_has_error(conn)) {
        poll(&fd, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) std::free(event);
        if (destroyWanted && !destroyed) {
            xcb_destroy_window(conn, window);
            Sync(conn);
            destroyed = true;
        }
    }
    xcb_disconnect(conn);
    return 0;
}
