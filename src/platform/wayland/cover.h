// A cover on Wayland: one of our windows on the overlay layer of its screen's output, above every
// window of every program, with the keyboard.
#pragma once

#include <memory>

class QScreen;
class QWindow;
struct ext_session_lock_v1;

namespace platform {
class Watch;
}

namespace platform::wayland {

/// Makes the shown, top-level `window` (flagged to bypass the window manager, so that Qt gives it
/// no shell role) a surface on the overlay layer of its screen's output: anchored to every edge,
/// over any panel, with the keyboard for itself, and painted black by one buffer of its size that
/// the program never touches. With `lock`, the surface is one of the session's lock instead, which
/// the compositor shows alone. The role lasts as long as the object; null when the compositor
/// offers no layer shell (or `lock` is given and the screen has no output) or the window has no
/// surface.
std::unique_ptr<Watch> MakeCover(QWindow* window, ext_session_lock_v1* lock = nullptr);

/// True when `screen` is one of the compositor's outputs, not the stand-in that Qt keeps while
/// there is none.
bool HasOutput(QScreen* screen);

/// Commits `window`'s surface, so that what changed about its child windows (their places) shows.
void Commit(QWindow* window);

}  // namespace platform::wayland
