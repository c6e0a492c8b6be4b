// The cover is made on Qt's own connection, since its surface is Qt's, but with an event queue of
// its own: Qt never sees the layer surface's events, and the cover dispatches them each time the
// event loop is about to wait, after Qt has read whatever came in.
#include "platform/wayland/cover.h"

#include <qpa/qplatformnativeinterface.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "ext-session-lock-v1-client-protocol.h"
#include "platform/wayland/connection.h"
#include "platform/window_system.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace platform::wayland {

namespace {

void* NativeOf(const char* resource, QWindow* window) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? native->nativeResourceForWindow(resource, window) : nullptr;
}

class Cover : public Watch {
  public:
    Cover(QWindow* window, wl_display* display, wl_surface* surface, wl_output* output,
          ext_session_lock_v1* lock)
        : window_(window),
          display_(display),
          surface_(surface),
          queue_(wl_display_create_queue(display)) {
        registry_ = RegistryOnQueue(display, queue_);
        wl_registry_add_listener(registry_, &kRegistry, this);
        wl_display_roundtrip_queue(display_, queue_);
        if (!shm_) return;
        if (lock) {
            // A surface of the session's lock: the compositor shows it alone, on its output.
            auto* ours = static_cast<ext_session_lock_v1*>(
                wl_proxy_create_wrapper(reinterpret_cast<wl_proxy*>(lock)));
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(ours), queue_);
            lockSurface_ = ext_session_lock_v1_get_lock_surface(ours, surface_, output);
            wl_proxy_wrapper_destroy(ours);
            ext_session_lock_surface_v1_add_listener(lockSurface_, &kLockSurface, this);
            wl_display_roundtrip_queue(display_, queue_);
            Dispatch();
            return;
        }
        if (!shell_) return;
        layer_ = zwlr_layer_shell_v1_get_layer_surface(
            shell_, surface_, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "corvanta");
        zwlr_layer_surface_v1_add_listener(layer_, &kLayer, this);
        zwlr_layer_surface_v1_set_anchor(
            layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                        ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(layer_, 0, 0);
        zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
        zwlr_layer_surface_v1_set_keyboard_interactivity(
            layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
        wl_surface_commit(surface_);
        // The first configure gives the size; the surface shows once it has its buffer.
        wl_display_roundtrip_queue(display_, queue_);
        Dispatch();
    }

    // The surface's later events, each time the event loop is about to wait.
    void Dispatch() {
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
            dispatching_ = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [this] {
                wl_display_dispatch_queue_pending(display_, queue_);
            });
        }
    }
    ~Cover() override {
        QObject::disconnect(dispatching_);
        if (layer_) zwlr_layer_surface_v1_destroy(layer_);
        if (lockSurface_) ext_session_lock_surface_v1_destroy(lockSurface_);
        if (buffer_) wl_buffer_destroy(buffer_);
        if (shell_) zwlr_layer_shell_v1_destroy(shell_);
        if (shm_) wl_shm_destroy(shm_);
        wl_registry_destroy(registry_);
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

    bool Made() const { return (layer_ || lockSurface_) && buffer_; }

  private:
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version) {
        auto* self = static_cast<Cover*>(data);
        if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && version >= 3) {
            self->shell_ = static_cast<zwlr_layer_shell_v1*>(
                wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 3));
        } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
            self->shm_ =
                static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        }
    }
    static void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

    static void Configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                          std::uint32_t width, std::uint32_t height) {
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        static_cast<Cover*>(data)->Resized(width, height);
    }
    static void ConfigureLock(void* data, ext_session_lock_surface_v1* surface,
                              std::uint32_t serial, std::uint32_t width, std::uint32_t height) {
        ext_session_lock_surface_v1_ack_configure(surface, serial);
        static_cast<Cover*>(data)->Resized(width, height);
    }
    // Each configure, a new mode or scale of the output say, is answered by the next commit at
    // its size. Where Qt gives the surface a viewport, the surface's size is Qt's size of the
    // window whatever the buffer's: Qt learns the new size first, so that the commit holds both.
    void Resized(std::uint32_t width, std::uint32_t height) {
        // No size: the output went. Nothing shows there, and the holder covers the screens that
        // are left; a commit now would hold the old buffer against the size just acknowledged.
        if (width == 0 || height == 0) return;
        const QSize size(static_cast<int>(width), static_cast<int>(height));
        if (window_->size() != size) window_->resize(size);
        if (width != width_ || height != height_ || bufferScale_ != BufferScale()) {
            width_ = width;
            height_ = height;
            AttachBlack();
        }
        wl_surface_commit(surface_);
        wl_display_flush(display_);
    }
    // The output went: the holder covers the screens that are left.
    static void Closed(void*, zwlr_layer_surface_v1*) {}

    // One buffer of the surface's size in shared memory that nobody writes: its pages read as
    // zeros, which is black in XRGB, and the program never maps them.
    // A surface without a viewport is its buffer's size divided by the buffer scale, which Qt
    // sets to the whole ratio above the window's; with a viewport any buffer size shows whole.
    int BufferScale() const {
        return std::max(1, static_cast<int>(std::ceil(window_->devicePixelRatio())));
    }
    void AttachBlack() {
        if (buffer_) wl_buffer_destroy(buffer_);
        buffer_ = nullptr;
        if (width_ == 0 || height_ == 0) return;
        bufferScale_ = BufferScale();
        const auto width = static_cast<std::int32_t>(width_) * bufferScale_;
        const auto height = static_cast<std::int32_t>(height_) * bufferScale_;
        const int fd = memfd_create("corvanta-cover", MFD_CLOEXEC);
        if (fd < 0) return;
        const std::int32_t stride = width * 4;
        const std::int32_t size = stride * height;
        if (ftruncate(fd, size) == 0) {
            wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, size);
            buffer_ =
                wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
            wl_shm_pool_destroy(pool);
        }
        close(fd);
        if (!buffer_) return;
        wl_surface_attach(surface_, buffer_, 0, 0);
        wl_surface_damage_buffer(surface_, 0, 0, INT32_MAX, INT32_MAX);
    }

    static constexpr wl_registry_listener kRegistry{Global, GlobalRemoved};
    static constexpr zwlr_layer_surface_v1_listener kLayer{Configure, Closed};
    static constexpr ext_session_lock_surface_v1_listener kLockSurface{ConfigureLock};

    QWindow* window_;
    wl_display* display_;
    wl_surface* surface_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    zwlr_layer_shell_v1* shell_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    ext_session_lock_surface_v1* lockSurface_ = nullptr;
    wl_buffer* buffer_ = nullptr;
    std::uint32_t width_ = 0, height_ = 0;
    int bufferScale_ = 1;
    QMetaObject::Connection dispatching_;
};

}  // namespace

std::unique_ptr<Watch> MakeCover(QWindow* window, ext_session_lock_v1* lock) {
    wl_display* display = Display();
    if (!display || !window) return nullptr;
    auto* surface = static_cast<wl_surface*>(NativeOf("surface", window));
    if (!surface) return nullptr;
    // A surface that Qt gave a shell role of its own cannot take ours (a protocol error would end
    // the connection): no cover then.
    if (NativeOf("xdg_toplevel", window)) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* output =
        static_cast<wl_output*>(native->nativeResourceForScreen("output", window->screen()));
    if (lock && !output) return nullptr;
    auto cover = std::make_unique<Cover>(window, display, surface, output, lock);
    if (!cover->Made()) return nullptr;
    return cover;
}

bool HasOutput(QScreen* screen) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native && screen && native->nativeResourceForScreen("output", screen);
}

void Commit(QWindow* window) {
    wl_display* display = Display();
    if (!display || !window) return;
    if (auto* surface = static_cast<wl_surface*>(NativeOf("surface", window))) {
        wl_surface_commit(surface);
        wl_display_flush(display);
    }
}

}  // namespace platform::wayland
