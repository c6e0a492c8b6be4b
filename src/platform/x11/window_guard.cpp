// The guard of one of our windows against what another client may do to it in place: give it a
// shape, through which the desktop would show, or show a window of its own inside it or inside
// any window of ours within it (a craft, the shout box). The guard has a connection of its own:
// the events of our window's children (among them a notice of every move of every craft) would
// reach Qt on its connection, which takes a child's configure notice for one of the window
// itself. Events selected by another connection never reach Qt.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/x11/watches.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

class WindowGuard : public Watch {
  public:
    WindowGuard(xcb_connection_t* own, xcb_window_t window, std::uint8_t shapeEvent,
                const xcb_setup_t* ours)
        : own_(own),
          window_(window),
          shapeEvent_(shapeEvent),
          oursBase_(ours->resource_id_base),
          oursMask_(ours->resource_id_mask) {
        // Read each time the program is about to wait, not when the connection has something:
        // every move of every craft brings a notice here, which must not wake the program. A
        // window of another client is hidden by the next wake-up (the race's ticks come every
        // 150 ms).
        if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
            draining_ = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock,
                                         [this] { Drain(); });
        }
        Follow({window_});
        xcb_flush(own_);
        Drain();  // what came before
    }
    ~WindowGuard() override {
        QObject::disconnect(draining_);
        xcb_disconnect(own_);
    }
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;

  private:
    void Drain() {
        bool sent = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(own_)) {
            sent |= Handle(event);
            std::free(event);
        }
        if (sent) xcb_flush(own_);
    }

    // True when it sent a request.
    bool Handle(const xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & ~0x80;
        if (type == shapeEvent_) {
            const auto* e = reinterpret_cast<const xcb_shape_notify_event_t*>(event);
            // The windows guarded have no shape: any shape another client gives one goes.
            if (e->affected_window != window_ || !e->shaped) return false;
            xcb_shape_mask(own_, XCB_SHAPE_SO_SET, e->shape_kind, window_, 0, 0, XCB_NONE);
            return true;
        }
        // Every event here but the shape's comes from a window followed, for one of its children.
        // A window of another client shown inside one of ours is hidden at once, as often as it
        // comes; a window of ours that comes inside one is followed too.
        xcb_window_t child = XCB_NONE;
        switch (type) {
            case XCB_CREATE_NOTIFY:
                child = reinterpret_cast<const xcb_create_notify_event_t*>(event)->window;
                if (!Ours(child)) return false;  // hidden once it shows
                break;
            case XCB_MAP_NOTIFY:
                child = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
                break;
            case XCB_REPARENT_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                // Also told by the parent it left.
                if (!Followed(e->parent)) return false;
                child = e->window;
                break;
            }
            case XCB_DESTROY_NOTIFY:
                Forget(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
                return false;
            default:
                return false;
        }
        if (Ours(child)) {
            if (Followed(child)) return false;
            Follow({child});
            return true;
        }
        xcb_unmap_window(own_, child);
        return true;
    }

    // Follows the children of our windows `windows`, and of each window of ours inside them:
    // windows of another client there already are hidden before the first event. One round trip
    // a level of the tree.
    void Follow(std::vector<xcb_window_t> windows) {
        while (!windows.empty()) {
            std::vector<xcb_query_tree_cookie_t> trees;
            for (const xcb_window_t w : windows) {
                // The guarded window's events were asked for with its shape's.
                if (w != window_) {
                    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
                    xcb_change_window_attributes(own_, w, XCB_CW_EVENT_MASK, &mask);
                }
                followed_.push_back(w);
                // Asked after the events, so no child that comes between the two is missed.
                trees.push_back(xcb_query_tree(own_, w));
            }
            std::vector<xcb_window_t> next;
            for (const xcb_query_tree_cookie_t cookie : trees) {
                Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(own_, cookie, nullptr));
                if (!tree) continue;
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                    if (!Ours(children[i])) {
                        xcb_unmap_window(own_, children[i]);
                    } else if (!Followed(children[i])) {
                        next.push_back(children[i]);
                    }
                }
            }
            windows = std::move(next);
        }
    }
    bool Followed(xcb_window_t w) const {
        return std::find(followed_.begin(), followed_.end(), w) != followed_.end();
    }
    void Forget(xcb_window_t w) {
        followed_.erase(std::remove(followed_.begin(), followed_.end(), w), followed_.end());
    }

    // Every window that Qt makes carries its connection's id base.
    bool Ours(xcb_window_t w) const { return (w & ~oursMask_) == oursBase_; }

    xcb_connection_t* own_;
    xcb_window_t window_;
    std::uint8_t shapeEvent_;
    std::uint32_t oursBase_, oursMask_;
    /// Our windows whose children are followed: the guarded one and ours inside it.
    std::vector<xcb_window_t> followed_;
    QMetaObject::Connection draining_;
};

}  // namespace

std::unique_ptr<Watch> GuardWindow(WId window) {
    xcb_connection_t* ours = Connection();
    if (!ours || window == 0) return nullptr;
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* shape =
        xcb_connection_has_error(own) ? nullptr : xcb_get_extension_data(own, &xcb_shape_id);
    if (!shape || !shape->present) {
        xcb_disconnect(own);
        return nullptr;
    }
    const auto id = static_cast<xcb_window_t>(window);
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(own, id, XCB_CW_EVENT_MASK, &mask);
    xcb_shape_select_input(own, id, 1);
    return std::make_unique<WindowGuard>(
        own, id, static_cast<std::uint8_t>(shape->first_event + XCB_SHAPE_NOTIFY),
        xcb_get_setup(ours));
}

}  // namespace platform::x11
