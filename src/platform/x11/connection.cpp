#include "platform/x11/connection.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>

#include "platform/x11/xcb.h"

namespace platform::x11 {

xcb_connection_t* Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool Active() { return Connection() != nullptr; }

WId RootWindow() {
    xcb_connection_t* conn = Connection();
    return conn ? DefaultRoot(conn) : 0;
}

bool AllSucceeded(xcb_connection_t* conn, const std::vector<xcb_void_cookie_t>& sent) {
    bool ok = true;
    for (const xcb_void_cookie_t cookie : sent) {
        if (xcb_generic_error_t* error = xcb_request_check(conn, cookie)) {
            ok = false;
            std::free(error);
        }
    }
    return ok && xcb_connection_has_error(conn) == 0;
}

}  // namespace platform::x11
