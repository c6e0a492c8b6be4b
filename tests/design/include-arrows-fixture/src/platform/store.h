#include <xcb/shape.h>

#include "platform/text.h"
#include "platform/x11/grab.h"
#include "settings/settings.h"
