// Message boxes in the three styles the program uses. The Desktop routes every box through its
// test seam; this is the real box it shows.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

class WindowSystem;

/// The application title, shown by a message box without a title of its own.
inline constexpr char kAppTitle[] = "SCRNSAVE:Corvanta";

/// Message-box styles: OK alone, exclamation icon with OK, information icon with OK.
enum MessageBoxStyle : int { MB_OK = 0, MB_ICONEXCLAMATION = 48, MB_ICONINFORMATION = 64 };

/// Stands in for every box: called with (text, resolved title, style), returns at once as if OK
/// had been pressed.
using MessageBoxHook = std::function<void(const QString& text, const QString& title, int style)>;

/// `title`, or kAppTitle when it is empty.
QString MessageBoxTitle(const QString& title);

/// Shows a real modal box with `text` as plain text and an OK button, above every other window,
/// on `windows`, and returns when it is closed. `overWindowManager`: the box stands outside the
/// window manager's reach and takes the keyboard focus itself, as it must over a running saver;
/// `onTop` is then called with the box before it shows, to keep it above the saver. `onCover`: such
/// a box is a child window of the saver's cover, whose keys are the cover's (see
/// WindowSystem::DialogsLiveOnCover): it is not modal then (Qt would hold every key of the cover
/// back from it), and the caller hands it the keys.
void ShowMessageBox(const QString& text, int style, const QString& title, QWidget* parent,
                    WindowSystem& windows, bool overWindowManager, bool onCover,
                    const std::function<void(QWidget*)>& onTop = {});

}  // namespace platform
