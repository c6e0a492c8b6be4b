// What the program sets up in its environment before the application exists: the D-Bus session
// bus it may use, and the one warning of Qt's it keeps from standard error.
#pragma once

#include <optional>
#include <string>

namespace saver {

/// The D-Bus session bus address this run should have, given DBUS_SESSION_BUS_ADDRESS (`address`)
/// and XDG_RUNTIME_DIR (`runtimeDir`), each null when unset; null when the environment's own
/// address stands. Without one, D-Bus would start a bus of its own for the program (dbus-launch
/// and a dbus-daemon, which outlive it): the session's bus at $XDG_RUNTIME_DIR/bus, a socket of
/// this user's, is named instead, and without that an address that names no bus.
std::optional<std::string> SessionBusAddress(const char* address, const char* runtimeDir);

/// Before the application exists: points D-Bus at the address SessionBusAddress() gives, and
/// keeps from standard error Qt's warning that XDG_RUNTIME_DIR is not set.
void PrepareSessionEnvironment();

}  // namespace saver
