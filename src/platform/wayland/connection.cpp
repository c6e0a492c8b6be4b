#include "platform/wayland/connection.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <cstring>

#include "platform/qt_messages.h"

namespace platform::wayland {

namespace {

void Global(void* data, wl_registry*, std::uint32_t, const char* name, std::uint32_t) {
    auto* offer = static_cast<Offer*>(data);
    if (std::strcmp(name, "zwlr_layer_shell_v1") == 0) offer->layerShell = true;
    if (std::strcmp(name, "zwlr_input_inhibit_manager_v1") == 0) offer->inputInhibitor = true;
    if (std::strcmp(name, "ext_session_lock_manager_v1") == 0) offer->sessionLock = true;
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kListener{Global, GlobalRemoved};

}  // namespace

Offer Probe() {
    Offer offer;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return offer;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &offer);
    // The listener must be in place by now: Global fills in the flags during this roundtrip, which
    // ends once the compositor has announced its globals. A failed roundtrip leaves `answers`
    // false.
    offer.answers = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offer;
}

namespace {

// What Qt says, on Wayland alone, of what the program does on purpose there: it paints in memory
// alone, so it has no buffer integration by the name "none"; and its windows over the cover are
// child windows of it (see HoldOver), of which Qt says, as it makes or shows one, that a child
// window is no transient parent of another and takes no screen of its own. A child window is on
// its parent's screen and stands over its parent anyway, so neither means anything there.
bool KnownHarmless(QtMsgType, const QString& message) {
    if (message.contains(QStringLiteral("client buffer integration"))) return true;
    if (message == QStringLiteral("Attempt to set a screen on a child window.")) return true;
    return message.startsWith(QStringLiteral("QWidgetWindow(")) &&
           message.endsWith(QStringLiteral(") must be a top level window."));
}

}  // namespace

void QuietAboutKnownHarmless() { DropQtMessages(KnownHarmless); }

wl_registry* RegistryOnQueue(wl_display* display, wl_event_queue* queue) {
    // A new proxy inherits the queue of the one it is made from. The wrapper carries `queue` for
    // that, so `display` keeps its own and no event of the registry can land on Qt's queue first.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    return registry;
}

void RoundTrip() {
    wl_display* display = Display();
    if (!display) return;
    wl_event_queue* queue = wl_display_create_queue(display);
    wl_display_roundtrip_queue(display, queue);
    wl_event_queue_destroy(queue);
}

bool Active() { return QGuiApplication::platformName() == QStringLiteral("wayland"); }

wl_display* Display() {
    if (!qApp || !Active()) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
}

}  // namespace platform::wayland
