#include "platform/picture.h"

#include <QImageReader>

namespace platform {

std::optional<QImage> LoadPicture(const QString& path) {
    QString native = path;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QImageReader reader(native);
    reader.setDecideFormatFromContent(true);
    // An icon file may hold several sizes; the reader gives the first, which is what we want.
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage StretchPicture(const QImage& image, int size) {
    if (size <= 0 || image.isNull()) return {};
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace platform
