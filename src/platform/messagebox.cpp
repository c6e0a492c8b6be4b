#include "platform/messagebox.h"

#include <QMessageBox>
#include <utility>

namespace platform {

namespace {
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}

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

void MsgBox(const QString& text, int style, const QString& title, QWidget* parent) {
    const QString shownTitle = title.isEmpty() ? QString::fromLatin1(kAppTitle) : title;
    if (Hook()) {
        Hook()(text, shownTitle, style);
        return;
    }
    QMessageBox box(IconFor(style), shownTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Boxes must stay above the full-screen saver and the prompt that opened them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace platform
