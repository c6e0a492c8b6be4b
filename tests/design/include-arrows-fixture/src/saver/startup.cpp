#include "saver/startup.h"

#include "assets/assets.h"
#include "dialogs/about.h"
#include "platform/window.h"
#include "platform/x11/stacking.h"
#include "race/race.h"
#include "settings/settings.h"
