// Ending the program on the signals that ask it to stop.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

/// While it lives, SIGTERM, SIGINT and SIGHUP no longer end the process at once: each one that
/// arrives leads to one call of the callback, with the signal's number, on the thread that made
/// the watcher (the Qt thread), from its event loop. The signal handler itself only writes the
/// number into a pipe, which is all a handler may safely do.
///
/// Needs the application object to exist, and must be gone before it is. One watcher at a
/// time: a second one made while the first lives takes the signals over until it is gone. On
/// destruction the signals' earlier actions come back; numbers not yet delivered are dropped.
/// Holds SIGTERM, SIGINT and SIGHUP back, so that one that arrives before a SignalWatcher exists
/// waits for it rather than ending the process: call it first thing in the program, before any
/// thread is started. The watcher takes the held signals when it is made.
void HoldStopSignals();

/// Has a write to a socket or pipe whose other end is closed fail (EPIPE) rather than end the
/// process with SIGPIPE: xcb writes to the X server's socket with plain writev, so an X server
/// that ends as the program does (both stopped at once, say) would otherwise kill the program
/// halfway through its ending. Call first thing in the program.
void IgnoreBrokenPipes();

class SignalWatcher {
  public:
    using Callback = std::function<void(int signal)>;

    explicit SignalWatcher(Callback callback);
    ~SignalWatcher();
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

    /// False when the pipe or the handlers could not be set up; the signals then keep their
    /// earlier actions.
    bool Watching() const { return watching_; }

  private:
    struct Saved;

    void Deliver();

    Callback callback_;
    int pipe_[2] = {-1, -1};
    int previousWriteEnd_ = -1;
    bool watching_ = false;
    std::unique_ptr<Saved> saved_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
