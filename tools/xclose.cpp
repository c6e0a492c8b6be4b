// Test tool: asks an X window to close, as a window manager does on Alt+F4 or its close button
// (a WM_DELETE_WINDOW client message). Exits 0 once the X server has carried the message out,
// 1 when it could not (no such window, say).
//   corvanta-xclose WINDOW-ID
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
xcb_atom_t Atom(xcb_connection_t* conn, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvanta-xclose WINDOW-ID\n");
        return 2;
    }
    xcb_connection_t* conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) return 1;
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom(conn, "WM_PROTOCOLS");
    event.data.data32[0] = Atom(conn, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // A checked request waits for the server's answer: a client that hangs up right after a
    // request may be closed by the server before the request is read, and the message is lost.
    xcb_generic_error_t* error =
        xcb_request_check(conn, xcb_send_event_checked(conn, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                       reinterpret_cast<const char*>(&event)));
    const bool sent = error == nullptr && event.type != XCB_ATOM_NONE;
    if (error) std::fprintf(stderr, "corvanta-xclose: X error %d\n", error->error_code);
    std::free(error);
    xcb_disconnect(conn);
    return sent ? 0 : 1;
}
