#include "assets/assets.h"

#include "platform/picture.h"
