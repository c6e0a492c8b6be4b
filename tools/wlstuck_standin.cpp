// Test tool, loaded with LD_PRELOAD into the program on Wayland: Qt's wait for its Wayland event
// threads never returns, as when one of them is left in wl_display_read_events for a read that
// no thread will make (a race in Qt's teardown of its connection, seen on a loaded machine). Every
// other wait for a thread goes through untouched.
//   LD_PRELOAD=libcorvanta-wlstuck-standin.so corvanta ...
#include <dlfcn.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QString>
#include <QThread>

bool QThread::wait(QDeadlineTimer deadline) {
    if (objectName() == QLatin1String("WaylandEventThread")) {
        for (;;) pause();
    }
    using Wait = bool (*)(QThread*, QDeadlineTimer);
    static const auto real =
        reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "_ZN7QThread4waitE14QDeadlineTimer"));
    return real(this, deadline);
}
