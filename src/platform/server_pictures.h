// Pictures that the X server keeps and paints itself. A craft picture goes up once, as a pixmap
// of its pixels and a 1-bit pixmap of its shape; a window then shows it by taking the two as its
// background and its shape, a few bytes a change. The server repaints the window from its
// background whenever it is moved or uncovered, so the program never paints it at all.
#pragma once

#include <QSize>
#include <cstddef>
#include <cstdint>
#include <vector>

class QImage;
class QWindow;

namespace platform {

/// A picture held by the X server. Empty when it is not held (off X11, or it could not go up).
struct ServerPicture {
    std::uint32_t pixels = 0;  ///< a pixmap of the screen's depth
    std::uint32_t shape = 0;   ///< a 1-bit pixmap of its opaque pixels; 0 when it has no shape
    QSize size;                ///< in device pixels
    explicit operator bool() const { return pixels != 0; }
};

/// The pictures uploaded for one run; frees them in the server when cleared or destroyed.
class ServerPictures {
  public:
    ServerPictures() = default;
    ~ServerPictures();
    ServerPictures(const ServerPictures&) = delete;
    ServerPictures& operator=(const ServerPictures&) = delete;

    /// Sends `image` (its device pixels, drawn over black) and `mask` (as OpaqueMask makes it,
    /// the same size; null for no shape) to the X server. Waits for the server's answer once.
    /// Empty off X11, for a screen whose pixels are not 32-bit true colour in the program's byte
    /// order, or when the server refused (nothing is then left behind in it).
    ServerPicture Upload(const QImage& image, const QImage& mask);
    /// Frees every picture uploaded here. A window that still shows one keeps it until it shows
    /// another, as the server frees a pixmap only once nothing uses it.
    void Clear();
    /// The bytes the pictures take in the server.
    std::size_t Bytes() const { return bytes_; }

  private:
    std::vector<std::uint32_t> pixmaps_;
    std::size_t bytes_ = 0;
};

/// True when `window` (created) can show the pictures of a ServerPictures: its depth and pixel
/// layout are the screen's. Asks the server, so call it once per native window.
bool ShowsServerPictures(QWindow* window);

/// Makes `picture` the background and the shape of `window`, whose native size must be the
/// picture's: the server paints it from now on. An empty picture gives the window back to its
/// client: no background, and its shape is left as it is. Sent without waiting for the server.
void ShowServerPicture(QWindow* window, const ServerPicture& picture);

}  // namespace platform
