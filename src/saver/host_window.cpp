#include "saver/host_window.h"

#include <algorithm>
#include <cmath>

#include "platform/window_system.h"

namespace saver {

HostWindow::HostWindow(SaverSurface& surface, platform::WindowSystem& windows)
    : surface_(surface), windows_(windows) {}

HostWindow::~HostWindow() = default;

bool HostWindow::Hold(WId host, std::string& why) {
    const bool onDesktop = host == 0 || host == windows_.RootWindow();
    if (host == 0) host = windows_.RootWindow();
    platform::ForeignWindow foreign = windows_.WatchForeignWindow(
        host, [this](int width, int height) { Resized(width, height); },
        [this] {
            if (onGone) onGone();
        });
    if (!foreign.watch) {
        why = foreign.problem;
        return false;
    }
    watch_ = std::move(foreign.watch);
    window_.reset(QWindow::fromWinId(host));
    surface_.setParent(window_.get());
    Resized(foreign.size.width(), foreign.size.height());
    // The window server paints the background; the program never does.
    surface_.create();
    windows_.PaintBlackByServer(&surface_);
    // On the desktop's own window the race is its background, as the desktop's picture would be:
    // another program's window or the window manager's menu shows over it and gets the clicks.
    if (onDesktop) windows_.BeDesktopBackground(&surface_);
    // A saver's window that another program destroyed has nothing left to show.
    ownWatch_ = windows_.WatchWindowGone(&surface_, [this] {
        if (onGone) onGone();
    });
    surface_.show();
    return true;
}

void HostWindow::Resized(int width, int height) {
    // The host's sizes are device pixels; the window's, logical ones. The last part-pixel is
    // covered too.
    const double ratio = surface_.devicePixelRatio() > 0 ? surface_.devicePixelRatio() : 1.0;
    const QSize size(std::max(1, static_cast<int>(std::ceil(width / ratio))),
                     std::max(1, static_cast<int>(std::ceil(height / ratio))));
    surface_.setGeometry(QRect(QPoint(0, 0), size));
    if (onSized) onSized(size);
}

}  // namespace saver
