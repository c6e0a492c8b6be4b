// The whole race: the yachts, the small craft and the shout box, driven by the saver window's
// three timers. Knows nothing of windows: the window passes its inner size to every tick and
// draws what the race reports back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "race/fleet.h"
#include "race/random.h"

namespace race {

/// What the window shows for one craft (Image2 element i) after a tick.
struct CraftView {
    /// Yachts: the heading code, i.e. the sail picture set (the yacht index is the element).
    /// Rowing boat and motor boat: the imgBoat frame, 0 to 6.
    int picture = 0;
    bool visible = false;
    int x = 0;  ///< left edge in pixels
    int y = 0;  ///< top edge in pixels
};

/// The shout box (Picture1) as the latest shout left it.
struct ShoutBox {
    std::string text;
    int left = 0;
    int top = 0;
    int width = 0;   ///< pixels; before the first shout, the designed width
    int colour = 0;  ///< palette index 0 to 15
    /// Shouts so far; a change tells the window to redraw the box.
    std::uint64_t count = 0;
};

class Race {
  public:
    /// Width in pixels of a UTF-8 text in the saver window's font.
    using TextWidth = std::function<int(std::string_view)>;

    /// `random` must outlive the race. `boxWidth` is the shout box's designed width in pixels.
    Race(RandomSource& random, double scale, TextWidth textWidth, int boxWidth);

    /// One step of both yachts (Timer1): yacht 0 decides and moves, then yacht 1. W and H are the
    /// window's inner size. Returns true when the window should record the cursor position and
    /// arm its mouse watch (once yacht 1 is on the water).
    [[nodiscard]] bool RaceTick(int W, int H);

    /// One step of the rowing boat and then the motor boat (Timer3).
    void SmallCraftTick(int W, int H);

    /// The shout tick (Timer2). While `checkMessage` is false, picks a call fitting yacht 0's
    /// point of sail into `message`; then shouts `message`.
    void ShoutTick(bool checkMessage, std::string& message, int W, int H);

    /// Moves the shout box to a random place (three draws) and shows `text` in a random colour.
    void Shout(std::string_view text, int W, int H);

    /// Craft i, 0 to 3, as the latest ticks left it.
    CraftView Craft(int i) const;
    const ShoutBox& Box() const { return box_; }

    /// The four craft; indices 0 and 1 the yachts, 2 the rowing boat, 3 the motor boat.
    FleetTable Fleet{};
    /// Animation counters; entries 2 and 3 drive the small craft's frames.
    std::array<std::int16_t, 4> FrameStep{};
    /// Size factor of the craft, used unchanged in every rule (also 0 or negative).
    double Scale = 1;

  private:
    void MoveYacht(int i, const Waters& w);
    void MoveRowingBoat(const Waters& w);
    void MoveMotorBoat(const Waters& w);

    RandomSource& random_;
    TextWidth textWidth_;
    ShoutBox box_;
    std::array<int, 4> picture_{};
    std::array<bool, 4> visible_{};
};

}  // namespace race
