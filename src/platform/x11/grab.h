// The keyboard and pointer grab of a saver run.
#pragma once

#include <functional>
#include <memory>

class QWindow;

namespace platform {
class Watch;
}

namespace platform::x11 {

/// Grabs the keyboard, then the pointer, on the root window, with the program's own windows still
/// getting their events; null (and nothing held) when either cannot be had. Events that come to
/// the root instead go to the window `receiver` names. Both grabs end when the object goes.
std::unique_ptr<Watch> GrabInput(std::function<QWindow*()> receiver);

/// The keyboard focus of another client's window, given back to it when the object goes (see
/// WindowSystem::RememberFocus); null when the focus is on none (or on one of ours).
std::unique_ptr<Watch> RememberFocus();

}  // namespace platform::x11
