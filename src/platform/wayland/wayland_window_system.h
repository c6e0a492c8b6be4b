// The window system on a Wayland compositor, natively, through Qt's own Wayland connection. The
// compositor has no calls for most of what an X server does (stacking, watches of other
// programs' windows, pictures kept in the server): there it is Qt alone. What it does have are the
// covers on the overlay layer, the session lock, the input inhibitor, and child windows of a
// cover for our windows over the saver.
#pragma once

#include <QPointer>
#include <QWindow>
#include <vector>

#include "platform/qt_window_system.h"

namespace platform::wayland {

class WaylandWindowSystem : public QtWindowSystem {
  public:
    /// Before the application exists: true when a compositor answers at WAYLAND_DISPLAY, Qt has
    /// its Wayland platform, and the compositor can show `cover` (the saver's covers need the
    /// layer shell; ordinary windows, any compositor).
    static bool CanShow(bool cover);
    /// Before the application exists: has Qt start on its Wayland platform, as the covers need it.
    static void StartQt();

    /// A locked run needs the session lock or the input inhibitor.
    std::string WhyNoLock() override;
    bool DialogsLiveOnCover() const override { return true; }
    bool CoversNeedTheirRole() const override { return true; }
    /// Qt's own teardown of its Wayland connection can wait for ever for its event threads, one
    /// of which can be left waiting in wl_display_read_events for a read that will never come; a
    /// saver whose run has ended must end. After a round trip, as a compositor drops the requests
    /// of a client that hangs up before it read them.
    void EndBeforeTeardown(int status) override;

    /// Qt's move, then a commit of the parent: a child window's new place shows when its
    /// parent's surface is committed.
    void MoveWindow(QWindow* window, QPoint at) override;
    /// Within a batch each parent is committed once, at the batch's end, for all its children's
    /// moves.
    void BeginBatch() override { ++batches_; }
    void EndBatch() override;
    /// The compositor's input inhibitor where it offers one; the cover has the keyboard already.
    std::unique_ptr<Watch> GrabInput(std::function<QWindow*()> receiver) override;
    std::unique_ptr<Watch> CoverScreen(QWindow* window) override;
    bool ScreenIsConnected(QScreen* screen) override;
    std::unique_ptr<SessionLock> LockSession() override;
    void HoldOver(QWindow* cover, QWindow* window) override;

  private:
    int batches_ = 0;
    std::vector<QPointer<QWindow>> toCommit_;  ///< parents whose children moved in the batch
};

}  // namespace platform::wayland
