#include "saver/saver_run.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <string>

#include "dialogs/cvinput.h"
#include "dialogs/frmabout.h"
#include "platform/desktop.h"

namespace saver {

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
    // The default keys of a first start are written once the cover is on the screen, by a load
    // that writes them only if the file still has none: a setup dialog open beside the run may
    // have saved the user's settings since the run read it.
    if (settings_.FirstStart) {
        window.holder.onCovered = [covered = std::move(window.holder.onCovered)] {
            if (covered) covered();
            settings::Settings now;
            settings::LoadSettings(now);
        };
    }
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

}  // namespace saver
