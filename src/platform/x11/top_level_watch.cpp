// The watch of every top-level window: the substructure events of the root windows, which tell
// of each map, unmap, move, restack, reparent and destroy of their children, and the focus and
// crossing events that tell of the end of our grabs.
#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/x11/event_watch.h"
#include "platform/x11/watches.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

class TopLevelFilter : public EventWatch {
  public:
    TopLevelFilter(TopLevelHandlers handlers, std::vector<xcb_window_t> roots)
        : handlers_(std::move(handlers)), roots_(std::move(roots)) {}

  protected:
    void OnEvent(xcb_generic_event_t& event) override {
        switch (event.response_type & ~0x80) {
            case XCB_MAP_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(&event);
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Mapped);
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                // From the root for its children; from the window itself (Qt asks each of ours
                // for its structure events) also once another program took it out of the root.
                const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(&event);
                if (IsRoot(e->event) || e->event == e->window) {
                    Tell(e->window, TopLevelChange::Unmapped);
                }
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(&event);
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Configured, e->above_sibling);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(&event);
                if (IsRoot(e->event) || e->event == e->window) {
                    Tell(e->window, TopLevelChange::Destroyed);
                }
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                // A window manager that starts takes its windows into frames: a change of stack.
                // The handler tells its own windows, which no window manager frames, apart.
                const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(&event);
                if (IsRoot(e->event) && !IsRoot(e->parent)) {
                    Tell(e->window, TopLevelChange::Reparented);
                } else if (IsRoot(e->event)) {
                    Tell(e->window, TopLevelChange::Configured);
                }
                break;
            }
            case XCB_CIRCULATE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_circulate_notify_event_t*>(&event);
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Configured);
                break;
            }
            case XCB_FOCUS_OUT: {
                const auto* e = reinterpret_cast<const xcb_focus_out_event_t*>(&event);
                if (e->mode == XCB_NOTIFY_MODE_UNGRAB) GrabLost();
                break;
            }
            case XCB_LEAVE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_leave_notify_event_t*>(&event);
                if (e->mode == XCB_NOTIFY_MODE_UNGRAB) GrabLost();
                break;
            }
            default:
                break;
        }
    }

  private:
    bool IsRoot(xcb_window_t w) const {
        return std::find(roots_.begin(), roots_.end(), w) != roots_.end();
    }
    void Tell(xcb_window_t window, TopLevelChange change, xcb_window_t below = XCB_NONE) {
        if (handlers_.changed) {
            handlers_.changed(static_cast<WId>(window), change, static_cast<WId>(below));
        }
    }
    void GrabLost() {
        if (handlers_.grabLost) handlers_.grabLost();
    }

    TopLevelHandlers handlers_;
    std::vector<xcb_window_t> roots_;
};

}  // namespace

std::unique_ptr<Watch> WatchTopLevelWindows(TopLevelHandlers handlers) {
    xcb_connection_t* conn = Connection();
    if (!conn) return nullptr;
    std::vector<xcb_window_t> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(conn)); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t root = it.data->root;
        // Add to the events Qt already asked of the root, never replace them.
        Reply<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, root), nullptr));
        const std::uint32_t mask =
            (attrs ? attrs->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
        roots.push_back(root);
    }
    xcb_flush(conn);
    return std::make_unique<TopLevelFilter>(std::move(handlers), std::move(roots));
}

}  // namespace platform::x11
