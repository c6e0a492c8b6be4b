// The guard of one of our windows against the shape another client may give it, through which
// the desktop would show. Windows that other clients make inside ours are not followed: that needs
// the substructure events of our window on Qt's connection, where Qt takes a child's configure
// notice for one of the window itself (and every craft moves at every tick).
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
        qApp->installNativeEventFilter(this);
    }
    ~WindowGuard() override {
        if (qApp) qApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) != shapeEvent_) return false;
        const auto* e = reinterpret_cast<const xcb_shape_notify_event_t*>(event);
        // The windows guarded have no shape: any shape another client gives one goes.
        if (e->affected_window == window_ && e->shaped) {
            xcb_shape_mask(conn_, XCB_SHAPE_SO_SET, e->shape_kind, window_, 0, 0, XCB_NONE);
            xcb_flush(conn_);
        }
        return false;  // Qt handles every event as before
    }

  private:
    xcb_connection_t* conn_;
    xcb_window_t window_;
    std::uint8_t shapeEvent_;
};

}  // namespace

std::unique_ptr<Watch> GuardWindow(WId window) {
    xcb_connection_t* conn = Connection();
    if (!conn || window == 0) return nullptr;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn, &xcb_shape_id);
    if (!shape || !shape->present) return nullptr;
    const auto id = static_cast<xcb_window_t>(window);
    xcb_shape_select_input(conn, id, 1);
    xcb_flush(conn);
    return std::make_unique<WindowGuard>(
        conn, id, static_cast<std::uint8_t>(shape->first_event + XCB_SHAPE_NOTIFY));
}

}  // namespace platform::x11
