// What the tests on a real X server ask of it directly: the application's connection, a window's
// bounding shape, the events asked for on it and where it is.
#pragma once

#include <QtGui/qguiapplication_platform.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QRect>
#include <QWindow>
#include <cstdint>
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

// The events that this program asks for on `window`.
inline std::uint32_t EventMask(QWindow& window) {
    xcb_connection_t* c = Connection();
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window.winId())), nullptr),
        &std::free);
    return attrs ? attrs->your_event_mask : 0u;
}

// The window's place in its parent and its size, as the server has them.
inline QRect Geometry(QWindow& window) {
    xcb_connection_t* c = Connection();
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window.winId())),
                               nullptr),
        &std::free);
    return geometry ? QRect(geometry->x, geometry->y, geometry->width, geometry->height) : QRect();
}

}  // namespace x11test
