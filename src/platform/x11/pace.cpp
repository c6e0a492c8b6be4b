#include "platform/x11/pace.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>

#include "platform/x11/xcb.h"

namespace platform::x11 {

bool ServerPace::Ready() {
    xcb_connection_t* conn = Connection();
    if (!conn || xcb_connection_has_error(conn) != 0) return true;
    if (pending_) {
        // Qt's event thread reads everything the server sends, replies too; this only looks.
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(conn, sequence_, &reply, &error) == 0) {
            interval_ = 1;
            late_ = true;
            answeredInTime_ = 0;
            return false;
        }
        std::free(reply);
        std::free(error);
        pending_ = false;
        // A server that was late for a moment (the machine was busy) and keeps up again goes
        // back to the occasional mark.
        if (!late_ && interval_ == 1 && ++answeredInTime_ >= kRelaxedTicks) {
            interval_ = kRelaxedTicks;
        }
        late_ = false;
    }
    if (++ticksSinceMark_ >= interval_) {
        ticksSinceMark_ = 0;
        sequence_ = xcb_get_input_focus(conn).sequence;
        pending_ = true;
        Send(conn);
    }
    return true;
}

void ServerPace::Reset() {
    // A mark still on its way is left to arrive; its reply is taken by the next look.
    ticksSinceMark_ = kRelaxedTicks;
    interval_ = kRelaxedTicks;
    answeredInTime_ = 0;
}

}  // namespace platform::x11
