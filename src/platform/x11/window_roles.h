// What some of our windows are to the window manager and to the desktop: a dialog that offers
// neither minimise nor maximise, the desktop's background, and the end of a window of ours that
// another client destroyed.
#pragma once

#include <functional>
#include <memory>

#include "platform/window_system.h"

class QWindow;

namespace platform::x11 {

/// Where the running window manager takes neither the Motif hints nor a fixed size as a bar to
/// minimising and maximising (openbox), types the unmapped `window` so that it offers neither
/// (see WindowSystem::OfferNoMinimiseOrMaximise). Waits for the server's answers.
void OfferNoMinimiseOrMaximise(QWindow* window);

/// Makes the unmapped `window` the desktop's background (see WindowSystem::BeDesktopBackground).
void BeDesktopBackground(QWindow* window);

/// Tells `gone` once another client destroys `window`'s native window (see
/// WindowSystem::WatchWindowGone).
std::unique_ptr<Watch> WatchWindowGone(QWindow* window, std::function<void()> gone);

}  // namespace platform::x11
