#include "platform/instance.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace platform {

namespace {
QString DefaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
    return QDir::tempPath();
}
}  // namespace

InstanceLock::InstanceLock(const QString& folder)
    : path_((folder.isEmpty() ? DefaultFolder() : folder) +
            QStringLiteral("/corvanta-%1.lock").arg(getuid())),
      lock_(std::make_unique<QLockFile>(path_)) {
    // Never treat a live copy's lock as stale, however long it has run.
    lock_->setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryLock() { return lock_->isLocked() || lock_->tryLock(0); }

}  // namespace platform
