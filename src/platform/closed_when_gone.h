// Dialogs that close once their window is gone. Another program can destroy the native window of
// a dialog of ours; Qt does not make it again, so the dialog would stay open with nothing on the
// screen, and a program whose last window it was would run on with none.
#pragma once

class QWidget;

namespace platform {

class WindowSystem;

/// From now on `window` (a top-level widget that the window manager manages) closes, as by its
/// close box, once another program destroys its native window on `windows`, which must outlive
/// it. A window outside the window manager's reach is left alone: the saver's hold makes those
/// again. The watch lasts as long as the window.
void ClosedWhenGone(QWidget* window, WindowSystem& windows);

}  // namespace platform
