// The X11 back end's view of the application's X connection: whether there is one, and the
// desktop's root window.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <string>

namespace platform::x11 {

/// True when the application talks to an X server (Qt's xcb platform).
bool Active();

/// The root window of the application's default screen; 0 without an X connection.
WId RootWindow();

}  // namespace platform::x11

namespace platform::x11 {

/// Before the application exists: true when an X server answers at $DISPLAY; else false, with
/// why as the end of a sentence ("no X server answers at DISPLAY=:5.").
bool CanConnect(std::string& why);

/// True when the application's X server is Xwayland (it has the XWAYLAND extension).
bool IsXwayland();

/// True when every screen of the application's X server is true colour of at least 15 bits (its
/// root visual, which Qt draws with), as the program's painting needs; else false, with why as the
/// end of a sentence.
bool CanPaintScreens(std::string& why);

}  // namespace platform::x11
