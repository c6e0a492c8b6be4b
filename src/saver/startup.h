// The start of the program: the command line, the second-copy test and the settings, which make
// the plan of the run; then the setup dialog or the race that the plan names.
#pragma once

#include <optional>

#include "platform/instance.h"
#include "saver/command_line.h"
#include "saver/run_plan.h"
#include "settings/settings.h"

class QApplication;

namespace platform {
class Desktop;
}

namespace saver {

/// The start of the run that `line` asks for (Saver, Setup, Host or Window). Setup and Saver take
/// the instance `lock` of InstanceOf(line), then load `settings`; a copy that cannot take it ends
/// at once, before anything is read: none is returned then. A host starts one copy per screen and
/// one for its preview, so Host takes no lock, nor does Window, a look; both load the settings
/// read-only. Returns the plan of the run (see PlanRun). `settings` are left as stored: the setup
/// dialog edits them, a run reads only its password.
std::optional<RunPlan> StartUp(const CommandLine& line, platform::InstanceLock& lock,
                               settings::Settings& settings);

/// Which instance lock a run of `line`'s mode takes: the setup dialog's own, else the saver's.
platform::Instance InstanceOf(const CommandLine& line);

/// The setup dialog, until the program's last window closes (the dialog, or a password dialog
/// left open after it). Returns the exit status.
int RunSetup(QApplication& app, settings::Settings& settings, platform::Desktop& desktop);

/// The whole program; returns its exit status.
int Main(int argc, char** argv);

}  // namespace saver
