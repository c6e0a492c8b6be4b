// The craft's pictures for one run: the built-in sail and boat pictures, replaced by the user's
// icon files where there are any, stretched to the craft's size as sprites, and a copy of each
// sprite kept in the window server where it can hold them.
#pragma once

#include <QImage>
#include <array>
#include <memory>

#include "assets/assets.h"
#include "race/fleet.h"
#include "saver/sprite.h"

namespace platform {
class ServerPictures;
class WindowSystem;
}  // namespace platform

namespace saver {

class CraftPictures {
  public:
    /// Reads nothing yet: the pictures are read, and the sprites made, by MakeSprites. The sprites
    /// are kept in the server of `windows` where it can hold them.
    explicit CraftPictures(platform::WindowSystem& windows);
    ~CraftPictures();
    CraftPictures(const CraftPictures&) = delete;
    CraftPictures& operator=(const CraftPictures&) = delete;

    /// Makes the sprites at `side` x `side` logical pixels for a screen of `ratio` device pixels
    /// to a logical one, from the built-in pictures and the icon files in the Windows directory
    /// (CORVA1.ICO to CORVA8.ICO), each read at that size. Made anew from their sources, so a
    /// window that grows again gets crisp craft, not small ones stretched. Returns false, and
    /// changes nothing, when sprites of that side were made already.
    bool MakeSprites(int side, double ratio);

    /// Side of every sprite in logical pixels (race::kCraftSide before any was made).
    int Side() const { return side_; }
    /// Whether MakeSprites has made the sprites at all.
    bool Made() const { return made_; }

    /// The sprite of craft `craft` (race::kYacht0 to race::kMotorBoat) showing `picture`: for a
    /// yacht its heading, for a small craft its frame; held within the pictures there are.
    const Sprite* For(int craft, int picture) const;

    // The picture stores, empty before MakeSprites. The sail sets by [heading][yacht]:
    // imgSail[race::StbdClose] is imgStbdClose, then imgPortClose, imgStbdRun and imgPortRun,
    // element = yacht.
    using SailSet = std::array<QImage, assets::kYachtCount>;
    std::array<SailSet, assets::kHeadingCount> imgSail;
    std::array<QImage, assets::kBoatFrameCount> imgBoat;

  private:
    void LoadBuiltInPictures();
    void LoadSailIcons();
    void KeepSpritesInServer();

    int side_ = race::kCraftSide;
    bool made_ = false;
    // The built-in sail pictures, decoded once: each new size starts from these.
    std::array<SailSet, assets::kHeadingCount> builtInSails_;
    // Sprites of the sail sets [heading][yacht] and of the boat frames, at the craft size.
    std::array<std::array<Sprite, assets::kYachtCount>, assets::kHeadingCount> sails_;
    std::array<Sprite, assets::kBoatFrameCount> boats_;
    std::unique_ptr<platform::ServerPictures> server_;  ///< the server's copies of the sprites
};

}  // namespace saver
