/*
 * Turns the argument list and the host's window variable into one CommandLine value, and builds
 * the help and version texts. The table behind Options() feeds both the parser and the usage text,
 * so a new entry is accepted and listed at once, but ParseCommandLine still has to act on it.
 * Parsing returns as soon as the outcome is settled: setup text, parser failure, help, version,
 * then a bad value. Only after these is the run's mode chosen from the window options. Failures
 * come back as a value with Mode::Error; nothing is printed here.
 */
#include "saver/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QLatin1String>
#include <algorithm>

namespace saver {

namespace {
// "0.5 to 2", as the texts give the range of --scale.
QString ScaleRange() { return QString::fromStdString(settings::ScaleRangeText(" to ")); }

// Starts from a fresh CommandLine, so a scale or message read before the failure is not carried
// along. Callers supply the closing full stop, and no newline is added.
CommandLine Error(const QString& text) {
    CommandLine line;
    line.mode = Mode::Error;
    line.error = QStringLiteral("corvanta: ") + text;
    return line;
}

// The last value given to the option `name`, which was set.
QString Last(const QCommandLineParser& parser, const QString& name) {
    // constLast() needs a non-empty list, so callers check isSet() first.
    return parser.values(name).constLast();
}
}  // namespace

const std::vector<OptionInfo>& Options() {
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference.
    static const std::vector<OptionInfo> options = {
        {{QStringLiteral("/c")},
         {},
         QStringLiteral("open the setup dialog (only as the one and only argument)"),
         QStringLiteral("Opens the setup dialog: the yacht size, your own message, and password "
                        "protection. Only the whole argument text `/c` does: with anything more "
                        "it is no option, and the saver runs.")},
        {{QStringLiteral("window-id")},
         QStringLiteral("ID"),
         QStringLiteral("draw into the X window ID (decimal, or hexadecimal after 0x)"),
         QStringLiteral("Draws the race into the existing X window _ID_, given in decimal or as "
                        "`0x` hexadecimal, as a screen-saver host has its modules do: no window "
                        "of its own, no quit on input, no lock, and the settings are only read. "
                        "An _ID_ that does not parse ends the program with status 2, one that "
                        "names no window with status 1.")},
        {{QStringLiteral("root")},
         {},
         QStringLiteral("draw on the root window, or into $XSCREENSAVER_WINDOW when set"),
         QStringLiteral("Draws on the root window, as the desktop's background: below every "
                        "other window, outside the window manager's reach, with no grab and no "
                        "quit on input. When `XSCREENSAVER_WINDOW` is set, draws into the window "
                        "it names instead: how the XScreenSaver daemon starts its modules. Given "
                        "with `--window-id`, as the daemon's settings preview does, the window "
                        "_ID_ decides. The run ends once its window, or the one it draws into, "
                        "is destroyed.")},
        {{QStringLiteral("scale")},
         QStringLiteral("N"),
         QStringLiteral("size of the craft for this run, ") + ScaleRange(),
         QStringLiteral("The yacht size for this run, from %1, in place of the stored one; "
                        "never written to the settings file.")
             .arg(ScaleRange())},
        {{QStringLiteral("message")},
         QStringLiteral("TEXT"),
         QStringLiteral("shout TEXT instead of the racing calls for this run"),
         QStringLiteral("Shouts _TEXT_ (its first %1 characters) for this run, in place of the "
                        "racing calls and of the stored message; never written to the settings "
                        "file.")
             .arg(settings::kMaxTextChars)},
        {{QStringLiteral("window")},
         {},
         QStringLiteral("show the race in an ordinary window, for a look"),
         QStringLiteral("Shows the race in an ordinary window of the desktop, for a look: "
                        "nothing is covered or grabbed, the cursor stays, the password setting "
                        "is ignored, keys and the mouse do nothing, there is no About box, and "
                        "closing the window, or its destruction by another program, ends the "
                        "program. The settings are only read.")},
        {{QStringLiteral("help"), QStringLiteral("h")},
         {},
         QStringLiteral("print this text"),
         QStringLiteral("Prints the usage and ends.")},
        {{QStringLiteral("version")},
         {},
         QStringLiteral("print the version"),
         QStringLiteral("Prints the version and ends.")},
    };
    return options;
}

QString TypedName(const QString& name) {
    // The setup text is typed as it stands; dashes would turn it into something the exact
    // comparison in ParseCommandLine does not match.
    if (name.startsWith(QLatin1Char('/'))) return name;
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString OptionForm(const OptionInfo& option) {
    QStringList names;
    for (const QString& name : option.names) names << TypedName(name);
    QString form = names.join(QStringLiteral(", "));
    if (!option.value.isEmpty()) form += QLatin1Char(' ') + option.value;
    return form;
}

// Blanks inside an argument and blanks between arguments look alike in the result, so it suits
// comparison as a whole but cannot be split back into arguments.
QString ArgumentText(const QStringList& arguments) { return arguments.join(QLatin1Char(' ')); }

std::optional<std::uint32_t> ParseWindowId(const QString& text) {
    QString digits = text;
    int base = 10;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
        digits = text.mid(2);
        base = 16;
    }
    // A bare "0x" has no digits left and is refused here.
    if (digits.isEmpty()) return std::nullopt;
    // toULongLong() alone would also take surrounding blanks, a plus sign or, in base 16, a second
    // 0x prefix. Checking each character first lets only plain ASCII digits through.
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool digit = (u >= u'0' && u <= u'9') ||
                           (base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
        if (!digit) return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    // `ok` is false when the digits overflow 64 bits; the last test refuses what fits there but
    // not in 32, so 0xFFFFFFFF passes and 0x100000000 does not. Zero must not pass, because a
    // window of 0 in CommandLine means the root window.
    if (!ok || value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

CommandLine ParseCommandLine(const QStringList& arguments, const QString& hostWindow) {
    CommandLine line;
    // Must come before the parser, which would take "/c" for a plain argument and let the saver
    // run.
    if (ArgumentText(arguments) == QLatin1String("/c")) {
        line.mode = Mode::Setup;
        return line;
    }
    QCommandLineParser parser;
    // The forms that users of screen-saver modules type: -root, -window-id 0x...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionInfo& option : Options()) {
        // QCommandLineOption does not accept names that begin with a slash, and the setup text has
        // been dealt with above.
        if (option.names.constFirst().startsWith(QLatin1Char('/'))) continue;
        // The description stays empty because UsageText() writes the help, not the parser. A
        // non-empty value name is what makes the option require a value.
        parser.addOption(QCommandLineOption(option.names, {}, option.value));
    }
    // QCommandLineParser takes the first argument as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("corvanta")} + arguments)) {
        QString why = parser.errorText();
        // Drops the parser's own full stop so that the hint joins the sentence: "Unknown option
        // 'x'." becomes "Unknown option 'x' (see --help)."
        if (why.endsWith(QLatin1Char('.'))) why.chop(1);
        return Error(why + QStringLiteral(" (see --help)."));
    }
    // Tested before the values are checked, so "--help --scale 9" still prints the help; an
    // unknown option or a missing value has already failed above.
    if (parser.isSet(QStringLiteral("help"))) {
        line.mode = Mode::Help;
        return line;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        line.mode = Mode::Version;
        return line;
    }
    // Checked here but applied further down, so a bad id is an error whatever other window options
    // are given.
    std::optional<std::uint32_t> windowId;
    if (parser.isSet(QStringLiteral("window-id"))) {
        const QString value = Last(parser, QStringLiteral("window-id"));
        windowId = ParseWindowId(value);
        if (!windowId) {
            return Error(QStringLiteral("--window-id: \"%1\" is not a window id (decimal, or "
                                        "hexadecimal after 0x).")
                             .arg(value));
        }
    }
    if (parser.isSet(QStringLiteral("scale"))) {
        const QString value = Last(parser, QStringLiteral("scale"));
        bool ok = false;
        const double scale = value.toDouble(&ok);
        if (!ok || !settings::ScaleInRange(scale)) {
            return Error(QStringLiteral("--scale: \"%1\" is not a number from %2.")
                             .arg(value, ScaleRange()));
        }
        line.scale = scale;
    }
    if (parser.isSet(QStringLiteral("message"))) {
        // Cutting by code points keeps surrogate pairs whole: an emoji outside the 16-bit range
        // counts as one character, not two. An empty TEXT still sets the optional, which differs
        // from not giving the option.
        const QList<uint> characters = Last(parser, QStringLiteral("message")).toUcs4();
        line.message =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                              std::min<qsizetype>(characters.size(), settings::kMaxTextChars));
    }
    // The order of these branches is the precedence among the window options; the first that holds
    // decides.
    if (windowId) {
        line.mode = Mode::Host;
        line.window = *windowId;
    } else if (!hostWindow.isEmpty()) {
        // Parsed only when it decides, so a malformed variable does no harm beside a valid
        // --window-id.
        const std::optional<std::uint32_t> id = ParseWindowId(hostWindow);
        if (!id) {
            return Error(QStringLiteral("XSCREENSAVER_WINDOW: \"%1\" is not a window id (decimal, "
                                        "or hexadecimal after 0x).")
                             .arg(hostWindow));
        }
        line.mode = Mode::Host;
        line.window = *id;
    } else if (parser.isSet(QStringLiteral("root"))) {
        line.mode = Mode::Host;
        line.window = 0;
    } else if (parser.isSet(QStringLiteral("window"))) {
        // Reached only without a host window, so "--root --window" draws on the root window. If
        // this branch fails too, the mode keeps its default, Mode::Saver.
        line.mode = Mode::Window;
    }
    return line;
}

QString UsageText() {
    // A first pass finds the longest option form so that the second can align the summaries.
    // "--window-id ID" has 14 characters, so forms are padded to 16 and at least two blanks
    // precede each summary.
    qsizetype width = 0;
    for (const OptionInfo& option : Options()) width = std::max(width, OptionForm(option).size());
    QString options;
    for (const OptionInfo& option : Options()) {
        options += QStringLiteral("  ") + OptionForm(option).leftJustified(width + 2) +
                   option.summary + QLatin1Char('\n');
    }
    return QStringLiteral(
               "Usage: corvanta [OPTION]...\n"
               "       corvanta /c\n"
               "A yacht race on a black screen; any key, click or mouse movement ends it.\n"
               "\n") +
           options +
           QStringLiteral(
               "\n"
               "Options take one dash or two (-root is --root). In a host's window\n"
               "(--window-id, --root or XSCREENSAVER_WINDOW; --window-id decides when both\n"
               "are given) the host owns input and the lock, and the settings are only read.\n"
               "--scale and --message are never stored. An unknown option ends the program\n"
               "with status 2; other arguments are ignored, and the saver runs.\n");
}

// The literals are joined at compile time, so CORVANTA_VERSION must expand to a quoted string.
QString VersionText() { return QStringLiteral("corvanta " CORVANTA_VERSION "\n"); }

}  // namespace saver
