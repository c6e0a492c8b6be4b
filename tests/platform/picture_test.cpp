// Pictures from icon files: loaded as they are, stretched without blurring, and a file too
// large to read skipped like a broken one.
#include "platform/picture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An icon file with one entry holding `png`; the entry's own size field tells 256 x 256, as
// it does for every picture of 256 pixels or more.
QByteArray IconHoldingPng(const QByteArray& png) {
    QByteArray ico(22, '\0');
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, ico.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, ico.data() + at); };
    put16(2, 1);   // an icon
    put16(4, 1);   // one entry
    put16(10, 1);  // planes
    put16(12, 32);
    put32(14, static_cast<quint32>(png.size()));
    put32(18, 22);
    return ico + png;
}

// A picture with a different colour in every cell of an 8 x 8 grid, so any blur shows; every
// other cell is see-through (and black, as an icon file keeps such pixels).
QImage Pattern(int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int cx = x * 8 / side, cy = y * 8 / side;
            const bool clear = (cx + cy) % 2 == 0;
            image.setPixel(x, y, clear ? qRgba(0, 0, 0, 0) : qRgb(cx * 32, cy * 32, 255 - cx * 16));
        }
    }
    return image;
}

TEST(Pictures, LoadFromIconFilesOrReportFailure) {
    QTemporaryDir dir;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    icon.setPixelColor(5, 6, QColor(255, 0, 0));
    ASSERT_TRUE(icon.save(dir.filePath("good.ico"), "ICO"));
    Write(dir.filePath("broken.ico"), QByteArray("\0\0\1\0garbage", 11));

    // A Windows path with a backslash before the file name still finds the file.
    const auto loaded = platform::LoadPicture(dir.path() + QStringLiteral("\\good.ico"));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->size(), QSize(32, 32));
    EXPECT_EQ(loaded->pixelColor(5, 6), QColor(255, 0, 0));
    EXPECT_EQ(loaded->pixelColor(0, 0).alpha(), 0);
    // A FIFO or a device named like an icon is never read, so it cannot hang the start.
    ASSERT_EQ(::mkfifo(dir.filePath("fifo.ico").toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {dir.filePath("broken.ico"), dir.filePath("missing.ico"), dir.path(),
                                dir.filePath("fifo.ico"), QStringLiteral("/dev/zero")}) {
        EXPECT_FALSE(platform::LoadPicture(path).has_value()) << path.toStdString();
        EXPECT_FALSE(platform::LoadPicture(path, 64).has_value()) << path.toStdString();
    }
}

TEST(Pictures, IconsUpTo256PixelsLoadWholeAndStretchWithoutBlurring) {
    QTemporaryDir dir;
    for (int side : {32, 256}) {
        const QImage original = Pattern(side);
        const QString path = dir.filePath(QStringLiteral("CORVA%1.ICO").arg(side));
        ASSERT_TRUE(original.save(path, "ICO"));
        const auto whole = platform::LoadPicture(path);
        ASSERT_TRUE(whole.has_value()) << side;
        EXPECT_EQ(*whole, original) << side;
        for (int craft : {16, 32, 96}) {
            const auto stretched = platform::LoadPicture(path, craft);
            ASSERT_TRUE(stretched.has_value()) << side << " to " << craft;
            EXPECT_EQ(*stretched, platform::StretchPicture(original, craft))
                << side << " to " << craft;
        }
        EXPECT_FALSE(platform::LoadPicture(path, 0).has_value());
    }
}

TEST(Pictures, AFileTooLargeToReadIsSkipped) {
    QTemporaryDir dir;
    // Pictures of one colour: a few kilobytes on disk for millions of pixels.
    const auto plain = [](int w, int h) {
        QImage image(w, h, QImage::Format_Mono);
        image.fill(1);
        return image;
    };
    Write(dir.filePath("huge-png.ICO"), Png(plain(5000, 5000)));
    Write(dir.filePath("huge-inside.ICO"), IconHoldingPng(Png(plain(5000, 5000))));
    Write(dir.filePath("just-over.ICO"), Png(plain(1025, 1024)));
    Write(dir.filePath("largest.ICO"), Png(plain(1024, 1024)));
    Write(dir.filePath("inside.ICO"), IconHoldingPng(Png(plain(300, 300))));
    const int limit = QImageReader::allocationLimit();

    for (const char* name : {"huge-png.ICO", "huge-inside.ICO", "just-over.ICO"}) {
        EXPECT_FALSE(platform::LoadPicture(dir.filePath(name)).has_value()) << name;
        EXPECT_FALSE(platform::LoadPicture(dir.filePath(name), 32).has_value()) << name;
    }
    const auto largest = platform::LoadPicture(dir.filePath("largest.ICO"), 32);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->size(), QSize(32, 32));
    const auto inside = platform::LoadPicture(dir.filePath("inside.ICO"));
    ASSERT_TRUE(inside.has_value()) << "a picture inside an icon file, within the limit";
    EXPECT_EQ(inside->size(), QSize(300, 300));
    // A picture shown at a large size may be read at up to that size, and no larger.
    const auto shownLarge = platform::LoadPicture(dir.filePath("just-over.ICO"), 1100);
    ASSERT_TRUE(shownLarge.has_value());
    EXPECT_EQ(shownLarge->size(), QSize(1100, 1100));
    EXPECT_FALSE(platform::LoadPicture(dir.filePath("huge-png.ICO"), 2048).has_value());
    EXPECT_EQ(QImageReader::allocationLimit(), limit) << "every other reader keeps its limit";
}

// The peak of the process's resident memory, in kilobytes, since the last ResetMemoryPeak();
// -1 when the system does not tell.
long MemoryPeakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}
bool ResetMemoryPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

TEST(Pictures, AHugePictureIsNeverDecoded) {
    // 4096 x 4096 pixels of colour take 64 MB once decoded; the reader must refuse them before.
    QTemporaryDir dir;
    {
        QImage huge(4096, 4096, QImage::Format_ARGB32);
        huge.fill(qRgba(200, 30, 30, 128));
        const QByteArray png = Png(huge);
        Write(dir.filePath("renamed.ICO"), png);
        Write(dir.filePath("inside.ICO"), IconHoldingPng(png));
    }
    if (!ResetMemoryPeak() || MemoryPeakKb() < 0) GTEST_SKIP() << "no memory peak to read";
    const long before = MemoryPeakKb();
    for (const char* name : {"renamed.ICO", "inside.ICO"}) {
        EXPECT_FALSE(platform::LoadPicture(dir.filePath(name), 32).has_value()) << name;
    }
    EXPECT_LT(MemoryPeakKb() - before, 16 * 1024) << "kilobytes taken while refusing";
}

TEST(Pictures, StretchWithoutBlurring) {
    QImage two(2, 1, QImage::Format_ARGB32);
    two.setPixelColor(0, 0, Qt::red);
    two.setPixelColor(1, 0, Qt::blue);
    const QImage big = platform::StretchPicture(two, 8);
    ASSERT_EQ(big.size(), QSize(8, 8));
    EXPECT_EQ(big.pixelColor(3, 7), QColor(Qt::red));
    EXPECT_EQ(big.pixelColor(4, 0), QColor(Qt::blue));
    EXPECT_TRUE(platform::StretchPicture(two, 0).isNull());
}

}  // namespace
