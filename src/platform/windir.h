// Where Corvanta keeps its files.
#pragma once

#include <string>

namespace platform {

/// The folder of CONTROL.INI and the optional icon files: $CORVANTA_WINDIR when set and not
/// empty, else $XDG_CONFIG_HOME/corvanta, else ~/.config/corvanta. No trailing slash, except
/// for the root folder itself. The empty text when none of these can be known.
std::string GetWindowsDirectory();

}  // namespace platform
