#include "saver/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLatin1String>
#include <QLineEdit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/cvconfig.h"
#include "dialogs/cvinput.h"
#include "dialogs/frmabout.h"
#include "platform/desktop.h"
#include "platform/qt_messages.h"
#include "platform/signals.h"
#include "platform/window_system.h"
#include "race/random.h"

namespace saver {

std::optional<RunPlan> StartUp(const CommandLine& line, platform::InstanceLock& lock,
                               settings::Settings& settings) {
    if (line.mode == Mode::Host || line.mode == Mode::Window) {
        // A host's window or a look: no lock of any kind, and the settings only read.
        settings::LoadSettingsReadOnly(settings);
        return PlanRun(line, settings);
    }
    switch (lock.Take()) {
        case platform::LockResult::Taken:
            break;
        case platform::LockResult::HeldByAnother:
            return std::nullopt;
        case platform::LockResult::Unavailable:
            // Better a run that cannot tell a second copy than no run at all.
            std::fprintf(stderr, "corvanta: running without the single-instance lock: %s\n",
                         qPrintable(lock.Why()));
            break;
    }
    settings::LoadSettings(settings);
    return PlanRun(line, settings);
}

int RunSetup(QApplication& app, settings::Settings& settings, platform::Desktop& desktop) {
    app.setQuitOnLastWindowClosed(true);
    dialogs::CVConfig config(settings, desktop);
    config.show();
    config.activateWindow();  // also where no window manager gives new windows the focus
    return app.exec();
}

SaverRun::SaverRun(const RunPlan& plan, const settings::Settings& settings,
                   race::RandomSource& random, platform::Desktop& desktop)
    : window(plan, random, desktop), plan_(plan), settings_(settings), desktop_(desktop) {
    window.ShowAboutBox = [this] {
        dialogs::frmAbout about(desktop_);
        about_ = &about;
        // Over the saver no window manager hands out the focus; the box takes it. It waits here
        // until it closes, as a modal box would, but leaves the saver window unblocked: a key
        // that lands there (another program took the focus for a moment) closes the box too.
        QEventLoop wait;
        QObject::connect(&about, &QDialog::finished, &wait, &QEventLoop::quit);
        about.show();
        about.activateWindow();
        wait.exec();
        about_ = nullptr;
    };
    window.ShowUnlockPrompt = [this] { ShowUnlockPrompt(); };
    window.ForwardKey = [this](QKeyEvent* event) { return KeyForOurDialog(event); };
}

namespace {
// `event` again, for `target`: Qt delivers a key event object once.
void SendCopy(QWidget* target, const QKeyEvent* event) {
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                   event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QApplication::sendEvent(target, &copy);
}
}  // namespace

// A key can reach the saver window while one of our dialogs is open: another program or a window
// manager took the focus for a moment. It belongs to that dialog, and the focus goes back there.
bool SaverRun::KeyForOurDialog(QKeyEvent* event) {
    if (about_) {
        // Any key closes the About box.
        if (event->type() == QEvent::KeyPress) about_->Form_KeyDown();
        return true;
    }
    if (!prompt_ || !prompt_->isVisible()) return false;
    // While a message box of the prompt is up, keys are the box's: it is not modal where it is a
    // child window of the saver's (whose keys it never gets itself).
    if (QWidget* box = desktop_.OpenMessageBox(); box && box->isVisible()) {
        SendCopy(box->focusWidget() ? box->focusWidget() : box, event);
        return true;
    }
    if (QApplication::activeModalWidget()) return true;
    // Focused anew only when its box lost the focus: each new focus of a line edit may select its
    // text (Qt 6.8 does on Wayland), and the next key would then replace it.
    if (prompt_->focusWidget() != prompt_->Text1) prompt_->ShowAndFocus();
    SendCopy(prompt_->Text1, event);
    return true;
}

SaverRun::~SaverRun() = default;

void SaverRun::ShowUnlockPrompt() {
    if (!prompt_) {
        prompt_ = std::make_unique<dialogs::CVInput>(settings_, desktop_,
                                                     [this] { window.EndRunThroughAbout(); });
    }
    prompt_->ShowAndFocus();
}

RunEnd SaverRun::Exec(QApplication& app) {
    // Closing the unlock prompt, or any dialog, leaves only windows that are not widgets: the run
    // goes on.
    app.setQuitOnLastWindowClosed(false);
    switch (plan_.mode) {
        case Mode::Host: {
            std::string why;
            if (!window.PrepareHostMode(plan_.host, why)) {
                std::fprintf(stderr, "corvanta: cannot draw into the host's window: %s\n",
                             why.c_str());
                return {.status = 1};
            }
            break;
        }
        case Mode::Window:
            window.PrepareWindowMode();
            break;
        default:
            window.PrepareSaverMode();
            break;
    }
    const int status = app.exec();
    return {.status = status, .startAgainOnX11 = window.Ended().startAgainOnX11};
}

namespace {

// `value` as a D-Bus address writes it: letters, digits and -_/. as they are, other bytes as %XX.
std::string EscapedForAddress(const std::string& value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char c : value) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '_' || b == '/' || b == '.') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// Without XDG_RUNTIME_DIR, Qt says so on every start, then uses a folder of its own under /tmp,
// made for this user alone and checked to be theirs. That is all the program needs: it keeps
// nothing there (the instance lock has its own fallback, see platform/instance.h). A private
// XDG_RUNTIME_DIR of the program's would silence Qt as well, but would also move where that lock
// and libwayland look; so the one known line is dropped, and every other message, Qt's warnings
// about a runtime folder with wrong owner or permissions among them, goes where it went.
bool NoRuntimeDirWarning(QtMsgType type, const QString& message) {
    return type == QtWarningMsg &&
           message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

}  // namespace

std::optional<std::string> SessionBusAddress(const char* address, const char* runtimeDir) {
    if (address && *address) return std::nullopt;
    if (runtimeDir && *runtimeDir == '/') {
        // The test libdbus itself makes of the session's bus before it would start one.
        const std::string socket = std::string(runtimeDir) + "/bus";
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid()) {
            return "unix:path=" + EscapedForAddress(socket);
        }
    }
    // A transport no D-Bus library has: a connection fails at once, and nothing is started.
    return "disabled:";
}

void PrepareSessionEnvironment() {
    if (const std::optional<std::string> address = SessionBusAddress(
            std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"))) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    }
    platform::DropQtMessages(NoRuntimeDirWarning);
}

namespace {

// The command line of `argv`, with XSCREENSAVER_WINDOW. The arguments are the user's alone: read
// here, and none of them handed to Qt, so that "-display", "-platform" or "-reverse" mean to Qt
// nothing at all. The display is $DISPLAY.
CommandLine ReadCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const char* hostWindow = std::getenv("XSCREENSAVER_WINDOW");
    return ParseCommandLine(arguments, hostWindow ? QString::fromLocal8Bit(hostWindow) : QString());
}

// The exit status of a command line that asks for no run (--help, --version, a bad option), once
// its answer is printed; none for a run.
std::optional<int> AnswerWithoutRunning(const CommandLine& line) {
    switch (line.mode) {
        case Mode::Help:
            std::fputs(qPrintable(UsageText()), stdout);
            return 0;
        case Mode::Version:
            std::fputs(qPrintable(VersionText()), stdout);
            return 0;
        case Mode::Error:
            std::fprintf(stderr, "%s\n", qPrintable(line.error));
            return 2;
        default:
            return std::nullopt;
    }
}

platform::WindowUse WindowUseOf(Mode mode) {
    switch (mode) {
        case Mode::Setup:
        case Mode::Window:
            return platform::WindowUse::Windows;
        case Mode::Host:
            return platform::WindowUse::ForeignWindow;
        default:
            return platform::WindowUse::Cover;
    }
}

// The compositor would not let the saver cover a screen (its Qt gave the window a role of its
// own, say): rather than a saver nobody sees, the program starts again on X11, where there is an
// X display. The instance lock goes with the exec (its file is closed on exec).
int StartAgainOnX11(char** argv) {
    if (qgetenv("DISPLAY").isEmpty()) {
        std::fputs(
            "corvanta: this Wayland compositor did not let the saver cover the screen, and there "
            "is no X display to run on instead; not starting.\n",
            stderr);
        return 1;
    }
    qputenv("CORVANTA_NO_WAYLAND", "1");
    ::execv("/proc/self/exe", argv);
    std::fprintf(stderr, "corvanta: cannot start again on X11: %s\n", std::strerror(errno));
    return 1;
}

// The race of `plan` (Saver, Host or Window) until it ends; returns the exit status.
int RunRace(QApplication& app, const RunPlan& plan, const settings::Settings& settings,
            platform::Desktop& desktop, char** argv) {
    // In a host's window the cursor is the host's; in an ordinary one the desktop's.
    if (plan.mode == Mode::Saver) desktop.InstallCursorBlanking();
    race::Mt64Random random;  // the program's one random source, seeded from the clock
    RunEnd end;
    {
        SaverRun run(plan, settings, random, desktop);
        end = run.Exec(app);
    }
    return end.startAgainOnX11 ? StartAgainOnX11(argv) : end.status;
}

// Everything of a run with the application, which has ended when this returns: the settings
// written, the lock file gone, the input given back.
int RunApplication(QApplication& app, platform::WindowSystem& windows, const CommandLine& line,
                   char** argv) {
    std::string why;
    // An 8-bit screen crashes Qt's painting of a text box: a protected run must never start there,
    // nor any other, before anything is read, taken or shown.
    if (!windows.CanPaintScreens(why)) {
        std::fprintf(stderr, "corvanta: %s\n", why.c_str());
        return 1;
    }
    platform::Desktop desktop(windows);
    // SIGTERM (how a screen-saver host stops its module), SIGINT and SIGHUP end the event loop
    // with status 0, so the usual ending runs: the cursor is restored and the lock released. One
    // that came before this, even before the application existed, is delivered now.
    platform::SignalWatcher stopSignals([](int) { QCoreApplication::exit(0); });

    platform::InstanceLock lock;
    settings::Settings settings;
    const std::optional<RunPlan> plan = StartUp(line, lock, settings);
    if (!plan) return 0;  // another copy runs
    if (plan->mode == Mode::Setup) {
        desktop.InstallCursorBlanking();
        return RunSetup(app, settings, desktop);
    }
    // A protected run that cannot keep the input from every other program is no lock.
    if (plan->locked) {
        if (const std::string noLock = windows.WhyNoLock(); !noLock.empty()) {
            std::fprintf(stderr, "corvanta: %s\n", noLock.c_str());
            return 1;
        }
    }
    return RunRace(app, *plan, settings, desktop, argv);
}

}  // namespace

int Main(int argc, char** argv) {
    const CommandLine line = ReadCommandLine(argc, argv);
    if (const std::optional<int> status = AnswerWithoutRunning(line)) return *status;
    // Before anything of Qt's starts, and before any thread: ::setenv is not safe beside one.
    PrepareSessionEnvironment();
    std::string why;
    const std::unique_ptr<platform::WindowSystem> windows =
        platform::ChooseWindowSystem(WindowUseOf(line.mode), why);
    if (!windows) {
        std::fprintf(stderr, "corvanta: %s\n", why.c_str());
        return 1;
    }
    char programName[] = "corvanta";
    char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    int qtArgc = 1;
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("corvanta"));
    const int status = RunApplication(app, *windows, line, argv);
    windows->EndBeforeTeardown(status);
    return status;
}

}  // namespace saver
