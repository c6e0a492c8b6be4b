#include "platform/qt_messages.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// The handler before the filter, which gets every message the filter lets through.
QtMessageHandler previousHandler = nullptr;

std::vector<KnownQtMessage>& Known() {
    static std::vector<KnownQtMessage> known;
    return known;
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
