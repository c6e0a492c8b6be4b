#include "platform/x11/grab.h"

#include <xcb/xcb.h>

#include "platform/window_system.h"
#include "saver/screen_holder.h"
