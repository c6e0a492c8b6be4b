// Test tool: another X client, as a desktop has many, for the end-to-end tests of a saver run.
//   corvanta-xprobe grab                  exit 0 when the keyboard is grabbed by someone else
//                                         (our XGrabKeyboard fails with AlreadyGrabbed), else 1
//   corvanta-xprobe grabbed               the same, trying every 20 ms for up to a second
//   corvanta-xprobe override X Y W H      maps an override-redirect window (as pop-ups and
//                                         notifications are) named "probe-override" and stays
//   corvanta-xprobe raiser X Y W H        maps a window named "probe-raiser" that raises itself
//                                         every 10 ms
//   corvanta-xprobe thief X Y W H         maps a window named "probe-thief" that takes the keyboard
//                                         focus every 100 ms
//   corvanta-xprobe window X Y W H        maps a plain window named "probe-window"
// Every window counts the keys it gets in $PROBE_LOG (one line a key press).
//   corvanta-xprobe dark X Y W H          exit 0 as soon as that area of the screen is dark (a mean
//                                         brightness below 0.2), looking every 20 ms for up to a
//                                         second; else 1
// The windows run until the tool is killed.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A round trip: every request sent before it has been carried out when it returns.
void Sync(xcb_connection_t* conn) {
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

int Grab(xcb_connection_t* conn, xcb_window_t root) {
    auto* reply =
        xcb_grab_keyboard_reply(conn,
                                xcb_grab_keyboard(conn, 0, root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const int status = reply ? reply->status : -1;
    std::free(reply);
    if (status == XCB_GRAB_STATUS_SUCCESS) xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
    Sync(conn);
    std::printf("%s\n", status == XCB_GRAB_STATUS_ALREADY_GRABBED ? "AlreadyGrabbed"
                        : status == XCB_GRAB_STATUS_SUCCESS       ? "Success"
                                                                  : "Other");
    return status == XCB_GRAB_STATUS_ALREADY_GRABBED ? 0 : 1;
}

xcb_window_t MakeWindow(xcb_connection_t* conn, const xcb_screen_t* screen, char** geometry,
                        bool overrideRedirect, const char* name) {
    const auto x = static_cast<std::int16_t>(std::atoi(geometry[0]));
    const auto y = static_cast<std::int16_t>(std::atoi(geometry[1]));
    const auto w = static_cast<std::uint16_t>(std::atoi(geometry[2]));
    const auto h = static_cast<std::uint16_t>(std::atoi(geometry[3]));
    const xcb_window_t window = xcb_generate_id(conn);
    const std::uint32_t values[] = {screen->white_pixel, overrideRedirect ? 1u : 0u,
                                    XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, x, y, w, h, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(std::strlen(name)), name);
    xcb_map_window(conn, window);
    xcb_flush(conn);
    return window;
}

void CountKeys(xcb_connection_t* conn) {
    const char* log = std::getenv("PROBE_LOG");
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
        if ((event->response_type & ~0x80) == XCB_KEY_PRESS && log) {
            if (FILE* f = std::fopen(log, "a")) {
                std::fputs("key\n", f);
                std::fclose(f);
            }
        }
        std::free(event);
    }
}

// The area's mean brightness, 0 to 1, from one GetImage of the root window (24 or 32 bits a pixel).
double Brightness(xcb_connection_t* conn, const xcb_screen_t* screen, char** geometry) {
    const auto x = static_cast<std::int16_t>(std::atoi(geometry[0]));
    const auto y = static_cast<std::int16_t>(std::atoi(geometry[1]));
    const auto w = static_cast<std::uint16_t>(std::atoi(geometry[2]));
    const auto h = static_cast<std::uint16_t>(std::atoi(geometry[3]));
    auto* reply = xcb_get_image_reply(
        conn, xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, x, y, w, h, ~0u),
        nullptr);
    if (!reply) return 1;
    const std::uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    double sum = 0;
    for (int i = 0; i + 3 < length; i += 4) sum += (data[i] + data[i + 1] + data[i + 2]) / 765.0;
    std::free(reply);
    return length >= 4 ? sum / (length / 4) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool window =
        (mode == "override" || mode == "raiser" || mode == "thief" || mode == "window") &&
        argc == 6;
    const bool dark = mode == "dark" && argc == 6;
    if (mode != "grab" && mode != "grabbed" && !window && !dark) {
        std::fprintf(
            stderr,
            "usage: corvanta-xprobe grab|grabbed | override|raiser|thief|window|dark X Y W H\n");
        return 2;
    }
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) return 3;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    if (mode == "grab") return Grab(conn, screen->root);
    if (mode == "grabbed") {
        for (int look = 0; look < 50; ++look) {
            if (Grab(conn, screen->root) == 0) return 0;
            usleep(20000);
        }
        return 1;
    }
    if (dark) {
        for (int look = 0; look < 50; ++look) {
            if (Brightness(conn, screen, argv + 2) < 0.2) return 0;
            usleep(20000);
        }
        return 1;
    }

    const std::string name = "probe-" + mode;
    const xcb_window_t w = MakeWindow(conn, screen, argv + 2, mode == "override", name.c_str());
    for (long tick = 0; !xcb_connection_has_error(conn); ++tick) {
        if (mode == "raiser") {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(conn, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        } else if (mode == "thief" && tick % 10 == 0) {
            xcb_set_input_focus(conn, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
        }
        xcb_flush(conn);
        CountKeys(conn);
        usleep(10000);
    }
    return 0;
}
