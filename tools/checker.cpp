// Test tool: the picture of finest transparency, and a count of it on the screen.
//   corvanta-checker write OUT SIDE   a SIDE x SIDE checkerboard of single pixels, yellow and
//                                     fully transparent, saved as PNG (whatever OUT's suffix)
//   corvanta-checker count SHOT.png   print how many of the screenshot's pixels are that yellow
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdio>

namespace {
constexpr QRgb kYellow = 0xFFFFFF00;

int Write(const char* path, const char* sideText) {
    bool ok = false;
    const int side = QByteArray(sideText).toInt(&ok);
    if (!ok || side < 1 || side > 8192) return 2;
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) row[x] = (x + y) % 2 == 0 ? kYellow : 0;
    }
    // Qt's ICO writer makes nothing larger than 256 x 256; the program's loader goes by content.
    return image.save(QString::fromLocal8Bit(path), "PNG") ? 0 : 1;
}

int Count(const char* path) {
    const QImage shot = QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull()) return 1;
    long count = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) count += (row[x] | 0xFF000000) == kYellow;
    }
    std::printf("%ld\n", count);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "write") return Write(argv[2], argv[3]);
    if (argc == 3 && QByteArray(argv[1]) == "count") return Count(argv[2]);
    std::fprintf(stderr, "usage: corvanta-checker write OUT SIDE | count SHOT.png\n");
    return 2;
}
