// Runs a piece of a test in a child process in which one folder can be read but not written, for
// root as well as for a normal user: permission bits alone do not stop root.
//
// As root the child enters a private mount namespace, binds the folder onto itself and remounts
// that bind read-only, so every write below it fails with EROFS while the rest of the system is
// untouched. Where mount namespaces are not allowed (root without CAP_SYS_ADMIN), the child
// gives up root for the nobody user and the folder loses its write bits for the run. A normal
// user's child runs with the folder's write bits taken away for the run.
//
// Before `body` runs, the child checks that the folder can be listed and that a new file cannot
// be made in it, so a test never passes because the folder could not be reached at all.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace test_support {

/// How a run in a read-only folder went.
struct ReadOnlyRun {
    bool ran = false;     ///< the folder was read-only in the child and `body` ran to its end
    bool result = false;  ///< what `body` returned
    std::string how;      ///< how the folder was made read-only, or why the run did not happen
};

namespace read_only_detail {

// Exit statuses of the child.
constexpr int kBodyTrue = 0;
constexpr int kBodyFalse = 1;
constexpr int kNotReadOnly = 2;
constexpr int kBodyThrew = 3;

inline void Say(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

inline std::string Failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// In the child: bind `folder` onto itself read-only inside a mount namespace of its own.
inline bool RemountReadOnly(const std::string& folder, std::string& why) {
    if (::unshare(CLONE_NEWNS) != 0) {
        why = Failed("unshare(CLONE_NEWNS)");
        return false;
    }
    // Nothing done here may reach the mounts of the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        why = Failed("making / private");
        return false;
    }
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why = Failed("bind mount");
        return false;
    }
    // A remount must keep the flags the folder's file system is mounted with.
    unsigned long keep = 0;
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) == 0) {
        if (fs.f_flag & ST_NOSUID) keep |= MS_NOSUID;
        if (fs.f_flag & ST_NODEV) keep |= MS_NODEV;
        if (fs.f_flag & ST_NOEXEC) keep |= MS_NOEXEC;
    }
    if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | keep,
                nullptr) != 0) {
        why = Failed("read-only remount");
        return false;
    }
    return true;
}

// In the child: give up root for the nobody user.
inline bool BecomeNobody(std::string& why) {
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
        why = Failed("becoming nobody");
        return false;
    }
    return true;
}

// In the child: `folder` can be listed but takes no new file.
inline bool IsReadOnly(const std::string& folder, std::string& why) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) {
        why = Failed("the folder cannot be listed");
        return false;
    }
    ::closedir(d);
    const std::string probe = folder + "/.read-only-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.c_str());
        why = "a new file could still be made in the folder";
        return false;
    }
    return true;
}

}  // namespace read_only_detail

/// Runs `body` in a forked child in which `folder` can be read but not written, and reports what
/// it returned. Test assertions inside `body` do not reach the parent: let it return what the
/// test then checks. The folder's own mode is the same afterwards as before.
inline ReadOnlyRun RunWithReadOnlyFolder(const std::string& folder,
                                         const std::function<bool()>& body) {
    namespace d = read_only_detail;
    ReadOnlyRun run;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        run.how = "not a folder: " + folder;
        return run;
    }
    const bool root = ::geteuid() == 0;
    // The nobody fallback needs the folder readable by others; a normal user needs it readable
    // by its owner. Either way it loses its write bits, for the run only.
    const mode_t oldMode = st.st_mode & 07777;
    const mode_t runMode = root ? ((oldMode & ~0222u) | 0555u) : ((oldMode & ~0222u) | 0500u);

    int report[2];
    if (::pipe(report) != 0) {
        run.how = d::Failed("pipe");
        return run;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        run.how = d::Failed("fork");
        ::close(report[0]);
        ::close(report[1]);
        return run;
    }
    if (child == 0) {
        ::close(report[0]);
        std::string why;
        std::string how;
        bool ready = false;
        if (root) {
            std::string nsWhy;
            if (d::RemountReadOnly(folder, nsWhy)) {
                how = "read-only bind mount in a private mount namespace";
                ready = true;
            } else if (::chmod(folder.c_str(), runMode) == 0 && d::BecomeNobody(why)) {
                how = "as nobody with the folder's write bits off (" + nsWhy + ")";
                ready = true;
            } else {
                why = nsWhy + "; " + (why.empty() ? d::Failed("chmod") : why);
            }
        } else if (::chmod(folder.c_str(), runMode) == 0) {
            how = "the folder's write bits off";
            ready = true;
        } else {
            why = d::Failed("chmod");
        }
        if (ready && !d::IsReadOnly(folder, why)) ready = false;
        if (!ready) {
            d::Say(report[1], why);
            ::_exit(d::kNotReadOnly);
        }
        d::Say(report[1], how);
        // Whatever happens, the child must not return into the test program and run on.
        try {
            ::_exit(body() ? d::kBodyTrue : d::kBodyFalse);
        } catch (...) {
            d::Say(report[1], "; the body threw");
            ::_exit(d::kBodyThrew);
        }
    }
    ::close(report[1]);
    char buf[256];
    for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        run.how.append(buf, static_cast<std::size_t>(n));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The chmod of the fallbacks was made in the child on the real folder; give the mode back.
    ::chmod(folder.c_str(), oldMode);
    if (WIFEXITED(status) && WEXITSTATUS(status) <= d::kBodyFalse) {
        run.ran = true;
        run.result = WEXITSTATUS(status) == d::kBodyTrue;
    } else if (WIFSIGNALED(status)) {
        run.how += " (the child was killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    }
    return run;
}

}  // namespace test_support
