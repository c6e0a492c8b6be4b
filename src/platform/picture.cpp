#include "platform/picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <algorithm>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

// While a picture is decoded, the reader refuses to make an image of more than
// kMaxPicturePixels at up to 8 bytes a pixel: a file whose header tells a small size but whose data
// holds a huge picture (an icon with a large PNG inside) then fails like a broken file. Restored
// afterwards, since the limit belongs to every reader of the program.
class AllocationCap {
  public:
    explicit AllocationCap(qint64 maxPixels) : old_(QImageReader::allocationLimit()) {
        const int megabytes = static_cast<int>((maxPixels * 8 + (1 << 20) - 1) >> 20);
        if (old_ == 0 || old_ > megabytes) QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationCap() { QImageReader::setAllocationLimit(old_); }
    AllocationCap(const AllocationCap&) = delete;
    AllocationCap& operator=(const AllocationCap&) = delete;

  private:
    int old_;
};

// The file's bytes, read without blocking and only from a plain file: a FIFO or a device named
// like an icon must not hang the start. Nothing for a missing, unreadable or oversized file.
std::optional<QByteArray> ReadPictureFile(const QString& path) {
    std::string bytes;
    bool missing = false;
    bool cut = false;
    const FileResult read =
        ReadPlainFile(path.toLocal8Bit().toStdString(), bytes, missing, kMaxPictureFileBytes, &cut);
    if (!read.ok() || missing || cut) return std::nullopt;
    return QByteArray::fromStdString(bytes);
}

std::optional<QImage> LoadCapped(const QString& path, qint64 maxPixels) {
    QString native = path;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    std::optional<QByteArray> bytes = ReadPictureFile(native);
    if (!bytes) return std::nullopt;
    QBuffer file(&*bytes);
    file.open(QIODevice::ReadOnly);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    // The header's size costs nothing to read; a picture too large is refused before decoding.
    if (const QSize size = reader.size();
        size.isValid() && qint64(size.width()) * size.height() > maxPixels) {
        return std::nullopt;
    }
    AllocationCap cap(maxPixels);
    // An icon file may hold several sizes; the reader gives the first, which is what we want.
    QImage image = reader.read();
    if (image.isNull() || qint64(image.width()) * image.height() > maxPixels) {
        return std::nullopt;
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

std::optional<QImage> LoadPicture(const QString& path) {
    return LoadCapped(path, kMaxPicturePixels);
}

std::optional<QImage> LoadPicture(const QString& path, int side) {
    if (side <= 0) return std::nullopt;
    auto picture = LoadCapped(path, std::max(kMaxPicturePixels, qint64(side) * side));
    if (!picture) return std::nullopt;
    return StretchPicture(*picture, side);
}

QImage StretchPicture(const QImage& image, int size) {
    if (size <= 0 || image.isNull()) return {};
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace platform
