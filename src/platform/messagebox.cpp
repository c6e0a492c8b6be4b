#include "platform/messagebox.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QWidget>

#include "platform/caption_frame.h"
#include "platform/closed_when_gone.h"
#include "platform/unminimised.h"
#include "platform/window_system.h"

namespace platform {

namespace {
QMessageBox::Icon IconFor(int style) {
    switch (style & 0xF0) {
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}
}  // namespace

QString MessageBoxTitle(const QString& title) {
    return title.isEmpty() ? QString::fromLatin1(kAppTitle) : title;
}

void ShowMessageBox(const QString& text, int style, const QString& title, QWidget* parent,
                    WindowSystem& windows, bool overWindowManager, bool onCover,
                    const std::function<void(QWidget*)>& onTop) {
    QMessageBox box(IconFor(style), MessageBoxTitle(title), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    NeverMinimised(&box, windows);
    ClosedWhenGone(&box, windows);
    onCover = onCover && overWindowManager;
    // Modal before it shows, as exec() cannot make a shown box modal. QMessageBox gives itself
    // its parent again here, which sets its window flags anew: the flags come after it.
    if (overWindowManager) box.setWindowModality(onCover ? Qt::NonModal : Qt::ApplicationModal);
    // Boxes must stay above the full-screen saver and the prompt that opened them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (overWindowManager) {
        box.setWindowFlag(Qt::BypassWindowManagerHint);
        new CaptionFrame(&box);  // no window manager draws its title bar and edge
        if (onTop) onTop(&box);
        // No window manager hands the focus to such a window: take it, or the keys go to the
        // saver window beneath.
        box.show();
        box.activateWindow();
    }
    if (onCover) {
        // Waits as exec() would, without making the box modal.
        QEventLoop wait;
        QObject::connect(&box, &QDialog::finished, &wait, &QEventLoop::quit);
        wait.exec();
    } else {
        box.exec();
    }
    // A window manager hands the focus back to one of its own windows when the box goes; give it
    // back to the window that opened the box.
    if (overWindowManager && parent) parent->window()->activateWindow();
}

}  // namespace platform
