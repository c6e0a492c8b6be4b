#include "platform/desktop.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "platform/window_system.h"

namespace platform {

namespace {

void BlankTheCursor(bool blank) {
    if (blank) {
        if (!QGuiApplication::overrideCursor()) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        }
    } else {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    }
}
}  // namespace

Desktop::Desktop(WindowSystem& windows) : windows_(windows) {}

Desktop::~Desktop() {
    // The cursor must not stay blank after the object that blanked it.
    cursor_.SetVisibilityObserver({});
}

void Desktop::EnterSaverMode() {
    if (topmost_.InSaverMode()) return;
    topmost_.EnterSaverMode();
    // Over the saver, the keyboard belongs to our dialogs. A window manager hands the focus to a
    // window of its own when one of ours goes, and other programs may take it: take it back.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &context_, [this](QWindow* w) {
        if (!w) QTimer::singleShot(0, &context_, [this] { RefocusOurDialog(); });
    });
}

void Desktop::RefocusOurDialog() {
    if (QGuiApplication::focusWindow()) return;
    const std::vector<QWindow*> order = topmost_.StackingOrder();
    if (order.empty()) return;
    // The topmost of our windows, when it is a dialog's (not a bare native window of the saver).
    if (QWidget* dialog = QWidget::find(order.back()->winId())) dialog->activateWindow();
}

void Desktop::InstallCursorBlanking() {
    cursor_.SetVisibilityObserver([](bool visible) { BlankTheCursor(!visible); });
    if (cursor_.Count() < 0) BlankTheCursor(true);
}

void Desktop::MsgBox(const QString& text, int style, const QString& title, QWidget* parent) {
    if (hook_) {
        hook_(text, MessageBoxTitle(title), style);
        return;
    }
    QPointer<QWidget> before = openBox_;
    const bool onCover = windows_.DialogsLiveOnCover();
    ShowMessageBox(
        text, style, title, parent, windows_, InSaverMode(), onCover, [this](QWidget* box) {
            openBox_ = box;
            topmost_.SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        });
    openBox_ = before;
}

void Desktop::SetMessageBoxHook(MessageBoxHook hook) { hook_ = std::move(hook); }

QWidget* Desktop::OpenMessageBox() const { return openBox_; }

}  // namespace platform
