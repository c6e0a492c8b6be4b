// The guards of our windows against what another client may do to them in place: give one a
// shape, through which the desktop would show, or show a window of its own inside it or inside
// any window of ours within it (a craft, the shout box). The guards
// share a connection of their own: the events of our windows' children (among them a notice of
// every move of every craft) would reach Qt on its connection, which takes a child's configure
// notice for one of the window itself. Events selected by another connection never reach Qt.
//
// That connection is opened once, as the run starts, before the application's own, and serves
// every window of the run, windows made again included: a run that has its X connection has its
// guards, however many connections other clients hold by the time a window is made again.
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QObject>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/x11/watches.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

class GuardConnection {
  public:
    GuardConnection(xcb_connection_t* own, std::uint8_t shapeEvent)
        : own_(own), shapeEvent_(shapeEvent) {}
    ~GuardConnection() {
        QObject::disconnect(draining_);
        xcb_disconnect(own_);
    }
    GuardConnection(const GuardConnection&) = delete;
    GuardConnection& operator=(const GuardConnection&) = delete;

    /// Starts guarding `window`, of the application's connection `ours`.
    void Add(xcb_window_t window, xcb_connection_t* ours) {
        const xcb_setup_t* setup = xcb_get_setup(ours);
        oursBase_ = setup->resource_id_base;
        oursMask_ = setup->resource_id_mask;
        if (windows_.empty()) {
            // Read each time the program is about to wait, not when the connection has
            // something: every move of every craft brings a notice here, which must not wake the
            // program. A window of another client is hidden by the next wake-up (the race's ticks
            // come every 150 ms).
            if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
                draining_ = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock,
                                             [this] { Drain(); });
            }
        }
        windows_.insert(window);
        xcb_shape_select_input(own_, window, 1);
        // What another client did to it before the server took these (a window is shown before
        // its guard starts) goes too: its shape, and windows of the client inside it (Follow).
        const xcb_shape_query_extents_cookie_t extents = xcb_shape_query_extents(own_, window);
        Reply<xcb_shape_query_extents_reply_t> shaped(
            xcb_shape_query_extents_reply(own_, extents, nullptr));
        if (shaped && shaped->bounding_shaped) {
            xcb_shape_mask(own_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
        }
        if (shaped && shaped->clip_shaped) {
            xcb_shape_mask(own_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_CLIP, window, 0, 0, XCB_NONE);
        }
        Follow({window}, window);
        xcb_flush(own_);
        Drain();  // what came before
    }

    /// Stops guarding `window`, which may be gone already (the error that brings is read and
    /// dropped with the events).
    void Remove(xcb_window_t window) {
        if (windows_.erase(window) == 0) return;
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        for (auto it = followed_.begin(); it != followed_.end();) {
            if (it->second != window) {
                ++it;
                continue;
            }
            xcb_change_window_attributes(own_, it->first, XCB_CW_EVENT_MASK, &none);
            it = followed_.erase(it);
        }
        xcb_shape_select_input(own_, window, 0);
        xcb_flush(own_);
        if (windows_.empty()) QObject::disconnect(draining_);
    }

  private:
    void Drain() {
        bool sent = false;
        // The socket is read once, then what that brought is handled: a second read would find it
        // empty, a system call before every wait for nothing. What arrives later is read before
        // the next wait.
        xcb_generic_event_t* event = xcb_poll_for_event(own_);
        while (event) {
            sent |= Handle(event);
            std::free(event);
            event = xcb_poll_for_queued_event(own_);
        }
        if (sent) xcb_flush(own_);
        if (xcb_connection_has_error(own_) && !saidBroken_) {
            // Only the server's end breaks a connection that holds nothing, and the
            // application's own goes with it.
            saidBroken_ = true;
            std::fputs("corvanta: the X connection that guards the saver's windows broke.\n",
                       stderr);
        }
    }

    // True when it sent a request.
    bool Handle(const xcb_generic_event_t* event) {
        const std::uint8_t type = event->response_type & ~0x80;
        if (type == shapeEvent_) {
            const auto* e = reinterpret_cast<const xcb_shape_notify_event_t*>(event);
            // The windows guarded have no shape: any shape another client gives one goes.
            if (!windows_.contains(e->affected_window) || !e->shaped) return false;
            xcb_shape_mask(own_, XCB_SHAPE_SO_SET, e->shape_kind, e->affected_window, 0, 0,
                           XCB_NONE);
            return true;
        }
        // Every other event here comes from a window followed, for one of its children. A
        // window of another client shown inside one of ours is hidden at once, as often as it
        // comes; a window of ours that comes inside one is followed too.
        xcb_window_t child = XCB_NONE;
        xcb_window_t parent = XCB_NONE;
        switch (type) {
            case XCB_CREATE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_create_notify_event_t*>(event);
                if (!Ours(e->window)) return false;  // hidden once it shows
                child = e->window;
                parent = e->parent;
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                child = e->window;
                parent = e->event;
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                // Also told by the parent it left.
                child = e->window;
                parent = e->parent;
                break;
            }
            case XCB_DESTROY_NOTIFY:
                followed_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
                return false;
            default:
                return false;
        }
        const auto under = followed_.find(parent);
        if (under == followed_.end()) return false;
        if (Ours(child)) {
            if (followed_.contains(child)) return false;
            Follow({child}, under->second);
            return true;
        }
        xcb_unmap_window(own_, child);
        return true;
    }

    // Follows the children of our windows `windows` inside the guarded window `guarded`, and of
    // each window of ours inside them: windows of another client there already are hidden before
    // the first event. One round trip a level of the tree.
    void Follow(std::vector<xcb_window_t> windows, xcb_window_t guarded) {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        while (!windows.empty()) {
            std::vector<xcb_query_tree_cookie_t> trees;
            for (const xcb_window_t w : windows) {
                xcb_change_window_attributes(own_, w, XCB_CW_EVENT_MASK, &mask);
                followed_[w] = guarded;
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
                    } else if (!followed_.contains(children[i])) {
                        next.push_back(children[i]);
                    }
                }
            }
            windows = std::move(next);
        }
    }

    // Every window that Qt makes carries its connection's id base.
    bool Ours(xcb_window_t w) const { return (w & ~oursMask_) == oursBase_; }

    xcb_connection_t* own_;
    std::uint8_t shapeEvent_;
    std::uint32_t oursBase_ = 0, oursMask_ = 0;
    std::set<xcb_window_t> windows_;
    /// Our windows whose children are followed, each with the guarded window it is in: the
    /// guarded ones themselves and ours inside them.
    std::map<xcb_window_t, xcb_window_t> followed_;
    QMetaObject::Connection draining_;
    bool saidBroken_ = false;
};

namespace {

class WindowGuard : public Watch {
  public:
    WindowGuard(std::shared_ptr<GuardConnection> guards, xcb_window_t window)
        : guards_(std::move(guards)), window_(window) {}
    ~WindowGuard() override { guards_->Remove(window_); }
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;

  private:
    std::shared_ptr<GuardConnection> guards_;
    xcb_window_t window_;
};

}  // namespace

std::shared_ptr<GuardConnection> OpenGuardConnection() {
    xcb_connection_t* own = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* shape =
        xcb_connection_has_error(own) ? nullptr : xcb_get_extension_data(own, &xcb_shape_id);
    if (!shape || !shape->present) {
        xcb_disconnect(own);
        return nullptr;
    }
    return std::make_shared<GuardConnection>(
        own, static_cast<std::uint8_t>(shape->first_event + XCB_SHAPE_NOTIFY));
}

std::unique_ptr<Watch> GuardWindow(const std::shared_ptr<GuardConnection>& guards, WId window) {
    xcb_connection_t* ours = Connection();
    if (!guards || !ours || window == 0) return nullptr;
    const auto id = static_cast<xcb_window_t>(window);
    guards->Add(id, ours);
    return std::make_unique<WindowGuard>(guards, id);
}

}  // namespace platform::x11
