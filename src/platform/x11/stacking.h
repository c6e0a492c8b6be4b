// The place of the program's top-level windows in the stack of their screen.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <vector>

namespace platform::x11 {

/// Restacks `lowestFirst` above every other mapped window, in this order, when they do not stand
/// so already (see WindowSystem::KeepAboveAll). Windows not direct children of the root are
/// skipped.
void KeepAboveAll(const std::vector<WId>& lowestFirst);
/// Restacks `lowestFirst` on top, in this order, without asking how they stand.
void StackOnTop(const std::vector<WId>& lowestFirst);

}  // namespace platform::x11
