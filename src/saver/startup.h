// The start of the program: the second-copy test, the settings, and the choice between the setup
// dialog and the saver; then the run of the mode chosen.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>

#include "platform/instance.h"
#include "saver/command_line.h"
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

/// The start of the run that `line` asks for (Saver, Setup, Host or Window). Setup and Saver take
/// the instance `lock`, then load `settings`; a copy that cannot take it ends at once, before
/// anything is read: none is returned then. A host starts one copy per screen and one for its
/// preview, so Host takes no lock, nor does Window, a look; both load the settings read-only.
/// Returns the plan of the run (see PlanRun). `settings` are left as stored: the setup dialog edits
/// them, a run reads only its password.
std::optional<RunPlan> StartUp(const CommandLine& line, platform::InstanceLock& lock,
                               settings::Settings& settings);

/// The setup dialog, until the program's last window closes (the dialog, or a password dialog
/// left open after it). Returns the exit status.
int RunSetup(QApplication& app, settings::Settings& settings, platform::Desktop& desktop);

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

/// The D-Bus session bus address this run should have, given DBUS_SESSION_BUS_ADDRESS (`address`)
/// and XDG_RUNTIME_DIR (`runtimeDir`), each null when unset; null when the environment's own
/// address stands. Without one, D-Bus would start a bus of its own for the program (dbus-launch
/// and a dbus-daemon, which outlive it): the session's bus at $XDG_RUNTIME_DIR/bus, a socket of
/// this user's, is named instead, and without that an address that names no bus.
std::optional<std::string> SessionBusAddress(const char* address, const char* runtimeDir);

/// Before the application exists: points D-Bus at the address SessionBusAddress() gives, and
/// keeps from standard error Qt's warning that XDG_RUNTIME_DIR is not set.
void PrepareSessionEnvironment();

/// The whole program; returns its exit status.
int Main(int argc, char** argv);

}  // namespace saver
