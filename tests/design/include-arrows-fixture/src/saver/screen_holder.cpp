#include "saver/screen_holder.h"

#include "platform/window_system.h"
#include "platform/x11/grab.h"
