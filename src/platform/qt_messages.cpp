#include "platform/qt_messages.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The handler before the filter, which gets every message the filter lets through.
QtMessageHandler previousHandler = nullptr;

// Never destroyed: the filter stays installed to the process's end, and Qt logs from threads and
// from its own teardown after the program's statics are gone (an exit() from inside Qt's xcb
// platform, when the X server's connection breaks, runs them with every thread still up).
std::vector<KnownQtMessage>& Known() {
    static auto* known = new std::vector<KnownQtMessage>;
    return *known;
}

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::vector<KnownQtMessage>& known = Known();
    if (std::any_of(known.begin(), known.end(),
                    [&](KnownQtMessage test) { return test(type, message); })) {
        return;
    }
    if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

void DropQtMessages(KnownQtMessage known) {
    if (!known) return;
    if (Known().empty()) previousHandler = qInstallMessageHandler(Filter);
    Known().push_back(known);
}

}  // namespace platform
