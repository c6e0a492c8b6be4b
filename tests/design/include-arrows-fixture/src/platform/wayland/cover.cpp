#include "platform/wayland/cover.h"

#include <QtWaylandClient/qwaylandclientextension.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include "platform/window_system.h"
#include "platform/x11/connection.h"
#include "xdg-shell-client-protocol.h"
