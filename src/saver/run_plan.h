// What a run is, decided once at the start from the stored settings and the command line, then
// handed to everything the run is made of. Nothing of a run writes to the settings or edits them:
// only the setup dialog does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "saver/command_line.h"
#include "settings/settings.h"

namespace saver {

struct RunPlan {
    Mode mode = Mode::Saver;  ///< Saver, Setup, Host or Window
    /// Only the password ends the run: a full-screen saver run, with protection stored on.
    bool locked = false;
    /// The text shouted in place of the racing calls; none: the racing calls.
    std::optional<std::string> message;
    double scale = 1;        ///< the craft size: --scale, else the stored Scale
    std::uint32_t host = 0;  ///< Host: the window to draw into; 0: the root window
};

/// The run `line` asks for (a mode of a run: Saver, Setup, Host or Window) over the `stored`
/// settings. --scale and --message go over the stored Scale and message; an empty message, stored
/// or given, falls back to the racing calls. A host's window and a look in an ordinary window are
/// never locked: the host owns the lock, and a look is no run to guard.
RunPlan PlanRun(const CommandLine& line, const settings::Settings& stored);

}  // namespace saver
