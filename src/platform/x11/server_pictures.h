// Pictures that the X server keeps and paints itself. A craft picture goes up once, as a pixmap
// of its pixels and a 1-bit pixmap of its shape; a window then shows it by taking the two as its
// background and its shape, a few bytes a change. The server repaints the window from its
// background whenever it is moved or uncovered, so the program never paints it at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window_system.h"

namespace platform::x11 {

/// The pixmaps uploaded for one run; freed in the server when cleared or destroyed.
class ServerPictures : public platform::ServerPictures {
  public:
    ServerPictures() = default;
    ~ServerPictures() override;
    ServerPictures(const ServerPictures&) = delete;
    ServerPictures& operator=(const ServerPictures&) = delete;

    /// Waits for the server's answer once. Empty without an X connection, for a screen whose
    /// pixels are not 32-bit true colour in the program's byte order, or when the server refused.
    ServerPicture Upload(const QImage& image, const QImage& mask) override;
    void Clear() override;
    std::size_t Bytes() const override { return bytes_; }

  private:
    std::vector<std::uint32_t> pixmaps_;
    std::size_t bytes_ = 0;
};

/// See WindowSystem::ShowsServerPictures.
bool ShowsServerPictures(QWindow* window);
/// See WindowSystem::ShowServerPicture.
void ShowServerPicture(QWindow* window, const ServerPicture& picture);

}  // namespace platform::x11
