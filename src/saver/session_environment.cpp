#include "saver/session_environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QLatin1String>
#include <QString>
#include <QtGlobal>
#include <cstdlib>

#include "platform/qt_messages.h"

namespace saver {

namespace {

// `value` as a D-Bus address writes it: letters, digits and -_/. as they are, other bytes as %XX.
std::string EscapedForAddress(const std::string& value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '_' || b == '/' || b == '.') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// Without XDG_RUNTIME_DIR, Qt says so on every start, then uses a folder of its own under /tmp,
// made for this user alone and checked to be theirs. That is all the program needs: it keeps
// nothing there (the instance lock has its own fallback, see platform/instance.h). A private
// XDG_RUNTIME_DIR of the program's would silence Qt as well, but would also move where that lock
// and libwayland look; so the one known line is dropped, and every other message, Qt's warnings
// about a runtime folder with wrong owner or permissions among them, goes where it went.
bool NoRuntimeDirWarning(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

}  // namespace

std::optional<std::string> SessionBusAddress(const char* address, const char* runtimeDir) {
    if (address && *address) return std::nullopt;
    if (runtimeDir && *runtimeDir == '/') {
        // The test libdbus itself makes of the session's bus before it would start one.
        const std::string socket = std::string(runtimeDir) + "/bus";
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid()) {
            return "unix:path=" + EscapedForAddress(socket);
        }
    }
    // A transport no D-Bus library has: a connection fails at once, and nothing is started.
    return "disabled:";
}

void PrepareSessionEnvironment() {
    if (const std::optional<std::string> address = SessionBusAddress(
            std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"))) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    }
    platform::DropQtMessages(NoRuntimeDirWarning);
}

}  // namespace saver
