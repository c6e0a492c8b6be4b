// Start-up probe for X11: starts a program and prints the milliseconds from just before its exec
// to the MapNotify of its first window of the screen's size (a child of the root).
//   startup_probe PROGRAM [ARGUMENT...]
// The probe listens to the root's substructure before the program starts, so no map is missed;
// the clock stops when the event is read, before the round trip that asks for the window's
// size. The program then gets SIGTERM and is waited for. Prints "-" and exits 1 when no such
// window was mapped within 20 s or the program ended first.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

bool ScreenSized(xcb_connection_t* c, xcb_window_t window, const xcb_screen_t* screen) {
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
    return geometry && geometry->width == screen->width_in_pixels &&
           geometry->height == screen->height_in_pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_probe: cannot open the X display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the selection is in force before the program starts.
    if (xcb_generic_error_t* error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(error);
        std::fprintf(stderr, "startup_probe: cannot watch the root window\n");
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[1], argv + 1);
        std::perror("startup_probe: exec");
        ::_exit(127);
    }
    if (child < 0) {
        std::perror("startup_probe: fork");
        return 2;
    }

    double ms = -1;
    const Clock::time_point deadline = start + std::chrono::seconds(20);
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (ms < 0 && Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) break;
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) break;  // ended before its window
            ::poll(&fd, 1, 100);
            continue;
        }
        const Clock::time_point seen = Clock::now();
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (ScreenSized(c, map->window, screen)) {
                ms = std::chrono::duration<double, std::milli>(seen - start).count();
            }
        }
        std::free(event);
    }
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    xcb_disconnect(c);
    if (ms < 0) {
        std::puts("-");
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}
