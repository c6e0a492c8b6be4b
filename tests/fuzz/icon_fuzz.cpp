// The bytes of a CORVA1.ICO file through the picture loader and into a sprite, as the saver
// does at start: nothing may crash, and a picture that loads gives a sprite of the asked size.
#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz_target.h"
#include "platform/picture.h"
#include "saver/sprite.h"

namespace {

const std::string& IconPath() {
    static const std::string path = [] {
        std::string folder = "/tmp/corvanta-icon-fuzz-XXXXXX";
        if (!::mkdtemp(folder.data())) FuzzFail("no temporary folder");
        static const std::string removeAtExit = folder;
        std::atexit([] { std::system(("rm -rf '" + removeAtExit + "'").c_str()); });
        return folder + "/CORVA1.ICO";
    }();
    return path;
}

void StartQt() {
    static int argc = 1;
    static char name[] = "icon_fuzz";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartQt();
    {
        std::ofstream out(IconPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // As the saver reads an icon file: at the size it is shown.
    if (platform::LoadPicture(QString::fromStdString(IconPath()), 32)) {
        // fine; the unstretched read below checks the rest
    }
    const auto picture = platform::LoadPicture(QString::fromStdString(IconPath()));
    if (!picture) return 0;
    if (picture->isNull()) FuzzFail("LoadPicture gave an empty picture");
    for (int side : {32, 16, 1}) {
        const saver::Sprite sprite = saver::MakeSprite(*picture, side);
        if (sprite.image.width() != side || sprite.image.height() != side) {
            FuzzFail("the sprite is not of the asked size");
        }
        if (!sprite.mask.isNull() && sprite.mask.size() != sprite.image.size()) {
            FuzzFail("the sprite's shape is not of the sprite's size");
        }
    }
    return 0;
}
