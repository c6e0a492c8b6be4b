// The pace of the drawing on an X server. Requests that need no answer are never waited for, so
// without a pace a slow server would fall further behind at every tick, and the screen minutes
// behind the race.
#pragma once

#include "platform/window_system.h"

namespace platform::x11 {

/// Puts a mark (a request with a small reply) into the request stream now and then, and asks
/// whether its reply is in; never waits.
class ServerPace : public platform::ServerPace {
  public:
    /// False while the server has not yet answered the last mark. A mark that was not answered by
    /// the next tick shows a server that needs the pace: from then on every tick puts one, until
    /// kRelaxedTicks marks in a row were answered in time; else one in kRelaxedTicks ticks does.
    /// Always true without an X connection.
    bool Ready() override;
    /// The next tick puts a mark.
    void Reset() override;

    static constexpr int kRelaxedTicks = 32;

  private:
    unsigned int sequence_ = 0;
    bool pending_ = false;
    int ticksSinceMark_ = kRelaxedTicks;
    int interval_ = kRelaxedTicks;
    bool late_ = false;       ///< the pending mark was not answered by the tick after it
    int answeredInTime_ = 0;  ///< marks answered by the next tick since the last late one
};

}  // namespace platform::x11
