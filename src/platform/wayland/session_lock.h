// The session lock of a Wayland compositor (ext-session-lock-v1): while it is held, the
// compositor shows nothing but the lock's surfaces and gives them all input; if the program dies,
// the session stays locked until another client takes the lock over and lets it go.
#pragma once

#include <memory>

struct ext_session_lock_v1;

namespace platform {
class Watch;
}

namespace platform::wayland {

/// Locks the session for as long as the object lives, and unlocks it when it goes; null when the
/// compositor offers no session lock, or refuses it (another client holds one).
std::unique_ptr<Watch> LockSession();

/// The lock that `watch` holds when LockSession made it, for the covers to make their surfaces
/// with; null for any other.
ext_session_lock_v1* LockOf(Watch* watch);

}  // namespace platform::wayland
