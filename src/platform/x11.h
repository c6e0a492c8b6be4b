// The few things the program asks of the X server directly, where Qt has no call for them. Every
// X11 call of the program lives in this layer; off X11 each of these does nothing.
#pragma once

class QWindow;

namespace platform {

/// Makes the X server paint `window`'s background black, so the program never paints it and no
/// buffer of the window's size exists. Does nothing off X11.
void PaintBlackByServer(QWindow* window);

/// Takes the keyboard and the pointer for the program: other clients get no key or mouse events
/// until ReleaseInput. Events for the program's own windows (its dialogs, message boxes) are
/// delivered to them as usual, so a prompt stays usable. `window` must be mapped. Returns false
/// when either grab cannot be had (nothing is then held); always false off X11.
bool GrabInput(QWindow* window);

/// Gives the keyboard and the pointer back.
void ReleaseInput();

}  // namespace platform
