#include "saver/startup.h"

#include <unistd.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/cvconfig.h"
#include "platform/desktop.h"
#include "platform/signals.h"
#include "platform/windir.h"
#include "platform/window_system.h"
#include "race/random.h"
#include "saver/saver_run.h"
#include "saver/session_environment.h"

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
    if (line.mode == Mode::Saver) {
        // A first start of the saver writes its default keys once the cover is on the screen
        // (SaverRun): a durable write can take longer than all the rest of the start-up.
        settings::LoadSettingsReadOnly(settings);
    } else {
        settings::LoadSettings(settings);
    }
    if (line.mode == Mode::Saver && settings.PasswordUnreadable) {
        // Run unprotected, as the file now says: a password that can never match would lock the
        // user out, and not starting would leave the screen as open. But not without a word.
        std::fprintf(stderr,
                     "corvanta: the stored password in %s/%s cannot be read, so this run is not "
                     "password-protected; set the password again with \"corvanta /c\".\n",
                     platform::GetWindowsDirectory().c_str(), settings::kFile);
    }
    return PlanRun(line, settings);
}

platform::Instance InstanceOf(const CommandLine& line) {
    return line.mode == Mode::Setup ? platform::Instance::Setup : platform::Instance::Saver;
}

int RunSetup(QApplication& app, settings::Settings& settings, platform::Desktop& desktop) {
    app.setQuitOnLastWindowClosed(true);
    dialogs::CVConfig config(settings, desktop);
    config.show();
    config.activateWindow();  // also where no window manager gives new windows the focus
    return app.exec();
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

    platform::InstanceLock lock({}, InstanceOf(line));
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
