// What some of our windows are to the window manager and to the desktop: a dialog that offers
// neither minimise nor maximise, and the desktop's background.
#pragma once

class QWindow;

namespace platform::x11 {

/// Where the running window manager takes neither the Motif hints nor a fixed size as a bar to
/// minimising and maximising (openbox), types the unmapped `window` so that it offers neither
/// (see WindowSystem::OfferNoMinimiseOrMaximise). Waits for the server's answers.
void OfferNoMinimiseOrMaximise(QWindow* window);

/// Makes the unmapped `window` the desktop's background (see WindowSystem::BeDesktopBackground).
void BeDesktopBackground(QWindow* window);

}  // namespace platform::x11
