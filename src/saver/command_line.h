// The command line, read by the program itself (Qt sees none of it).
//
// The rules, in this order:
//  1. The argument text (all arguments joined by single blanks) exactly "/c" opens the setup
//     dialog, whatever the environment says.
//  2. The options of Options(), read by QCommandLineParser, with one dash or two ("-root" is
//     "--root"), in any order, the last of a kind winning. A value is the next argument or
//     follows "=" ("--scale=1.5"). An unknown option, or a missing or bad value, ends the
//     program with one line on standard error and status 2, before any window opens: no typo
//     ever starts a run that takes the keyboard.
//  3. Argument text that is no option runs the saver, as it always did: so "/c --scale 2" is not
//     "/c": it runs the saver at scale 2.
// The host's window: --window-id first, then XSCREENSAVER_WINDOW (set by the screen-saver
// daemons; non-empty selects the host mode by itself), then --root alone (the root window). A
// host's window wins over --window.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "settings/settings.h"

namespace saver {

/// What the program does: what the command line asks for, and (the first four) the mode of the
/// run that a RunPlan carries.
enum class Mode {
    Saver,    ///< the full-screen saver
    Setup,    ///< the setup dialog
    Host,     ///< the race inside a window of a screen-saver host
    Window,   ///< the race in an ordinary window: no grab, no lock, ended by closing it
    Help,     ///< print UsageText() and end with status 0
    Version,  ///< print VersionText() and end with status 0
    Error,    ///< print `error` and end with status 2
};

struct CommandLine {
    Mode mode = Mode::Saver;
    /// Host mode: the window to draw into; 0 means the root window.
    std::uint32_t window = 0;
    std::optional<double> scale;     ///< --scale, within 0.5 to 2
    std::optional<QString> message;  ///< --message, cut to settings::kMaxTextChars characters
    QString error;                   ///< Error: one line, starting "corvanta: "
};

/// One option of the command line. This table is the one source of what --help prints, of the
/// options in the manual page (dist/options.cpp writes them) and of the README's list of them.
struct OptionInfo {
    /// Its names without the dashes, the one to show first; "/c" is the setup's argument text.
    QStringList names;
    QString value;    ///< the name of its value; empty for an option that takes none
    QString summary;  ///< its line in --help: lower case, no full stop, at most 60 characters
    /// What it does, in sentences, for the manual and the README: `literal text` and _VALUE_
    /// marked so, nothing else.
    QString text;
};

/// Every option, in the order the texts list them.
const std::vector<OptionInfo>& Options();

/// A name of an option as typed: "--window-id", "-h", "/c".
QString TypedName(const QString& name);

/// How an option is written on the command line: "--window-id ID", "/c", "--help, -h".
QString OptionForm(const OptionInfo& option);

/// The argument text: the command-line arguments (without the program name) joined by single
/// blanks.
QString ArgumentText(const QStringList& arguments);

/// Reads `arguments` (without the program name). `hostWindow` is the value of
/// XSCREENSAVER_WINDOW, null or empty when it is not set.
CommandLine ParseCommandLine(const QStringList& arguments, const QString& hostWindow = {});

/// Reads a window id: decimal digits, or hexadecimal digits after 0x or 0X; nothing else, and
/// not 0 (no window) nor more than 32 bits.
std::optional<std::uint32_t> ParseWindowId(const QString& text);

/// The text --help prints.
QString UsageText();

/// The line --version prints: the program's name and version.
QString VersionText();

}  // namespace saver
