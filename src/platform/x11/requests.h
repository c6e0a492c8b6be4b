// Requests about one of the program's own windows that Qt has no call for: the background the
// server paints, the events asked for, a map, a move and a rectangular shape, each sent without
// waiting for the server. Each does nothing for a window not yet created.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>

class QWindow;

namespace platform::x11 {

/// Takes `events` out of the events that the program asks for on `window`, or puts them back;
/// false when `window` has no native window or the server knows it no more.
bool ChangeEventMask(QWindow* window, std::uint32_t events, bool wanted);
/// The server paints `window`'s background black (see WindowSystem::PaintBlackByServer).
void PaintBlackByServer(QWindow* window);
/// No more Expose events for `window` (see WindowSystem::StopExposeEvents).
void StopExposeEvents(QWindow* window);
/// No paint, move or property events for `window`, or all of them again (see
/// WindowSystem::QuietChildWindow).
void QuietChildWindow(QWindow* window, bool quiet);
/// Maps `window` again, outside the window manager's reach again where it stood so.
void MapAgain(QWindow* window);
/// Reparents the top-level `window` back into the root window of its screen, at its place there,
/// outside the window manager's reach again where it stood so.
void PutBackOnRoot(QWindow* window);
/// Moves `window` to `at`, logical pixels, with a configure request for its x and y alone.
void MoveWindow(QWindow* window, QPoint at);
/// Gives `window` the bounding shape of `visible`, logical pixels.
void SetVisibleRect(QWindow* window, QRect visible);

}  // namespace platform::x11
