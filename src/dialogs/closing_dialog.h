// The way our dialogs close, and the title bar they have.
#pragma once

#include <QDialog>

class QCloseEvent;

namespace platform {
class WindowSystem;
}

namespace dialogs {

/// A dialog that closes the ordinary way (close(), so that the application sees its last window
/// close) on Esc, on the close box and on its own Cancel. Form_Unload runs on every close. It is
/// never left minimised, nor offered to be minimised or maximised (it has no button for either),
/// and it closes once another program destroys its window, on `windows`, which must outlive it.
class ClosingDialog : public QDialog {
    Q_OBJECT
  public:
    ClosingDialog(platform::WindowSystem& windows, QWidget* parent = nullptr,
                  Qt::WindowFlags flags = {});

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    virtual void Form_Unload() {}
};

/// Title-bar flags of our dialogs: caption, window menu and close box, no minimise or maximise
/// button.
Qt::WindowFlags DialogFlags();

}  // namespace dialogs
