// What the Wayland back end knows of the compositor: what it offers, asked before the application
// exists, and Qt's own connection to it once it does.
#pragma once

struct wl_display;
struct wl_event_queue;
struct wl_registry;

namespace platform::wayland {

/// What the compositor at WAYLAND_DISPLAY offers of the protocols the saver uses.
struct Offer {
    bool answers = false;         ///< a compositor answers there
    bool layerShell = false;      ///< surfaces on layers above all windows (zwlr_layer_shell_v1)
    bool inputInhibitor = false;  ///< all input for one client (zwlr_input_inhibit_manager_v1)
    bool sessionLock = false;     ///< the session lock (ext_session_lock_manager_v1)
};

/// Asks the compositor at WAYLAND_DISPLAY, on a short connection of its own, what it offers.
Offer Probe();

/// True when the application runs on Qt's Wayland platform.
bool Active();

/// Qt's connection to the compositor; null off Wayland.
wl_display* Display();

/// The registry of `display`, with its events (and those of every global bound from it) on
/// `queue`: a part of the program that speaks Wayland on Qt's connection keeps Qt from seeing
/// its events this way.
wl_registry* RegistryOnQueue(wl_display* display, wl_event_queue* queue);

/// Waits until the compositor has handled every request sent so far on Qt's connection, on an
/// event queue of its own (Qt's events stay Qt's); returns at once off Wayland or when the
/// compositor is gone.
void RoundTrip();

/// Before the application exists: keeps from standard error the warnings of Qt's Wayland
/// platform about what the program does there on purpose, which are known to be harmless: that it
/// has no buffer integration by the name "none" (it paints in memory alone), and, of the child
/// windows that our windows over the cover become, that one is no top-level window to stand over
/// and takes no screen of its own. Every other message goes where it went.
void QuietAboutKnownHarmless();

}  // namespace platform::wayland
