// A window system for tests, with no display: Qt alone does what Qt can (the offscreen platform),
// and what only a window server could do is recorded as a request, one line each ("MapAgain
// saver"), with the windows named as the test named them. It also plays what a server reports:
// a change to a top-level window of any program, and the end of our grab.
#pragma once

#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt_window_system.h"

namespace test_support {

class FakeWindowSystem : public platform::QtWindowSystem {
  public:
    /// What it can do: covers that show only with their role (as on Wayland), and a session lock
    /// of its own. Neither unless set.
    bool coversNeedTheirRole = false;
    bool offersSessionLock = false;

    /// Calls `window` `name` in the requests from now on.
    void Name(QWindow* window, const std::string& name) { names_[window] = name; }

    /// The requests since the last Clear, oldest first.
    const std::vector<std::string>& Requests() const { return requests_; }
    void Clear() { requests_.clear(); }

    /// Plays a change to the top-level window `window` (0 for none), with `below` the window now
    /// beneath it, as the server reports one. False when no one watches.
    bool Change(WId window, platform::TopLevelChange change, WId below = 0) {
        if (!handlers_.changed) return false;
        handlers_.changed(window, change, below);
        return true;
    }
    /// Plays the end of our grab (another program took it). False when no one watches.
    bool LoseGrab() {
        if (!handlers_.grabLost) return false;
        handlers_.grabLost();
        return true;
    }
    /// Plays another program's destruction of our `window`'s native window. False when no one
    /// watches it.
    bool DestroyWindow(QWindow* window) {
        const auto it = gone_.find(window);
        if (it == gone_.end()) return false;
        const std::function<void()> gone = it->second.second;
        gone();
        return true;
    }

    bool CoversNeedTheirRole() const override { return coversNeedTheirRole; }
    std::unique_ptr<platform::SessionLock> LockSession() override {
        requests_.push_back("LockSession");
        if (!offersSessionLock) return nullptr;
        return std::make_unique<Lock>(*this);
    }

    void PaintBlackByServer(QWindow* window) override { Note("PaintBlackByServer", window); }
    void MoveWindow(QWindow* window, QPoint at) override {
        Note("MoveWindow", window, " " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        QtWindowSystem::MoveWindow(window, at);
    }
    /// A batch's requests go at its outermost end, recorded as "SendBatch".
    void BeginBatch() override { ++batches_; }
    void EndBatch() override {
        if (--batches_ == 0) requests_.push_back("SendBatch");
    }
    void MapAgain(QWindow* window) override { Note("MapAgain", window); }
    void PutBackOnDesktop(QWindow* window) override { Note("PutBackOnDesktop", window); }
    std::unique_ptr<platform::Watch> GrabInput(std::function<QWindow*()>) override {
        requests_.push_back("GrabInput");
        return std::make_unique<platform::Watch>();
    }
    /// The focus, remembered at the hold; given back (recorded) when the object goes.
    std::unique_ptr<platform::Watch> RememberFocus() override {
        requests_.push_back("RememberFocus");
        return std::make_unique<Noted>(*this, "FocusBack");
    }
    /// Asked at every hold, and a change only when the order is wrong: answered, not recorded.
    bool KeepAboveAll(const std::vector<WId>&) override { return true; }
    void StackOnTop(const std::vector<WId>& lowestFirst) override {
        std::string line = "StackOnTop";
        for (const WId id : lowestFirst) line += " " + NameOf(id);
        requests_.push_back(line);
    }
    std::unique_ptr<platform::Watch> CoverScreen(QWindow* window) override {
        Note("CoverScreen", window);
        return nullptr;
    }
    std::unique_ptr<platform::Watch> WatchTopLevelWindows(
        platform::TopLevelHandlers handlers) override {
        handlers_ = std::move(handlers);
        return std::make_unique<Watching>(handlers_);
    }
    std::unique_ptr<platform::Watch> GuardWindow(QWindow* window) override {
        Note("GuardWindow", window);
        return std::make_unique<platform::Watch>();
    }
    std::unique_ptr<platform::Watch> WatchWindowGone(QWindow* window,
                                                     std::function<void()> gone) override {
        if (!window) return nullptr;
        gone_[window] = {++goneWatches_, std::move(gone)};
        return std::make_unique<Forgets>(gone_, window, goneWatches_);
    }

  private:
    // Its covers are recorded as its own; its end, as the session unlocked.
    class Lock : public platform::SessionLock {
      public:
        explicit Lock(FakeWindowSystem& windows) : windows_(windows) {}
        ~Lock() override { windows_.requests_.push_back("Unlock"); }
        std::unique_ptr<platform::Watch> Cover(QWindow* window) override {
            windows_.Note("LockCover", window);
            return std::make_unique<platform::Watch>();
        }

      private:
        FakeWindowSystem& windows_;
    };

    // Records `request` when it goes.
    class Noted : public platform::Watch {
      public:
        Noted(FakeWindowSystem& windows, std::string request)
            : windows_(windows), request_(std::move(request)) {}
        ~Noted() override { windows_.requests_.push_back(request_); }

      private:
        FakeWindowSystem& windows_;
        std::string request_;
    };

    // Hears nothing more once it goes.
    class Watching : public platform::Watch {
      public:
        explicit Watching(platform::TopLevelHandlers& handlers) : handlers_(handlers) {}
        ~Watching() override { handlers_ = {}; }

      private:
        platform::TopLevelHandlers& handlers_;
    };

    // The watch of a window's end, by the watch's number, and what it tells.
    using GoneWatches = std::map<QWindow*, std::pair<int, std::function<void()>>>;

    // Forgets its watch of one window's end once it goes (not a newer one of the same window).
    class Forgets : public platform::Watch {
      public:
        Forgets(GoneWatches& gone, QWindow* window, int number)
            : gone_(gone), window_(window), number_(number) {}
        ~Forgets() override {
            const auto it = gone_.find(window_);
            if (it != gone_.end() && it->second.first == number_) gone_.erase(it);
        }

      private:
        GoneWatches& gone_;
        QWindow* window_;
        int number_;
    };

    std::string NameOf(QWindow* window) const {
        const auto it = names_.find(window);
        return it != names_.end() ? it->second : "?";
    }
    std::string NameOf(WId id) const {
        for (const auto& [window, name] : names_) {
            if (window->handle() && window->winId() == id) return name;
        }
        return "?";
    }
    void Note(const char* request, QWindow* window, const std::string& more = {}) {
        requests_.push_back(std::string(request) + " " + NameOf(window) + more);
    }

    std::map<QWindow*, std::string> names_;
    std::vector<std::string> requests_;
    int batches_ = 0;
    platform::TopLevelHandlers handlers_;
    GoneWatches gone_;
    int goneWatches_ = 0;
};

}  // namespace test_support
