#include "course.h"

#include "platform/text.h"
#include "race/fleet.h"
#include "saver/saver_window.h"
