#include "platform/x11/window_roles.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QPointer>
#include <QWindow>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/x11/event_watch.h"
#include "platform/x11/requests.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

xcb_atom_t Atom(xcb_connection_t* conn, std::string_view name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window that `property` of `on` names, or XCB_NONE.
xcb_window_t WindowIn(xcb_connection_t* conn, xcb_window_t on, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, on, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4) {
        return XCB_NONE;
    }
    xcb_window_t id = XCB_NONE;
    std::memcpy(&id, xcb_get_property_value(reply.get()), sizeof id);
    return id;
}

// The name the running window manager gives itself: the window that the root's
// _NET_SUPPORTING_WM_CHECK names names itself there too, and carries _NET_WM_NAME. Empty without
// such a window manager.
std::string WindowManagerName(xcb_connection_t* conn) {
    const xcb_atom_t check = Atom(conn, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t wm = WindowIn(conn, DefaultRoot(conn), check);
    if (wm == XCB_NONE || WindowIn(conn, wm, check) != wm) return {};
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        conn,
        xcb_get_property(conn, 0, wm, Atom(conn, "_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
        nullptr));
    if (!reply || reply->format != 8) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

// Hears the DestroyNotify of one native window of ours. One that Qt sent itself comes after Qt
// let go of that native window: the QWindow then has none, or another one.
class GoneWatch : public EventWatch {
  public:
    GoneWatch(QWindow* window, xcb_window_t id, std::function<void()> gone)
        : window_(window), id_(id), gone_(std::move(gone)) {}

  protected:
    void OnEvent(xcb_generic_event_t& event) override {
        if (told_ || (event.response_type & ~0x80) != XCB_DESTROY_NOTIFY) return;
        if (reinterpret_cast<const xcb_destroy_notify_event_t*>(&event)->window != id_) return;
        if (!window_ || !window_->handle() || window_->winId() != id_) return;
        told_ = true;
        if (gone_) gone_();
    }

  private:
    QPointer<QWindow> window_;
    xcb_window_t id_;
    std::function<void()> gone_;
    bool told_ = false;
};

}  // namespace

void OfferNoMinimiseOrMaximise(QWindow* window) {
    xcb_connection_t* conn = Connection();
    const xcb_window_t id = NativeId(conn, window);
    if (id == XCB_NONE) return;
    // Openbox offers minimise for every dialog and normal window, and draws a maximise button on
    // one of fixed size, whatever its Motif hints ask; it offers neither for a toolbar, which it
    // still frames with a caption and a close box, places and focuses like any other window.
    // Other window managers honour the Motif hints and the fixed size that Qt sets, and some
    // would handle a toolbar as no dialog at all: for them the type stays as it is. The dialog
    // type follows as the one to take where the toolbar's is not known.
    if (WindowManagerName(conn) != "Openbox") return;
    const xcb_atom_t types[] = {Atom(conn, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                Atom(conn, "_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(conn, XCB_PROP_MODE_REPLACE, id, Atom(conn, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(conn);
}

void BeDesktopBackground(QWindow* window) {
    xcb_connection_t* conn = Connection();
    const xcb_window_t id = NativeId(conn, window);
    if (id == XCB_NONE) return;
    // Before the map: a window manager never hears of it then.
    const std::uint32_t overrideRedirect = 1;
    xcb_change_window_attributes(conn, id, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    const std::uint32_t bottom = XCB_STACK_MODE_BELOW;
    xcb_configure_window(conn, id, XCB_CONFIG_WINDOW_STACK_MODE, &bottom);
    // An empty input shape: the pointer's events go to the window beneath, the desktop's.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn, &xcb_shape_id);
    if (shape && shape->present) {
        xcb_shape_rectangles(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                             id, 0, 0, 0, nullptr);
    }
    xcb_flush(conn);
}

std::unique_ptr<Watch> WatchWindowGone(QWindow* window, std::function<void()> gone) {
    xcb_connection_t* conn = Connection();
    const xcb_window_t id = NativeId(conn, window);
    if (id == XCB_NONE) return nullptr;
    // The window's own structure events tell of its end: asked for beside what Qt asked for.
    if (!ChangeEventMask(window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, true)) return nullptr;
    return std::make_unique<GoneWatch>(window, id, std::move(gone));
}

}  // namespace platform::x11
