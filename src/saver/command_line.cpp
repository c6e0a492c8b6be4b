/*
 * Turns the program's arguments and the host's window text into one CommandLine value, and lays
 * its overrides over loaded settings. Parsing runs in stages: the lone /c form, syntax, help and
 * version, the option values, and last the choice of mode. The first failure ends it with an Error
 * line holding the text to show. Nothing is printed here and the program is not ended here, so
 * acting on the result is left to the caller.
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

// Starts from a fresh CommandLine, so values accepted before the failure are dropped: a valid
// --scale does not survive a bad host window.
CommandLine Error(const QString& text) {
    CommandLine line;
    line.mode = CommandLine::Mode::Error;
    line.error = QStringLiteral("corvanta: ") + text;
    return line;
}

// The last value given to `option`, which was set.
QString Last(const QCommandLineParser& parser, const QCommandLineOption& option) {
    // constLast needs a non-empty list, so callers test isSet first. Given --scale 1 --scale 2,
    // this returns 2.
    return parser.values(option).constLast();
}
}  // namespace

// Joins without quoting, so one argument containing a space reads the same as two arguments.
QString ArgumentText(const QStringList& arguments) { return arguments.join(QLatin1Char(' ')); }

// Strips the prefix, checks each character, then converts: "0x1F" gives 31, while "1F" without the
// prefix is refused.
std::optional<std::uint32_t> ParseWindowId(const QString& text) {
    QString digits = text;
    int base = 10;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
        digits = text.mid(2);
        base = 16;
    }
    // Catches a bare "0x" as well as empty text.
    if (digits.isEmpty()) return std::nullopt;
    // toULongLong alone would tolerate surrounding spaces, so only plain ASCII digits of the
    // chosen base are let through to it.
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool digit = (u >= u'0' && u <= u'9') ||
                           (base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
        if (!digit) return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    // ok is false beyond 64 bits; the last test refuses what fits there but not in 32, such as
    // 4294967296. Zero is refused because CommandLine uses window 0 for the root window.
    if (!ok || value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

CommandLine ParseCommandLine(const QStringList& arguments, const QString& hostWindow) {
    CommandLine line;
    // Compares the whole joined text, so "/c --root" does not match and goes on to the parser,
    // where /c is merely an ignored positional argument.
    if (ArgumentText(arguments) == QLatin1String("/c")) {
        line.mode = CommandLine::Mode::Setup;
        return line;
    }
    const QCommandLineOption windowIdOption(QStringLiteral("window-id"), {}, QStringLiteral("ID"));
    const QCommandLineOption rootOption(QStringLiteral("root"));
    const QCommandLineOption scaleOption(QStringLiteral("scale"), {}, QStringLiteral("N"));
    const QCommandLineOption messageOption(QStringLiteral("message"), {}, QStringLiteral("TEXT"));
    const QCommandLineOption windowOption(QStringLiteral("window"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption versionOption(QStringLiteral("version"));
    // Driven through parse, which reports failure by its return value, and not process, which
    // would print and exit by itself.
    QCommandLineParser parser;
    // The forms that users of screen-saver modules type: -root, -window-id 0x...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({windowIdOption, rootOption, scaleOption, messageOption, windowOption,
                       helpOption, versionOption});
    // QCommandLineParser takes the first argument as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("corvanta")} + arguments)) {
        QString why = parser.errorText();
        // Drops the parser's full stop so that the hint and its own full stop can follow in the
        // same sentence.
        if (why.endsWith(QLatin1Char('.'))) why.chop(1);
        return Error(why + QStringLiteral(" (see --help)."));
    }
    // Tested before any value is checked, so "--help --scale abc" still shows the help; an unknown
    // option has already failed above.
    if (parser.isSet(helpOption)) {
        line.mode = CommandLine::Mode::Help;
        return line;
    }
    if (parser.isSet(versionOption)) {
        line.mode = CommandLine::Mode::Version;
        return line;
    }
    std::optional<std::uint32_t> windowId;
    // Checked here but applied only when the mode is chosen, so a bad id is an error whatever else
    // was given.
    if (parser.isSet(windowIdOption)) {
        const QString value = Last(parser, windowIdOption);
        windowId = ParseWindowId(value);
        if (!windowId) {
            return Error(QStringLiteral("--window-id: \"%1\" is not a window id (decimal, or "
                                        "hexadecimal after 0x).")
                             .arg(value));
        }
    }
    if (parser.isSet(scaleOption)) {
        const QString value = Last(parser, scaleOption);
        bool ok = false;
        const double scale = value.toDouble(&ok);
        if (!ok || !settings::ScaleInRange(scale)) {
            // The two-argument form of arg substitutes in one pass, so a "%2" typed inside the
            // value is left as it is.
            return Error(QStringLiteral("--scale: \"%1\" is not a number from %2.")
                             .arg(value, ScaleRange()));
        }
        line.scale = scale;
    }
    if (parser.isSet(messageOption)) {
        // Counted in code points, not UTF-16 units, so the cut at kMaxTextChars cannot split a
        // surrogate pair.
        const QList<uint> characters = Last(parser, messageOption).toUcs4();
        line.message =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                              std::min<qsizetype>(characters.size(), settings::kMaxTextChars));
    }
    // The order of these branches is the precedence. An explicit id wins, and hostWindow is then
    // not even parsed. A non-empty hostWindow comes next, ahead of --root and --window: "--window"
    // with hostWindow "0x1F" gives Host mode on window 31. With none of them, the mode keeps its
    // default.
    if (windowId) {
        line.mode = CommandLine::Mode::Host;
        line.window = *windowId;
    } else if (!hostWindow.isEmpty()) {
        const std::optional<std::uint32_t> id = ParseWindowId(hostWindow);
        if (!id) {
            return Error(QStringLiteral("XSCREENSAVER_WINDOW: \"%1\" is not a window id (decimal, "
                                        "or hexadecimal after 0x).")
                             .arg(hostWindow));
        }
        line.mode = CommandLine::Mode::Host;
        line.window = *id;
    } else if (parser.isSet(rootOption)) {
        line.mode = CommandLine::Mode::Host;
        // Cannot be confused with a given id, since ParseWindowId never returns 0.
        line.window = 0;
    } else if (parser.isSet(windowOption)) {
        line.mode = CommandLine::Mode::Window;
    }
    return line;
}

// Changes only the fields whose option was given. The optional itself is tested, so an empty
// --message still counts as given.
void ApplyOverrides(const CommandLine& line, settings::Settings& settings) {
    if (line.scale) settings.Scale = *line.scale;
    if (line.message) {
        // Set together with the text, because ShoutTick overwrites its message with a racing call
        // while its flag is false.
        settings.CheckMessage = -1;
        settings.Message = line.message->toStdString();
    }
}

// The text passes through arg, so another %1 added anywhere in it would also be replaced by the
// range.
QString UsageText() {
    return QString(
               QStringLiteral(
                   "Usage: corvanta [OPTION]...\n"
                   "       corvanta /c\n"
                   "A yacht race on a black screen; any key, click or mouse movement ends it.\n"
                   "\n"
                   "  /c              open the setup dialog (only as the one and only argument)\n"
                   "  --window-id ID  draw into the X window ID (decimal, or hexadecimal after "
                   "0x)\n"
                   "  --root          draw on the root window, or into $XSCREENSAVER_WINDOW "
                   "when set\n"
                   "  --scale N       size of the craft for this run, %1\n"
                   "  --message TEXT  shout TEXT instead of the racing calls for this run\n"
                   "  --window        show the race in an ordinary window, for a look\n"
                   "  --help          print this text\n"
                   "  --version       print the version\n"
                   "\n"
                   "Options take one dash or two (-root is --root). In a host's window\n"
                   "(--window-id, --root or XSCREENSAVER_WINDOW; --window-id decides when both\n"
                   "are given) the host owns input and the lock, and the settings are only read.\n"
                   "--scale and --message are never stored. An unknown option ends the program\n"
                   "with status 2; other arguments are ignored, and the saver runs.\n"))
        .arg(ScaleRange());
}

// CORVANTA_VERSION must be a macro for a string literal, since it is joined to its neighbours at
// compile time.
QString VersionText() { return QStringLiteral("corvanta " CORVANTA_VERSION "\n"); }

}  // namespace saver
