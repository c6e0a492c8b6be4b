#include "course.h"

#include <wayland-client.h>

#include "platform/text.h"
#include "race/fleet.h"
#include "saver/saver_window.h"
