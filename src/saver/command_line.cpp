#include "saver/command_line.h"

#include <QLatin1String>

namespace saver {

namespace {
// "0.5 to 2", as the texts give the range of --scale.
QString ScaleRange() { return QString::fromStdString(settings::ScaleRangeText(" to ")); }

CommandLine Error(const QString& text) {
    CommandLine line;
    line.mode = CommandLine::Mode::Error;
    line.error = QStringLiteral("corvanta: ") + text;
    return line;
}

// The value of option `name` at arguments[i]: after "=" in the same argument, else the next
// argument (then i moves on to it). Null when there is none.
std::optional<QString> OptionValue(const QStringList& arguments, qsizetype& i,
                                   const QString& name) {
    const QString& arg = arguments[i];
    if (arg.size() > name.size()) return arg.mid(name.size() + 1);
    if (i + 1 >= arguments.size()) return std::nullopt;
    return arguments[++i];
}

// The option an argument names ("--scale" for "--scale" and "--scale=2"), or empty.
QString OptionName(const QString& arg) {
    for (const char* name : {"--window-id", "--root", "--scale", "--message", "--help"}) {
        const QLatin1String n(name);
        if (arg == n) return n;
        // Options that take a value also take it after "=".
        if (n != QLatin1String("--root") && n != QLatin1String("--help") && arg.startsWith(n) &&
            arg.size() > n.size() && arg[n.size()] == QLatin1Char('=')) {
            return n;
        }
    }
    return {};
}
}  // namespace

QString ArgumentText(const QStringList& arguments) { return arguments.join(QLatin1Char(' ')); }

std::optional<std::uint32_t> ParseWindowId(const QString& text) {
    QString digits = text;
    int base = 10;
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
        digits = text.mid(2);
        base = 16;
    }
    if (digits.isEmpty()) return std::nullopt;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        const bool digit = (u >= u'0' && u <= u'9') ||
                           (base == 16 && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
        if (!digit) return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    if (!ok || value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

CommandLine ParseCommandLine(const QStringList& arguments, const QString& hostWindow) {
    CommandLine line;
    if (ArgumentText(arguments) == QLatin1String("/c")) {
        line.mode = CommandLine::Mode::Setup;
        return line;
    }
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--help")) {
            line.mode = CommandLine::Mode::Help;
            return line;
        }
    }
    std::optional<std::uint32_t> windowId;
    bool root = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString name = OptionName(arguments[i]);
        if (name.isEmpty()) continue;  // any other argument runs the saver, as it always did
        if (name == QLatin1String("--root")) {
            root = true;
            continue;
        }
        const std::optional<QString> value = OptionValue(arguments, i, name);
        if (!value) return Error(name + QStringLiteral(" needs a value (see --help)."));
        if (name == QLatin1String("--window-id")) {
            windowId = ParseWindowId(*value);
            if (!windowId) {
                return Error(QStringLiteral("--window-id: \"%1\" is not a window id (decimal, or "
                                            "hexadecimal after 0x).")
                                 .arg(*value));
            }
        } else if (name == QLatin1String("--scale")) {
            bool ok = false;
            const double scale = value->toDouble(&ok);
            if (!ok || !settings::ScaleInRange(scale)) {
                return Error(QStringLiteral("--scale: \"%1\" is not a number from %2.")
                                 .arg(*value, ScaleRange()));
            }
            line.scale = scale;
        } else {
            const QList<uint> characters = value->toUcs4();
            line.message =
                characters.size() > settings::kMaxTextChars
                    ? QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                        settings::kMaxTextChars)
                    : *value;
        }
    }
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
    } else if (root) {
        line.mode = CommandLine::Mode::Host;
        line.window = 0;
    }
    return line;
}

void ApplyOverrides(const CommandLine& line, settings::Settings& settings) {
    if (line.scale) settings.Scale = *line.scale;
    if (line.message) {
        settings.CheckMessage = -1;
        settings.Message = line.message->toStdString();
    }
}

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
                   "  --root          draw on the root window, or into $XSCREENSAVER_WINDOW when "
                   "set\n"
                   "  --scale N       size of the craft for this run, %1\n"
                   "  --message TEXT  shout TEXT instead of the racing calls for this run\n"
                   "  --help          print this text\n"
                   "\n"
                   "In a host's window (--window-id, --root or XSCREENSAVER_WINDOW) the host owns "
                   "input\n"
                   "and the lock, and the settings are only read. --scale and --message are never\n"
                   "stored. Other arguments are ignored: the saver runs.\n"))
        .arg(ScaleRange());
}

}  // namespace saver
