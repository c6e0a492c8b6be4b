/*
 * Turns small indices into the Qt resource paths of the built-in sail and boat pictures. Both
 * functions check their range before indexing or formatting, and neither loads the picture.
 */
#include "assets/assets.h"

namespace assets {

QString SailPicture(int heading, int yacht) {
    // In heading-code order; the file names come from assets/tools/make_pictures.py.
    static const char* const kHeadingNames[kHeadingCount] = {"stbd-close", "port-close", "stbd-run",
                                                             "port-run"};
    static const char* const kTrimNames[kYachtCount] = {"red", "blue"};
    if (heading < 0 || heading >= kHeadingCount || yacht < 0 || yacht >= kYachtCount) {
        return {};
    }
    // Heading 2 with yacht 1 gives ":/corvanta/sail-stbd-run-blue.xpm".
    return QStringLiteral(":/corvanta/sail-%1-%2.xpm")
        .arg(QLatin1String(kHeadingNames[heading]), QLatin1String(kTrimNames[yacht]));
}

QString BoatFrame(int index) {
    if (index < 0 || index >= kBoatFrameCount) {
        return {};
    }
    return QStringLiteral(":/corvanta/boat-%1.xpm").arg(index);
}

}  // namespace assets
