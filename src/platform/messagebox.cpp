#include "platform/messagebox.h"

#include <QMessageBox>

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

void ShowMessageBox(const QString& text, int style, const QString& title, QWidget* parent) {
    QMessageBox box(IconFor(style), MessageBoxTitle(title), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // Boxes must stay above the full-screen saver and the prompt that opened them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

}  // namespace platform
