// The messages of Qt's that the program keeps from standard error. Qt has one message handler
// for the whole process: the program installs one filter, and each part that knows a message to
// be harmless adds its test of it here.
#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

/// True for a message of Qt's that says nothing to the user.
using KnownQtMessage = bool (*)(QtMsgType type, const QString& message);

/// From now on, keeps from standard error every message of Qt's for which `known` is true; every
/// other message goes where it went before the first call. Call before any thread starts, as the
/// tests are read from every thread that logs.
void DropQtMessages(KnownQtMessage known);

}  // namespace platform
