#include "saver/startup.h"

#include <QApplication>
#include <memory>

#include "dialogs/cvconfig.h"
#include "dialogs/cvinput.h"
#include "dialogs/frmabout.h"
#include "platform/window.h"
#include "race/random.h"
#include "saver/saver_window.h"

namespace saver {

namespace {
int RunSetup(QApplication& app, settings::Settings& settings) {
    // The program ends when its last window closes: the setup dialog, or a password dialog
    // left open after it.
    app.setQuitOnLastWindowClosed(true);
    dialogs::CVConfig config(settings);
    config.show();
    config.activateWindow();  // also where no window manager gives new windows the focus
    return app.exec();
}

int RunSaver(QApplication& app, settings::Settings& settings, race::RandomSource& random) {
    // Closing the unlock prompt leaves only windows that are not widgets: the run goes on.
    app.setQuitOnLastWindowClosed(false);
    frmSaver window(settings, random);
    std::unique_ptr<dialogs::CVInput> prompt;
    window.ShowAboutBox = [] {
        dialogs::frmAbout about;
        about.exec();
    };
    window.ShowUnlockPrompt = [&] {
        if (!prompt) {
            prompt = std::make_unique<dialogs::CVInput>(settings,
                                                        [&window] { window.EndRunThroughAbout(); });
        }
        prompt->ShowAndFocus();
    };
    window.PrepareSaverMode();
    return app.exec();
}
}  // namespace

int Main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvanta"));
    platform::InstallCursorBlanking();

    race::Mt64Random random;  // the program's one random source, seeded from the clock
    platform::InstanceLock lock;
    settings::Settings settings;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    switch (StartUp(arguments, lock, settings)) {
        case Outcome::EndedAtOnce:
            return 0;
        case Outcome::Setup:
            return RunSetup(app, settings);
        case Outcome::Saver:
            return RunSaver(app, settings, random);
    }
    return 0;
}

}  // namespace saver
