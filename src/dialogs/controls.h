// Small pieces shared by the dialogs: twips geometry, centring, character counts and the key-up
// hook.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace dialogs {

/// Places `w` at a rectangle designed in twips, relative to its parent's inner area.
void SetTwipsGeometry(QWidget* w, int left, int top, int width, int height);

/// Fixes the inner area of the window `w` to a size designed in twips.
void SetTwipsInnerSize(QWidget* w, int width, int height);

/// Moves the top-level window `w` so that its outer rectangle (frame included, where the window
/// system has told us the frame) is centred on its screen.
void CenterOnScreen(QWidget* w);

/// CenterOnScreen now, and again whenever the size of `w`'s frame becomes known or changes: a
/// window manager tells the frame only once the window is on the screen. A move by the user
/// keeps the frame's size and so stays.
void KeepCentredWhenFramed(QWidget* w);

/// Number of characters (code points) in `text`, as typed into a box; the unit of every
/// password length.
int TypedLength(const QString& text);

/// `text` as UTF-8, the form the settings store keeps texts in.
std::string Utf8Of(const QString& text);

/// Calls `handler` after every key release in `box`, also for keys that type nothing (Shift,
/// arrows). The handler must not delete `box`.
void OnKeyUp(QWidget* box, std::function<void()> handler);

}  // namespace dialogs
