// The few things the program asks of the X server directly, where Qt has no call for them. Every
// X11 call of the program lives in this layer; off X11 each of these does nothing.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWindow;

namespace platform {

/// True when the application talks to an X server (the xcb platform).
bool OnX11();

/// Makes the X server paint `window`'s background black, so the program never paints it and no
/// buffer of the window's size exists. Does nothing off X11.
void PaintBlackByServer(QWindow* window);

/// Asks the X server for no more Expose events on `window`, keeping every other event Qt asked
/// for. For a window that the server alone paints (see PaintBlackByServer): each move of a
/// shaped window above it would otherwise uncover a burst of rectangles of it for Qt to merge
/// into regions and hand on, all for nothing. Call once the window was first exposed; a window
/// made anew asks for them again. Does nothing off X11 or before the window is created.
void StopExposeEvents(QWindow* window);

/// For a child window that the X server paints from its background and that the program alone
/// moves (see ShowServerPicture, MoveWindow): asks for no Expose events, no notices of its own
/// moves, maps and stacking, and none of its properties, which would wake the program at every
/// move for nothing. Qt's geometry() of the window then stays what Qt last knew; the caller keeps
/// its own. `quiet` false asks for all of them again. Does nothing off X11 or before the window is
/// created.
void QuietChildWindow(QWindow* window, bool quiet);

/// Takes the keyboard and the pointer for the program: other clients get no key or mouse events
/// until ReleaseInput. Events for the program's own windows (its dialogs, message boxes) are
/// delivered to them as usual, so a prompt stays usable. `window` must be mapped. Returns false
/// when either grab cannot be had (nothing is then held); always false off X11.
bool GrabInput(QWindow* window);

/// Gives the keyboard and the pointer back.
void ReleaseInput();

/// Maps `window` again after another client unmapped it, leaving Qt's own idea of it (shown)
/// as it is. Does nothing off X11.
void MapAgain(QWindow* window);

/// Moves `window` to `at` (logical pixels, in its parent's coordinates) with one configure
/// request for its x and y alone, sent without waiting for the server. Qt's QWindow::setPosition
/// would also rewrite the size hints and wait for an answer; Qt learns the new place from the
/// server's notice instead. Off X11, or for a window not yet created, it is setPosition.
void MoveWindow(QWindow* window, QPoint at);

/// Puts the top-level windows `lowestFirst` above every other mapped window of their screen, in
/// this order (the last one topmost), but only when they are not so already. Windows of the list
/// that are not direct children of the root (a window manager's frame holds them) are left to
/// the window manager. Returns false off X11, where the caller raises the windows itself.
bool KeepAboveAll(const std::vector<WId>& lowestFirst);

/// Puts the top-level windows `lowestFirst` on top of their screen's stack in this order, without
/// asking the server how they stand: for when an event has just said that the order is wrong.
void StackOnTop(const std::vector<WId>& lowestFirst);

/// Gives `window` the shape of the rectangle `visible` (logical pixels, in the window) alone, with
/// one request that is not waited for: what lies outside is neither seen nor takes input. For a
/// window kept larger than what it shows, so that it need not be resized. Off X11 it is the
/// window's QWindow::mask; before the window is created, nothing.
void ShowOnly(QWindow* window, QRect visible);

/// Keeps the program's drawing from running ahead of an X server that cannot keep up with it
/// (large craft of fine transparency can cost the server seconds a move). Requests that need no
/// answer are never waited for, so without this a slow server would fall further behind at every
/// tick, and the screen minutes behind the race. Never waits either: it puts a mark (a request
/// with a small reply) into the stream now and then, and asks whether the reply is in.
class ServerPace {
  public:
    /// Called once a tick, before the tick draws: false while the server has not yet answered the
    /// last mark, so the tick should skip its drawing. A mark that was not answered by the next
    /// tick shows a server that needs the pace: from then on every tick puts one, until
    /// kRelaxedTicks marks in a row were answered in time; else one in kRelaxedTicks ticks does.
    /// Always true off X11.
    bool Ready();
    /// Starts over, as for a new set of pictures: the next tick puts a mark.
    void Reset();

    static constexpr int kRelaxedTicks = 32;

  private:
    unsigned int sequence_ = 0;
    bool pending_ = false;
    int ticksSinceMark_ = kRelaxedTicks;
    int interval_ = kRelaxedTicks;
    bool late_ = false;       ///< the pending mark was not answered by the tick after it
    int answeredInTime_ = 0;  ///< marks answered by the next tick since the last late one
};

/// What happened to a top-level window (a child of a root window), as the X server reports it.
enum class TopLevelChange {
    Mapped,      ///< shown
    Unmapped,    ///< hidden (by its owner, or by another client)
    Configured,  ///< moved, resized, or given another place in the stack
    Destroyed,   ///< gone
    GrabEnded,   ///< the keyboard or pointer grab on one of our windows ended
};

/// Hears, on the application's own X connection, every change to the top-level windows of all
/// clients (it asks for the root windows' substructure events) and the end of our grabs. Events
/// are delivered on the Qt thread, as they arrive. Does nothing off X11.
class TopLevelWatch {
  public:
    /// `below`: for Configured, the window now directly beneath `window` (0 at the bottom);
    /// else 0. A newly mapped window always goes on top of the stack.
    using Handler = std::function<void(WId window, TopLevelChange change, WId below)>;
    explicit TopLevelWatch(Handler handler);
    ~TopLevelWatch();
    TopLevelWatch(const TopLevelWatch&) = delete;
    TopLevelWatch& operator=(const TopLevelWatch&) = delete;

  private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

/// The root window of the application's default X screen; 0 off X11.
WId RootWindow();

/// A window of another program that we draw into (a screen-saver host's). Qt does not follow
/// such a window, so this asks the X server for its structure events on the application's own
/// connection and reports its size changes and its end, on the Qt thread. Sizes are the X
/// server's, in device pixels.
class ForeignWindowWatch {
  public:
    using Resized = std::function<void(int width, int height)>;
    using Destroyed = std::function<void()>;
    /// Checks `window` at once: see Problem().
    ForeignWindowWatch(WId window, Resized resized, Destroyed destroyed);
    ~ForeignWindowWatch();
    ForeignWindowWatch(const ForeignWindowWatch&) = delete;
    ForeignWindowWatch& operator=(const ForeignWindowWatch&) = delete;

    /// Empty when the window can be drawn into; else why not, as the end of a sentence ("there
    /// is no window 0x1234."). Nothing is reported for a window with a problem.
    const std::string& Problem() const { return problem_; }
    /// The window's size when the watch began.
    int Width() const { return width_; }
    int Height() const { return height_; }

  private:
    class Filter;
    std::unique_ptr<Filter> filter_;
    std::string problem_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace platform
