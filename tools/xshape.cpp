// Test tool: what the X server knows of the shapes of a window's children.
//   corvanta-xshape shapes WINDOW    one line per mapped child: "ID WxH unshaped", or
//                                    "ID WxH shaped N" with N the pixels inside its shape
//   corvanta-xshape pointer WINDOW   with the server grabbed, puts the pointer on an opaque and
//                                    then on a transparent pixel of the topmost shaped child on
//                                    the screen and asks which child holds it. Prints what was
//                                    found; exits 0 when the opaque pixel belongs to the child
//                                    and the transparent one does not, 1 when not, 3 when no
//                                    shaped child has such pixels on the screen.
// WINDOW is an X window id, decimal or 0x hexadecimal, as xdotool prints it.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Child {
    xcb_window_t id = 0;
    Box box;  // on the root window, border included
    bool shaped = false;
};

// The mapped children of `parent`, bottom to top.
std::vector<Child> MappedChildren(xcb_connection_t* c, xcb_window_t parent, xcb_window_t root) {
    std::vector<Child> children;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
    if (!tree) return children;
    const xcb_window_t* ids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, ids[i]), nullptr));
        if (!attrs || attrs->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        Reply<xcb_get_geometry_reply_t> geo(
            xcb_get_geometry_reply(c, xcb_get_geometry(c, ids[i]), nullptr));
        Reply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, ids[i], root, 0, 0), nullptr));
        Reply<xcb_shape_query_extents_reply_t> extents(
            xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, ids[i]), nullptr));
        if (!geo || !at) continue;
        Child child;
        child.id = ids[i];
        child.box = {at->dst_x, at->dst_y, geo->width + 2 * geo->border_width,
                     geo->height + 2 * geo->border_width};
        child.shaped = extents && extents->bounding_shaped;
        children.push_back(child);
    }
    return children;
}

// The bounding shape of `window`, in the window's own coordinates.
std::vector<xcb_rectangle_t> BoundingRects(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_shape_get_rectangles_reply_t> reply(xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr));
    if (!reply) return {};
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
    return {r, r + xcb_shape_get_rectangles_rectangles_length(reply.get())};
}

int Shapes(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    for (const Child& child : MappedChildren(c, window, root)) {
        std::printf("0x%x %dx%d ", child.id, child.box.w, child.box.h);
        if (!child.shaped) {
            std::printf("unshaped\n");
            continue;
        }
        long pixels = 0;
        for (const xcb_rectangle_t& r : BoundingRects(c, child.id))
            pixels += long{r.width} * r.height;
        std::printf("shaped %ld\n", pixels);
    }
    return 0;
}

// The child of `window` that holds the pointer once it is at (x, y) on the root window.
xcb_window_t ChildAt(xcb_connection_t* c, xcb_window_t window, xcb_window_t root, int x, int y) {
    xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, static_cast<std::int16_t>(x),
                     static_cast<std::int16_t>(y));
    Reply<xcb_query_pointer_reply_t> p(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
    return p ? p->child : XCB_NONE;
}

int Pointer(xcb_connection_t* c, xcb_window_t window, const xcb_screen_t* screen) {
    // Nothing moves while the server listens to this client alone.
    xcb_grab_server(c);
    const std::vector<Child> children = MappedChildren(c, window, screen->root);
    const Box onScreen{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    int result = 3;
    for (std::size_t i = children.size(); i-- > 0 && result == 3;) {
        const Child& child = children[i];
        if (!child.shaped) continue;
        // A point counts only where no window above this child could hold the pointer.
        auto free = [&](int x, int y) {
            if (!onScreen.Contains(x, y) || !child.box.Contains(x, y)) return false;
            for (std::size_t k = i + 1; k < children.size(); ++k) {
                if (children[k].box.Contains(x, y)) return false;
            }
            return true;
        };
        // The pixel just right of a rectangle of the shape lies outside it: rectangles of one
        // band of a region never touch.
        for (const xcb_rectangle_t& r : BoundingRects(c, child.id)) {
            const int x = child.box.x + r.x;
            const int y = child.box.y + r.y;
            const int gapX = x + r.width;
            if (!free(x, y) || !free(gapX, y)) continue;
            const xcb_window_t atOpaque = ChildAt(c, window, screen->root, x, y);
            const xcb_window_t atGap = ChildAt(c, window, screen->root, gapX, y);
            std::printf(
                "child 0x%x: opaque pixel at %d,%d is in 0x%x; transparent one at %d,%d "
                "in 0x%x\n",
                child.id, x, y, atOpaque, gapX, y, atGap);
            result = atOpaque == child.id && atGap != child.id ? 0 : 1;
            break;
        }
    }
    xcb_ungrab_server(c);
    // A round trip, so that the server is let go before this client hangs up.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (result == 3) std::printf("no shaped child with pixels on the screen\n");
    return result;
}

std::optional<xcb_window_t> ParseWindow(const char* text) {
    char* end = nullptr;
    const unsigned long id = std::strtoul(text, &end, 0);
    if (!end || *end != '\0' || id == 0 || id > 0xFFFFFFFFul) return std::nullopt;
    return static_cast<xcb_window_t>(id);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<xcb_window_t> parsed = argc == 3 ? ParseWindow(argv[2]) : std::nullopt;
    const std::string mode = argc == 3 ? argv[1] : "";
    if (!parsed || (mode != "shapes" && mode != "pointer")) {
        std::fprintf(stderr, "usage: corvanta-xshape shapes|pointer WINDOW\n");
        return 2;
    }
    // A plain value from here on: GCC 14 cannot follow the optional's check into the calls.
    const xcb_window_t window = *parsed;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    const int result =
        mode == "shapes" ? Shapes(c, window, it.data->root) : Pointer(c, window, it.data);
    xcb_disconnect(c);
    return result;
}
