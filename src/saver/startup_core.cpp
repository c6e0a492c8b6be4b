#include "saver/startup.h"

namespace saver {

QString ArgumentText(const QStringList& arguments) { return arguments.join(QLatin1Char(' ')); }

Outcome StartUp(const QStringList& arguments, platform::InstanceLock& lock,
                settings::Settings& settings) {
    if (!lock.TryLock()) return Outcome::EndedAtOnce;
    settings::LoadSettings(settings);
    // Only exactly "/c" opens the setup dialog; "/C", "-c", "/c x" and everything else run the
    // saver.
    return ArgumentText(arguments) == QLatin1String("/c") ? Outcome::Setup : Outcome::Saver;
}

}  // namespace saver
