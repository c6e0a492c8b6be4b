#include "dialogs/closing_dialog.h"

#include <QCloseEvent>

#include "platform/closed_when_gone.h"
#include "platform/unminimised.h"

namespace dialogs {

ClosingDialog::ClosingDialog(platform::WindowSystem& windows, QWidget* parent,
                             Qt::WindowFlags flags)
    : QDialog(parent, flags) {
    platform::NeverMinimised(this, windows);
    platform::ClosedWhenGone(this, windows);
}

void ClosingDialog::reject() { close(); }

void ClosingDialog::closeEvent(QCloseEvent* event) {
    // QDialog's own handler would go through reject() again; the close itself is all we need.
    Form_Unload();
    event->accept();
}

Qt::WindowFlags DialogFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint;
}

}  // namespace dialogs
