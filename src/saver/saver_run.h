// A run of the race: the saver window wired to its About box and its unlock prompt, started in
// the mode of its plan.
#pragma once

#include <memory>

#include "saver/frmsaver.h"
#include "saver/run_plan.h"
#include "settings/settings.h"

class QApplication;
class QKeyEvent;

namespace dialogs {
class CVInput;
class frmAbout;
}  // namespace dialogs
namespace platform {
class Desktop;
}
namespace race {
class RandomSource;
}

namespace saver {

/// A run of the race (Saver, Host or Window): the saver window wired to its About box and its
/// unlock prompt.
class SaverRun {
  public:
    /// `plan`, `settings` (whose password the unlock prompt checks), `random` and `desktop` must
    /// outlive the run.
    SaverRun(const RunPlan& plan, const settings::Settings& settings, race::RandomSource& random,
             platform::Desktop& desktop);
    ~SaverRun();

    /// The run of the plan's mode, until it ends:
    ///  - Saver: the saver on the screen. Closing the unlock prompt never ends the run.
    ///  - Host: the race inside the host's window until the window goes. A window that cannot be
    ///    drawn into ends the run at once with one line on standard error and status 1.
    ///  - Window: the race in an ordinary window until it is closed.
    /// A stop signal ends each of them with status 0.
    RunEnd Exec(QApplication& app);

    /// The unlock prompt: made on the first quit request of a protected run, then kept and
    /// shown again (with what was typed so far) on every later one. Null before.
    dialogs::CVInput* Prompt() const { return prompt_.get(); }

    frmSaver window;

  private:
    void ShowUnlockPrompt();
    bool KeyForOurDialog(QKeyEvent* event);

    const RunPlan& plan_;
    const settings::Settings& settings_;
    platform::Desktop& desktop_;
    std::unique_ptr<dialogs::CVInput> prompt_;
    dialogs::frmAbout* about_ = nullptr;  ///< the About box while it is up
};

}  // namespace saver
