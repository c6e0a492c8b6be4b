#include "saver/saver_surface.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <memory>

#include "platform/window.h"

namespace saver {

SaverSurface::SaverSurface(QScreen* screen, platform::WindowSystem& windows) : windows_(windows) {
    setScreen(screen);
    setFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(screen->geometry());
    setCursor(Qt::BlankCursor);
}

void SaverSurface::keyPressEvent(QKeyEvent* event) {
    if (onKeyEvent && onKeyEvent(event)) return;
    if (onKeyDown) onKeyDown();
}

void SaverSurface::keyReleaseEvent(QKeyEvent* event) {
    if (onKeyEvent) onKeyEvent(event);
}

void PassKeyToParent(QWindow* child, const QKeyEvent* event) {
    QWindow* parent = child->parent();
    if (!parent) return;
    // Qt delivers an event object once: the parent gets a copy.
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(parent, copy.get());
}

void SaverSurface::mousePressEvent(QMouseEvent*) {
    if (onMouseDown) onMouseDown();
}

void SaverSurface::mouseMoveEvent(QMouseEvent* event) {
    if (onCursorSeen)
        onCursorSeen(platform::DevicePoint(event->globalPosition(), devicePixelRatio()));
    if (onMouseMove) onMouseMove();
}

void SaverSurface::wheelEvent(QWheelEvent*) {
    if (onMouseDown) onMouseDown();
}

bool SaverSurface::event(QEvent* event) {
    if (event->type() == QEvent::Enter && onCursorSeen) {
        onCursorSeen(platform::DevicePoint(static_cast<QEnterEvent*>(event)->globalPosition(),
                                           devicePixelRatio()));
    }
    if (event->type() == QEvent::Close && onCloseRequest && !onCloseRequest()) {
        event->ignore();
        return true;
    }
    return QWindow::event(event);
}

void SaverSurface::exposeEvent(QExposeEvent*) {
    // Nothing to paint: the X server fills the window black. Once the window is on the screen,
    // further Expose events would only be work (every move of a craft above it makes some).
    if (!isExposed()) return;
    if (handle() && winId() != quietId_) {
        quietId_ = winId();
        windows_.StopExposeEvents(this);
    }
    if (exposed_) return;
    exposed_ = true;
    if (onExposed) onExposed();
}

}  // namespace saver
