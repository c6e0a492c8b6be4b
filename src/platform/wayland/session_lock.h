// The session lock of a Wayland compositor (ext-session-lock-v1): while it is held, the
// compositor shows nothing but the lock's surfaces and gives them all input; if the program dies,
// the session stays locked until another client takes the lock over and lets it go.
#pragma once

#include <memory>

#include "platform/window_system.h"

namespace platform::wayland {

/// Locks the session for as long as the object lives, and unlocks it when it goes; null when the
/// compositor offers no session lock, or refuses it (another client holds one). Its covers are
/// surfaces of the lock (see MakeCover).
std::unique_ptr<SessionLock> LockSession();

}  // namespace platform::wayland
