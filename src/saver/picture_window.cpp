#include "saver/picture_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPlatformSurfaceEvent>

#include "platform/window.h"
#include "saver/saver_surface.h"

namespace saver {

PictureWindow::PictureWindow(QWindow* parent, platform::WindowSystem& windows)
    : QRasterWindow(parent), windows_(windows) {
    setFlag(Qt::WindowDoesNotAcceptFocus);
}

void PictureWindow::SetSprite(const Sprite* sprite) {
    if (sprite == sprite_) return;
    sprite_ = sprite;
    if (!sprite_ || sprite_->image.isNull()) return;
    const QSize side = sprite_->image.deviceIndependentSize().toSize();
    // Qt's own idea of the window's place and size may be behind: it learns of moves late, and
    // of none at all while the server paints the window.
    if (side != side_) {
        setGeometry(QRect(place_, side));
        side_ = side;
    }
    ShowSprite();
}

void PictureWindow::ShowSprite() {
    if (!handle() || !sprite_ || sprite_->image.isNull()) return;
    if (CanShowByServer()) {
        windows_.ShowServerPicture(this, sprite_->server);
        // Asked of each native window once: one made anew asks for every event again.
        if (quietId_ != winId()) {
            windows_.QuietChildWindow(this, true);
            quietId_ = winId();
        }
        shownByServer_ = true;
        return;
    }
    if (shownByServer_) windows_.ShowServerPicture(this, {});
    if (quietId_ == winId()) windows_.QuietChildWindow(this, false);
    quietId_ = 0;
    shownByServer_ = false;
    ApplyShape();
    update();
}

bool PictureWindow::CanShowByServer() {
    if (!sprite_->server) return false;
    if (checkedId_ != winId()) {
        checkedId_ = winId();
        serverCanShow_ = windows_.ShowsServerPictures(this);
    }
    // The server's copy is in device pixels; a sprite made in logical pixels (too large for its
    // screen's density) is stretched by painting instead.
    return serverCanShow_ && sprite_->image.devicePixelRatio() == devicePixelRatio();
}

void PictureWindow::MoveTo(QPoint at) {
    if (!handle()) {
        // Not made yet: the window is made where Qt has it.
        setPosition(at);
    } else if (at != place_) {
        windows_.MoveWindow(this, at);
    }
    place_ = at;
}

void PictureWindow::ApplyShape() {
    if (!handle() || !sprite_ || sprite_->image.isNull()) return;
    if (windows_.SetWindowShape(this, sprite_->mask)) return;
    // The picture still shows, as a square rather than in an earlier picture's shape; say so once
    // rather than at every change of sail.
    windows_.SetWindowShape(this, QImage());
    static bool told = false;
    if (!told) {
        std::fputs("corvanta: cannot shape a craft picture; it shows as a square.\n", stderr);
        told = true;
    }
}

void PictureWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (sprite_) p.drawImage(0, 0, sprite_->image);
}

void PictureWindow::keyPressEvent(QKeyEvent* event) { PassKeyToParent(this, event); }

void PictureWindow::keyReleaseEvent(QKeyEvent* event) { PassKeyToParent(this, event); }

void PictureWindow::mouseMoveEvent(QMouseEvent* event) {
    if (onCursorSeen)
        onCursorSeen(platform::DevicePoint(event->globalPosition(), devicePixelRatio()));
}

void PictureWindow::exposeEvent(QExposeEvent* event) {
    // The server repaints an uncovered window from its background by itself.
    if (shownByServer_) return;
    QRasterWindow::exposeEvent(event);
}

bool PictureWindow::event(QEvent* event) {
    // Nothing to paint while the server shows the picture from its own copy.
    if (shownByServer_ &&
        (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)) {
        return true;
    }
    const bool handled = QRasterWindow::event(event);
    // A sprite set before the native window existed shows now.
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        ShowSprite();
    }
    return handled;
}

}  // namespace saver
