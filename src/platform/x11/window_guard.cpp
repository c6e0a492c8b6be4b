// The guard of one of our full-screen windows against changes made in place by other clients:
// a shape that lets the desktop show through, and windows of theirs made inside ours.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>

#include "platform/x11/watches.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

class WindowGuard : public Watch, public QAbstractNativeEventFilter {
  public:
    WindowGuard(xcb_connection_t* conn, xcb_window_t window, std::uint8_t shapeEvent)
        : conn_(conn), window_(window), shapeEvent_(shapeEvent) {
        const xcb_setup_t* setup = xcb_get_setup(conn);
        idBase_ = setup->resource_id_base;
        idMask_ = setup->resource_id_mask;
        qApp->installNativeEventFilter(this);
    }
    ~WindowGuard() override {
        if (qApp) qApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & ~0x80;
        if (shapeEvent_ != 0 && kind == shapeEvent_) {
            const auto* e = reinterpret_cast<const xcb_shape_notify_event_t*>(event);
            // Our full-screen windows have no shape: any shape another client gives one goes.
            if (e->affected_window == window_ && e->shaped) {
                xcb_shape_mask(conn_, XCB_SHAPE_SO_SET, e->shape_kind, window_, 0, 0, XCB_NONE);
                xcb_flush(conn_);
            }
        } else if (kind == XCB_MAP_NOTIFY) {
            const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // A window of another client shown inside ours is hidden at once.
            if (e->event == window_ && e->window != window_ && !Ours(e->window)) {
                xcb_unmap_window(conn_, e->window);
                xcb_flush(conn_);
            }
        }
        return false;  // Qt handles every event as before
    }

  private:
    // The ids of our connection's windows share its resource base.
    bool Ours(xcb_window_t w) const { return (w & ~idMask_) == idBase_; }

    xcb_connection_t* conn_;
    xcb_window_t window_;
    std::uint8_t shapeEvent_;
    std::uint32_t idBase_ = 0;
    std::uint32_t idMask_ = 0;
};

}  // namespace

std::unique_ptr<Watch> GuardWindow(WId window) {
    xcb_connection_t* conn = Connection();
    if (!conn || window == 0) return nullptr;
    const auto id = static_cast<xcb_window_t>(window);
    // The children's maps, beside the events Qt already asked for.
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id), nullptr));
    if (!attrs) return nullptr;
    const std::uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, id, XCB_CW_EVENT_MASK, &mask);
    std::uint8_t shapeEvent = 0;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn, &xcb_shape_id);
    if (shape && shape->present) {
        xcb_shape_select_input(conn, id, 1);
        shapeEvent = static_cast<std::uint8_t>(shape->first_event + XCB_SHAPE_NOTIFY);
    }
    xcb_flush(conn);
    return std::make_unique<WindowGuard>(conn, id, shapeEvent);
}

}  // namespace platform::x11
