// Detecting a copy of the program that is already running.
#pragma once

#include <QString>

#include "platform/files.h"

namespace platform {

/// What came of an attempt to take the instance lock.
enum class LockResult {
    Taken,          ///< this copy holds the lock now (or already held it)
    HeldByAnother,  ///< another running copy holds it
    Unavailable,    ///< the lock could not be had for another reason; see InstanceLock::Why()
};

/// Which copies of the program exclude each other: two savers never run at once, nor two setup
/// dialogs, but a saver run starts while a setup dialog is open.
enum class Instance { Saver, Setup };

/// The program's instance lock, one for each Instance: a kernel lock (flock) on a file in a folder
/// that only the user can write, so no other user can plant or hold it. The kernel drops the lock
/// when its holder dies, so a file left behind by a crash, an empty file or one with anything in it
/// never blocks a later start. The holder removes the file when it ends.
class InstanceLock {
  public:
    /// `folder` empty: $XDG_RUNTIME_DIR when that is a folder of the user's own that group and
    /// others cannot write, else the folder `run` in the settings folder (made with mode 0700
    /// when missing). A given `folder` is made (0700) when missing and must pass the same test.
    explicit InstanceLock(const QString& folder = {}, Instance which = Instance::Saver);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// Takes the lock without waiting. Asking again while holding it keeps it.
    LockResult Take();

    /// The lock file's path; empty when no folder for it could be found.
    QString Path() const { return path_; }
    /// Why the last Take() gave LockResult::Unavailable, in a few words; empty otherwise.
    QString Why() const { return why_; }

  private:
    LockResult Fail(const QString& why);

    QString path_;
    QString why_;
    UniqueFd fd_;  // the open, locked file while held
};

}  // namespace platform
