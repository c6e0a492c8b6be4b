// What the program asks of the window system beyond what Qt offers: a background the server
// paints, moves and shapes sent without waiting, input taken from every other program, its own
// windows kept above all others, watches of other programs' windows, and pictures kept in the
// server. This header is the one seam between the program and a window system: a WindowSystem
// object, chosen once before the application starts (ChooseWindowSystem), with one
// implementation per back end (platform/x11/, platform/wayland/) and one for Qt alone
// (QtWindowSystem, platform/qt_window_system.h). Callers ask it what it can do, never which one
// it is.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QScreen;
class QWindow;

namespace platform {

// ---- What the window system reports or holds ----------------------------------------------------

/// Something the window system reports, or holds, for as long as this object lives.
class Watch {
  public:
    virtual ~Watch() = default;
};

/// The session locked by the window system itself (Wayland's session lock, sway 1.10 on): until
/// the object goes, the compositor shows nothing but the covers made with it and gives them all
/// input; if the program dies, the session stays locked.
class SessionLock {
  public:
    virtual ~SessionLock() = default;
    /// Makes the shown full-screen `window` a surface of this lock, which the compositor shows
    /// alone on the window's screen, for as long as the object lives; null when it cannot.
    virtual std::unique_ptr<Watch> Cover(QWindow* window) = 0;
};

/// Keeps `lock` until the program ends, and never unlocks it: the session stays locked after the
/// program, as after a crash, until another copy takes the lock over. For a run that ends before
/// its password (a signal).
void KeepSessionLocked(std::unique_ptr<SessionLock> lock);

/// What happened to a top-level window (one of any program's), as the window system reports it.
enum class TopLevelChange {
    Mapped,      ///< shown
    Unmapped,    ///< hidden (by its owner, or by another program)
    Configured,  ///< moved, resized, or given another place in the stack
    Destroyed,   ///< gone
    Reparented,  ///< taken out of the desktop's own window into another program's window
};

/// What a watch of the top-level windows tells, on the Qt thread, as events arrive.
struct TopLevelHandlers {
    /// `below`: for Configured, the window now directly beneath `window` (0 at the bottom); else 0.
    /// A newly mapped window always goes on top of the stack.
    std::function<void(WId window, TopLevelChange change, WId below)> changed;
    /// The program's keyboard or pointer grab ended (another program took it, or a window
    /// manager's own grab ended it).
    std::function<void()> grabLost;
};

/// A window of another program that we draw into (a screen-saver host's), as the watch of it began.
struct ForeignWindow {
    std::unique_ptr<Watch> watch;  ///< null when the window cannot be drawn into
    /// Empty when the window can be drawn into; else why not, as the end of a sentence ("there is
    /// no window 0x1234.").
    std::string problem;
    QSize size;  ///< its size in device pixels
};

/// Keeps the program's drawing from running ahead of a window server that cannot keep up with it
/// (large craft of fine transparency can cost the server seconds a move). Never waits.
class ServerPace {
  public:
    virtual ~ServerPace() = default;
    /// Called once a tick, before the tick draws: false while the server is behind, so the tick
    /// should skip its drawing.
    virtual bool Ready() = 0;
    /// Starts over, as for a new set of pictures.
    virtual void Reset() = 0;
};

/// A picture held by the window server. Empty when it is not held (it could not go up).
struct ServerPicture {
    std::uint32_t pixels = 0;  ///< the server's id of the picture's pixels
    std::uint32_t shape = 0;   ///< the server's id of its opaque pixels; 0 when it has no shape
    QSize size;                ///< in device pixels
    explicit operator bool() const { return pixels != 0; }
};

/// The pictures uploaded for one run; frees them in the server when cleared or destroyed.
class ServerPictures {
  public:
    virtual ~ServerPictures() = default;
    /// Sends `image` (its device pixels, drawn over black) and `mask` (as OpaqueMask makes it,
    /// the same size; null for no shape) to the server. Empty where the server cannot hold it
    /// (nothing is then left behind in it).
    virtual ServerPicture Upload(const QImage& image, const QImage& mask) = 0;
    /// Frees every picture uploaded here. A window that still shows one keeps it until it shows
    /// another.
    virtual void Clear() = 0;
    /// The bytes the pictures take in the server.
    virtual std::size_t Bytes() const = 0;
};

// ---- The window system --------------------------------------------------------------------------

/// The window system the application runs on. One is chosen before the application exists
/// (ChooseWindowSystem), lives as long as the application, and is handed to whatever needs it.
/// Every call takes null or not-yet-created windows as the call says, and does nothing with them
/// otherwise. "Without a server of its own" below is what QtWindowSystem does.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;
    WindowSystem() = default;
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    // ---- What it can do -------------------------------------------------------------------------

    /// Once the application exists: true when its windows can be painted on every screen (true
    /// colour of 15 bits or more); else false, with `why`, one sentence naming the reason.
    virtual bool CanPaintScreens(std::string& why) = 0;

    /// Empty when a locked run can keep every other program and the window system's own key
    /// bindings from the input; else why it cannot, as one sentence that ends with "not
    /// starting." (an X11 grab in a Wayland session, through Xwayland, holds no Wayland program;
    /// a compositor may offer neither a session lock nor an input inhibitor).
    virtual std::string WhyNoLock() = 0;

    /// True where the window system draws no ordinary window above a cover, so that our windows
    /// over the saver become child windows of its cover (HoldOver), whose keys are the cover's:
    /// a box there cannot be modal, and its caller hands it the keys.
    virtual bool DialogsLiveOnCover() const = 0;

    /// True where a full-screen window shows above all others only through the role that
    /// CoverScreen gives it, a role of one monitor's: without one the window shows nothing, and
    /// a window that Qt moved to another screen needs a new one.
    virtual bool CoversNeedTheirRole() const = 0;

    /// Once everything of the program's own has ended, just before the application goes: where
    /// the window system's own teardown in Qt can hang (Wayland), ends the process with `status`
    /// at once, after the window system has handled every request sent. Elsewhere it returns.
    virtual void EndBeforeTeardown(int status) = 0;

    // ---- Windows that the server paints and moves ---------------------------------------------

    /// Makes the window system paint `window`'s background black, so the program never paints it
    /// and no buffer of the window's size exists. Without a server of its own, nothing.
    virtual void PaintBlackByServer(QWindow* window) = 0;

    /// Asks for no more Expose events on `window`, keeping every other event Qt asked for. For a
    /// window that the server alone paints (see PaintBlackByServer): each move of a shaped window
    /// above it would otherwise uncover a burst of rectangles of it for Qt to merge into regions
    /// and hand on, all for nothing. Call once the window was first exposed; a window made anew
    /// asks for them again. Without a server of its own, or before the window is created, nothing.
    virtual void StopExposeEvents(QWindow* window) = 0;

    /// For a child window that the server paints from its background and that the program alone
    /// moves (see ShowServerPicture, MoveWindow): asks for no Expose events, no notices of its own
    /// moves, maps and stacking, and none of its properties, which would wake the program at every
    /// move for nothing. Qt's geometry() of the window then stays what Qt last knew; the caller
    /// keeps its own. `quiet` false asks for all of them again. Without a server of its own,
    /// nothing.
    virtual void QuietChildWindow(QWindow* window, bool quiet) = 0;

    /// Moves `window` to `at` (logical pixels, in its parent's coordinates) with one request for
    /// its place alone, sent without waiting for the server; Qt learns the new place from the
    /// server's notice. Without a server of its own, or for a window not yet created, it is
    /// QWindow::setPosition.
    virtual void MoveWindow(QWindow* window, QPoint at) = 0;

    /// Opens a batch: the requests of the calls here that are sent without waiting (MoveWindow,
    /// SetVisibleRect, ShowServerPicture, a pace's mark) are held back until the matching
    /// EndBatch, which sends all of them at once. A tick that moves several windows then writes to
    /// the server once. Batches nest: the outermost one's end sends. Without a server of its own,
    /// nothing. RequestBatch opens one for a scope.
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;

    /// Gives `window` the shape of the rectangle `visible` (logical pixels, in the window) alone,
    /// with one request that is not waited for: what lies outside is neither seen nor takes
    /// input. For a window kept larger than what it shows, so that it need not be resized.
    /// Without a server of its own it is the window's QWindow::mask; before the window is created
    /// on a server, nothing.
    virtual void SetVisibleRect(QWindow* window, QRect visible) = 0;

    /// Gives the created `window` the shape of the set pixels of `mask` (as OpaqueMask makes it,
    /// see platform/shape.h); a null mask gives it its whole rectangle. The mask covers the
    /// window's logical size: in device pixels when its devicePixelRatio is the window's, else it
    /// is stretched to them (nearest neighbour). The shape decides both what is seen and where
    /// mouse input goes. On a server the mask goes as a bitmap, in requests no longer than
    /// `maxRequestUnits` 4-byte units (nor the server's own limit), and Qt's own mask is never
    /// used; without one it becomes the window's QWindow::mask. False when the shape could not be
    /// set: nothing is then changed, and an error reply is taken here, not left to end the
    /// program.
    virtual bool SetWindowShape(QWindow* window, const QImage& mask,
                                std::uint32_t maxRequestUnits) = 0;
    bool SetWindowShape(QWindow* window, const QImage& mask) {
        return SetWindowShape(window, mask, std::numeric_limits<std::uint32_t>::max());
    }

    /// Maps `window` again after another program unmapped it, leaving Qt's own idea of it
    /// (shown) as it is. Without a server of its own, nothing.
    virtual void MapAgain(QWindow* window) = 0;

    /// Puts the top-level `window` back into the desktop's own window at its place, after another
    /// program took it into a window of its own (where it could hide it). Without a server of
    /// its own, nothing.
    virtual void PutBackOnDesktop(QWindow* window) = 0;

    // ---- What our windows are to the desktop --------------------------------------------------

    /// Asks the window manager to offer neither minimise nor maximise for the top-level `window`
    /// of ours that it manages (a dialog of fixed size, without those buttons): its title bar
    /// shows neither, nor does its list of what can be done to the window. Where the window
    /// manager takes the window's own hints for that, nothing is needed. Call it once the native
    /// window is made and before it is mapped. Without a server of its own, nothing.
    virtual void OfferNoMinimiseOrMaximise(QWindow* window) = 0;

    /// Makes the created, unmapped `window`, a child of the desktop's own window (RootWindow), the
    /// desktop's background: outside the window manager's reach, below every other window, and
    /// letting every click through to the desktop's own window beneath. Without a server of its
    /// own, nothing.
    virtual void BeDesktopBackground(QWindow* window) = 0;

    /// Tells `gone`, on the Qt thread, once another program destroys the native window of our
    /// created `window`: Qt does not make it again, so nothing of it is shown from then on. A
    /// native window that Qt itself destroys or makes anew is no such end. Null where no other
    /// program can destroy our windows, or without a server of its own.
    virtual std::unique_ptr<Watch> WatchWindowGone(QWindow* window, std::function<void()> gone) = 0;

    // ---- Input and stacking -------------------------------------------------------------------

    /// Takes the keyboard and the pointer for the program: other programs get no key or mouse
    /// events for as long as the object that comes back lives. Events for the program's own
    /// windows (its dialogs, message boxes) are delivered to them as usual, so a prompt stays
    /// usable; keys and clicks that no window of ours would get (another program took the focus,
    /// or put a window over ours) go to the window that `receiver` names at that moment. The grab
    /// does not depend on any window of ours: one hidden or destroyed by another program takes
    /// nothing with it. On Wayland it is the compositor's input inhibitor where there is one.
    /// Null when it cannot be had (nothing is then held), or without a server of its own.
    virtual std::unique_ptr<Watch> GrabInput(std::function<QWindow*()> receiver) = 0;

    /// Remembers the window of another program that has the keyboard focus now, before the
    /// program shows a window that takes it. When the object goes, the focus goes back to that
    /// window, if it is still shown and the focus is then on a window of ours or fell to the
    /// desktop (as it does when our window that had it goes): a window manager that gives it to
    /// no window then would leave the user's keys going nowhere after the run. Null where no
    /// window of another program has the focus, where the window system gives the focus back
    /// itself (Wayland's compositor), or without a server of its own.
    virtual std::unique_ptr<Watch> RememberFocus() = 0;

    /// Puts the top-level windows `lowestFirst` above every other mapped window of their screen,
    /// in this order (the last one topmost), but only when they are not so already. Windows of
    /// the list that a window manager's frame holds are left to the window manager. Returns false
    /// where the window system offers no such call, and the caller raises the windows itself.
    virtual bool KeepAboveAll(const std::vector<WId>& lowestFirst) = 0;

    /// Puts the top-level windows `lowestFirst` on top of their screen's stack in this order,
    /// without asking the server how they stand: for when an event has just said that the order
    /// is wrong. Where there is no such call, nothing.
    virtual void StackOnTop(const std::vector<WId>& lowestFirst) = 0;

    /// Keeps the shown full-screen `window` above every window of every program on its screen,
    /// where the window system does so for a window of a kind of its own (see
    /// CoversNeedTheirRole): on Wayland, a cover on the overlay layer that has the keyboard, for
    /// as long as the object lives. Null elsewhere, where the window is kept on top by stacking
    /// (KeepAboveAll). A locked run's covers are its SessionLock's instead.
    virtual std::unique_ptr<Watch> CoverScreen(QWindow* window) = 0;

    /// False for the stand-in screen that Qt keeps while no monitor is connected: nothing shows
    /// there, so nothing there needs a cover until a monitor comes back.
    virtual bool ScreenIsConnected(QScreen* screen) = 0;

    /// Locks the session, where the window system has a lock of its own; null where there is
    /// none, or another program holds it.
    virtual std::unique_ptr<SessionLock> LockSession() = 0;

    /// Makes our top-level `window`, shown over the saver, show over the saver's `cover` where
    /// the window system draws no ordinary window above a cover (see DialogsLiveOnCover): it
    /// becomes a child window of the cover at its place on the screen. Elsewhere nothing.
    virtual void HoldOver(QWindow* cover, QWindow* window) = 0;

    /// The desktop's own window (the root window of the default screen); 0 where there is none.
    virtual WId RootWindow() = 0;

    // ---- Watches ------------------------------------------------------------------------------

    /// Starts hearing every change to the top-level windows of all programs and the end of our
    /// grabs. Null where the window system tells no program of other programs' windows.
    virtual std::unique_ptr<Watch> WatchTopLevelWindows(TopLevelHandlers handlers) = 0;

    /// Guards the top-level `window` of ours, which has no shape, against what other programs can
    /// do to it in place: a shape they give it goes at once, and a window of theirs shown inside
    /// it, or inside any window of ours within it, is hidden again at once (the program's own
    /// child windows are left alone). Lasts as long as the watch and the native window; a window
    /// made anew needs a new guard. Null where no program can do this.
    virtual std::unique_ptr<Watch> GuardWindow(QWindow* window) = 0;

    /// Checks `window` and starts following it: `resized` with its new size in device pixels, and
    /// `destroyed` once it is gone, on the Qt thread. Nothing is reported for a window with a
    /// problem.
    virtual ForeignWindow WatchForeignWindow(WId window,
                                             std::function<void(int width, int height)> resized,
                                             std::function<void()> destroyed) = 0;

    // ---- The pace of the drawing and pictures kept in the server ------------------------------

    /// The pace of the drawing; always ready without a server of its own.
    virtual std::unique_ptr<ServerPace> MakeServerPace() = 0;

    /// A store of pictures in the server; without one, a store that holds nothing, so every
    /// picture is painted by the program.
    virtual std::unique_ptr<ServerPictures> MakeServerPictures() = 0;

    /// True when `window` (created) can show the pictures of a ServerPictures. Asks the server,
    /// so call it once per native window.
    virtual bool ShowsServerPictures(QWindow* window) = 0;

    /// Makes `picture` the background and the shape of `window`, whose native size must be the
    /// picture's: the server paints it from now on. An empty picture gives the window back to its
    /// program: no background, and its shape is left as it is. Sent without waiting for the
    /// server.
    virtual void ShowServerPicture(QWindow* window, const ServerPicture& picture) = 0;
};

/// A batch of requests (WindowSystem::BeginBatch) for as long as the object lives.
class RequestBatch {
  public:
    explicit RequestBatch(WindowSystem& windows) : windows_(windows) { windows_.BeginBatch(); }
    ~RequestBatch() { windows_.EndBatch(); }
    RequestBatch(const RequestBatch&) = delete;
    RequestBatch& operator=(const RequestBatch&) = delete;

  private:
    WindowSystem& windows_;
};

/// What the program will show, which decides the window systems it can run on.
enum class WindowUse {
    Cover,          ///< the saver over every screen
    Windows,        ///< ordinary windows of the desktop: the setup dialog, a look in a window
    ForeignWindow,  ///< a screen-saver host's window (an X11 window of another program)
};

/// Before the application exists: chooses the window system the program runs on for `use`, and
/// has Qt start on it. Natively on Wayland (WAYLAND_DISPLAY answers and Qt has its Wayland
/// platform) where that can show it: ordinary windows on any compositor, the saver's cover on one
/// that offers the layer shell (wlroots-based ones, KWin). Otherwise X11 at DISPLAY, also through
/// Xwayland (Qt would pick Wayland there, on which the saver would show nothing). Null, with
/// `why` (one sentence naming the reason), when neither can. The one place of the program that
/// knows the back ends by name.
std::unique_ptr<WindowSystem> ChooseWindowSystem(WindowUse use, std::string& why);

}  // namespace platform
