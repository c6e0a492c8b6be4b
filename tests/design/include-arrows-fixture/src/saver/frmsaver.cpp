#include "saver/frmsaver.h"

#include <xcb/xcb.h>

#include "platform/window_system.h"
