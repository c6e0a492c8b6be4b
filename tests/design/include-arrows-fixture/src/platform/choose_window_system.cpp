#include <wayland-client.h>

#include "platform/wayland/wayland_window_system.h"
#include "platform/window_system.h"
#include "platform/x11/x11_window_system.h"
