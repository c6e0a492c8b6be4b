// The X11 back end's view of the application's X connection: whether there is one, and the
// desktop's root window.
#pragma once

#include <QtGui/qwindowdefs.h>

namespace platform::x11 {

/// True when the application talks to an X server (Qt's xcb platform).
bool Active();

/// The root window of the application's default screen; 0 without an X connection.
WId RootWindow();

}  // namespace platform::x11
