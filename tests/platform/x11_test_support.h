// What the tests on a real X server ask of it directly: the application's connection and a
// window's bounding shape.
#pragma once

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <vector>

namespace x11test {

inline xcb_connection_t* Connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// The window's bounding shape as the server reports it; empty when it has none.
inline std::vector<xcb_rectangle_t> BoundingShape(QWindow& window) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(window.winId());
    Reply<xcb_shape_query_extents_reply_t> extents(
        xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, id), nullptr), &std::free);
    if (!extents || !extents->bounding_shaped) return {};
    Reply<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, id, XCB_SHAPE_SK_BOUNDING),
                                       nullptr),
        &std::free);
    if (!reply) return {};
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply.get());
    return {r, r + xcb_shape_get_rectangles_rectangles_length(reply.get())};
}

}  // namespace x11test
