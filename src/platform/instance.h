// Detecting a copy of the program that is already running.
#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace platform {

/// Holds the program's instance lock, a lock file in $XDG_RUNTIME_DIR (or the temporary folder).
/// A lock left by a crashed copy is taken over, since its process no longer exists.
class InstanceLock {
  public:
    /// `folder` empty: the user's runtime folder, else the temporary folder.
    explicit InstanceLock(const QString& folder = {});
    ~InstanceLock();

    /// True when this copy now holds the lock; false when another live copy holds it.
    bool TryLock();

    QString path() const { return path_; }

  private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace platform
