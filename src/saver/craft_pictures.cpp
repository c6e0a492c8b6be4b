#include "saver/craft_pictures.h"

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/windir.h"
#include "platform/window_system.h"

namespace saver {

namespace {

// The most that the craft pictures may take in the window server (32 x 32 ones take 100 KB).
constexpr qsizetype kServerPictureBudget = 16 * 1024 * 1024;

QImage Picture(const QString& resource) {
    return QImage(resource).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

CraftPictures::CraftPictures(platform::WindowSystem& windows)
    : server_(windows.MakeServerPictures()) {}

CraftPictures::~CraftPictures() = default;

// The pictures are decoded once; an icon file read at an earlier size replaced only the copy in
// imgSail, which starts again from the built-in one.
void CraftPictures::LoadBuiltInPictures() {
    if (!made_) {
        for (int heading = 0; heading < assets::kHeadingCount; ++heading) {
            for (int yacht = 0; yacht < assets::kYachtCount; ++yacht) {
                builtInSails_[heading][yacht] = Picture(assets::SailPicture(heading, yacht));
            }
        }
        for (int k = 0; k < assets::kBoatFrameCount; ++k) {
            imgBoat[k] = Picture(assets::BoatFrame(k));
        }
    }
    imgSail = builtInSails_;
}

bool CraftPictures::MakeSprites(int side, double ratio) {
    // The sprites' images are in device pixels, so their size is no test of the side: whether
    // they were made at all is.
    if (made_ && side == side_) return false;
    // An icon file read at the old size replaced a built-in picture: start from the sources.
    LoadBuiltInPictures();
    side_ = side;
    made_ = true;
    LoadSailIcons();
    for (int heading = 0; heading < assets::kHeadingCount; ++heading) {
        for (int yacht = 0; yacht < assets::kYachtCount; ++yacht) {
            sails_[heading][yacht] = MakeSprite(imgSail[heading][yacht], side_, ratio);
        }
    }
    for (int k = 0; k < assets::kBoatFrameCount; ++k) {
        boats_[k] = MakeSprite(imgBoat[k], side_, ratio);
    }
    KeepSpritesInServer();
    return true;
}

void CraftPictures::LoadSailIcons() {
    const std::string dir = platform::GetWindowsDirectory();
    if (dir.empty()) return;  // no Windows directory: nothing to load, built-in pictures stay
    const QString iconDir = QString::fromStdString(dir) + QLatin1Char('\\');
    // CORVA1.ICO to CORVA4.ICO are the blue yacht's sails, CORVA5.ICO to CORVA8.ICO the red
    // one's, each in heading order.
    int n = 1;
    for (int yacht : {1, 0}) {
        for (int heading = 0; heading < assets::kHeadingCount; ++heading, ++n) {
            const QString file = iconDir + QStringLiteral("CORVA%1.ICO").arg(n);
            // A missing, broken or huge file is skipped without a word; the built-in picture
            // stays. Only the picture at the craft's size is kept.
            if (auto loaded = platform::LoadPicture(file, side_)) {
                imgSail[heading][yacht] = *loaded;
            }
        }
    }
}

// Every craft picture goes up to the window server once, so that a change of sail or frame is a
// few bytes and no painting. All of them or none: large hand-made icons at a large Scale would
// take hundreds of megabytes there, and are painted by the program instead.
void CraftPictures::KeepSpritesInServer() {
    server_->Clear();
    std::vector<Sprite*> all;
    for (auto& row : sails_) {
        for (Sprite& s : row) all.push_back(&s);
    }
    for (Sprite& s : boats_) all.push_back(&s);
    qsizetype bytes = 0;
    for (Sprite* s : all) {
        s->server = {};
        bytes += s->image.sizeInBytes();
    }
    if (bytes > kServerPictureBudget) return;
    for (Sprite* s : all) {
        if (s->image.isNull()) continue;
        s->server = server_->Upload(s->image, s->mask);
        if (!s->server) {
            server_->Clear();
            for (Sprite* t : all) t->server = {};
            return;
        }
    }
}

const Sprite* CraftPictures::For(int craft, int picture) const {
    if (craft <= race::kYacht1) {
        return &sails_[static_cast<std::size_t>(std::clamp(picture, 0, assets::kHeadingCount - 1))]
                      [static_cast<std::size_t>(craft)];
    }
    return &boats_[static_cast<std::size_t>(std::clamp(picture, 0, assets::kBoatFrameCount - 1))];
}

}  // namespace saver
