// Loading pictures from icon files.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace platform {

/// Loads the picture in the file at `path` (ICO, or any format Qt reads). A Windows path with
/// backslashes is mapped to the native separator. Returns nothing when the file is missing,
/// unreadable or holds no picture, so the caller can keep the picture it has.
std::optional<QImage> LoadPicture(const QString& path);

/// `image` stretched to `size` x `size` pixels without blurring (nearest neighbour).
QImage StretchPicture(const QImage& image, int size);

}  // namespace platform
