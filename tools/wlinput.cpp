// Test tool: a keyboard and a pointer of a Wayland compositor's own virtual kinds, for the
// end-to-end tests on Wayland, as xdotool is on X11. One keyboard and one pointer for the tool's
// whole life, made before it reads its first command: a keyboard made for each key would be new to
// the clients each time, and a key sent before a client had heard of its keyboard would come to
// that client only as a key already down when the focus came. The commands come one a line on
// standard input; each is answered with one line on standard output once the compositor has
// handled it (a round trip), "ok" or "error WHY":
//   type TEXT    types TEXT (letters, digits and spaces)
//   key NAME     presses and lets go one key: Return, Escape, space, BackSpace, a letter, or
//                Ctrl+Alt+LETTER and Super+Return (for the compositor's own key bindings)
//   move DX DY   moves the pointer by DX, DY
//   click        clicks the left button
// It says "ready" once both devices are the seat's. Where the compositor offers no virtual keyboard
// and pointer but KWin's fake input, the keys and the pointer go through that: the compositor then
// reads the keys with its own keymap, as it does those of its own keyboard. Status 1 when the
// compositor offers neither or goes away, 2 on a usage error.

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "kde-fake-input-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    org_kde_kwin_fake_input* fake = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* g = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g->seat) {
        g->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        g->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        g->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        g->fake = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kListener{Global, GlobalRemoved};

std::uint32_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint32_t>(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// The evdev code of a letter, digit or space; 0 for anything else.
std::uint32_t CodeOf(char c) {
    static const std::uint32_t kLetters[26] = {
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    static const std::uint32_t kDigits[10] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4,
                                              KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
    if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c == ' ') return KEY_SPACE;
    return 0;
}

// The keys of NAME, modifiers first; empty for an unknown name.
std::vector<std::uint32_t> KeysOf(std::string name) {
    std::vector<std::uint32_t> keys;
    for (;;) {
        if (name.rfind("Ctrl+", 0) == 0) {
            keys.push_back(KEY_LEFTCTRL);
            name.erase(0, 5);
        } else if (name.rfind("Alt+", 0) == 0) {
            keys.push_back(KEY_LEFTALT);
            name.erase(0, 4);
        } else if (name.rfind("Super+", 0) == 0) {
            keys.push_back(KEY_LEFTMETA);
            name.erase(0, 6);
        } else {
            break;
        }
    }
    std::uint32_t key = 0;
    if (name == "Return") key = KEY_ENTER;
    if (name == "Escape") key = KEY_ESC;
    if (name == "space") key = KEY_SPACE;
    if (name == "BackSpace") key = KEY_BACKSPACE;
    if (name.size() == 1) key = CodeOf(name[0]);
    if (key == 0) return {};
    keys.push_back(key);
    return keys;
}

// The modifier mask that xkb gives the held modifier keys, for the compositor's bindings.
std::uint32_t ModsOf(xkb_keymap* keymap, const std::vector<std::uint32_t>& held) {
    std::uint32_t mods = 0;
    for (std::uint32_t key : held) {
        const char* name = key == KEY_LEFTCTRL   ? XKB_MOD_NAME_CTRL
                           : key == KEY_LEFTALT  ? XKB_MOD_NAME_ALT
                           : key == KEY_LEFTMETA ? XKB_MOD_NAME_LOGO
                                                 : nullptr;
        if (!name) continue;
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
        if (index != XKB_MOD_INVALID) mods |= 1u << index;
    }
    return mods;
}

// The strokes of a type or key command; empty for a bad one.
std::vector<std::vector<std::uint32_t>> StrokesOf(const std::string& mode, const std::string& arg) {
    std::vector<std::vector<std::uint32_t>> strokes;
    if (mode == "type") {
        for (char c : arg) {
            const std::uint32_t code = CodeOf(c);
            if (code == 0) return {};
            strokes.push_back({code});
        }
    } else if (mode == "key") {
        strokes.push_back(KeysOf(arg));
        if (strokes.back().empty()) return {};
    }
    return strokes;
}

// The virtual keyboard and pointer, or else KWin's fake input (fake set, the others null).
struct Devices {
    wl_display* display = nullptr;
    xkb_keymap* keymap = nullptr;
    zwp_virtual_keyboard_v1* keyboard = nullptr;
    zwlr_virtual_pointer_v1* pointer = nullptr;
    org_kde_kwin_fake_input* fake = nullptr;
};

// One key down or up; on the virtual keyboard the modifier state of the keys held follows it.
void Key(const Devices& d, std::uint32_t key, bool down, const std::vector<std::uint32_t>& held) {
    if (d.fake) {
        org_kde_kwin_fake_input_keyboard_key(
            d.fake, key, down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
        return;
    }
    zwp_virtual_keyboard_v1_key(
        d.keyboard, Now(), key,
        down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    zwp_virtual_keyboard_v1_modifiers(d.keyboard, ModsOf(d.keymap, held), 0, 0, 0);
}

void Press(const Devices& d, const std::vector<std::uint32_t>& stroke) {
    std::vector<std::uint32_t> held;
    for (std::uint32_t key : stroke) {
        held.push_back(key);
        Key(d, key, true, held);
    }
    // Let go once the compositor has handled the press, as a hand does some time after it.
    wl_display_roundtrip(d.display);
    for (auto it = stroke.rbegin(); it != stroke.rend(); ++it) {
        held.pop_back();
        Key(d, *it, false, held);
    }
}

void Button(const Devices& d, std::uint32_t state) {
    if (d.fake) {
        org_kde_kwin_fake_input_button(d.fake, BTN_LEFT, state);
        return;
    }
    zwlr_virtual_pointer_v1_button(d.pointer, Now(), BTN_LEFT, state);
    zwlr_virtual_pointer_v1_frame(d.pointer);
}

// Sends one command; false, with the reason, for a bad one.
bool Run(const Devices& d, const std::string& line, std::string& why) {
    std::istringstream words(line);
    std::string mode;
    std::string arg;
    words >> mode;
    std::getline(words >> std::ws, arg);
    if (mode == "type" || mode == "key") {
        const auto strokes = StrokesOf(mode, arg);
        if (strokes.empty()) {
            why = "cannot " + mode + " '" + arg + "'";
            return false;
        }
        for (const auto& stroke : strokes) Press(d, stroke);
    } else if (mode == "move") {
        int dx = 0;
        int dy = 0;
        if (!(std::istringstream(arg) >> dx >> dy)) {
            why = "move DX DY";
            return false;
        }
        if (d.fake) {
            org_kde_kwin_fake_input_pointer_motion(d.fake, wl_fixed_from_int(dx),
                                                   wl_fixed_from_int(dy));
        } else {
            zwlr_virtual_pointer_v1_motion(d.pointer, Now(), wl_fixed_from_int(dx),
                                           wl_fixed_from_int(dy));
            zwlr_virtual_pointer_v1_frame(d.pointer);
        }
    } else if (mode == "click") {
        Button(d, WL_POINTER_BUTTON_STATE_PRESSED);
        Button(d, WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
        why = "no command '" + mode + "'";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        std::fprintf(stderr, "usage: corvanta-wlinput, with its commands on standard input\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "corvanta-wlinput: no Wayland compositor answers\n");
        return 1;
    }
    Globals g;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &g);
    wl_display_roundtrip(display);
    const bool virtualDevices = g.seat && g.keyboards && g.pointers;
    if (!virtualDevices && !g.fake) {
        std::fprintf(stderr,
                     "corvanta-wlinput: the compositor offers no virtual keyboard and pointer, "
                     "nor fake input\n");
        return 1;
    }

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    Devices d;
    d.display = display;
    if (virtualDevices) {
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        d.keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        if (!d.keymap) return 1;
        char* text = xkb_keymap_get_as_string(d.keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
        const std::size_t size = std::strlen(text) + 1;
        const int fd = memfd_create("corvanta-keymap", MFD_CLOEXEC);
        if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) return 1;
        std::free(text);
        d.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboards, g.seat);
        zwp_virtual_keyboard_v1_keymap(d.keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                       static_cast<std::uint32_t>(size));
        d.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, g.seat);
        // Handled: from here on the seat has this keyboard, with its keymap, and this pointer.
        if (wl_display_roundtrip(display) < 0) return 1;
        close(fd);
    } else {
        // KWin takes no fake input from a client before it has asked.
        d.fake = g.fake;
        org_kde_kwin_fake_input_authenticate(d.fake, "corvanta-wlinput", "end-to-end tests");
        if (wl_display_roundtrip(display) < 0) return 1;
    }
    std::cout << "ready" << std::endl;

    std::string line;
    int status = 0;
    while (std::getline(std::cin, line)) {
        std::string why;
        const bool sent = Run(d, line, why);
        if (wl_display_roundtrip(display) < 0) {
            status = 1;
            break;
        }
        std::cout << (sent ? std::string("ok") : "error " + why) << std::endl;
    }
    if (d.keyboard) zwp_virtual_keyboard_v1_destroy(d.keyboard);
    if (d.pointer) zwlr_virtual_pointer_v1_destroy(d.pointer);
    // Version 4 of the fake input has no destructor: it goes with the connection.
    wl_display_roundtrip(display);
    if (d.keymap) xkb_keymap_unref(d.keymap);
    xkb_context_unref(context);
    wl_display_disconnect(display);
    return status;
}
