#include "saver/shout_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <array>

#include "platform/window.h"
#include "saver/saver_surface.h"

namespace saver {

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

void ShoutWindow::keyPressEvent(QKeyEvent* event) { PassKeyToParent(this, event); }

void ShoutWindow::keyReleaseEvent(QKeyEvent* event) { PassKeyToParent(this, event); }

void ShoutWindow::mouseMoveEvent(QMouseEvent* event) {
    if (onCursorSeen)
        onCursorSeen(platform::DevicePoint(event->globalPosition(), devicePixelRatio()));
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
