#include "platform/text.h"
#include "settings/settings.h"
