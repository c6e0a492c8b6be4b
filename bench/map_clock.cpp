// Times a program's start on X11, for bench/measure-saver: from just before it is spawned to the
// moment the X server tells of the map of a top-level window that covers the whole screen (the
// saver's cover). Prints the milliseconds, then ends the program (SIGTERM) and waits for it.
//   corvanta-map-clock PROGRAM [ARG...]   exit status 1 when no such window came within 30 s
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

extern char** environ;

namespace {

double Ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Whether WINDOW covers the screen: its geometry, asked of the server.
bool CoversScreen(xcb_connection_t* c, const xcb_screen_t* screen, xcb_window_t window) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const bool covers = g && g->x <= 0 && g->y <= 0 && g->x + g->width >= screen->width_in_pixels &&
                        g->y + g->height >= screen->height_in_pixels;
    std::free(g);
    return covers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: corvanta-map-clock PROGRAM [ARG...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "corvanta-map-clock: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    // Checked: once the answer is in, the server tells this client of every map from then on.
    if (xcb_generic_error_t* error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, mask))) {
        std::free(error);
        std::fprintf(stderr, "corvanta-map-clock: cannot watch the root window\n");
        return 1;
    }

    const double start = Ms();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::fprintf(stderr, "corvanta-map-clock: cannot run %s\n", argv[1]);
        return 1;
    }
    double mapped = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped < 0 && Ms() - start < 30'000) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            child = 0;
            break;
        }
        // An event may wait in xcb's queue already, read with a reply: take it before waiting.
        xcb_generic_event_t* event = xcb_poll_for_queued_event(c);
        if (!event) {
            poll(&fd, 1, 100);
            event = xcb_poll_for_event(c);
        }
        if (event) {
            const double at = Ms();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (CoversScreen(c, screen, map->window)) mapped = at;
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c)) break;
    }
    if (child != 0) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    if (mapped < 0) {
        std::fprintf(stderr, "corvanta-map-clock: %s showed no full-screen window\n", argv[1]);
        return 1;
    }
    std::printf("%.1f\n", mapped - start);
    return 0;
}
