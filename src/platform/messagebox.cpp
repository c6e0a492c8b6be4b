#include "platform/messagebox.h"

#include <QMessageBox>
#include <QWidget>

#include "platform/unminimised.h"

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
                    bool overWindowManager) {
    QMessageBox box(IconFor(style), MessageBoxTitle(title), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    NeverMinimised(&box);
    // Boxes must stay above the full-screen saver and the prompt that opened them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (overWindowManager) {
        box.setWindowFlag(Qt::BypassWindowManagerHint);
        // No window manager hands the focus to such a window: take it, or the keys go to the
        // saver window beneath. Modal before it shows, as exec() cannot make a shown box modal.
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.activateWindow();
    }
    box.exec();
    // A window manager hands the focus back to one of its own windows when the box goes; give it
    // back to the window that opened the box.
    if (overWindowManager && parent) parent->window()->activateWindow();
}

}  // namespace platform
