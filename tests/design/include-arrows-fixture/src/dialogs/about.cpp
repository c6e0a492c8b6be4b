#include <X11/Xlib.h>

#include "../saver/startup.h"
#include "assets/assets.h"
#include "dialogs/controls.h"
#include "platform/wayland/cover.h"
#include "platform/window.h"
#include "race/race.h"
#include "saver/startup.h"
#include "settings/settings.h"
#include "tests/support/test_support.h"
