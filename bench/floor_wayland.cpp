// The floor on Wayland: the least a client can do to show what the saver shows on a compositor
// with the layer shell, for bench/measure-saver to hold the saver's cost against. Plain
// wayland-client, no toolkit:
//   - a cover on the overlay layer of the compositor's output, anchored to all four edges, with
//     the keyboard for itself (as a saver's cover asks), showing one black buffer in shared memory
//     that the client never writes to (a fresh memfd reads as zeros: black in XRGB8888);
//   - two 32 x 32 craft as sub-surfaces of the cover, each with its picture (transparent around
//     the craft) drawn once; every 150 ms tick both move (a new place each) and one commit of the
//     cover, which places them, ends the tick;
//   - a shout box, a third sub-surface on its own (desynchronised), redrawn every 2 s in one of
//     two buffers with a new text in blocky glyphs.
// It runs until it is killed, the compositor closes the cover or the connection ends.
//   corvanta-floor-wayland
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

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

struct Floor {
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* layers = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    int width = 0, height = 0;  // the cover's, once the compositor has said
    bool closed = false;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* f = static_cast<Floor*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        f->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
        f->subcompositor = static_cast<wl_subcompositor*>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        f->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        f->layers = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    }
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kRegistry{Global, GlobalRemoved};

void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                    std::uint32_t width, std::uint32_t height) {
    auto* f = static_cast<Floor*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    f->width = static_cast<int>(width);
    f->height = static_cast<int>(height);
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) { static_cast<Floor*>(data)->closed = true; }
constexpr zwlr_layer_surface_v1_listener kLayer{LayerConfigure, LayerClosed};

// A pool of COUNT buffers of WIDTH x HEIGHT in one memfd; PIXELS, when given, gets the mapping
// (else the memory is never touched by this client).
struct Buffers {
    wl_buffer* buffer[2] = {};
    std::uint32_t* pixels = nullptr;
    bool busy[2] = {};
};

void Released(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
constexpr wl_buffer_listener kBuffer{Released};

bool MakeBuffers(Floor& f, Buffers& b, int count, int width, int height, std::uint32_t format,
                 bool map) {
    const int stride = width * 4;
    const std::size_t one = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    const int fd = memfd_create("corvanta-floor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(one * static_cast<std::size_t>(count))) != 0) {
        return false;
    }
    if (map) {
        void* memory = mmap(nullptr, one * static_cast<std::size_t>(count), PROT_READ | PROT_WRITE,
                            MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) return false;
        b.pixels = static_cast<std::uint32_t*>(memory);
    }
    wl_shm_pool* pool = wl_shm_create_pool(
        f.shm, fd, static_cast<std::int32_t>(one * static_cast<std::size_t>(count)));
    for (int i = 0; i < count; ++i) {
        b.buffer[i] = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(one) * i, width,
                                                height, stride, format);
        wl_buffer_add_listener(b.buffer[i], &kBuffer, &b.busy[i]);
    }
    wl_shm_pool_destroy(pool);
    close(fd);
    return true;
}

// A craft's picture: a sail and a hull in COLOUR, transparent around them.
void DrawCraft(std::uint32_t* pixels, std::uint32_t colour) {
    for (int y = 0; y < kCraft; ++y) {
        for (int x = 0; x < kCraft; ++x) {
            const bool sail = y >= 2 && y <= 24 && x <= 16 && x >= 16 - (y - 2) * 12 / 22;
            const bool hull = y >= 25 && y <= 30 && x >= 2 + (y - 25) && x <= 30 - (y - 25);
            pixels[y * kCraft + x] = sail || hull ? colour : 0;
        }
    }
}

// The shout box: black, with TEXT in glyphs of 5 x 7 blocks (a pattern of each character's code).
void DrawShout(std::uint32_t* pixels, const char* text) {
    for (int i = 0; i < kShoutWidth * kShoutHeight; ++i) pixels[i] = 0xff000000;
    for (int n = 0; text[n] != '\0' && 4 + n * 7 + 5 <= kShoutWidth; ++n) {
        const std::uint32_t bits = static_cast<unsigned char>(text[n]) * 2654435761u;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if ((bits >> ((row * 5 + col) % 32) & 1) != 0) {
                    pixels[(6 + row) * kShoutWidth + 4 + n * 7 + col] = 0xffffff00;
                }
            }
        }
    }
}

struct Craft {
    wl_surface* surface;
    wl_subsurface* place;
    int x, y, dx, dy;
};

void Move(Craft& craft, int width, int height) {
    if (craft.x + craft.dx < 0 || craft.x + craft.dx > width - kCraft) craft.dx = -craft.dx;
    if (craft.y + craft.dy < 0 || craft.y + craft.dy > height - kCraft) craft.dy = -craft.dy;
    craft.x += craft.dx;
    craft.y += craft.dy;
    wl_subsurface_set_position(craft.place, craft.x, craft.y);
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "corvanta-floor-wayland: cannot connect to the compositor\n");
        return 1;
    }
    Floor f;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &f);
    wl_display_roundtrip(display);
    if (!f.compositor || !f.subcompositor || !f.shm || !f.layers) {
        std::fprintf(stderr, "corvanta-floor-wayland: the compositor has no layer shell\n");
        return 1;
    }

    // The cover: its size comes with the first configure, then its one buffer.
    wl_surface* cover = wl_compositor_create_surface(f.compositor);
    f.layer = zwlr_layer_shell_v1_get_layer_surface(
        f.layers, cover, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "corvanta-floor");
    zwlr_layer_surface_v1_add_listener(f.layer, &kLayer, &f);
    zwlr_layer_surface_v1_set_anchor(
        f.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                     ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(f.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(f.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(f.layer, 1);
    wl_surface_commit(cover);
    while (f.width == 0 && !f.closed && wl_display_dispatch(display) >= 0) {
    }
    Buffers black;
    if (f.closed || f.width <= 0 || f.height <= 0 ||
        !MakeBuffers(f, black, 1, f.width, f.height, WL_SHM_FORMAT_XRGB8888, false)) {
        std::fprintf(stderr, "corvanta-floor-wayland: no cover\n");
        return 1;
    }
    wl_surface_attach(cover, black.buffer[0], 0, 0);
    wl_surface_damage(cover, 0, 0, f.width, f.height);
    wl_surface_commit(cover);
    wl_display_flush(display);

    // The craft, drawn once; they show with the cover's next commit.
    Craft craft[2] = {{nullptr, nullptr, f.width / 4, f.height / 3, 3, 1},
                      {nullptr, nullptr, f.width / 2, f.height / 2, -2, -1}};
    const std::uint32_t colours[] = {0xffffffff, 0xffffff00};
    Buffers pictures[2];
    for (int i = 0; i < 2; ++i) {
        if (!MakeBuffers(f, pictures[i], 1, kCraft, kCraft, WL_SHM_FORMAT_ARGB8888, true)) return 1;
        DrawCraft(pictures[i].pixels, colours[i]);
        craft[i].surface = wl_compositor_create_surface(f.compositor);
        craft[i].place = wl_subcompositor_get_subsurface(f.subcompositor, craft[i].surface, cover);
        wl_subsurface_set_position(craft[i].place, craft[i].x, craft[i].y);
        wl_surface_attach(craft[i].surface, pictures[i].buffer[0], 0, 0);
        wl_surface_damage(craft[i].surface, 0, 0, kCraft, kCraft);
        wl_surface_commit(craft[i].surface);
    }

    // The shout box, on its own: each redraw shows with its own commit.
    Buffers shout;
    if (!MakeBuffers(f, shout, 2, kShoutWidth, kShoutHeight, WL_SHM_FORMAT_ARGB8888, true))
        return 1;
    wl_surface* box = wl_compositor_create_surface(f.compositor);
    wl_subsurface* boxPlace = wl_subcompositor_get_subsurface(f.subcompositor, box, cover);
    wl_subsurface_set_position(boxPlace, 20, f.height - 40);
    wl_subsurface_set_desync(boxPlace);
    unsigned shouts = 0;
    auto redraw = [&] {
        static const char* const kCalls[] = {"Starboard!", "Room at the mark!", "Hold your course!",
                                             "Up, up!", "No room!"};
        const int i = shout.busy[0] ? 1 : 0;
        if (shout.busy[i]) return;  // the compositor still reads both: this shout waits
        char text[64];
        std::snprintf(text, sizeof text, "%s (%u)", kCalls[shouts % 5], shouts);
        ++shouts;
        DrawShout(shout.pixels + i * kShoutWidth * kShoutHeight, text);
        wl_surface_attach(box, shout.buffer[i], 0, 0);
        wl_surface_damage(box, 0, 0, kShoutWidth, kShoutHeight);
        wl_surface_commit(box);
        shout.busy[i] = true;
    };
    redraw();
    wl_surface_commit(cover);

    std::int64_t nextTick = Now() + kTickNs, nextShout = Now() + kShoutNs;
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    while (!f.closed) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        if (wl_display_flush(display) < 0) {
            wl_display_cancel_read(display);
            return 0;
        }
        const std::int64_t next = nextTick < nextShout ? nextTick : nextShout;
        const std::int64_t left = next - Now();
        if (left > 0 && poll(&fd, 1, static_cast<int>((left + 999'999) / 1'000'000)) > 0) {
            if (wl_display_read_events(display) < 0) return 0;
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) return 0;
        const std::int64_t now = Now();
        if (now >= nextTick) {
            for (Craft& one : craft) Move(one, f.width, f.height);
            wl_surface_commit(cover);
            nextTick += kTickNs;
            if (nextTick <= now) nextTick = now + kTickNs;
        }
        if (now >= nextShout) {
            redraw();
            nextShout += kShoutNs;
            if (nextShout <= now) nextShout = now + kShoutNs;
        }
    }
    return 0;
}
