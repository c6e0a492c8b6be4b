#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/windir.h"

namespace platform {

namespace {

const char* FileName(Instance which) {
    return which == Instance::Setup ? "/corvanta-setup.lock" : "/corvanta.lock";
}

// How often Take() opens the file again when the name was moved to another file while it
// locked the old one.
constexpr int kAttempts = 8;

QString Text(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why `folder` may not hold the lock, or the empty text when it may: it must be a folder of this
// user's that nobody else can write into, since anyone who can may plant or hold the file.
QString UnfitFolder(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        return QStringLiteral("cannot use %1: %2").arg(Text(folder), ErrorText(errno));
    }
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(Text(folder));
    if (st.st_uid != ::geteuid()) {
        return QStringLiteral("%1 belongs to another user").arg(Text(folder));
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return QStringLiteral("%1 is writable by group or others").arg(Text(folder));
    }
    return {};
}

std::string DefaultFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        if (UnfitFolder(runtime).isEmpty()) return runtime;
    }
    const std::string settings = GetWindowsDirectory();
    if (settings.empty()) return {};
    return (settings == "/" ? std::string() : settings) + "/run";
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

InstanceLock::InstanceLock(const QString& folder, Instance which) {
    const std::string dir = folder.isEmpty() ? DefaultFolder() : folder.toStdString();
    if (!dir.empty()) path_ = Text(dir) + QLatin1String(FileName(which));
}

InstanceLock::~InstanceLock() {
    if (!fd_) return;
    // Remove the file while still holding the lock, and only if the name still leads to it. A
    // copy that opened it meanwhile finds the name gone once it has the lock, and starts over.
    const QByteArray path = path_.toLocal8Bit();
    struct stat held {
    }, named{};
    if (::fstat(fd_.Get(), &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
        SameFile(held, named)) {
        ::unlink(path.constData());
    }
}

LockResult InstanceLock::Fail(const QString& why) {
    why_ = why;
    return LockResult::Unavailable;
}

LockResult InstanceLock::Take() {
    if (fd_) return LockResult::Taken;
    why_.clear();
    if (path_.isEmpty()) {
        return Fail(
            QStringLiteral("no folder for the lock file (no XDG_RUNTIME_DIR of the "
                           "user's own and no settings folder)"));
    }
    const QByteArray path = path_.toLocal8Bit();
    const std::string folder = path.left(path.lastIndexOf('/')).toStdString();
    // A folder that cannot be made is told of by the check that follows.
    MakeFolders(folder);
    if (QString unfit = UnfitFolder(folder); !unfit.isEmpty()) return Fail(unfit);

    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // O_NONBLOCK: a FIFO planted under the name must not hang the start.
        UniqueFd fd(
            ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
        if (!fd) {
            if (errno == EINTR) continue;
            return Fail(QStringLiteral("cannot open %1: %2").arg(path_, ErrorText(errno)));
        }
        struct stat held {};
        if (::fstat(fd.Get(), &held) != 0) {
            return Fail(QStringLiteral("cannot examine %1: %2").arg(path_, ErrorText(errno)));
        }
        if (!S_ISREG(held.st_mode))
            return Fail(QStringLiteral("%1 is not a plain file").arg(path_));
        if (held.st_uid != ::geteuid()) {
            return Fail(QStringLiteral("%1 belongs to another user").arg(path_));
        }
        if ((held.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            // Others may have it open, and so could hold its lock: start over with a new file
            // that only this user can open.
            ::unlink(path.constData());
            continue;
        }
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) return LockResult::HeldByAnother;
            if (error == EINTR) continue;
            return Fail(QStringLiteral("cannot lock %1: %2").arg(path_, ErrorText(error)));
        }
        // The holder before us may have removed the file between our open and our lock; then
        // the lock is on a file nobody else will find, and we must start over.
        struct stat named {};
        if (::lstat(path.constData(), &named) != 0 || !SameFile(held, named)) continue;
        // The pid is for people looking at the file; the lock itself is all that counts.
        const std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd.Get(), 0) == 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd.Get(), pid.data(), pid.size());
        }
        fd_ = std::move(fd);
        return LockResult::Taken;
    }
    return Fail(QStringLiteral("%1 kept being replaced while it was being locked").arg(path_));
}

}  // namespace platform
