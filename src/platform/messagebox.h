// Message boxes in the three styles the program uses, with a seam for tests.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace platform {

/// The application title, shown by a message box without a title of its own.
inline constexpr char kAppTitle[] = "SCRNSAVE:Corvanta";

/// Message-box styles: OK alone, exclamation icon with OK, information icon with OK.
enum MessageBoxStyle : int { MB_OK = 0, MB_ICONEXCLAMATION = 48, MB_ICONINFORMATION = 64 };

/// Shows a modal box with `text` and an OK button and returns when it is closed. An empty `title`
/// shows kAppTitle. Texts are shown as plain text, never as rich text.
void MsgBox(const QString& text, int style = MB_OK, const QString& title = {},
            QWidget* parent = nullptr);

/// Replaces every box by a call of `hook` (text, resolved title, style), which returns at once as
/// if OK had been pressed. An empty hook shows real boxes again.
using MessageBoxHook = std::function<void(const QString& text, const QString& title, int style)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace platform
