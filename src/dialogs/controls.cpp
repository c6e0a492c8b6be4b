/*
 * Gives the dialogs their layout, centring and text helpers. Sizes and places designed in twips
 * are turned into pixels through platform/twips.h before they reach Qt. Two event filters add
 * behaviour to existing widgets without subclassing them: one centres a window again when its
 * outer size changes, the other calls a handler on key releases. Each filter is a child of the
 * widget it watches, so Qt deletes it with that widget.
 */
#include "dialogs/controls.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <utility>

#include "platform/twips.h"

namespace dialogs {

namespace {
// Centres its window again when the window's outer size changes; owned by the window.
class FrameWatch : public QObject {
  public:
    explicit FrameWatch(QWidget* window) : QObject(window), window_(window) {
        outer_ = window->frameGeometry().size();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Move:
            case QEvent::Resize:
                if (window_->frameGeometry().size() != outer_) {
                    // Stored before centring: the move can send another Move event through this
                    // filter, which then finds the size unchanged and stops.
                    outer_ = window_->frameGeometry().size();
                    CenterOnScreen(window_);
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* window_;
    QSize outer_;
};

// Watches one box; owned by it, so it lives exactly as long as the box.
class KeyUpHook : public QObject {
  public:
    KeyUpHook(std::function<void()> handler, QObject* parent)
        : QObject(parent), handler_(std::move(handler)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Characters are inserted on key press, so the handler already sees the box with the new
        // text.
        if (event->type() == QEvent::KeyRelease && handler_) handler_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> handler_;
};
}  // namespace

void SetTwipsGeometry(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(platform::TwipsRect(left, top, width, height));
}

void SetTwipsInnerSize(QWidget* w, int width, int height) {
    w->setFixedSize(platform::TwipsToPixels(width), platform::TwipsToPixels(height));
}

void CenterOnScreen(QWidget* w) {
    const QScreen* screen = w->screen();
    if (!screen) return;
    const QRect area = screen->geometry();
    const QSize outer = w->frameGeometry().size();
    // The screen's origin matters with several screens: a 400-pixel window on a 1920-wide screen
    // starting at x = 1920 goes to 1920 + 760 = 2680.
    w->move(area.x() + (area.width() - outer.width()) / 2,
            area.y() + (area.height() - outer.height()) / 2);
}

void KeepCentredWhenFramed(QWidget* w) {
    CenterOnScreen(w);
    w->installEventFilter(new FrameWatch(w));
}

// QString::size() would count a character outside the basic plane, such as an emoji, as two; UCS-4
// counts it as one.
int TypedLength(const QString& text) { return static_cast<int>(text.toUcs4().size()); }

std::string Utf8Of(const QString& text) { return text.toUtf8().toStdString(); }

void OnKeyUp(QWidget* box, std::function<void()> handler) {
    box->installEventFilter(new KeyUpHook(std::move(handler), box));
}

}  // namespace dialogs
