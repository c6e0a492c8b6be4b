// Test tool: another X client, as a desktop has many, for the end-to-end tests of a saver run. It
// works on the screen that DISPLAY names (DISPLAY=:1.1 for screen 1 of :1).
//   corvanta-xprobe grab                  exit 0 when the keyboard is grabbed by someone else
//                                         (our XGrabKeyboard fails with AlreadyGrabbed), else 1
//   corvanta-xprobe override X Y W H      maps an override-redirect window (as pop-ups and
//                                         notifications are) named "probe-override" and stays
//   corvanta-xprobe raiser X Y W H        maps a window named "probe-raiser" that raises itself
//                                         every 10 ms
//   corvanta-xprobe thief X Y W H         maps a window named "probe-thief" that takes the keyboard
//                                         focus every 100 ms
//   corvanta-xprobe window X Y W H        maps a plain window named "probe-window"
// Every window counts the keys it gets in $PROBE_LOG (a line "key" a key press), and writes a
// line "mark" there each time its property _CORVANTA_MARK is set: X delivers a client's events
// in order, so once a mark set after some keys is in the log, so is each of those keys that the
// window got. The windows run until the tool is killed.
//   corvanta-xprobe held X Y W H          waits until a window of the saver (WM_CLASS corvanta)
//                                         is what the screen shows over all of that area: the
//                                         topmost window there, covering it whole, with no
//                                         window of another client inside it. Then, with the
//                                         server still grabbed, exit 0 when the area is dark
//                                         (a mean brightness below 0.2), else 1; 4 when the
//                                         saver's windows never came on top within 20 s
//   corvanta-xprobe wm-sync               asks the window manager for the frame extents of a
//                                         window of its own and waits for its answer: it has
//                                         then handled every request sent to it before; exit
//                                         1 when no answer came within 20 s
#include <poll.h>
#include <unistd.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// How long `held` and `wm-sync` wait for what they wait for before they give up.
constexpr auto kLimit = std::chrono::seconds(20);

// A round trip: every request sent before it has been carried out when it returns.
void Sync(xcb_connection_t* conn) {
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

xcb_atom_t Atom(xcb_connection_t* conn, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : XCB_NONE;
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

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    long Overlap(const Box& o) const {
        const int left = std::max(x, o.x), right = std::min(x + w, o.x + o.w);
        const int top = std::max(y, o.y), bottom = std::min(y + h, o.y + o.h);
        return right > left && bottom > top ? long{right - left} * (bottom - top) : 0;
    }
    long Area() const { return long{w} * h; }
};

Box Area(char** geometry) {
    return {std::atoi(geometry[0]), std::atoi(geometry[1]), std::atoi(geometry[2]),
            std::atoi(geometry[3])};
}

xcb_window_t MakeWindow(xcb_connection_t* conn, const xcb_screen_t* screen, const Box& box,
                        bool overrideRedirect, const char* name) {
    const xcb_window_t window = xcb_generate_id(conn);
    const std::uint32_t values[] = {
        screen->white_pixel, overrideRedirect ? 1u : 0u,
        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root,
                      static_cast<std::int16_t>(box.x), static_cast<std::int16_t>(box.y),
                      static_cast<std::uint16_t>(box.w), static_cast<std::uint16_t>(box.h), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(std::strlen(name)), name);
    xcb_map_window(conn, window);
    Sync(conn);
    return window;
}

void Log(const char* line) {
    const char* log = std::getenv("PROBE_LOG");
    if (!log) return;
    if (FILE* f = std::fopen(log, "a")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
}

void CountKeys(xcb_connection_t* conn, xcb_atom_t mark) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
        const int type = event->response_type & ~0x80;
        if (type == XCB_KEY_PRESS) Log("key");
        if (type == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == mark &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->state ==
                XCB_PROPERTY_NEW_VALUE) {
            Log("mark");
        }
        std::free(event);
    }
}

// The area's mean brightness, 0 to 1, from one GetImage of the root window (24 or 32 bits a pixel).
double Brightness(xcb_connection_t* conn, const xcb_screen_t* screen, const Box& area) {
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        conn,
        xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                      static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                      static_cast<std::uint16_t>(area.w), static_cast<std::uint16_t>(area.h), ~0u),
        nullptr));
    if (!reply) return 1;
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    const int length = xcb_get_image_data_length(reply.get());
    double sum = 0;
    for (int i = 0; i + 3 < length; i += 4) sum += (data[i] + data[i + 1] + data[i + 2]) / 765.0;
    return length >= 4 ? sum / (length / 4) : 1;
}

struct Shown {
    bool viewable = false;
    Box box;       // on the root window, border included
    long covered;  // of the area, in pixels, inside the window's bounding shape
};

// What window `w` (a child of `parent`, at `origin` on the root) shows of `area`.
Shown Look(xcb_connection_t* conn, xcb_window_t w, const Box& area, int originX, int originY) {
    Shown shown{};
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, w), nullptr));
    Reply<xcb_get_geometry_reply_t> geo(
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, w), nullptr));
    if (!attrs || !geo || attrs->map_state != XCB_MAP_STATE_VIEWABLE) return shown;
    shown.viewable = true;
    shown.box = {originX + geo->x, originY + geo->y, geo->width + 2 * geo->border_width,
                 geo->height + 2 * geo->border_width};
    Reply<xcb_shape_query_extents_reply_t> extents(
        xcb_shape_query_extents_reply(conn, xcb_shape_query_extents(conn, w), nullptr));
    if (!extents || !extents->bounding_shaped) {
        shown.covered = shown.box.Overlap(area);
        return shown;
    }
    // The rectangles of a region never overlap, so their overlaps with the area add up.
    Reply<xcb_shape_get_rectangles_reply_t> rects(xcb_shape_get_rectangles_reply(
        conn, xcb_shape_get_rectangles(conn, w, XCB_SHAPE_SK_BOUNDING), nullptr));
    shown.covered = 0;
    if (!rects) return shown;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(rects.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rects.get()); ++i) {
        const Box part{shown.box.x + geo->border_width + r[i].x,
                       shown.box.y + geo->border_width + r[i].y, r[i].width, r[i].height};
        shown.covered += part.Overlap(area);
    }
    return shown;
}

std::vector<xcb_window_t> Children(xcb_connection_t* conn, xcb_window_t w) {
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(conn, xcb_query_tree(conn, w), nullptr));
    if (!tree) return {};
    const xcb_window_t* ids = xcb_query_tree_children(tree.get());
    return {ids, ids + xcb_query_tree_children_length(tree.get())};
}

bool IsSavers(xcb_connection_t* conn, xcb_window_t w) {
    Reply<xcb_get_property_reply_t> cls(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr));
    if (!cls) return false;
    const auto* text = static_cast<const char*>(xcb_get_property_value(cls.get()));
    const std::string value(text,
                            static_cast<std::size_t>(xcb_get_property_value_length(cls.get())));
    return value.find("corvanta") != std::string::npos;
}

// A mapped window inside `w` (at `x`, `y` on the root) that shows over the area and was made by
// another client than `w` was: X gives each client ids of its own, apart in the bits outside
// the resource id mask.
xcb_window_t ForeignInside(xcb_connection_t* conn, xcb_window_t w, int x, int y, const Box& area,
                           std::uint32_t clientBits) {
    for (xcb_window_t child : Children(conn, w)) {
        const Shown shown = Look(conn, child, area, x, y);
        if (!shown.viewable || shown.covered == 0) continue;
        if ((child & clientBits) != (w & clientBits)) return child;
        if (const xcb_window_t inside =
                ForeignInside(conn, child, shown.box.x, shown.box.y, area, clientBits)) {
            return inside;
        }
    }
    return XCB_NONE;
}

// Whether the saver's windows are what the screen shows over the area; if not, why not.
bool SaverOnTop(xcb_connection_t* conn, const xcb_screen_t* screen, const Box& area,
                std::string& why) {
    const std::vector<xcb_window_t> stack = Children(conn, screen->root);  // bottom to top
    char text[160];
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        const Shown shown = Look(conn, *it, area, 0, 0);
        if (!shown.viewable || shown.covered == 0) continue;
        if (!IsSavers(conn, *it)) {
            std::snprintf(text, sizeof text, "window 0x%x of another client shows over the area",
                          *it);
            why = text;
            return false;
        }
        if (shown.covered != area.Area()) {
            std::snprintf(text, sizeof text,
                          "the saver's window 0x%x shows over %ld of the area's %ld pixels", *it,
                          shown.covered, area.Area());
            why = text;
            return false;
        }
        const std::uint32_t clientBits = ~xcb_get_setup(conn)->resource_id_mask;
        if (const xcb_window_t foreign =
                ForeignInside(conn, *it, shown.box.x, shown.box.y, area, clientBits)) {
            std::snprintf(text, sizeof text,
                          "window 0x%x of another client shows inside the saver's 0x%x", foreign,
                          *it);
            why = text;
            return false;
        }
        return true;
    }
    why = "no window shows over the area";
    return false;
}

int Held(xcb_connection_t* conn, const xcb_screen_t* screen, const Box& area) {
    const auto end = std::chrono::steady_clock::now() + kLimit;
    std::string why;
    for (;;) {
        // Nothing moves while the server listens to this client alone: what is on top is what
        // the picture shows.
        xcb_grab_server(conn);
        const bool onTop = SaverOnTop(conn, screen, area, why);
        const double brightness = onTop ? Brightness(conn, screen, area) : 1;
        xcb_ungrab_server(conn);
        Sync(conn);
        if (onTop) {
            std::printf("the saver is on top; the area's brightness is %.3f\n", brightness);
            return brightness < 0.2 ? 0 : 1;
        }
        if (std::chrono::steady_clock::now() > end) break;
        usleep(20000);
    }
    std::printf("%s\n", why.c_str());
    return 4;
}

int WmSync(xcb_connection_t* conn, const xcb_screen_t* screen) {
    const xcb_window_t w = xcb_generate_id(conn);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t request = Atom(conn, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(conn, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = request;
    xcb_send_event(conn, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(conn);
    const auto end = std::chrono::steady_clock::now() + kLimit;
    bool answered = false;
    pollfd fd{xcb_get_file_descriptor(conn), POLLIN, 0};
    while (!answered && !xcb_connection_has_error(conn) && std::chrono::steady_clock::now() < end) {
        poll(&fd, 1, 100);
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == extents) {
                answered = true;
            }
            std::free(event);
        }
    }
    xcb_destroy_window(conn, w);
    Sync(conn);
    if (!answered) std::printf("the window manager did not answer\n");
    return answered ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool window =
        (mode == "override" || mode == "raiser" || mode == "thief" || mode == "window") &&
        argc == 6;
    const bool held = mode == "held" && argc == 6;
    if (!((mode == "grab" || mode == "wm-sync") && argc == 2) && !window && !held) {
        std::fprintf(stderr,
                     "usage: corvanta-xprobe grab|wm-sync | "
                     "override|raiser|thief|window|held X Y W H\n");
        return 2;
    }
    // The screen that DISPLAY names (":1.1" is screen 1), screen 0 without one.
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) return 3;
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (; roots.rem > 1 && screenNumber > 0; --screenNumber) xcb_screen_next(&roots);
    const xcb_screen_t* screen = roots.data;
    if (mode == "grab") return Grab(conn, screen->root);
    if (mode == "wm-sync") return WmSync(conn, screen);
    if (held) return Held(conn, screen, Area(argv + 2));

    const xcb_atom_t mark = Atom(conn, "_CORVANTA_MARK");
    const std::string name = "probe-" + mode;
    const xcb_window_t w =
        MakeWindow(conn, screen, Area(argv + 2), mode == "override", name.c_str());
    for (long tick = 0; !xcb_connection_has_error(conn); ++tick) {
        if (mode == "raiser") {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(conn, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        } else if (mode == "thief" && tick % 10 == 0) {
            xcb_set_input_focus(conn, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
        }
        xcb_flush(conn);
        CountKeys(conn, mark);
        usleep(10000);
    }
    return 0;
}
