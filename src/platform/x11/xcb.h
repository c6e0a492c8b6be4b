// What the X11 back end's sources share: the application's connection, replies that free
// themselves and the check of a batch of requests. Included by the files of platform/x11/ alone;
// no header outside them names an xcb type.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class QWindow;

namespace platform::x11 {

/// The application's own connection to the X server; null without an application or off X11.
xcb_connection_t* Connection();

template <typename T>
struct FreeReply {
    void operator()(T* reply) const { std::free(reply); }
};
/// A reply (or error) from xcb, freed when it goes.
template <typename T>
using Reply = std::unique_ptr<T, FreeReply<T>>;

/// What xcb_generate_id gives when it has no id left.
inline constexpr std::uint32_t kNoId = 0xFFFFFFFF;
/// The largest pixmap sent: PutImage places its rows at a signed 16-bit offset.
inline constexpr int kMaxPixmapSide = 32767;

/// Waits for the outcome of every request in `sent`; true when none of them failed and the
/// connection is whole. An error reply is taken here and freed, so it never reaches Qt's event
/// handling. One round trip for the lot.
bool AllSucceeded(xcb_connection_t* conn, const std::vector<xcb_void_cookie_t>& sent);

/// Sends the requests `conn` holds to the server now, or, while a batch is open (BeginBatch),
/// at the batch's end: the calls of the back end that send without waiting end with this.
void Send(xcb_connection_t* conn);
/// Opens a batch on the application's connection: Send holds its requests back until the
/// matching EndBatch, which writes all of them at once. Batches nest; the outermost one's end
/// writes. A request that waits for its reply writes what is held anyway (xcb does).
void BeginBatch();
void EndBatch();

/// The X id of `window`, or XCB_NONE when it has no native window yet (or `conn` is null).
xcb_window_t NativeId(xcb_connection_t* conn, QWindow* window);

/// The root window of the default screen.
inline xcb_window_t DefaultRoot(xcb_connection_t* conn) {
    return xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
}

}  // namespace platform::x11

class QImage;

namespace platform::x11 {

/// Sends the set pixels of `mask` (Format_MonoLSB) as a new 1-bit pixmap on the screen of
/// `drawable`, in PutImage requests of at most `maxRequestUnits` 4-byte units (the server's own
/// limit when that is shorter). The requests go into `sent` for the caller to check; returns the
/// pixmap, which the caller frees, or XCB_NONE when nothing was sent.
xcb_pixmap_t SendBitmap(xcb_connection_t* conn, xcb_drawable_t drawable, const QImage& mask,
                        std::uint32_t maxRequestUnits, std::vector<xcb_void_cookie_t>& sent);

}  // namespace platform::x11
