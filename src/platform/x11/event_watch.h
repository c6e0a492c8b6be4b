// A watch that sees each event of the application's own X connection on the Qt thread, just
// before Qt handles it as usual: its filter is installed while the watch lives.
#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include "platform/window_system.h"

namespace platform::x11 {

class EventWatch : public Watch, public QAbstractNativeEventFilter {
  public:
    /// Needs the application object to exist.
    EventWatch() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~EventWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) final {
        if (type == "xcb_generic_event_t") OnEvent(*static_cast<xcb_generic_event_t*>(message));
        return false;  // Qt handles every event as before
    }

  protected:
    /// One event of the connection. It may be changed in place: Qt then handles it as changed.
    virtual void OnEvent(xcb_generic_event_t& event) = 0;
};

}  // namespace platform::x11
