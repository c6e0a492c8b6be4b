// Watches on the application's own X connection: of the top-level windows of every client, and
// of one window of another client that we draw into. Events reach them through Qt's native event
// filter, on the Qt thread; Qt still handles every event as before.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <functional>
#include <memory>

#include "platform/window_system.h"

namespace platform::x11 {

/// Hears every change to the children of the root windows and the end of our grabs (see
/// WindowSystem::WatchTopLevelWindows). Null without an X connection.
std::unique_ptr<Watch> WatchTopLevelWindows(TopLevelHandlers handlers);

/// The X connection that the guards of a run's windows share, opened once for the whole run.
class GuardConnection;

/// Opens the guards' connection; null when the X server takes no more clients or has no shape
/// extension.
std::shared_ptr<GuardConnection> OpenGuardConnection();

/// Guards our own `window` against shapes and other clients' windows inside it, on `guards`
/// (see WindowSystem::GuardWindow). Null without an X connection or without `guards`.
std::unique_ptr<Watch> GuardWindow(const std::shared_ptr<GuardConnection>& guards, WId window);

/// Checks `window` and follows its size and its end (see WindowSystem::WatchForeignWindow).
ForeignWindow WatchForeignWindow(WId window, std::function<void(int, int)> resized,
                                 std::function<void()> destroyed);

}  // namespace platform::x11
