#include "platform/window_system.h"

namespace platform {

void KeepSessionLocked(std::unique_ptr<SessionLock> lock) {
    // Never destroyed, as that would unlock the session: the compositor sees the program end with
    // the lock held. Kept where the leak checker sees it held.
    [[maybe_unused]] static SessionLock* kept = nullptr;
    if (lock) kept = lock.release();
}

}  // namespace platform
