// The program's share of the desktop: the cursor's display count, the message boxes, saver mode,
// and the register of the windows to keep on top (a TopmostWindows of its own). One object made
// by the program's start-up holds all of this state and is handed to every window that needs it;
// tests make their own, and two never see each other.
#pragma once

#include <QtGui/qwindowdefs.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cursor.h"
#include "platform/messagebox.h"
#include "platform/topmost.h"
#include "platform/window.h"

class QObject;
class QWidget;
class QWindow;

namespace platform {

class WindowSystem;

class Desktop {
  public:
    /// The desktop of `windows`, the window system the application runs on, which must outlive
    /// it. Needs the application object to exist, and must be gone before it is.
    explicit Desktop(WindowSystem& windows);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    /// The window system the desktop is on.
    WindowSystem& Windows() const { return windows_; }

    // ---- The cursor -----------------------------------------------------------------------------

    /// The display count of the cursor (ShowCursor, the count itself, its observer).
    CursorCount& Cursor() { return cursor_; }
    const CursorCount& Cursor() const { return cursor_; }
    /// Makes the cursor blank over all of the program's windows while the display count is below
    /// 0. Call once, from the program's start-up.
    void InstallCursorBlanking();

    // ---- Message boxes --------------------------------------------------------------------------

    /// Shows a modal box with `text` and an OK button and returns when it is closed. An empty
    /// `title` shows kAppTitle. Texts are shown as plain text, never as rich text.
    void MsgBox(const QString& text, int style = MB_OK, const QString& title = {},
                QWidget* parent = nullptr);
    /// Replaces every box of this desktop by a call of `hook`; an empty hook shows real boxes.
    void SetMessageBoxHook(MessageBoxHook hook);
    /// The message box of ours that is open over the saver, the newest when there are more;
    /// null when there is none.
    QWidget* OpenMessageBox() const;

    // ---- Saver mode -----------------------------------------------------------------------------

    /// From now on the windows made topmost and the message boxes stand outside the window
    /// manager's reach (override-redirect), as a screen locker's do: no frame, no window menu, no
    /// minimising, and no window of another program can be put above them for long. The setup
    /// dialog never calls this.
    void EnterSaverMode();
    bool InSaverMode() const { return topmost_.InSaverMode(); }

    // ---- Topmost windows ------------------------------------------------------------------------

    /// The register of the windows to keep on top, and their order.
    TopmostWindows& Topmost() { return topmost_; }
    const TopmostWindows& Topmost() const { return topmost_; }

  private:
    /// Gives the keyboard focus back to our topmost dialog when another program took it.
    void RefocusOurDialog();

    WindowSystem& windows_;
    CursorCount cursor_;
    MessageBoxHook hook_;
    TopmostWindows topmost_;
    QPointer<QWidget> openBox_;
    QObject context_;  ///< owns this desktop's connections, which go with it
};

}  // namespace platform
