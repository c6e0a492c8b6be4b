// The instance lock: one holder at a time, leftovers never block, and only a folder and a file
// of the user's own are used.
#include "platform/instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using platform::InstanceLock;
using platform::LockResult;
using test_support::TempDir;

// Any uid other than the caller's would do. chown() takes the bare number, so no account with it
// has to exist.
constexpr uid_t kNobody = 65534;

QString Q(const std::string& s) { return QString::fromStdString(s); }
bool Exists(const QString& path) { return std::filesystem::exists(path.toStdString()); }

TEST(InstanceLock, OneHolderAtATimeAndTheFileGoesWithIt) {
    TempDir dir;
    // Kept outside the block because the path is checked after the lock that named it is gone.
    QString path;
    {
        InstanceLock first(Q(dir.path()));
        path = first.Path();
        EXPECT_EQ(path, Q(dir / "corvanta.lock"));
        ASSERT_EQ(first.Take(), LockResult::Taken);
        EXPECT_EQ(first.Take(), LockResult::Taken) << "asking again keeps the lock";
        EXPECT_EQ(test_support::ModeOf(path.toStdString()), 0600u);
        // A second lock in the same process opens the file anew, as another copy would.
        InstanceLock second(Q(dir.path()));
        // flock() locks belong to the open file, not to the process, so two opens in one process
        // compete just as two processes do.
        EXPECT_EQ(second.Take(), LockResult::HeldByAnother);
        // Losing to another holder is a normal outcome, so no reason is given; Why() is filled
        // when the result is Unavailable.
        EXPECT_TRUE(second.Why().isEmpty());
        EXPECT_EQ(second.Take(), LockResult::HeldByAnother) << "and again";
    }
    EXPECT_FALSE(Exists(path)) << "the holder removes the file when it ends";
    InstanceLock later(Q(dir.path()));
    EXPECT_EQ(later.Take(), LockResult::Taken);
}

TEST(InstanceLock, AFileLeftBehindNeverBlocks) {
    struct Case {
        const char* what;
        std::string content;
        mode_t mode;
    };
    // What the file holds must not decide the outcome, only whether someone has it locked. The
    // garbage begins with a NUL, so its length of 9 is passed; built from a plain C string it
    // would be empty.
    for (const Case& c : {
             Case{"an empty file", "", 0600},
             Case{"garbage", std::string("\0\xff\x01lock?\n", 9), 0600},
             Case{"a record of a long-gone copy", "2147483646\ncorvanta\nhost\n", 0600},
             Case{"a file others could open", "1\n", 0644},
         }) {
        TempDir dir;
        const std::string file = dir / "corvanta.lock";
        test_support::WriteBytes(file, c.content);
        ::chmod(file.c_str(), c.mode);
        InstanceLock lock(Q(dir.path()));
        EXPECT_EQ(lock.Take(), LockResult::Taken) << c.what;
        // Taking a leftover also tightens it: the file left at 0644 ends as 0600.
        EXPECT_EQ(test_support::ModeOf(file), 0600u) << c.what;
    }
}

TEST(InstanceLock, ALockOfAnotherProcessHoldsUntilThatProcessIsKilled) {
    TempDir dir;
    const std::string file = dir / "corvanta.lock";
    // The pipe makes the parent wait until the child has tried for the lock; without it the parent
    // could ask first and win.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only plain system calls after fork(): take the lock as a copy would, then wait to die.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // A failed open or lock is sent as '0', so the parent reports it instead of waiting for a
        // byte that does not come.
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
        [[maybe_unused]] const ssize_t n = ::write(ready[1], &ok, 1);
        // pause() returns after a handled signal, hence the loop. The child must not leave this
        // block, or it would run the rest of the test and the destructors of its copy of the
        // parent's objects.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    // The parent has closed its own write end, so if the child dies before writing, read() returns
    // 0 here instead of blocking.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    // This check does not stop the test on failure: returning here would skip the kill below and
    // leave the child waiting.
    EXPECT_EQ(ok, '1');
    {
        // This lock is refused and then destroyed at the end of the block. The file must outlast
        // it, as the check after the kill confirms.
        InstanceLock lock(Q(dir.path()));
        EXPECT_EQ(lock.Take(), LockResult::HeldByAnother);
    }
    ::kill(child, SIGKILL);
    // The kernel drops the child's lock when it closes the dead process's descriptors. Waiting for
    // the child makes sure that has happened before the lock is asked for again.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(std::filesystem::exists(file)) << "a killed copy leaves its file";
    InstanceLock lock(Q(dir.path()));
    EXPECT_EQ(lock.Take(), LockResult::Taken);
}

// A folder that belongs to another user: made and given away when we are root, else the root
// folder, which then belongs to someone else.
std::string ForeignFolder(const TempDir& dir) {
    if (::geteuid() != 0) return "/";
    const std::string folder = dir / "theirs";
    ::mkdir(folder.c_str(), 0700);
    // An empty string means the folder could not be given away; the test that uses it stops on
    // that rather than locking in a folder of the user's own.
    return ::chown(folder.c_str(), kNobody, kNobody) == 0 ? folder : std::string();
}

TEST(InstanceLock, AFolderOrFileNotTheUsersOwnIsRefusedAndSaysWhy) {
    struct Case {
        const char* what;
        // Fills the fresh temporary folder given and returns the folder to lock in, which is
        // either that one or something inside it.
        std::function<std::string(const TempDir&)> make;  // the folder to lock in
        const char* why;                                  // a part of the reason given
    };
    const auto withMode = [](mode_t mode) {
        return [mode](const TempDir& dir) {
            // mkdir() applies the umask, so the mode is set by a separate chmod(). With a umask of
            // 022, asking mkdir() for 0770 would give 0750, and the group-writable case would test
            // nothing.
            const std::string folder = dir / "run";
            ::mkdir(folder.c_str(), 0700);
            ::chmod(folder.c_str(), mode);
            return folder;
        };
    };
    // Each case breaks one rule, and its text must appear in Why(). Mode 01777 shows that the
    // sticky bit does not excuse a folder that others may write.
    const std::vector<Case> cases = {
        {"a group-writable folder", withMode(0770), "writable by group or others"},
        {"a folder anyone may write", withMode(01777), "writable by group or others"},
        {"another user's folder", ForeignFolder, "another user"},
        {"a file for a folder",
         [](const TempDir& dir) {
             test_support::WriteBytes(dir / "file", "x");
             return dir / "file";
         },
         "not a folder"},
        {"a symbolic link under the file's name",
         [](const TempDir& dir) {
             // The link's target exists and is the user's own file, so the link itself is the only
             // ground for refusal.
             test_support::WriteBytes(dir / "target", "x");
             ::symlink((dir / "target").c_str(), (dir / "corvanta.lock").c_str());
             return dir.path();
         },
         "cannot open"},
        {"a folder under the file's name",
         [](const TempDir& dir) {
             ::mkdir((dir / "corvanta.lock").c_str(), 0700);
             // The folder is acceptable here; only the name of the lock file is taken, so the
             // reason has to mention that name.
             return dir.path();
         },
         "corvanta.lock"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string folder = c.make(dir);
        ASSERT_FALSE(folder.empty()) << c.what;
        InstanceLock lock(Q(folder));
        EXPECT_EQ(lock.Take(), LockResult::Unavailable) << c.what;
        EXPECT_TRUE(lock.Why().contains(QLatin1String(c.why)))
            << c.what << ": " << lock.Why().toStdString();
        // A refusal changes nothing that would let a second call succeed.
        EXPECT_EQ(lock.Take(), LockResult::Unavailable) << c.what << ", asked again";
    }
}

TEST(InstanceLock, AFileOfAnotherUserIsRefused) {
    // Giving a file to another user needs root. Root can also open that file whatever its mode, so
    // the refusal has to come from a check of the owner.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    TempDir dir;
    const std::string file = dir / "corvanta.lock";
    test_support::WriteBytes(file, "");
    ::chmod(file.c_str(), 0600);
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    InstanceLock lock(Q(dir.path()));
    EXPECT_EQ(lock.Take(), LockResult::Unavailable);
    EXPECT_TRUE(lock.Why().contains(QLatin1String("another user"))) << lock.Why().toStdString();
    // The lock object still exists at this point, so this shows that Take() itself did not remove
    // the file.
    EXPECT_TRUE(std::filesystem::exists(file)) << "someone else's file is left alone";
}

TEST(InstanceLock, DefaultFolderIsTheUsersRuntimeFolderElseOneInTheSettingsFolder) {
    TempDir dir;
    test_support::EnvGuard env;
    const std::string runtime = dir / "runtime";
    // Only the runtime folder is created. The settings folder is just a name so far, so the
    // fallback has to make it along with `run`.
    const std::string settings = dir / "settings";
    ::mkdir(runtime.c_str(), 0700);
    env.Set("XDG_RUNTIME_DIR", runtime);
    env.Set("CORVANTA_WINDIR", settings);
    {
        InstanceLock lock;
        EXPECT_EQ(lock.Path(), Q(runtime + "/corvanta.lock"));
        EXPECT_EQ(lock.Take(), LockResult::Taken);
    }
    // A runtime folder others can write, or none at all: a folder of our own in the settings
    // folder, made (with its parents) when missing.
    ::chmod(runtime.c_str(), 0777);
    // The first pass has a runtime folder with mode 0777 and creates settings/run; the second has
    // no runtime folder set and reuses what the first made. Each lock ends with its pass, which
    // frees the file for the next.
    for (const auto& value : {std::optional<std::string>(runtime), std::optional<std::string>()}) {
        env.Set("XDG_RUNTIME_DIR", value);
        InstanceLock lock;
        EXPECT_EQ(lock.Path(), Q(settings + "/run/corvanta.lock"));
        EXPECT_EQ(lock.Take(), LockResult::Taken);
        EXPECT_EQ(test_support::ModeOf(settings + "/run"), 0700u);
        EXPECT_EQ(test_support::ModeOf(settings), 0700u);
    }
    // The settings folder's `run` must be safe too; nothing is taken in a shared folder.
    ::chmod((settings + "/run").c_str(), 0777);
    // The runtime variable is still unset from the last pass, so the lock falls back to
    // settings/run, now 0777. It is refused there and no third place is tried.
    InstanceLock lock;
    EXPECT_EQ(lock.Take(), LockResult::Unavailable);
    // No folder can be known at all.
    env.Set("CORVANTA_WINDIR", std::nullopt);
    // The settings folder can also be derived from these variables, so all of them must be cleared
    // before no folder can be found.
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    env.Set("HOME", std::nullopt);
    InstanceLock nowhere;
    // The path is empty even before Take() is called, and Take() then reports a reason instead of
    // locking in some other place.
    EXPECT_TRUE(nowhere.Path().isEmpty());
    EXPECT_EQ(nowhere.Take(), LockResult::Unavailable);
    EXPECT_FALSE(nowhere.Why().isEmpty());
}

}  // namespace
