// Every replacement builds the whole new file in an unnamed temporary file in the same folder and
// then puts it in place with one rename, so the old file is never touched.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {

namespace {

FileResult Failure(FileError error, int errnum, std::string path) {
    return {error, errnum, std::move(path)};
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// ---- Temporary files --------------------------------------------------------------------------

// The new file gets a name of its own only for the moment between being linked into the folder
// and the rename, or for the whole write where the file system has no unnamed files. Those names
// are ".<file>.corvanta-tmp.<pid>.<six letters>", which nothing else uses, so a later write can
// find what a killed one left and remove it.
constexpr std::string_view kTempMark = ".corvanta-tmp.";

std::string TempPrefix(const std::string& base) { return "." + base + std::string(kTempMark); }

std::string NewTempName(const std::string& base) {
    static unsigned counter = 0;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    unsigned long long seed = static_cast<unsigned long long>(now.tv_nsec) * 2654435761u +
                              static_cast<unsigned long long>(++counter) * 40503u +
                              static_cast<unsigned long long>(::getpid());
    std::string letters;
    constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 6; ++i) {
        letters += kAlphabet[seed % kAlphabet.size()];
        seed /= kAlphabet.size();
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    }
    return TempPrefix(base) + std::to_string(::getpid()) + "." + letters;
}

// The pid in a temporary name's rest "<pid>.<letters>", or 0 when there is none.
long PidOfTemp(std::string_view rest) {
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0) return 0;
    long pid = 0;
    for (char c : rest.substr(0, dot)) {
        if (c < '0' || c > '9' || pid > INT_MAX / 10) return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Removes the temporary files of earlier writes of `base` whose process has ended. A write of a
// program still running keeps its file.
void RemoveStaleTemps(int dirfd, const std::string& base) {
    UniqueFd listfd(::dup(dirfd));
    if (!listfd) return;
    DIR* dir = ::fdopendir(listfd.Get());
    if (!dir) return;
    listfd.Release();  // the folder stream owns it now
    const std::string prefix = TempPrefix(base);
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix)) continue;
        const long pid = PidOfTemp(name.substr(prefix.size()));
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale) ::unlinkat(dirfd, name.c_str(), 0);
}

// Puts the written and synced file `fd` into the folder under a new temporary name.
bool LinkUnnamed(int fd, int dirfd, const std::string& base, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NewTempName(base);
        if (::linkat(AT_FDCWD, self.c_str(), dirfd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

UniqueFd CreateNamed(int dirfd, const std::string& base, std::string& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NewTempName(base);
        UniqueFd fd(::openat(dirfd, name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (fd || errno != EEXIST) return fd;
    }
    return UniqueFd();
}

// Writes `content` into the new file `fd`, made mode 0600 whatever the umask, and syncs it.
FileResult FillFile(int fd, std::string_view content, const std::string& path) {
    if (::fchmod(fd, 0600) != 0 || !WriteAll(fd, content) || ::fsync(fd) != 0) {
        return SystemFailure(errno, path);
    }
    return {};
}

// Makes the new file in the folder `dirfd`, gives it a temporary name in `name` and returns it
// still open (or none). An unnamed file (O_TMPFILE) is written first and linked in only when it
// is whole, so that a write killed before that leaves nothing behind; where the file system has
// no unnamed files (or /proc is not there to link one), a named file is written instead, which
// the next write removes if this one is killed.
UniqueFd WriteTemp(int dirfd, const std::string& folder, const std::string& path,
                   std::string_view content, std::string& name, FileResult& result) {
    const std::string base = NameOf(path);
    name.clear();
    if (UniqueFd fd(::openat(dirfd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)); fd) {
        result = FillFile(fd.Get(), content, path);
        if (result.ok() && LinkUnnamed(fd.Get(), dirfd, base, name)) return fd;
        if (result.ok()) result = SystemFailure(errno, folder);
        name.clear();
        if (result.errnum != ENOENT) return UniqueFd();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        result = SystemFailure(errno, folder);
        return UniqueFd();
    }
    UniqueFd fd = CreateNamed(dirfd, base, name);
    if (!fd) {
        result = SystemFailure(errno, folder);
        name.clear();
        return fd;
    }
    result = FillFile(fd.Get(), content, path);
    if (!result.ok()) fd = UniqueFd();
    return fd;
}

}  // namespace

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.Release();
    }
    return *this;
}

int UniqueFd::Release() { return std::exchange(fd_, -1); }

FileResult SystemFailure(int errnum, std::string path) {
    FileError error = FileError::Other;
    switch (errnum) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            error = FileError::DiskFull;
            break;
        case EROFS:
            error = FileError::ReadOnly;
            break;
        case EACCES:
        case EPERM:
            error = FileError::NoPermission;
            break;
        case ENOTDIR:
            error = FileError::NotAFolder;
            break;
        case EISDIR:
            error = FileError::NotAFile;
            break;
        default:
            break;
    }
    return Failure(error, errnum, std::move(path));
}

FileResult ReadPlainFile(const std::string& path, std::string& bytes, bool& missing,
                         std::size_t limit, bool* cut) {
    missing = false;
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        if (errno == ENOENT) {
            missing = true;
            return {};
        }
        return SystemFailure(errno, path);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return SystemFailure(errno, path);
    if (!S_ISREG(st.st_mode)) return Failure(FileError::NotAFile, 0, path);
    if (cut) *cut = false;
    char buf[4096];
    for (;;) {
        // One byte past the limit tells whether there is more.
        const std::size_t room = limit - std::min(limit, bytes.size()) + 1;
        const ssize_t n = ::read(fd.Get(), buf, std::min(sizeof buf, room));
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return SystemFailure(errno, path);
        bytes.append(buf, static_cast<std::size_t>(n));
        if (bytes.size() > limit) {
            bytes.resize(limit);
            if (cut) *cut = true;
            break;
        }
    }
    return {};
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileResult MakeFolders(const std::string& folder) {
    for (std::size_t end = 1; end <= folder.size(); ++end) {
        if (end < folder.size() && folder[end] != '/') continue;
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) == 0) {
            if (::chmod(part.c_str(), 0700) != 0) return SystemFailure(errno, part);
            continue;
        }
        const int err = errno;
        struct stat st {};
        if (::stat(part.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            return Failure(FileError::NotAFolder, ENOTDIR, part);
        }
        return SystemFailure(err, FolderOf(part));
    }
    return {};
}

std::string FirstNonFolder(const std::string& path) {
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/') continue;
        std::string part = path.substr(0, end);
        struct stat st {};
        if (::stat(part.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return part;
    }
    return FolderOf(path);
}

std::string FollowLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// The file is synced before it gets its name and closed only after the rename, so the named
// moment is as short as it can be.
FileResult ReplaceFile(const std::string& path, std::string_view content) {
    const std::string folder = FolderOf(path);
    const UniqueFd dirfd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirfd) return SystemFailure(errno, folder);
    RemoveStaleTemps(dirfd.Get(), NameOf(path));

    std::string name;
    FileResult result;
    const UniqueFd fd = WriteTemp(dirfd.Get(), folder, path, content, name, result);
    if (result.ok() &&
        ::renameat(dirfd.Get(), name.c_str(), dirfd.Get(), NameOf(path).c_str()) != 0) {
        result = SystemFailure(errno, folder);
    }
    if (!result.ok()) {
        if (!name.empty()) ::unlinkat(dirfd.Get(), name.c_str(), 0);
    } else {
        // Syncing the folder makes the rename itself durable. The new file is in place already,
        // so a failure here cannot be undone and is not reported.
        ::fsync(dirfd.Get());
    }
    // The new file was synced already: closing it (as `fd` goes) can lose nothing.
    return result;
}

bool IsTemporaryFileName(std::string_view name) {
    return name.starts_with('.') && name.find(kTempMark) != std::string_view::npos;
}

}  // namespace platform
