// What a saver run holds of the desktop: every screen covered by a black window, the keyboard and
// the pointer taken, and our windows above all others, taken back at once whenever another
// program or a window manager changes any of it; or, for a look, the saver's window shown as an
// ordinary one. A host's window is the HostWindow's.
#pragma once

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "saver/saver_surface.h"

namespace platform {
class Desktop;
class SessionLock;
class Watch;
class WindowSystem;
}  // namespace platform

namespace saver {

class ScreenHolder : public QObject {
  public:
    /// Holds the screen for `surface`, the saver's own window, on `windows`, the window system;
    /// all three must outlive the holder, as must `desktop`. Nothing is shown or taken before
    /// HoldScreens or ShowInWindow.
    ScreenHolder(SaverSurface& surface, platform::Desktop& desktop,
                 platform::WindowSystem& windows);
    ~ScreenHolder() override;
    ScreenHolder(const ScreenHolder&) = delete;
    ScreenHolder& operator=(const ScreenHolder&) = delete;

    // ---- A run of its own
    // ------------------------------------------------------------------------

    /// Shows the saver's window over the primary screen and a cover over every other screen, and
    /// takes the keyboard and the pointer once the window is on the screen. With `locked` the run
    /// needs them: onLocked follows once they are taken, or onUnlockable when they cannot be had
    /// (tried again every 100 ms for two seconds). Without, a missing grab is tried again for as
    /// long as it is missing. From then on every change that threatens the hold is undone at once.
    void HoldScreens(bool locked);
    /// One try at the grab of a locked run (see HoldScreens).
    void LockInput();
    /// Takes back what the run holds: every screen covered by a mapped window of its size, the
    /// keyboard and the pointer grabbed, our windows above all others. Runs at once after any
    /// change that threatens this; nothing runs on a timer while all of it holds.
    void Hold();
    /// Gives back the keyboard and the pointer, and the session's lock; from now on nothing is
    /// held or taken back.
    void Release();
    /// Before the saver's window goes: gives up each window's place above all others, which on
    /// Wayland is a role of the window's surface that must go before the surface does. A lock of
    /// the session that Release did not give back (the run ended some other way: a signal) is
    /// kept to the program's end, so that the session stays locked.
    void LetGo();

    /// The covers of the screens other than the primary one.
    const std::vector<std::unique_ptr<SaverSurface>>& Covers() const { return covers_; }

    // ---- A look in an ordinary window -----------------------------------------------------------

    /// Shows the saver's window as an ordinary window of the desktop, framed by the window
    /// manager, at three quarters of the screen: nothing is covered, grabbed or held. onWindowGone
    /// is told once another program destroys the window.
    void ShowInWindow();

    // ---- What the holder tells
    // ---------------------------------------------------------------------

    std::function<void()> onLocked;       ///< a locked run has the keyboard and the pointer
    std::function<void()> onUnlockable;   ///< a locked run cannot have them
    std::function<void()> onUncoverable;  ///< a screen cannot be covered (Wayland)
    std::function<void()> onWindowGone;   ///< another program destroyed the look's window
    /// The saver's window is on the screen and the grab was tried: the place for the work that
    /// need not keep the cover waiting.
    std::function<void()> onCovered;
    /// The saver's window over the screens has a new logical size (its monitor's mode or scale).
    std::function<void(QSize)> onScreenSized;
    /// Grabs keyboard and pointer; false if it cannot. Set to the window system's grab; tests
    /// replace it.
    std::function<bool()> takeInput;

  private:
    void CoverOtherScreens();
    void ShowFullScreen(SaverSurface& window);
    void WatchTheDesktop();
    void HoldSoon();
    void FitToScreens();
    void Restore(SaverSurface& window);
    void RaiseOurWindows();
    void OtherWindowChanged(WId window, bool mapped, WId below);
    std::vector<WId> OurStack() const;
    void HoldOurWindowsOnTop();
    QWindow* OurWindowOnTop(WId id) const;
    QWindow* InputWindow() const;
    static void Note(std::vector<WId>& list, WId window);
    static bool Take(std::vector<WId>& list, WId window);
    SaverSurface* SurfaceWithId(WId id) const;

    SaverSurface& surface_;
    platform::Desktop& desktop_;
    platform::WindowSystem& windows_;
    std::vector<std::unique_ptr<SaverSurface>> covers_;
    bool wantGrab_ = false;
    bool grabbed_ = false;
    bool released_ = false;  ///< the run has given back the keyboard and the pointer
    int grabTries_ = 0;
    QTimer grabRetry_;
    bool holdPending_ = false;
    /// Our windows that someone hid, destroyed or took out of the desktop's own window.
    std::vector<WId> unmapped_, destroyed_, reparented_;
    /// The keyboard focus of another program's window before the run, given back after it.
    std::unique_ptr<platform::Watch> focus_;
    std::unique_ptr<platform::SessionLock> sessionLock_;  ///< a locked run's lock of the session
    std::unique_ptr<platform::Watch> grab_;  ///< the keyboard and the pointer, while held
    std::unique_ptr<platform::Watch> watch_;
    std::unique_ptr<platform::Watch> windowWatch_;  ///< of the look's window
    /// The guard of each of our full-screen windows against changes in place.
    std::map<const SaverSurface*, std::unique_ptr<platform::Watch>> guards_;
    /// Each full-screen window's place above all others, where the window system gives one.
    std::map<const SaverSurface*, std::unique_ptr<platform::Watch>> roles_;
    /// The screen each full-screen window was last shown on: a cover belongs to its monitor.
    std::map<const SaverSurface*, QPointer<QScreen>> shownOn_;
    /// Our windows over the saver: where each was first shown, and its guard.
    std::map<WId, QPoint> places_;
    std::map<WId, std::unique_ptr<platform::Watch>> guardsOfTop_;
};

}  // namespace saver
