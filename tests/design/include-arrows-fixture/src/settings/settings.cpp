#include "settings/settings.h"

#include "platform/profile.h"
#include "settings.moc"
