// frmSaver: the saver window with its craft windows, shout box and timers, the mouse watch and the
// quit routine. What the run holds of the screen is its ScreenHolder's; the pictures the craft
// show are its CraftPictures'.
#pragma once

#include <QFontMetrics>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"
#include "race/race.h"
#include "saver/craft_pictures.h"
#include "saver/host_window.h"
#include "saver/picture_window.h"
#include "saver/run_plan.h"
#include "saver/saver_surface.h"
#include "saver/screen_holder.h"
#include "saver/shout_window.h"

namespace platform {
class Desktop;
class ServerPace;
}  // namespace platform

namespace saver {

/// How a run ended.
struct RunEnd {
    int status = 0;  ///< the program's exit status
    /// The window system would not let the saver cover a screen: rather than be a saver nobody
    /// sees, the program is to start again on X11.
    bool startAgainOnX11 = false;
};

class frmSaver : public QObject {
  public:
    /// The window of a run of `plan`. `plan`, `random` and `desktop` must outlive it; the window
    /// is on the desktop's window system. The window is made on the primary screen; the screen
    /// holder covers the others. Its timers run from here on.
    frmSaver(const RunPlan& plan, race::RandomSource& random, platform::Desktop& desktop);
    ~frmSaver() override;

    /// The saver-mode steps of start-up: topmost, the optional sail icons from the Windows
    /// directory, the craft size, full screen, the hidden cursor.
    void PrepareSaverMode();

    /// The start of a run inside `host`, a window of a screen-saver host (0: the root window),
    /// in place of PrepareSaverMode. The race is drawn into a child of that window, which it
    /// follows in size; the host owns input, the cursor and the lock, so nothing of ours ends the
    /// run and nothing is grabbed or held. The run ends when the window is destroyed. Returns
    /// false, with `why` (the end of a sentence), when the window cannot be drawn into; nothing
    /// is shown then.
    bool PrepareHostMode(WId host, std::string& why);

    /// The start of a look at the race in an ordinary window, in place of PrepareSaverMode: no
    /// grab, no lock, the cursor left as it is, no About box; closing the window ends the run.
    void PrepareWindowMode();

    // Input on the saver window (and on the covers of other screens).
    void Form_KeyDown();
    void Form_MouseDown();
    void Form_MouseMove();

    /// What Timer1 runs every 150 ms: the pace's check, then Timer1_Timer and Timer3_Timer, whose
    /// requests to the window system go in one batch.
    void RaceTicks();
    void Timer1_Timer();  ///< race tick, every 150 ms (Timer1)
    void Timer2_Timer();  ///< shout tick, every 2000 ms (Timer2)
    void Timer3_Timer();  ///< small-craft tick, every 150 ms: Timer1 runs it after the race tick

    /// Ends the run: the unlock prompt when protected, else the About box, then the end.
    void QuitSaver();
    /// The About box, then the cursor restored, then the end of the program. Also the unlock
    /// prompt's way out after the right password.
    void EndRunThroughAbout();
    /// A protected run whose keyboard and pointer could not be taken ends here, with a message
    /// on standard error, before any craft was drawn.
    void EndUnlockable();
    /// A close request from the window manager: refused while protected, else the end, without
    /// the About box.
    bool CloseFromOutside();
    /// How the run ended, once it has: its status, and whether the program is to start again on
    /// X11. The status the event loop ends with is EndProgram's.
    const RunEnd& Ended() const { return end_; }

    // What the run shares (names as the rest of the program knows them).
    std::int16_t MouseWatch = 0;
    platform::POINT SavedCursorPos{};
    std::int16_t CursorHideCount = 0;
    /// The text of the latest shout tick: the plan's message, or the latest racing call.
    std::string Message;

    // Seams, set to the real behaviour; tests replace them to record the order of events.
    std::function<void()> ShowAboutBox;      ///< shows the About box and waits until it closes
    std::function<void()> ShowUnlockPrompt;  ///< shows the unlock prompt, focus in its box
    std::function<void(int)> EndProgram;     ///< ends the program at once with this status
    /// Offered each key that reaches the saver's windows; true when it took it (the unlock
    /// prompt does while it is open, so that no key typed into it is lost to the saver).
    std::function<bool(QKeyEvent*)> ForwardKey;

    // Controls.
    std::unique_ptr<SaverSurface> surface;   ///< the window itself
    std::array<PictureWindow*, 4> Image2{};  ///< the four craft on screen
    ShoutWindow* Picture1 = nullptr;         ///< the shout box
    QTimer Timer1;                           ///< 150 ms: Timer1_Timer, then Timer3_Timer
    QTimer Timer2;                           ///< 2000 ms: Timer2_Timer

    race::Race race;
    /// The craft's pictures at the craft size (imgSail, imgBoat and their sprites).
    CraftPictures pictures;
    /// What the run holds of the screen: covers, grab, our windows on top.
    ScreenHolder holder;
    /// A host's window that the run draws into, in place of the screen.
    HostWindow hostWindow;

  private:
    void BuildControls();
    void ConnectTimers();
    void StartTimers();
    void StopTimers();
    void OnlyToLookAt();
    void SetView(double view);
    /// The saver window over a screen took `size` (its monitor's new mode or scale): the race
    /// goes on where it was, on water that shrinks only in the view.
    void FollowScreen(QSize size);
    /// The host's window took `size`: the race goes on where it was, drawn at the window's share
    /// of the screen, or smaller where that share would leave a craft in sight outside it.
    void FollowHost(QSize size);
    void ShowCraft(int i);
    void SetIcon();
    /// Makes the craft's sprites if none were made yet.
    void EnsureSprites();
    void ShowShoutIfNew();
    void CursorSeenAt(QPoint global);
    platform::POINT CursorPos() const;
    /// The one way every run ends: the About box when asked for, the cursor given back, then
    /// the end of the program with `status`. Later requests while ending change nothing.
    void EndRun(RunEnd end, bool throughAbout);
    QRect Water() const;  ///< the saver window's inner area, in its own pixels
    /// The water the race sails on: the window's inner area in the race's pixels, which are the
    /// window's divided by the view.
    int InnerWidth() const;
    int InnerHeight() const;
    /// A race coordinate in the window's pixels.
    int InView(int v) const;
    int TextWidth(std::string_view text) const;

    const RunPlan& plan_;
    platform::Desktop& desktop_;
    QFontMetrics metrics_;
    mutable std::map<std::string, int, std::less<>> textWidths_;  ///< shout widths by text
    bool ending_ = false;
    RunEnd end_;
    std::uint64_t shownShouts_ = 0;
    /// The cursor's position as the latest event that brought one told it; none before any
    /// did. The pointer grab of a run brings every move, so the server need not be asked.
    std::optional<platform::POINT> cursorSeen_;
    std::array<bool, 4> onScreen_{};
    /// Keeps the drawing from running ahead of the window server.
    std::unique_ptr<platform::ServerPace> pace_;
    bool drawing_ = true;  ///< false for a tick whose drawing waits for the server
    /// Window pixels to a race pixel: 1 on a screen; in a host's window smaller than the screen
    /// the window's share of it, so that the race of a whole screen shows there in miniature.
    double view_ = 1.0;
    QSize shownSize_;  ///< the saver window's size when the view was last set
};

/// The designed place of the shout box, in pixels.
QRect ShoutBoxDesign();

/// Side in pixels of the craft pictures for `scale`: 32 x scale rounded, held within what a
/// window can be; 0 for a scale that gives no picture (0, negative, not a number).
int CraftSideFor(double scale);

/// The craft scale in a host's window of `window` logical pixels: `scale` times the window's
/// share of `screen` (the smaller of its width and height shares), never more than `scale`. So a
/// settings preview shows the full screen in miniature, and a full-screen window `scale` itself.
/// An empty `screen` gives `scale`.
double HostScale(double scale, QSize window, QSize screen);

/// The smallest pixel size of the shouts' text in a miniature, so that it stays legible.
inline constexpr int kMinShoutPixels = 9;

}  // namespace saver
