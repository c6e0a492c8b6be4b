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

enum class Outcome {
    EndedAtOnce,  ///< another copy is running: nothing read, nothing shown
    Setup,        ///< the argument text is exactly "/c": the setup dialog
    Saver,        ///< anything else: the saver
    Host,         ///< the saver inside a host's window
    Window,       ///< the race in an ordinary window, for a look
};

/// The start of a run of the mode `line` chose (Saver, Setup, Host or Window). Setup and Saver take
/// the instance `lock` (a copy that cannot ends at once), then load `settings`. A host starts one
/// copy per screen and one for its preview, so Host takes no lock, loads the settings read-only and
/// never protects; nor does Window, a look. --scale and --message then go over the settings of
/// Saver, Host and Window.
Outcome StartUp(const CommandLine& line, platform::InstanceLock& lock,
                settings::Settings& settings);

/// The setup dialog, until the program's last window closes (the dialog, or a password dialog
/// left open after it). Returns the exit status.
int RunSetup(QApplication& app, settings::Settings& settings, platform::Desktop& desktop);

/// A saver run: the saver window wired to its About box and its unlock prompt.
class SaverRun {
  public:
    /// `settings`, `random` and `desktop` must outlive the run.
    SaverRun(settings::Settings& settings, race::RandomSource& random, platform::Desktop& desktop);
    ~SaverRun();

    /// Puts the saver on the screen and runs until the run ends; returns the exit status.
    /// Closing the unlock prompt never ends the run.
    int Exec(QApplication& app);
    /// The race in an ordinary window until it is closed or the program is stopped.
    int ExecInWindow(QApplication& app);
    /// The run inside the host's window `host` (0: the root window) until the window goes or the
    /// program is stopped; returns the exit status. A window that cannot be drawn into ends the
    /// run at once with one line on standard error and status 1.
    int ExecInHost(QApplication& app, WId host);

    /// The unlock prompt: made on the first quit request of a protected run, then kept and
    /// shown again (with what was typed so far) on every later one. Null before.
    dialogs::CVInput* Prompt() const { return prompt_.get(); }

    frmSaver window;

  private:
    void ShowUnlockPrompt();
    bool KeyForOurDialog(QKeyEvent* event);

    settings::Settings& settings_;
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
