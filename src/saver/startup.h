// The start of the program: the second-copy test, the settings, and the choice between the setup
// dialog and the saver.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/instance.h"
#include "settings/settings.h"

namespace saver {

/// The argument text: the command-line arguments (without the program name) joined by single
/// blanks.
QString ArgumentText(const QStringList& arguments);

enum class Outcome {
    EndedAtOnce,  ///< another copy is running: nothing read, nothing shown
    Setup,        ///< the argument text is exactly "/c": the setup dialog
    Saver,        ///< anything else: the saver
};

/// Takes the instance `lock` (a copy that cannot ends at once), then loads `settings`, then
/// decides the mode from the arguments.
Outcome StartUp(const QStringList& arguments, platform::InstanceLock& lock,
                settings::Settings& settings);

/// The whole program; returns its exit status.
int Main(int argc, char** argv);

}  // namespace saver
