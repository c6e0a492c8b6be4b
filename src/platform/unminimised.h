// Windows that have no minimise button. Some window managers (openbox) offer to minimise every
// window from their window menu, whatever the window asks; a dialog minimised there cannot be
// brought back where no task bar is.
#pragma once

class QWidget;

namespace platform {

class WindowSystem;

/// From now on `window` (a top-level widget) is shown again at once whenever a window manager
/// minimises it, and each time it is shown the window manager of `windows` (which must outlive
/// it) is asked to offer neither minimise nor maximise for it (see
/// WindowSystem::OfferNoMinimiseOrMaximise). The watch lasts as long as the window.
void NeverMinimised(QWidget* window, WindowSystem& windows);

}  // namespace platform
