// Test tool: another program's window on Wayland, for the end-to-end tests there, as
// corvanta-xprobe is on X11.
//   corvanta-wlprobe TITLE LOG   an ordinary white window named TITLE. Writes to LOG a line
//                                "enter" when it gets the keyboard's focus, "leave" when it loses
//                                it, "key CODE" for each key pressed while it has it, and
//                                "pointer-enter" and "pointer-leave" when the pointer comes onto
//                                it and goes. Runs until killed.
//   corvanta-wlprobe --overlay NAME LOG
//                                the same, as a white surface of the layer shell's overlay layer
//                                named NAME over an output of the compositor's choice: all of it
//                                but a strip of 20 rows at the bottom, which shows what is
//                                beneath. It asks for no keyboard; with --overlay-keyboard it asks
//                                for the keyboard for itself, as a screen locker's cover does. It
//                                writes "shown" to LOG once the compositor has its first buffer.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

struct Probe {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    zwlr_layer_shell_v1* layers = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    wl_surface* surface = nullptr;
    wl_buffer* buffer = nullptr;
    int width = 300, height = 200;  // the size sway gives it, once it has said
    int bufferWidth = 0, bufferHeight = 0;
    const char* log = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* p = static_cast<Probe*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        p->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
        p->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        p->shell =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
        p->layers = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !p->seat) {
        p->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kRegistry{Global, GlobalRemoved};

void Ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
constexpr xdg_wm_base_listener kShell{Ping};

// A white buffer of the window's size, in shared memory.
wl_buffer* White(wl_shm* shm, int width, int height) {
    // XRGB8888 takes four bytes per pixel: 300 x 200 gives a stride of 1200 and a size of 240000
    // bytes.
    const int stride = width * 4;
    const int size = stride * height;
    const int fd = memfd_create("corvanta-wlprobe", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
    void* pixels =
        mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return nullptr;
    std::memset(pixels, 0xFF, static_cast<std::size_t>(size));
    // The pixels stay in the memfd, so this mapping can go before the compositor makes its own.
    munmap(pixels, static_cast<std::size_t>(size));
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
    // request was queued, so both can be let go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// White all over the place the compositor gives it, so that the pointer finds it anywhere there.
void Paint(Probe* p) {
    if (!p->buffer || p->bufferWidth != p->width || p->bufferHeight != p->height) {
        if (p->buffer) wl_buffer_destroy(p->buffer);
        p->buffer = White(p->shm, p->width, p->height);
        p->bufferWidth = p->width;
        p->bufferHeight = p->height;
    }
    wl_surface_attach(p->surface, p->buffer, 0, 0);
    wl_surface_damage(p->surface, 0, 0, p->width, p->height);
    wl_surface_commit(p->surface);
}

void SurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    Paint(static_cast<Probe*>(data));
}
constexpr xdg_surface_listener kSurface{SurfaceConfigure};

void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                    std::uint32_t width, std::uint32_t height) {
    auto* p = static_cast<Probe*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (width > 0 && height > 0) {
        p->width = static_cast<int>(width);
        p->height = static_cast<int>(height);
    }
    Paint(p);
}
void LayerClosed(void*, zwlr_layer_surface_v1*) {}
constexpr zwlr_layer_surface_v1_listener kLayer{LayerConfigure, LayerClosed};

void ToplevelConfigure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                       wl_array*) {
    auto* p = static_cast<Probe*>(data);
    if (width > 0 && height > 0) {
        p->width = width;
        p->height = height;
    }
}
void ToplevelClose(void*, xdg_toplevel*) {}
// Later versions of xdg-shell add events that this window, bound at version 1, never gets.
xdg_toplevel_listener ToplevelListener() {
    xdg_toplevel_listener listener{};
    listener.configure = ToplevelConfigure;
    listener.close = ToplevelClose;
    return listener;
}
const xdg_toplevel_listener kToplevel = ToplevelListener();

void Log(void* data, const char* line, std::uint32_t key = 0) {
    if (FILE* f = std::fopen(static_cast<Probe*>(data)->log, "a")) {
        if (key != 0) {
            std::fprintf(f, "%s %u\n", line, key);
        } else {
            std::fprintf(f, "%s\n", line);
        }
        std::fclose(f);
    }
}

void Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); }
void Enter(void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) { Log(data, "enter"); }
void Leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) { Log(data, "leave"); }
void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
         std::uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) Log(data, "key", key);
}
void Modifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
               std::uint32_t) {}
void RepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
constexpr wl_keyboard_listener kKeyboard{Keymap, Enter, Leave, Key, Modifiers, RepeatInfo};

void PointerEnter(void* data, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {
    Log(data, "pointer-enter");
}
void PointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    Log(data, "pointer-leave");
}
void Motion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void Button(void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void Axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
// Later versions of wl_pointer add events that this one, of a seat bound at version 1, never gets.
wl_pointer_listener PointerListener() {
    wl_pointer_listener listener{};
    listener.enter = PointerEnter;
    listener.leave = PointerLeave;
    listener.motion = Motion;
    listener.button = Button;
    listener.axis = Axis;
    return listener;
}
const wl_pointer_listener kPointer = PointerListener();

// Keyboards and pointers come and go with the tests' virtual ones.
void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* p = static_cast<Probe*>(data);
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (pointer && !p->pointer) {
        p->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(p->pointer, &kPointer, p);
    } else if (!pointer && p->pointer) {
        wl_pointer_destroy(p->pointer);
        p->pointer = nullptr;
    }
    const bool has = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (has && !p->keyboard) {
        p->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(p->keyboard, &kKeyboard, p);
    } else if (!has && p->keyboard) {
        wl_keyboard_destroy(p->keyboard);
        p->keyboard = nullptr;
    }
}
constexpr wl_seat_listener kSeat{Capabilities, [](void*, wl_seat*, const char*) {}};

}  // namespace

int main(int argc, char** argv) {
    const bool keyboard = argc == 4 && std::strcmp(argv[1], "--overlay-keyboard") == 0;
    const bool overlay = keyboard || (argc == 4 && std::strcmp(argv[1], "--overlay") == 0);
    if (argc != 3 && !overlay) {
        std::fprintf(stderr,
                     "usage: corvanta-wlprobe [--overlay | --overlay-keyboard] TITLE LOG\n");
        return 2;
    }
    const char* title = argv[argc - 2];
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 1;
    Probe p;
    p.log = argv[argc - 1];
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &p);
    wl_display_roundtrip(display);
    if (!p.compositor || !p.shm || !p.shell || !p.seat || (overlay && !p.layers)) return 1;
    xdg_wm_base_add_listener(p.shell, &kShell, &p);
    wl_seat_add_listener(p.seat, &kSeat, &p);
    p.surface = wl_compositor_create_surface(p.compositor);
    if (overlay) {
        zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
            p.layers, p.surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, title);
        zwlr_layer_surface_v1_add_listener(layer, &kLayer, &p);
        zwlr_layer_surface_v1_set_anchor(
            layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_margin(layer, 0, 0, 20, 0);
        zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(layer, keyboard ? 1 : 0);
        wl_surface_commit(p.surface);
        // The first configure, answered by the first buffer; then the compositor has that.
        wl_display_roundtrip(display);
        wl_display_roundtrip(display);
        Log(&p, "shown");
    } else {
        xdg_surface* surface = xdg_wm_base_get_xdg_surface(p.shell, p.surface);
        xdg_surface_add_listener(surface, &kSurface, &p);
        xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
        xdg_toplevel_add_listener(toplevel, &kToplevel, &p);
        xdg_toplevel_set_title(toplevel, title);
        wl_surface_commit(p.surface);
    }
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
