#include "saver/session_environment.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

// A listening Unix socket at `path`, as a session's bus has; closed with the object.
class ListeningSocket {
  public:
    explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        bound_ = fd_ >= 0 &&
                 ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 1) == 0;
    }
    ~ListeningSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool bound() const { return bound_; }

  private:
    int fd_;
    bool bound_ = false;
};

TEST(SessionBusAddress, NeverLeavesDBusToStartABus) {
    test_support::TempDir dir;
    // A runtime folder whose name D-Bus has to escape, with the session's bus in it.
    const std::string withBus = dir / "run 100%";
    std::filesystem::create_directory(withBus);
    ListeningSocket bus(withBus + "/bus");
    ASSERT_TRUE(bus.bound());
    // One whose "bus" is a plain file, and one with nothing in it.
    const std::string withFile = dir / "file";
    std::filesystem::create_directory(withFile);
    test_support::WriteBytes(withFile + "/bus", "");
    const std::string empty = dir / "empty";
    std::filesystem::create_directory(empty);

    struct Case {
        const char* address;
        std::string runtimeDir;  // "-": unset
        std::optional<std::string> expected;
    };
    const std::string sessionBus = "unix:path=" + dir.path() + "/run%20100%25/bus";
    for (const Case& c : {
             // The environment's own address stands, the session's bus or not.
             Case{"unix:path=/run/user/1000/bus", withBus, std::nullopt},
             Case{"disabled:", "-", std::nullopt},
             // Without one, the session's bus where there is one ...
             Case{nullptr, withBus, sessionBus},
             Case{"", withBus, sessionBus},
             // ... and else no bus at all.
             Case{nullptr, "-", "disabled:"},
             Case{nullptr, "", "disabled:"},
             Case{nullptr, empty, "disabled:"},
             Case{nullptr, withFile, "disabled:"},
             // A relative folder is none, though it leads to the bus from here.
             Case{nullptr, std::filesystem::relative(withBus).string(), "disabled:"},
         }) {
        SCOPED_TRACE(std::string(c.address ? c.address : "(unset)") + " in " + c.runtimeDir);
        EXPECT_EQ(saver::SessionBusAddress(c.address,
                                           c.runtimeDir == "-" ? nullptr : c.runtimeDir.c_str()),
                  c.expected);
    }
}

}  // namespace
