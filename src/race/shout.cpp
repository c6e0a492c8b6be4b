// The shout tick and the placing of the shout box.
#include <algorithm>
#include <cmath>

#include "race/calls.h"
#include "race/race.h"
#include "race/rounding.h"

namespace race {

namespace {

constexpr int kBeatingCalls = 13;  // S to S + 12
constexpr int kRunningCalls = 12;  // 0 to 11

// Int(n x r + first), kept within the n values even if the product rounds up to a whole number.
int Pick(int n, int first, double r) {
    const int k = static_cast<int>(std::floor(n * r)) + first;
    return std::clamp(k, first, first + n - 1);
}

}  // namespace

void Race::ShoutTick(bool checkMessage, std::string& message, int W, int H) {
    if (!checkMessage) {
        const int heading = Fleet[kYacht0].Heading;
        if (IsBeating(heading)) {
            message.assign(RaceCalls[Pick(kBeatingCalls, S, random_.Draw())]);
        } else if (IsRunning(heading)) {
            message.assign(RaceCalls[Pick(kRunningCalls, 0, random_.Draw())]);
        }
    }
    Shout(message, W, H);
}

void Race::Shout(std::string_view text, int W, int H) {
    // x uses the box's width before this shout resizes it, so a wider text may stick out on the
    // right. y spans ten window heights: about one shout in ten lands where it can be seen.
    const double x = (static_cast<double>(W) - box_.width) * random_.Draw();
    const double y = static_cast<double>(H) * random_.Draw() * 10;
    const int width = textWidth_ ? textWidth_(text) : 0;
    const int colour = Pick(A, B, random_.Draw());
    box_.text.assign(text);
    box_.left = RoundSaturate<int>(x);
    box_.top = RoundSaturate<int>(y);
    box_.width = width;
    box_.colour = colour;
    ++box_.count;
}

}  // namespace race
