#include "platform/x11/connection.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "platform/x11/xcb.h"

namespace platform::x11 {

xcb_connection_t* Connection() {
    // Asked of Qt once per application, which keeps its connection as long as it lives: Qt's
    // look-up of its native interface costs more than a move of a window.
    static const QCoreApplication* known = nullptr;
    static xcb_connection_t* conn = nullptr;
    if (QCoreApplication::instance() != known) {
        known = QCoreApplication::instance();
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        conn = x11 ? x11->connection() : nullptr;
        // Qt closes the connection after the application object has said it goes; another
        // application may later stand at the same address.
        if (known) {
            QObject::connect(known, &QObject::destroyed, [] {
                known = nullptr;
                conn = nullptr;
            });
        }
    }
    return conn;
}

namespace {
int batchDepth = 0;
bool held = false;  // a Send came during the open batch
}  // namespace

void Send(xcb_connection_t* conn) {
    if (batchDepth > 0) {
        held = true;
        return;
    }
    xcb_flush(conn);
}

void BeginBatch() { ++batchDepth; }

void EndBatch() {
    if (batchDepth == 0 || --batchDepth > 0 || !held) return;
    held = false;
    if (xcb_connection_t* conn = Connection()) xcb_flush(conn);
}

bool Active() { return Connection() != nullptr; }

WId RootWindow() {
    xcb_connection_t* conn = Connection();
    return conn ? DefaultRoot(conn) : 0;
}

bool CanConnect(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    // xcb_connect returns an object even on failure, which is why the error is asked for
    // separately and the disconnect is unconditional.
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(conn) == 0;
    xcb_disconnect(conn);
    if (!ok) why = std::string("no X server answers at DISPLAY=") + (display ? display : "") + ".";
    return ok;
}

bool IsXwayland() {
    xcb_connection_t* conn = Connection();
    if (!conn) return false;
    // Xwayland names itself by an extension of its own; an X server on hardware or Xvfb has none.
    static constexpr char kName[] = "XWAYLAND";
    // Waits for the server's answer. The length leaves out the terminating zero, which is not part
    // of the name.
    Reply<xcb_query_extension_reply_t> reply(xcb_query_extension_reply(
        conn, xcb_query_extension(conn, sizeof kName - 1, kName), nullptr));
    return reply && reply->present;
}

bool CanPaintScreens(std::string& why) {
    xcb_connection_t* conn = Connection();
    if (!conn) return true;
    int number = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(conn)); it.rem;
         xcb_screen_next(&it), ++number) {
        // Qt draws with the screen's own (root) visual.
        bool trueColour = false;
        // Visuals are listed under their depths, so each depth is searched for the root visual; if
        // none matches, the screen counts as unfit.
        for (auto d = xcb_screen_allowed_depths_iterator(it.data); d.rem; xcb_depth_next(&d)) {
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id == it.data->root_visual) {
                    trueColour = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
                }
            }
        }
        if (!trueColour || it.data->root_depth < 15) {
            why = "screen " + std::to_string(number) + " of the X server is not true colour of " +
                  "15 bits or more (it is " + std::to_string(it.data->root_depth) +
                  "-bit), and the saver cannot be drawn there.";
            return false;
        }
    }
    return true;
}

bool AllSucceeded(xcb_connection_t* conn, const std::vector<xcb_void_cookie_t>& sent) {
    bool ok = true;
    // Goes on after a failure so that every cookie's error is collected and freed.
    for (const xcb_void_cookie_t cookie : sent) {
        if (xcb_generic_error_t* error = xcb_request_check(conn, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    // A broken connection may yield no error for a single request, so it is tested as well.
    return ok && xcb_connection_has_error(conn) == 0;
}

}  // namespace platform::x11
