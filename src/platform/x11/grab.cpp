// The grab is taken on the root window, which no other client can unmap, reparent or destroy:
// X ends a grab whose window stops being viewable, and any client can hide any of our windows
// for a moment. With owner events, whatever happens in our own windows reaches them as usual;
// keys typed while another client holds the focus, and the pointer over a window that is not
// ours, come to the root. Those are handed to the window of ours that takes input now by
// rewriting the event in place before Qt dispatches it, so Qt sees them as that window's.
#include "platform/x11/grab.h"

#include <xcb/xcb.h>

#include <QWindow>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/window_system.h"
#include "platform/x11/event_watch.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

class InputGrab : public EventWatch {
  public:
    InputGrab(xcb_connection_t* conn, xcb_window_t root, std::function<QWindow*()> receiver)
        : conn_(conn), root_(root), receiver_(std::move(receiver)) {}
    ~InputGrab() override {
        xcb_ungrab_pointer(conn_, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(conn_, XCB_CURRENT_TIME);
        xcb_flush(conn_);
    }

  protected:
    void OnEvent(xcb_generic_event_t& event) override {
        switch (event.response_type & ~0x80) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE:
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE:
            case XCB_MOTION_NOTIFY:
                // The five share one layout.
                Retarget(reinterpret_cast<xcb_key_press_event_t*>(&event));
                break;
            default:
                break;
        }
    }

  private:
    void Retarget(xcb_key_press_event_t* e) const {
        if (e->event != root_) return;
        QWindow* target = receiver_();
        if (!target || !target->handle()) return;
        // The window's place in device pixels, as the server counts.
        const qreal ratio = target->devicePixelRatio();
        const QPoint origin = target->mapToGlobal(QPoint(0, 0));
        e->event = static_cast<xcb_window_t>(target->winId());
        e->child = XCB_NONE;
        e->event_x = static_cast<std::int16_t>(e->root_x - std::lround(origin.x() * ratio));
        e->event_y = static_cast<std::int16_t>(e->root_y - std::lround(origin.y() * ratio));
        e->same_screen = 1;
    }

    xcb_connection_t* conn_;
    xcb_window_t root_;
    std::function<QWindow*()> receiver_;
};

// A window of this client: its id is of our connection's range.
bool Ours(xcb_connection_t* conn, xcb_window_t window) {
    const xcb_setup_t* setup = xcb_get_setup(conn);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

// The focus is on none of the other clients' windows: on none, on the root (either of which it
// falls to when the window that had it goes), or on one of ours.
bool FocusOnNoOther(xcb_connection_t* conn, xcb_window_t root, xcb_window_t focus) {
    return focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root ||
           Ours(conn, focus);
}

class FocusReturn : public Watch {
  public:
    FocusReturn(xcb_connection_t* conn, xcb_window_t root, xcb_window_t window,
                std::uint8_t revertTo)
        : conn_(conn), root_(root), window_(window), revertTo_(revertTo) {}
    ~FocusReturn() override {
        Reply<xcb_get_input_focus_reply_t> now(
            xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
        if (!now || !FocusOnNoOther(conn_, root_, now->focus)) return;
        // The window may have gone or been hidden meanwhile: its error is taken here, and not
        // left to Qt, which would print it.
        xcb_generic_error_t* error = xcb_request_check(
            conn_, xcb_set_input_focus_checked(conn_, revertTo_, window_, XCB_CURRENT_TIME));
        std::free(error);
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

  private:
    xcb_connection_t* conn_;
    xcb_window_t root_;
    xcb_window_t window_;
    std::uint8_t revertTo_;
};

}  // namespace

std::unique_ptr<Watch> RememberFocus() {
    xcb_connection_t* conn = Connection();
    if (!conn) return nullptr;
    const xcb_window_t root = DefaultRoot(conn);
    Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    if (!focus || FocusOnNoOther(conn, root, focus->focus)) return nullptr;
    return std::make_unique<FocusReturn>(conn, root, focus->focus, focus->revert_to);
}

std::unique_ptr<Watch> GrabInput(std::function<QWindow*()> receiver) {
    xcb_connection_t* conn = Connection();
    if (!conn) return nullptr;
    const xcb_window_t root = DefaultRoot(conn);
    // owner_events = 1: events meant for our own windows reach them; all others come to the root.
    Reply<xcb_grab_keyboard_reply_t> kb(
        xcb_grab_keyboard_reply(conn,
                                xcb_grab_keyboard(conn, 1, root, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    if (!kb || kb->status != XCB_GRAB_STATUS_SUCCESS) return nullptr;
    constexpr std::uint16_t kPointerEvents =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    Reply<xcb_grab_pointer_reply_t> ptr(xcb_grab_pointer_reply(
        conn,
        xcb_grab_pointer(conn, 1, root, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (!ptr || ptr->status != XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
        return nullptr;
    }
    return std::make_unique<InputGrab>(conn, root, std::move(receiver));
}

}  // namespace platform::x11
