#include "saver/surfaces.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/picture.h"
#include "platform/shape.h"
#include "platform/window_system.h"

namespace saver {

namespace {
// A position on the screen in device pixels, as the pointer moves in them: at a ratio of 2 a move
// of one device pixel is half a logical one, which rounding to logical pixels would lose.
QPoint DevicePoint(QPointF global, const QWindow* window) {
    return (global * window->devicePixelRatio()).toPoint();
}
}  // namespace

Sprite MakeSprite(const QImage& picture, int side, double ratio) {
    Sprite s;
    s.image = platform::StretchPicture(picture, side);
    // Stretched twice, both times by nearest neighbour: first to the logical size, so the picture
    // looks the same at every ratio, then to the device size, so every logical pixel stays one
    // colour. Painting the result is then a plain copy.
    const double deviceSide = std::round(side * ratio);
    if (!s.image.isNull() && std::isfinite(deviceSide) && deviceSide != side && deviceSide >= 1 &&
        deviceSide <= kMaxSpriteDeviceSide) {
        s.image = platform::StretchPicture(s.image, static_cast<int>(deviceSide));
        s.image.setDevicePixelRatio(deviceSide / side);
    }
    s.mask = platform::OpaqueMask(s.image);
    if (!s.mask.isNull()) s.mask.setDevicePixelRatio(s.image.devicePixelRatio());
    return s;
}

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

void SaverSurface::mousePressEvent(QMouseEvent*) {
    if (onMouseDown) onMouseDown();
}

void SaverSurface::mouseMoveEvent(QMouseEvent* event) {
    if (onCursorSeen) onCursorSeen(DevicePoint(event->globalPosition(), this));
    if (onMouseMove) onMouseMove();
}

void SaverSurface::wheelEvent(QWheelEvent*) {
    if (onMouseDown) onMouseDown();
}

bool SaverSurface::event(QEvent* event) {
    if (event->type() == QEvent::Enter && onCursorSeen) {
        onCursorSeen(DevicePoint(static_cast<QEnterEvent*>(event)->globalPosition(), this));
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

void PictureWindow::mouseMoveEvent(QMouseEvent* event) {
    if (onCursorSeen) onCursorSeen(DevicePoint(event->globalPosition(), this));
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

ShoutWindow::ShoutWindow(QWindow* parent, platform::WindowSystem& windows)
    : QRasterWindow(parent), windows_(windows), colour_(Qt::white), font_(QGuiApplication::font()) {
    setFlag(Qt::WindowDoesNotAcceptFocus);
}

void ShoutWindow::SetTextFont(const QFont& font) {
    if (font == font_) return;
    font_ = font;
    const int line = QFontMetrics(font_).height();
    if (line != height()) resize(width(), line);
    update();
}

int ShoutWindow::TextWidth(const QString& text) const {
    return QFontMetrics(font_).horizontalAdvance(text);
}

void ShoutWindow::ShowText(const QString& text, int left, int top, int width, int colour) {
    text_ = text;
    colour_ = PaletteColour(colour);
    if (width < 1) {
        // A window cannot be zero pixels wide; an empty shout shows nothing.
        hide();
        return;
    }
    place_ = QRect(left, top, width, height());
    if (!isVisible()) {
        setGeometry(place_);
        shown_ = place_;
        windows_.SetVisibleRect(this, QRect(QPoint(0, 0), place_.size()));
        show();
        update();
        return;
    }
    // The box was shown before its first shout where the saver put it.
    if (shown_.isNull()) shown_ = geometry();
    const QWindow* water = parent();
    const QRect sight = water ? QRect(QPoint(0, 0), water->size()) : QRect();
    if (water && !place_.intersects(sight)) {
        // Out of sight nothing is drawn and the box keeps its size; a box that was in sight is
        // moved away once.
        if (shown_.intersects(sight)) {
            windows_.MoveWindow(this, place_.topLeft());
            shown_.moveTopLeft(place_.topLeft());
        }
        return;
    }
    // The window only grows, and its shape shows the shout's width of it: a narrower shout
    // costs no new buffer.
    const QRect wanted(place_.topLeft(),
                       QSize(std::max(shown_.width(), place_.width()), place_.height()));
    if (wanted.size() != shown_.size()) {
        setGeometry(wanted);
    } else if (wanted.topLeft() != shown_.topLeft()) {
        windows_.MoveWindow(this, wanted.topLeft());
    }
    shown_ = wanted;
    windows_.SetVisibleRect(this, QRect(QPoint(0, 0), place_.size()));
    update();
}

void ShoutWindow::mouseMoveEvent(QMouseEvent* event) {
    if (onCursorSeen) onCursorSeen(DevicePoint(event->globalPosition(), this));
}

void ShoutWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(QPoint(0, 0), size()), Qt::black);
    p.setPen(colour_);
    p.setFont(font_);
    p.drawText(QRect(QPoint(0, 0), place_.isNull() ? size() : place_.size()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text_);
}

QColor PaletteColour(int index) {
    static constexpr std::array<QRgb, 16> kPalette = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
        0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    if (index < 0 || index > 15) return QColor(0xFFFFFF);
    return QColor(kPalette[static_cast<std::size_t>(index)]);
}

}  // namespace saver
