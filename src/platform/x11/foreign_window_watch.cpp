// The watch of a window of another client that we draw into: its structure events, asked for on
// the application's own connection, tell of its size changes and its end.
#include <xcb/xcb.h>

#include <QSize>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/x11/event_watch.h"
#include "platform/x11/watches.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

class ForeignFilter : public EventWatch {
  public:
    ForeignFilter(xcb_window_t window, std::function<void(int, int)> resized,
                  std::function<void()> destroyed, QSize size)
        : window_(window),
          resized_(std::move(resized)),
          destroyed_(std::move(destroyed)),
          size_(size) {}

  protected:
    void OnEvent(xcb_generic_event_t& event) override {
        if (gone_) return;
        switch (event.response_type & ~0x80) {
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(&event);
                if (e->event != window_ || e->window != window_) break;
                const QSize size(e->width, e->height);
                if (size == size_) break;  // a move or restack
                size_ = size;
                if (resized_) resized_(size_.width(), size_.height());
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(&event);
                if (e->window != window_) break;
                gone_ = true;
                if (destroyed_) destroyed_();
                break;
            }
            default:
                break;
        }
    }

  private:
    xcb_window_t window_;
    std::function<void(int, int)> resized_;
    std::function<void()> destroyed_;
    QSize size_;
    bool gone_ = false;
};

}  // namespace

ForeignWindow WatchForeignWindow(WId window, std::function<void(int, int)> resized,
                                 std::function<void()> destroyed) {
    ForeignWindow result;
    xcb_connection_t* conn = Connection();
    if (!conn) {
        result.problem = "a host's window needs an X server, and this is not one.";
        return result;
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(window));
    const std::string missing = std::string("there is no window ") + hex + ".";
    const auto id = static_cast<xcb_window_t>(window);
    if (id != window) {
        result.problem = missing;
        return result;
    }
    // Every request here takes its error itself, so a window that does not exist gives us an
    // answer rather than an error message from Qt's event handling.
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id), &error));
    std::free(error);
    if (!attrs) {
        result.problem = missing;
        return result;
    }
    if (attrs->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
        result.problem =
            std::string("the window ") + hex + " is for input only and cannot be drawn in.";
        return result;
    }
    // Our own event mask on another client's window: add structure events to what Qt asked.
    const std::uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    error = xcb_request_check(
        conn, xcb_change_window_attributes_checked(conn, id, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        result.problem = missing;
        return result;
    }
    // Asked after the events were selected, so no resize between the two is missed.
    error = nullptr;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, id), &error));
    std::free(error);
    if (!geometry) {
        result.problem = missing;
        return result;
    }
    result.size = QSize(geometry->width, geometry->height);
    result.watch =
        std::make_unique<ForeignFilter>(id, std::move(resized), std::move(destroyed), result.size);
    return result;
}

}  // namespace platform::x11
