#include "platform/caption_frame.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <memory>

namespace platform {

namespace {
// The colours of a classic dialog: a navy caption with white text on a grey frame.
constexpr QRgb kCaption = 0x000080;
constexpr QRgb kCaptionText = 0xFFFFFF;
constexpr QRgb kFace = 0xC0C0C0;
constexpr QRgb kLight = 0xFFFFFF;
constexpr QRgb kShadow = 0x808080;
constexpr QRgb kDark = 0x000000;
}  // namespace

CaptionFrame::CaptionFrame(QWidget* window)
    : QWidget(window, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      window_(window) {
    setObjectName(QStringLiteral("CaptionFrame"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // The frame's own name, so that a look at the window list tells it from the window.
    setWindowTitle(window->windowTitle() + QStringLiteral(" (frame)"));
    window->installEventFilter(this);
    if (window->isVisible()) Follow();
}

CaptionFrame* CaptionFrame::Of(const QWidget* window) {
    return window ? window->findChild<CaptionFrame*>(QStringLiteral("CaptionFrame"),
                                                     Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QFont CaptionFrame::CaptionFont() const {
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

int CaptionFrame::StripHeight() const { return QFontMetrics(CaptionFont()).height() + 6; }

// The frame takes no focus of its own accord, but another program can give it the keyboard focus
// (any client can focus any window). The keys it then gets are the framed window's: they go to
// that window's focus widget, as if typed there.
bool CaptionFrame::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            QWidget* target = window_->focusWidget() ? window_->focusWidget() : window_;
            // Qt delivers an event object once: the window gets a copy.
            const std::unique_ptr<QEvent> copy(event->clone());
            QApplication::sendEvent(target, copy.get());
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

bool CaptionFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                if (window_->isVisible() || event->type() == QEvent::Show) Follow();
                break;
            case QEvent::Hide:
                hide();
                break;
            case QEvent::WindowTitleChange:
                setWindowTitle(window_->windowTitle() + QStringLiteral(" (frame)"));
                update();
                break;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Just around the window: the strip above it, the edge on its other sides. Shown before the
// window maps, so that the window lands above it.
void CaptionFrame::Follow() {
    const QRect inner = window_->geometry();
    setGeometry(inner.adjusted(-kEdge, -kEdge - StripHeight(), kEdge, kEdge));
    if (!isVisible()) show();
    update();
}

void CaptionFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, QColor(kFace));
    // A raised edge: light on the top and left, shadow and dark on the bottom and right.
    p.setPen(QColor(kLight));
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(QColor(kDark));
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());
    p.setPen(QColor(kShadow));
    p.drawLine(all.bottomLeft() + QPoint(1, -1), all.bottomRight() + QPoint(-1, -1));
    p.drawLine(all.topRight() + QPoint(-1, 1), all.bottomRight() + QPoint(-1, -1));
    const QRect strip(kEdge - 1, kEdge - 1, width() - 2 * kEdge + 2, StripHeight());
    p.fillRect(strip, QColor(kCaption));
    p.setFont(CaptionFont());
    p.setPen(QColor(kCaptionText));
    p.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               window_->windowTitle());
}

}  // namespace platform
