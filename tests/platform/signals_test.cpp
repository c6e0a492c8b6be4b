// The signal watcher: the stop signals reach the callback from the event loop, not at once, and
// the signals' earlier actions come back when the watcher is gone.
#include "platform/signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <vector>

namespace {

// Runs the event loop's pending work, a bounded number of rounds, until `done` holds.
template <typename Done>
void ProcessEventsUntil(Done done) {
    for (int round = 0; round < 100 && !done(); ++round) QCoreApplication::processEvents();
}

void (*HandlerOf(int signal))(int) {
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

TEST(SignalWatcher, StopSignalsReachTheCallbackFromTheEventLoop) {
    std::vector<int> received;
    {
        platform::SignalWatcher watcher([&](int signal) { received.push_back(signal); });
        ASSERT_TRUE(watcher.Watching());
        std::raise(SIGTERM);
        EXPECT_TRUE(received.empty()) << "the handler itself calls nothing";
        ProcessEventsUntil([&] { return !received.empty(); });
        EXPECT_EQ(received, std::vector<int>{SIGTERM});

        std::raise(SIGINT);
        std::raise(SIGHUP);
        std::raise(SIGTERM);
        ProcessEventsUntil([&] { return received.size() == 4; });
        EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT, SIGHUP, SIGTERM}));
    }
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(HandlerOf(signal), SIG_DFL) << signal;
}

TEST(SignalWatcher, ALaterWatcherTakesOverUntilItIsGone) {
    std::vector<int> first, second;
    platform::SignalWatcher outer([&](int signal) { first.push_back(signal); });
    {
        platform::SignalWatcher inner([&](int signal) { second.push_back(signal); });
        std::raise(SIGHUP);
        ProcessEventsUntil([&] { return !second.empty(); });
    }
    std::raise(SIGINT);
    ProcessEventsUntil([&] { return !first.empty(); });
    EXPECT_EQ(first, std::vector<int>{SIGINT});
    EXPECT_EQ(second, std::vector<int>{SIGHUP});
}

TEST(SignalWatcher, ASignalHeldBackBeforeTheWatcherReachesItOnceItIsMade) {
    platform::HoldStopSignals();
    std::raise(SIGTERM);  // held: the process goes on
    std::vector<int> received;
    platform::SignalWatcher watcher([&](int signal) { received.push_back(signal); });
    ProcessEventsUntil([&] { return !received.empty(); });
    EXPECT_EQ(received, std::vector<int>{SIGTERM});
}

}  // namespace
