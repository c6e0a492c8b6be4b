#include "saver/startup.h"

#include "assets/assets.h"
#include "dialogs/about.h"
#include "ext-session-lock-v1-client-protocol.h"
#include "platform/window.h"
#include "platform/x11/stacking.h"
#include "race/race.h"
#include "settings/settings.h"
