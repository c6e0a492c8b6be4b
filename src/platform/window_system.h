// What the program asks of the window system beyond what Qt offers: a background the server
// paints, moves and shapes sent without waiting, input taken from every other program, its own
// windows kept above all others, watches of other programs' windows, and pictures kept in the
// server. This header is the one seam between the program and a window system: each call goes to
// the back end of the window system the application runs on (X11, in platform/x11/), and where
// there is none it does what Qt alone can do, or nothing, as each call says.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QScreen;
class QWindow;

namespace platform {

class Watch;

// ---- The window system
// ----------------------------------------------------------------------------

/// What the program will show, which decides the window systems it can run on.
enum class WindowUse {
    Cover,          ///< the saver over every screen
    Windows,        ///< ordinary windows of the desktop: the setup dialog, a look in a window
    ForeignWindow,  ///< a screen-saver host's window (an X11 window of another program)
};

/// Before the application exists: chooses the window system the program runs on for `use`.
/// Natively on Wayland (WAYLAND_DISPLAY answers and Qt has its Wayland platform) where that can
/// show it: ordinary windows on any compositor, the saver's cover on one that offers the layer
/// shell (wlroots-based ones, KWin). Otherwise X11 at DISPLAY, also through Xwayland (Qt would
/// pick Wayland there, on which the saver would show nothing). False, with `why` (one sentence
/// naming the reason), when neither can.
bool ChooseWindowSystem(WindowUse use, std::string& why);

/// True when the program runs in a Wayland session through Xwayland, where an X11 grab holds no
/// Wayland program, so a lock taken there is no lock: the session says so (WAYLAND_DISPLAY, or
/// XDG_SESSION_TYPE "wayland"), or the X server names itself Xwayland (its XWAYLAND extension,
/// which Xwayland has from version 23.1 on; Debian 12's has none, so the session's word is
/// needed too).
bool InWaylandSession();

/// True when the program runs natively on Wayland.
bool OnWayland();

/// Once everything of the program's own has ended, just before the application goes: on Wayland
/// ends the process with `status` at once, after a round trip that has the compositor handle
/// every request sent (a compositor drops those of a client that hangs up before it read them).
/// Qt's own teardown of its Wayland connection can wait for ever for its event threads, one of
/// which can be left waiting in wl_display_read_events for a read that will never come; a saver
/// whose run has ended must end. Elsewhere it returns, and the application's teardown runs.
void EndBeforeTeardown(int status);

/// True when a locked run can keep every other program and the window system's own key bindings
/// from the input: on X11 (the grab), and on Wayland where the compositor offers the session lock
/// or the input inhibitor. Elsewhere a grab is only the cover's own keyboard.
bool GrabHoldsAllInput();

/// Once the application exists: true when its windows can be painted on every screen (true
/// colour of 15 bits or more); else false, with `why`, one sentence naming the reason.
bool CanPaintScreens(std::string& why);

// ---- Windows that the server paints and moves ---------------------------------------------------

/// Makes the window system paint `window`'s background black, so the program never paints it and
/// no buffer of the window's size exists. Without a back end, nothing.
void PaintBlackByServer(QWindow* window);

/// Asks for no more Expose events on `window`, keeping every other event Qt asked for. For a
/// window that the server alone paints (see PaintBlackByServer): each move of a shaped window
/// above it would otherwise uncover a burst of rectangles of it for Qt to merge into regions and
/// hand on, all for nothing. Call once the window was first exposed; a window made anew asks for
/// them again. Without a back end, or before the window is created, nothing.
void StopExposeEvents(QWindow* window);

/// For a child window that the server paints from its background and that the program alone
/// moves (see ShowServerPicture, MoveWindow): asks for no Expose events, no notices of its own
/// moves, maps and stacking, and none of its properties, which would wake the program at every
/// move for nothing. Qt's geometry() of the window then stays what Qt last knew; the caller keeps
/// its own. `quiet` false asks for all of them again. Without a back end, nothing.
void QuietChildWindow(QWindow* window, bool quiet);

/// Moves `window` to `at` (logical pixels, in its parent's coordinates) with one request for its
/// place alone, sent without waiting for the server; Qt learns the new place from the server's
/// notice. Without a back end, or for a window not yet created, it is QWindow::setPosition.
void MoveWindow(QWindow* window, QPoint at);

/// Gives `window` the shape of the rectangle `visible` (logical pixels, in the window) alone, with
/// one request that is not waited for: what lies outside is neither seen nor takes input. For a
/// window kept larger than what it shows, so that it need not be resized. Without a back end it
/// is the window's QWindow::mask; before the window is created, nothing.
void SetVisibleRect(QWindow* window, QRect visible);

/// Maps `window` again after another program unmapped it, leaving Qt's own idea of it (shown)
/// as it is. Without a back end, nothing.
void MapAgain(QWindow* window);

/// Puts the top-level `window` back into the desktop's own window at its place, after another
/// program took it into a window of its own (where it could hide it). Without a back end, nothing.
void PutBackOnDesktop(QWindow* window);

// ---- Input and stacking
// ---------------------------------------------------------------------------

/// Takes the keyboard and the pointer for the program: other programs get no key or mouse events
/// for as long as the object that comes back lives. Events for the program's own windows (its
/// dialogs, message boxes) are delivered to them as usual, so a prompt stays usable; keys and
/// clicks that no window of ours would get (another program took the focus, or put a window over
/// ours) go to the window that `receiver` names at that moment. The grab does not depend on any
/// window of ours: one hidden or destroyed by another program takes nothing with it. On Wayland
/// it is the compositor's input inhibitor where there is one (see GrabHoldsAllInput). Null when
/// it cannot be had (nothing is then held); always null without a back end.
std::unique_ptr<Watch> GrabInput(std::function<QWindow*()> receiver);

/// Puts the top-level windows `lowestFirst` above every other mapped window of their screen, in
/// this order (the last one topmost), but only when they are not so already. Windows of the list
/// that a window manager's frame holds are left to the window manager. Returns false without a
/// back end, where the caller raises the windows itself.
bool KeepAboveAll(const std::vector<WId>& lowestFirst);

/// Keeps the shown full-screen `window` above every window of every program on its screen, where
/// the window system does so for a window of a kind of its own: on Wayland, a cover on the overlay
/// layer that has the keyboard, for as long as the object lives. Null elsewhere, where the window
/// is kept on top by stacking (KeepAboveAll). With `sessionLock` (one LockSession made), the
/// cover is a surface of that lock.
std::unique_ptr<Watch> CoverScreen(QWindow* window, Watch* sessionLock = nullptr);

/// False for the stand-in screen that Qt keeps while no monitor is connected: nothing shows
/// there, so nothing there needs a cover until a monitor comes back.
bool ScreenIsConnected(QScreen* screen);

/// Locks the session, where the window system has a lock of its own (Wayland's session lock,
/// sway 1.10 on): until the object goes, the compositor shows nothing but the covers made with it
/// (CoverScreen's `sessionLock`) and gives them all input; if the program dies, the session
/// stays locked. Null where there is none, or another program holds it.
std::unique_ptr<Watch> LockSession();

/// Keeps `sessionLock` (one LockSession made) until the program ends, and never unlocks it: the
/// session stays locked after the program, as after a crash, until another copy takes the lock
/// over. For a run that ends before its password (a signal).
void KeepSessionLocked(std::unique_ptr<Watch> sessionLock);

/// Makes our top-level `window`, shown over the saver, show over the saver's `cover` where the
/// window system draws no ordinary window above a cover: on Wayland it becomes a child window of
/// the cover at its place on the screen. Elsewhere nothing.
void HoldOver(QWindow* cover, QWindow* window);

/// Puts the top-level windows `lowestFirst` on top of their screen's stack in this order, without
/// asking the server how they stand: for when an event has just said that the order is wrong.
void StackOnTop(const std::vector<WId>& lowestFirst);

/// The desktop's own window (the root window of the default screen); 0 without a back end.
WId RootWindow();

// ---- Watches
// --------------------------------------------------------------------------------------

/// Something the window system reports, or holds, for as long as this object lives.
class Watch {
  public:
    virtual ~Watch() = default;
};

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

/// Starts hearing every change to the top-level windows of all programs and the end of our grabs.
/// Null without a back end.
std::unique_ptr<Watch> WatchTopLevelWindows(TopLevelHandlers handlers);

/// Guards the top-level `window` of ours, which has no shape, against what other programs can do
/// to it in place: a shape they give it goes at once, and a window of theirs shown inside it is
/// hidden again at once (the program's own child windows are left alone). Lasts as long as the
/// watch and the native window; a window made anew needs a new guard. Null without a back end.
std::unique_ptr<Watch> GuardWindow(QWindow* window);

/// A window of another program that we draw into (a screen-saver host's), as the watch of it began.
struct ForeignWindow {
    std::unique_ptr<Watch> watch;  ///< null when the window cannot be drawn into
    /// Empty when the window can be drawn into; else why not, as the end of a sentence ("there is
    /// no window 0x1234.").
    std::string problem;
    QSize size;  ///< its size in device pixels
};

/// Checks `window` and starts following it: `resized` with its new size in device pixels, and
/// `destroyed` once it is gone, on the Qt thread. Nothing is reported for a window with a problem.
ForeignWindow WatchForeignWindow(WId window, std::function<void(int width, int height)> resized,
                                 std::function<void()> destroyed);

// ---- The pace of the drawing
// ----------------------------------------------------------------------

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

/// The pace for the window system the application runs on; always ready without a back end.
std::unique_ptr<ServerPace> MakeServerPace();

// ---- Pictures kept in the server
// ------------------------------------------------------------------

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

/// The picture store of the window system the application runs on; without a back end one that
/// holds nothing, so every picture is painted by the program.
std::unique_ptr<ServerPictures> MakeServerPictures();

/// True when `window` (created) can show the pictures of a ServerPictures. Asks the server, so
/// call it once per native window.
bool ShowsServerPictures(QWindow* window);

/// Makes `picture` the background and the shape of `window`, whose native size must be the
/// picture's: the server paints it from now on. An empty picture gives the window back to its
/// program: no background, and its shape is left as it is. Sent without waiting for the server.
void ShowServerPicture(QWindow* window, const ServerPicture& picture);

}  // namespace platform
