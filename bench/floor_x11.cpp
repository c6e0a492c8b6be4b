// The floor on X11: the least a client can do to show what the saver shows, for bench/measure-saver
// to hold the saver's cost against. Plain xcb, one connection, no toolkit:
//   - a full-screen override-redirect window named "Corvanta floor", filled black by the X server
//     (its background pixel): the client never paints it;
//   - two 32 x 32 craft windows inside it, each shaped to its picture by a bitmap and painted by
//     the server from a pixmap made once; every 150 ms tick both move (one ConfigureWindow each)
//     and the tick ends with one flush;
//   - a shout box inside it, redrawn every 2 s with the server's core font (a new text each time).
// It asks for no events and runs until it is killed or the X server goes away.
//   corvanta-floor-x11
#include <poll.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kCraft = 32;
constexpr std::int64_t kTickNs = 150'000'000;
constexpr std::int64_t kShoutNs = 2'000'000'000;
constexpr int kShoutWidth = 240, kShoutHeight = 20;

std::int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// A craft's picture (a hull and a sail) in a pixmap of the screen's depth, and its shape as a
// bitmap: what the server paints and clips the window to, made once.
struct Picture {
    xcb_pixmap_t pixels;
    xcb_pixmap_t shape;
};

Picture MakePicture(xcb_connection_t* c, const xcb_screen_t* screen, std::uint32_t colour) {
    Picture p{xcb_generate_id(c), xcb_generate_id(c)};
    xcb_create_pixmap(c, screen->root_depth, p.pixels, screen->root, kCraft, kCraft);
    xcb_create_pixmap(c, 1, p.shape, p.pixels, kCraft, kCraft);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const xcb_gcontext_t mask = xcb_generate_id(c);
    std::uint32_t values[] = {colour};
    xcb_create_gc(c, gc, p.pixels, XCB_GC_FOREGROUND, values);
    std::uint32_t clear[] = {0};
    xcb_create_gc(c, mask, p.shape, XCB_GC_FOREGROUND, clear);
    const xcb_rectangle_t all{0, 0, kCraft, kCraft};
    xcb_poly_fill_rectangle(c, p.shape, mask, 1, &all);
    xcb_poly_fill_rectangle(c, p.pixels, gc, 1, &all);
    std::uint32_t set[] = {1};
    xcb_change_gc(c, mask, XCB_GC_FOREGROUND, set);
    const xcb_point_t sail[] = {{16, 2}, {16, 24}, {4, 24}};
    const xcb_point_t hull[] = {{2, 25}, {30, 25}, {26, 30}, {6, 30}};
    xcb_fill_poly(c, p.shape, mask, XCB_POLY_SHAPE_CONVEX, XCB_COORD_MODE_ORIGIN, 3, sail);
    xcb_fill_poly(c, p.shape, mask, XCB_POLY_SHAPE_CONVEX, XCB_COORD_MODE_ORIGIN, 4, hull);
    xcb_free_gc(c, gc);
    xcb_free_gc(c, mask);
    return p;
}

xcb_window_t MakeWindow(xcb_connection_t* c, const xcb_screen_t* screen, xcb_window_t parent, int x,
                        int y, int width, int height, std::uint32_t mask,
                        const std::uint32_t* values) {
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, mask, values);
    return w;
}

// One craft: its window and its course, straight across the screen and back at each edge.
struct Craft {
    xcb_window_t window;
    int x, y, dx, dy;
};

void Move(xcb_connection_t* c, Craft& craft, int width, int height) {
    if (craft.x + craft.dx < 0 || craft.x + craft.dx > width - kCraft) craft.dx = -craft.dx;
    if (craft.y + craft.dy < 0 || craft.y + craft.dy > height - kCraft) craft.dy = -craft.dy;
    craft.x += craft.dx;
    craft.y += craft.dy;
    const std::uint32_t place[] = {static_cast<std::uint32_t>(craft.x),
                                   static_cast<std::uint32_t>(craft.y)};
    xcb_configure_window(c, craft.window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
}

void Shout(xcb_connection_t* c, xcb_window_t box, xcb_gcontext_t gc, xcb_gcontext_t erase,
           unsigned count) {
    static const char* const kCalls[] = {"Starboard!", "Room at the mark!", "Hold your course!",
                                         "Up, up!", "No room!"};
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%s (%u)", kCalls[count % 5], count);
    const xcb_rectangle_t all{0, 0, kShoutWidth, kShoutHeight};
    xcb_poly_fill_rectangle(c, box, erase, 1, &all);
    xcb_image_text_8(c, static_cast<std::uint8_t>(n), box, gc, 4, 14, text);
}

}  // namespace

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "corvanta-floor-x11: cannot open the display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;

    // The cover: black from the server, over everything, no events.
    const std::uint32_t coverValues[] = {screen->black_pixel, 1};
    const xcb_window_t cover =
        MakeWindow(c, screen, screen->root, 0, 0, width, height,
                   XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, coverValues);
    const char name[] = "Corvanta floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, cover, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof name - 1, name);
    xcb_map_window(c, cover);
    xcb_flush(c);

    // The craft, each painted by the server from its picture and clipped to its shape.
    Craft craft[2] = {{0, width / 4, height / 3, 3, 1}, {0, width / 2, height / 2, -2, -1}};
    const std::uint32_t colours[] = {0xffffff, 0xffff00};
    for (int i = 0; i < 2; ++i) {
        const Picture picture = MakePicture(c, screen, colours[i]);
        const std::uint32_t values[] = {picture.pixels};
        craft[i].window = MakeWindow(c, screen, cover, craft[i].x, craft[i].y, kCraft, kCraft,
                                     XCB_CW_BACK_PIXMAP, values);
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, craft[i].window, 0, 0,
                       picture.shape);
        xcb_free_pixmap(c, picture.shape);
        xcb_free_pixmap(c, picture.pixels);
        xcb_map_window(c, craft[i].window);
    }

    // The shout box, drawn by the client with the server's own font.
    const std::uint32_t boxValues[] = {screen->black_pixel};
    const xcb_window_t box = MakeWindow(c, screen, cover, 20, height - 40, kShoutWidth,
                                        kShoutHeight, XCB_CW_BACK_PIXEL, boxValues);
    const xcb_font_t font = xcb_generate_id(c);
    const char fontName[] = "fixed";
    xcb_open_font(c, font, sizeof fontName - 1, fontName);
    const xcb_gcontext_t gc = xcb_generate_id(c), erase = xcb_generate_id(c);
    const std::uint32_t text[] = {0xffff00, screen->black_pixel, font};
    xcb_create_gc(c, gc, box, XCB_GC_FOREGROUND | XCB_GC_BACKGROUND | XCB_GC_FONT, text);
    const std::uint32_t black[] = {screen->black_pixel};
    xcb_create_gc(c, erase, box, XCB_GC_FOREGROUND, black);
    xcb_map_window(c, box);
    unsigned shouts = 0;
    Shout(c, box, gc, erase, shouts++);
    xcb_flush(c);

    std::int64_t nextTick = Now() + kTickNs, nextShout = Now() + kShoutNs;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        const std::int64_t next = nextTick < nextShout ? nextTick : nextShout;
        const std::int64_t left = next - Now();
        if (left > 0) poll(&fd, 1, static_cast<int>((left + 999'999) / 1'000'000));
        // Nothing is asked for, but an error would come this way: read it, so that it does not
        // pile up.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
        if (xcb_connection_has_error(c)) return 0;
        const std::int64_t now = Now();
        bool drew = false;
        if (now >= nextTick) {
            for (Craft& one : craft) Move(c, one, width, height);
            nextTick += kTickNs;
            if (nextTick <= now) nextTick = now + kTickNs;
            drew = true;
        }
        if (now >= nextShout) {
            Shout(c, box, gc, erase, shouts++);
            nextShout += kShoutNs;
            if (nextShout <= now) nextShout = now + kShoutNs;
            drew = true;
        }
        if (drew) xcb_flush(c);
    }
}
