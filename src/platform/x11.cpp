/*
 * Sends X requests over the connection Qt already holds and listens in on the events Qt reads from
 * it. Each function fetches that connection anew and, where it is null, falls back to Qt, does
 * nothing or reports failure. Calls that move, shape or paint a window send and flush without
 * waiting, while those that must know the server's state first (event masks, stacking order,
 * grabs) wait for a reply. The two watches install native event filters that pass each event on to
 * Qt, and they widen the event masks Qt has set. ServerPace measures how far the server lags by a
 * request whose reply it polls for.
 */
#include "platform/x11.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QRegion>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/xcb_support.h"

namespace platform {

namespace xcb {
// Null before the application exists and on a platform other than X11. The connection belongs to
// Qt, so callers never close it.
xcb_connection_t* Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
}  // namespace xcb

namespace {
using xcb::Reply;
xcb_connection_t* X11Connection() { return xcb::Connection(); }
}  // namespace

bool OnX11() { return X11Connection() != nullptr; }

// Unlike most functions here this does not ask for handle() first: winId() creates the native
// window if there is none yet.
void PaintBlackByServer(QWindow* window) {
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const std::uint32_t black = screen->black_pixel;
    xcb_change_window_attributes(conn, id, XCB_CW_BACK_PIXEL, &black);
    // A new background pixel does not repaint what is already on the screen, so the window is
    // cleared. Width and height 0 mean up to the far edges, and the first 0 asks for no Expose
    // events.
    xcb_clear_area(conn, 0, id, 0, 0, 0, 0);
    // Requests wait in the connection's buffer until it is flushed, so without this the change
    // might show only much later.
    xcb_flush(conn);
}

namespace {
// Takes `events` out of the events that the program asks for on `window`, or puts them back.
void ChangeEventMask(QWindow* window, std::uint32_t events, bool wanted) {
    xcb_connection_t* conn = X11Connection();
    // handle() is tested before winId(), which would otherwise create the native window as a side
    // effect.
    if (!conn || !window || !window->handle()) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Setting an event mask replaces the whole of this client's mask, so the present one is read
    // first. This costs a wait for the server. Clearing exposure (0x8000) from 0x28000, for
    // example, leaves 0x20000, and structure events still arrive.
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id), nullptr));
    if (!attrs) return;
    const std::uint32_t mask =
        wanted ? attrs->your_event_mask | events : attrs->your_event_mask & ~events;
    if (mask == attrs->your_event_mask) return;
    xcb_change_window_attributes(conn, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn);
}
}  // namespace

void ShowOnly(QWindow* window, QRect visible) {
    if (!window) return;
    xcb_connection_t* conn = X11Connection();
    if (!conn) {
        window->setMask(QRegion(visible));
        return;
    }
    // Only a created window can be shaped, and the call is not remembered for later.
    if (!window->handle()) return;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn, &xcb_shape_id);
    if (!shape || !shape->present) return;
    const qreal ratio = window->devicePixelRatio();
    // Each value is rounded by itself, halves away from zero: at a ratio of 1.5 an x of 3 becomes
    // 5 and a width of 101 becomes 152.
    const auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    // The protocol takes sizes as unsigned 16-bit numbers. Without the clamp a width of -1 would
    // wrap to 65535 and show everything; with it the rectangle is empty and nothing of the window
    // shows.
    const xcb_rectangle_t rect{
        static_cast<std::int16_t>(device(visible.x())),
        static_cast<std::int16_t>(device(visible.y())),
        static_cast<std::uint16_t>(std::clamp(device(visible.width()), 0, 65535)),
        static_cast<std::uint16_t>(std::clamp(device(visible.height()), 0, 65535))};
    // SO_SET replaces the shape set before, so calls do not add up. The bounding shape limits both
    // what is seen and what takes input.
    xcb_shape_rectangles(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(window->winId()), 0, 0, 1, &rect);
    xcb_flush(conn);
}

// The server answers requests in order, so the reply to a mark proves that everything sent before
// it was handled. While a mark is unanswered this returns false, and such ticks do not count
// towards the next one.
bool ServerPace::Ready() {
    xcb_connection_t* conn = X11Connection();
    // A missing or broken connection counts as ready, so drawing is not held up for an answer that
    // cannot come.
    if (!conn || xcb_connection_has_error(conn) != 0) return true;
    if (pending_) {
        // Qt's event thread reads everything the server sends, replies too; this only looks.
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Zero means that no answer is here yet. From now on a mark goes out at every tick that
        // may draw, and the count of timely answers starts again.
        if (xcb_poll_for_reply(conn, sequence_, &reply, &error) == 0) {
            interval_ = 1;
            late_ = true;
            answeredInTime_ = 0;
            return false;
        }
        std::free(reply);
        std::free(error);
        // The answer may be a reply or an error; either shows that the server got this far, and
        // both are ours to free.
        pending_ = false;
        // A server that was late for a moment (the machine was busy) and keeps up again goes
        // back to the occasional mark.
        if (!late_ && interval_ == 1 && ++answeredInTime_ >= kRelaxedTicks) {
            interval_ = kRelaxedTicks;
        }
        // The answer to a late mark is not counted as timely above; the flag is cleared only now,
        // so the next mark is judged afresh.
        late_ = false;
    }
    if (++ticksSinceMark_ >= interval_) {
        ticksSinceMark_ = 0;
        // The focus itself is of no interest: this is a small request that always has a reply. It
        // goes out before the tick draws, so it measures the drawing of earlier ticks.
        sequence_ = xcb_get_input_focus(conn).sequence;
        pending_ = true;
        xcb_flush(conn);
    }
    return true;
}

// The tick count starts full, so the first Ready() that finds no mark outstanding sends one at
// once instead of kRelaxedTicks ticks later.
void ServerPace::Reset() {
    // A mark still on its way is left to arrive; its reply is taken by the next look.
    ticksSinceMark_ = kRelaxedTicks;
    interval_ = kRelaxedTicks;
    answeredInTime_ = 0;
}

void StopExposeEvents(QWindow* window) { ChangeEventMask(window, XCB_EVENT_MASK_EXPOSURE, false); }

// Giving the events back asks for all three kinds, whether or not each was selected before the
// window was quieted.
void QuietChildWindow(QWindow* window, bool quiet) {
    ChangeEventMask(
        window,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE,
        !quiet);
}

// Takes both devices or neither, keyboard first, and waits for the server's answer to each. The
// window must be viewable, or the server refuses the grab; it also refuses while another client
// holds one.
bool GrabInput(QWindow* window) {
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // owner_events = 1: events meant for our own windows reach them; all others come to `id`.
    auto* kb = xcb_grab_keyboard_reply(
        conn,
        xcb_grab_keyboard(conn, 1, id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool keyboard = kb && kb->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(kb);
    if (!keyboard) return false;
    constexpr std::uint16_t kPointerEvents =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    auto* ptr = xcb_grab_pointer_reply(
        conn,
        xcb_grab_pointer(conn, 1, id, kPointerEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool pointer = ptr && ptr->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(ptr);
    // The keyboard is handed back here, so a false result leaves nothing held.
    if (!pointer) {
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
    return pointer;
}

// Ungrabbing a device that this client does not hold has no effect, so this may be called without
// a successful GrabInput.
void ReleaseInput() {
    if (xcb_connection_t* conn = X11Connection()) {
        xcb_ungrab_pointer(conn, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(conn, XCB_CURRENT_TIME);
        xcb_flush(conn);
    }
}

void MapAgain(QWindow* window) {
    xcb_connection_t* conn = X11Connection();
    if (!conn || !window || !window->handle()) return;
    // Mapping a window that is already mapped does nothing, so a needless call costs just the
    // request.
    xcb_map_window(conn, static_cast<xcb_window_t>(window->winId()));
    xcb_flush(conn);
}

void MoveWindow(QWindow* window, QPoint at) {
    xcb_connection_t* conn = X11Connection();
    if (!window) return;
    if (!conn || !window->handle()) {
        window->setPosition(at);
        return;
    }
    // The server takes device pixels.
    const double ratio = window->devicePixelRatio() > 0 ? window->devicePixelRatio() : 1.0;
    // The values must follow the order of the mask's bits, x before y. Negative places pass as
    // their two's complement: -10 at a ratio of 1.5 is -15, sent as 4294967281, which the server
    // reads as signed again.
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(at.x() * ratio))),
        static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(at.y() * ratio)))};
    xcb_configure_window(conn, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    xcb_flush(conn);
}

// True says that X11 handles the stacking, even when there was nothing to do or the query failed.
// The list must not name a window twice: the comparison at the end would then never match, and
// each call would restack.
bool KeepAboveAll(const std::vector<WId>& lowestFirst) {
    xcb_connection_t* conn = X11Connection();
    if (!conn) return false;
    std::vector<xcb_window_t> ours;
    for (WId id : lowestFirst) ours.push_back(static_cast<xcb_window_t>(id));
    if (ours.empty()) return true;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(conn, xcb_query_tree(conn, root), nullptr));
    if (!tree) return true;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Only our windows that are direct children of the root take part; the stack is listed
    // bottom to top.
    std::vector<xcb_window_t> present;
    for (xcb_window_t w : ours) {
        // A window inside a window manager's frame is a child of that frame, not of the root, and
        // so drops out here.
        if (std::find(children, children + count, w) != children + count) present.push_back(w);
    }
    if (present.empty()) return true;
    int lowest = count;
    for (int i = 0; i < count; ++i) {
        if (std::find(present.begin(), present.end(), children[i]) != present.end()) {
            lowest = i;
            break;
        }
    }
    // Above our lowest window there may be only our own windows, in our order, and windows of
    // others that are not mapped. Ask for the map state of the others all at once.
    std::vector<xcb_window_t> above(children + lowest, children + count);
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    // All requests go out before the first reply is awaited, so the whole stack costs about one
    // round trip instead of one for each window.
    for (xcb_window_t w : above) cookies.push_back(xcb_get_window_attributes(conn, w));
    std::vector<xcb_window_t> seen;  // our windows and the mapped others, bottom to top
    for (std::size_t i = 0; i < above.size(); ++i) {
        Reply<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(conn, cookies[i], nullptr));
        const bool isOurs = std::find(present.begin(), present.end(), above[i]) != present.end();
        // Our own windows count even when unmapped, since present holds them too. Another
        // program's window that vanished since the query has no attributes and is passed over.
        if (isOurs || (attrs && attrs->map_state != XCB_MAP_STATE_UNMAPPED)) {
            seen.push_back(above[i]);
        }
    }
    // With ours A, B and a stack of A, X, B, a mapped X gives A, X, B, which differs from A, B and
    // leads to restacking. An unmapped X is left out, the lists match, and nothing is sent.
    if (seen == present) return true;
    StackOnTop(std::vector<WId>(present.begin(), present.end()));
    return true;
}

void StackOnTop(const std::vector<WId>& lowestFirst) {
    xcb_connection_t* conn = X11Connection();
    if (!conn) return;
    // One configure request a window, sent together: each goes directly above the one before.
    xcb_window_t below = XCB_NONE;
    // For A, B the first request lifts A to the top and the second puts B directly above A. A
    // named sibling must share the window's parent, or the server rejects the request.
    for (WId id : lowestFirst) {
        const auto w = static_cast<xcb_window_t>(id);
        if (below == XCB_NONE) {
            const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(conn, w, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
        } else {
            const std::uint32_t values[] = {below, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(conn, w, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                                 values);
        }
        below = w;
    }
    xcb_flush(conn);
}

class TopLevelWatch::Filter : public QAbstractNativeEventFilter {
  public:
    explicit Filter(Handler handler) : handler_(std::move(handler)) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event that a client sent by SendEvent; it is masked off, so those
        // are handled like the server's own.
        switch (event->response_type & ~0x80) {
            case XCB_MAP_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                // The same change can also arrive through the window's own structure events, with
                // the window itself in e->event. Taking only what a root reports tells it once.
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Mapped);
                break;
            }
            case XCB_UNMAP_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Unmapped);
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                // above_sibling is the window directly beneath this one, despite its name, and 0
                // at the bottom of the stack.
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Configured, e->above_sibling);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Destroyed);
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                // A window manager that starts takes its windows into frames: a change of stack.
                const auto* e = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Configured);
                break;
            }
            case XCB_CIRCULATE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_circulate_notify_event_t*>(event);
                // No sibling is passed on here, nor for a reparenting, so a 0 from these two does
                // not mean the bottom of the stack.
                if (IsRoot(e->event)) Tell(e->window, TopLevelChange::Configured);
                break;
            }
            case XCB_FOCUS_OUT: {
                const auto* e = reinterpret_cast<const xcb_focus_out_event_t*>(event);
                // When a keyboard grab ends, the server reports the focus leaving the grab window
                // in this mode. The window told is the one that lost it, so there is no root to
                // check. The pointer's counterpart is the leave event below.
                if (e->mode == XCB_NOTIFY_MODE_UNGRAB) Tell(e->event, TopLevelChange::GrabEnded);
                break;
            }
            case XCB_LEAVE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_leave_notify_event_t*>(event);
                if (e->mode == XCB_NOTIFY_MODE_UNGRAB) Tell(e->event, TopLevelChange::GrabEnded);
                break;
            }
            default:
                break;
        }
        return false;  // Qt handles every event as before
    }

    // Filled by TopLevelWatch before it installs the filter; while this is empty, no change to a
    // window is told.
    std::vector<xcb_window_t> roots;

  private:
    bool IsRoot(xcb_window_t w) const {
        return std::find(roots.begin(), roots.end(), w) != roots.end();
    }
    void Tell(xcb_window_t window, TopLevelChange change, xcb_window_t below = XCB_NONE) {
        if (handler_) handler_(static_cast<WId>(window), change, static_cast<WId>(below));
    }

    Handler handler_;
};

TopLevelWatch::TopLevelWatch(Handler handler)
    : filter_(std::make_unique<Filter>(std::move(handler))) {
    xcb_connection_t* conn = X11Connection();
    if (!conn) return;
    // Each screen has a root of its own, and substructure events on a root cover its direct
    // children, whichever program made them.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(conn)); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t root = it.data->root;
        // Add to the events Qt already asked of the root, never replace them.
        Reply<xcb_get_window_attributes_reply_t> attrs(
            xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, root), nullptr));
        const std::uint32_t mask =
            (attrs ? attrs->your_event_mask : 0) | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
        filter_->roots.push_back(root);
    }
    xcb_flush(conn);
    qApp->installNativeEventFilter(filter_.get());
}

TopLevelWatch::~TopLevelWatch() {
    // qApp is null when the application went first, and then there is nothing to take the filter
    // out of. The events stay selected on the roots; only the telling ends.
    if (qApp) qApp->removeNativeEventFilter(filter_.get());
}

WId RootWindow() {
    xcb_connection_t* conn = X11Connection();
    if (!conn) return 0;
    return xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
}

// Keeps the last size it knew, so that only a real change of size is reported, and falls silent
// once the window is destroyed.
class ForeignWindowWatch::Filter : public QAbstractNativeEventFilter {
  public:
    Filter(xcb_window_t window, Resized resized, Destroyed destroyed, int width, int height)
        : window_(window),
          resized_(std::move(resized)),
          destroyed_(std::move(destroyed)),
          width_(width),
          height_(height) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || gone_) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
            case XCB_CONFIGURE_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                // Lets through only the window's own report: the same change may also arrive
                // through its parent, and events of child windows do not concern us.
                if (e->event != window_ || e->window != window_) break;
                // At 800 by 600, a move that leaves the size at 800 by 600 stops here, while 800
                // by 601 is stored and then reported.
                if (e->width == width_ && e->height == height_) break;  // a move or restack
                width_ = e->width;
                height_ = e->height;
                if (resized_) resized_(width_, height_);
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
                // Either the window's own report or its parent's will do. Setting gone_ before the
                // callback makes the second of the two, or an event arriving during the callback,
                // do nothing.
                if (e->window != window_) break;
                gone_ = true;
                if (destroyed_) destroyed_();
                break;
            }
            default:
                break;
        }
        return false;  // Qt handles every event as before
    }

  private:
    xcb_window_t window_;
    Resized resized_;
    Destroyed destroyed_;
    int width_;
    int height_;
    bool gone_ = false;
};

// Each early return leaves a sentence in problem_ and filter_ null, so no callback ever runs for a
// window that failed a check.
ForeignWindowWatch::ForeignWindowWatch(WId window, Resized resized, Destroyed destroyed) {
    xcb_connection_t* conn = X11Connection();
    if (!conn) {
        problem_ = "a host's window needs an X server, and this is not one.";
        return;
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(window));
    const auto id = static_cast<xcb_window_t>(window);
    // WId can be wider than an X id: 0x100000001 would be cut to 1, and the checks below would
    // then look at a different window.
    if (id != window) {
        problem_ = std::string("there is no window ") + hex + ".";
        return;
    }
    // Every request here takes its error itself, so a window that does not exist gives us an
    // answer rather than an error message from Qt's event handling.
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, id), &error));
    std::free(error);
    if (!attrs) {
        problem_ = std::string("there is no window ") + hex + ".";
        return;
    }
    if (attrs->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
        problem_ = std::string("the window ") + hex + " is for input only and cannot be drawn in.";
        return;
    }
    // Our own event mask on another client's window: add structure events to what Qt asked.
    const std::uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The checked form waits for the server's verdict, which catches a window destroyed since its
    // attributes were read.
    error = xcb_request_check(
        conn, xcb_change_window_attributes_checked(conn, id, XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        problem_ = std::string("there is no window ") + hex + ".";
        return;
    }
    // Asked after the events were selected, so no resize between the two is missed.
    error = nullptr;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, id), &error));
    std::free(error);
    if (!geometry) {
        problem_ = std::string("there is no window ") + hex + ".";
        return;
    }
    width_ = geometry->width;
    height_ = geometry->height;
    // The filter starts from the size just read, so a queued event that repeats it is not reported
    // as a resize.
    filter_ =
        std::make_unique<Filter>(id, std::move(resized), std::move(destroyed), width_, height_);
    qApp->installNativeEventFilter(filter_.get());
}

ForeignWindowWatch::~ForeignWindowWatch() {
    // filter_ is null when the constructor found a problem, as nothing was installed then.
    if (filter_ && qApp) qApp->removeNativeEventFilter(filter_.get());
}

}  // namespace platform
