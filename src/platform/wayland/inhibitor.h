// All input of the seat for this program, where the compositor offers the wlr input inhibitor
// (sway up to 1.9): its own key bindings included, until the program gives it back or ends.
#pragma once

#include <memory>

namespace platform {
class Watch;
}

namespace platform::wayland {

/// Takes all input for the program for as long as the object lives. Where the compositor offers
/// no input inhibitor the object holds nothing (a cover's keyboard is all there is); null when
/// another client holds the inhibitor.
std::unique_ptr<Watch> InhibitInput();

}  // namespace platform::wayland
