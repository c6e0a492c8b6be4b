#include "platform/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The write end of the live watcher's pipe; -1 when none. Read by the handler, so atomic.
std::atomic<int> writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnSignal(int signal) {
    const int savedErrno = errno;  // the interrupted code may be about to read errno
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe drops the number: hundreds are already waiting to be delivered.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    return set;
}

}  // namespace

void HoldStopSignals() {
    const sigset_t set = StopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

struct SignalWatcher::Saved {
    std::array<struct sigaction, kSignals.size()> actions{};
};

SignalWatcher::SignalWatcher(Callback callback)
    : callback_(std::move(callback)), saved_(std::make_unique<Saved>()) {
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { Deliver(); });
    previousWriteEnd_ = writeEnd.exchange(pipe_[1]);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: the rest of the program never sees EINTR because of us.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &action, &saved_->actions[i]);
    }
    watching_ = true;
    // Signals held back since the start arrive now, through the handler.
    const sigset_t set = StopSignals();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

SignalWatcher::~SignalWatcher() {
    if (watching_) {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], &saved_->actions[i], nullptr);
        }
        writeEnd.store(previousWriteEnd_);
    }
    notifier_.reset();
    for (int fd : pipe_) {
        if (fd >= 0) ::close(fd);
    }
}

void SignalWatcher::Deliver() {
    // Read everything first: the callback may end the event loop or destroy the watcher.
    std::array<unsigned char, 64> numbers{};
    ssize_t count = 0;
    while (count < static_cast<ssize_t>(numbers.size())) {
        const ssize_t n = ::read(pipe_[0], numbers.data() + count, numbers.size() - count);
        if (n > 0) {
            count += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    const Callback callback = callback_;
    for (ssize_t i = 0; i < count; ++i) {
        if (callback) callback(numbers[static_cast<std::size_t>(i)]);
    }
}

}  // namespace platform
