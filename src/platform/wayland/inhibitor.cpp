/*
 * Takes the seat's input through the compositor's input inhibitor and keeps it until the returned
 * Watch is destroyed. The constructor works in two roundtrips on a queue of its own over Qt's
 * connection: in the first Global binds the manager, the second shows whether the request for the
 * inhibitor went through. InhibitInput reads the outcome from Held.
 */
#include "platform/wayland/inhibitor.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "platform/wayland/connection.h"
#include "platform/window_system.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"

namespace platform::wayland {

namespace {

class Inhibitor : public Watch {
  public:
    explicit Inhibitor(wl_display* display)
        : display_(display), queue_(wl_display_create_queue(display)) {
        registry_ = RegistryOnQueue(display, queue_);
        wl_registry_add_listener(registry_, &kRegistry, this);
        // Global runs inside this call, so a manager_ that is still null afterwards means that the
        // compositor did not announce the protocol.
        wl_display_roundtrip_queue(display_, queue_);
        // Without an inhibitor the cover's keyboard is all there is to hold.
        held_ = true;
        if (!manager_) return;
        inhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(manager_);
        // Another client's inhibitor is a protocol error, which ends the connection: nothing
        // here could go on then, and a locked run must not run without its input.
        held_ = wl_display_roundtrip_queue(display_, queue_) >= 0;
    }
    ~Inhibitor() override {
        if (inhibitor_) zwlr_input_inhibitor_v1_destroy(inhibitor_);
        // Frees the program's proxy alone; no request goes to the compositor.
        if (manager_) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(manager_));
        wl_registry_destroy(registry_);
        // Requests wait in a buffer on the program's side: without the flush the compositor would
        // learn only later that the input is free again.
        wl_display_flush(display_);
        // Last, since the proxies destroyed above were attached to this queue.
        wl_event_queue_destroy(queue_);
    }
    Inhibitor(const Inhibitor&) = delete;
    Inhibitor& operator=(const Inhibitor&) = delete;

    // Also true where there is no manager and so no inhibitor: it tells that nothing failed, not
    // that the input is inhibited.
    bool Held() const { return held_; }

  private:
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* self = static_cast<Inhibitor*>(data);
        if (std::strcmp(interface, zwlr_input_inhibit_manager_v1_interface.name) == 0) {
            self->manager_ = static_cast<zwlr_input_inhibit_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_input_inhibit_manager_v1_interface, 1));
        }
    }
    static void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
    static constexpr wl_registry_listener kRegistry{Global, GlobalRemoved};

    wl_display* display_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    zwlr_input_inhibit_manager_v1* manager_ = nullptr;
    zwlr_input_inhibitor_v1* inhibitor_ = nullptr;
    bool held_ = false;
};

}  // namespace

std::unique_ptr<Watch> InhibitInput() {
    wl_display* display = Display();
    if (!display) return nullptr;
    auto inhibitor = std::make_unique<Inhibitor>(display);
    if (!inhibitor->Held()) return nullptr;
    return inhibitor;
}

}  // namespace platform::wayland
