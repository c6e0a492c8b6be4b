/*
 * Asks the Wayland compositor for a session lock and ties it to an object's lifetime. The
 * constructor does the whole handshake on an event queue of its own: one round trip to find the
 * lock manager, a second to hear a refusal. The callbacks only record what arrived, and
 * LockSession then hands the object out or drops it.
 */
#include "platform/wayland/session_lock.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

#include "ext-session-lock-v1-client-protocol.h"
#include "platform/wayland/connection.h"
#include "platform/wayland/cover.h"

namespace platform::wayland {

namespace {

class Lock : public SessionLock {
  public:
    explicit Lock(wl_display* display)
        : display_(display), queue_(wl_display_create_queue(display)) {
        // A proxy made from another inherits its queue, so the manager and the lock also report on
        // the registry's queue, and the round trips here dispatch their events.
        registry_ = RegistryOnQueue(display, queue_);
        wl_registry_add_listener(registry_, &kRegistry, this);
        wl_display_roundtrip_queue(display_, queue_);
        // With no manager, lock_ stays null and Held() is false; the destructor still frees the
        // registry and the queue.
        if (!manager_) return;
        lock_ = ext_session_lock_manager_v1_lock(manager_);
        ext_session_lock_v1_add_listener(lock_, &kLock, this);
        // A refusal comes at once, as "finished".
        wl_display_roundtrip_queue(display_, queue_);
    }
    ~Lock() override {
        if (lock_ && finished_) {
            ext_session_lock_v1_destroy(lock_);
        } else if (lock_) {
            ext_session_lock_v1_unlock_and_destroy(lock_);
        }
        if (manager_) ext_session_lock_manager_v1_destroy(manager_);
        wl_registry_destroy(registry_);
        // The unlock reaches the compositor before the program goes on (and perhaps ends).
        wl_display_roundtrip_queue(display_, queue_);
        wl_event_queue_destroy(queue_);
    }
    // The listeners hold this object's address as their data, so it must stay where it was built.
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool Held() const { return lock_ && !finished_; }
    std::unique_ptr<Watch> Cover(QWindow* window) override {
        if (!window) return nullptr;
        return MakeCover(window, lock_);
    }

  private:
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* self = static_cast<Lock*>(data);
        if (std::strcmp(interface, ext_session_lock_manager_v1_interface.name) == 0) {
            self->manager_ = static_cast<ext_session_lock_manager_v1*>(
                wl_registry_bind(registry, name, &ext_session_lock_manager_v1_interface, 1));
        }
    }
    static void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
    static void Locked(void*, ext_session_lock_v1*) {}
    static void Finished(void* data, ext_session_lock_v1*) {
        static_cast<Lock*>(data)->finished_ = true;
    }
    // libwayland keeps the pointer to a listener rather than a copy, so both tables need static
    // storage. Their entries follow the protocol's event order.
    static constexpr wl_registry_listener kRegistry{Global, GlobalRemoved};
    static constexpr ext_session_lock_v1_listener kLock{Locked, Finished};

    wl_display* display_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    ext_session_lock_manager_v1* manager_ = nullptr;
    ext_session_lock_v1* lock_ = nullptr;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<SessionLock> LockSession() {
    wl_display* display = Display();
    if (!display) return nullptr;
    auto lock = std::make_unique<Lock>(display);
    // Returning null here destroys the Lock, which gives back whatever its constructor obtained.
    if (!lock->Held()) return nullptr;
    return lock;
}

}  // namespace platform::wayland
