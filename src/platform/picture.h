// Loading pictures from icon files.
#pragma once

#include <QImage>
#include <QString>
#include <cstddef>
#include <optional>

namespace platform {

/// The most pixels a picture file may hold (1024 x 1024); a larger one is not decoded at all.
inline constexpr qint64 kMaxPicturePixels = 1024 * 1024;

/// The largest picture file read (16 MiB, four times an uncompressed picture of the most pixels);
/// a larger one is not read at all.
inline constexpr std::size_t kMaxPictureFileBytes = 16 << 20;

/// Loads the picture in the file at `path` (ICO, or any format Qt reads, told from the content).
/// A Windows path with backslashes is mapped to the native separator. Returns nothing when the
/// file is missing, unreadable, no plain file (a FIFO or a device, which is never waited for),
/// larger than kMaxPictureFileBytes, holds no picture or a picture of more than
/// kMaxPicturePixels, so the caller can keep the picture it has.
std::optional<QImage> LoadPicture(const QString& path);

/// The same, stretched to `side` x `side` pixels without blurring (nearest neighbour), so only
/// the stretched picture stays in memory. Nothing when `side` is not positive. A picture is read
/// at up to the size it is shown: the cap is kMaxPicturePixels, or side x side when that is
/// more, since the stretched picture costs as much anyway.
std::optional<QImage> LoadPicture(const QString& path, int side);

/// `image` stretched to `size` x `size` pixels without blurring (nearest neighbour).
QImage StretchPicture(const QImage& image, int size);

}  // namespace platform
