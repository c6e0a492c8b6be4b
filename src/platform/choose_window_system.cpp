// The one place of the program that knows the back ends by name: it picks the one the program
// runs on, once, before the application exists. A new back end is one more class, tried here.
#include <QByteArray>

#include "platform/wayland/wayland_window_system.h"
#include "platform/window_system.h"
#include "platform/x11/x11_window_system.h"

namespace platform {

std::unique_ptr<WindowSystem> ChooseWindowSystem(WindowUse use, std::string& why) {
    // A host's window is an X11 window. CORVANTA_NO_WAYLAND: set by the program itself when a
    // cover could not be made on Wayland and it starts again on X11.
    if (use != WindowUse::ForeignWindow && qgetenv("CORVANTA_NO_WAYLAND").isEmpty() &&
        wayland::WaylandWindowSystem::CanShow(use == WindowUse::Cover)) {
        wayland::WaylandWindowSystem::StartQt();
        return std::make_unique<wayland::WaylandWindowSystem>();
    }
    if (!x11::X11WindowSystem::CanStart(why)) return nullptr;
    x11::X11WindowSystem::StartQt();
    return std::make_unique<x11::X11WindowSystem>(use == WindowUse::Cover);
}

}  // namespace platform
