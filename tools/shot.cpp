// Test tool: saves a screenshot of the whole X screen as PNG, or compares two PNGs.
//   corvanta-shot OUT.png           grab the screen of $DISPLAY
//   corvanta-shot OUT.png X Y W H   grab only that area (one small, quick request)
//   corvanta-shot --diff A.png B.png   print how many pixels differ
//   corvanta-shot --mean A.png         print the mean brightness, 0 (black) to 1 (white)
//   corvanta-shot --count RRGGBB A.png print how many pixels have exactly that colour
//   corvanta-shot --boxes A.png        print a line "box WIDTH FACE" for each of the program's
//                                      boxes shown (a navy caption strip): the strip's width and
//                                      the colour (RRGGBB) of the box's face under its left end
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--diff") {
        const QImage a(QString::fromLocal8Bit(argv[2]));
        const QImage b(QString::fromLocal8Bit(argv[3]));
        if (a.isNull() || b.isNull() || a.size() != b.size()) return 2;
        long differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
        }
        std::printf("%ld\n", differing);
        return 0;
    }
    if (argc == 4 && QByteArray(argv[1]) == "--count") {
        bool ok = false;
        const QRgb colour = QByteArray(argv[2]).toUInt(&ok, 16) | 0xff000000U;
        const QImage a(QString::fromLocal8Bit(argv[3]));
        if (!ok || a.isNull()) return 2;
        long same = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) same += (a.pixel(x, y) | 0xff000000U) == colour;
        }
        std::printf("%ld\n", same);
        return 0;
    }
    if (argc == 3 && QByteArray(argv[1]) == "--mean") {
        const QImage a(QString::fromLocal8Bit(argv[2]));
        if (a.isNull()) return 2;
        double sum = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) sum += qGray(a.pixel(x, y)) / 255.0;
        }
        std::printf("%.4f\n", sum / (static_cast<double>(a.width()) * a.height()));
        return 0;
    }
    if (argc == 3 && QByteArray(argv[1]) == "--boxes") {
        const QImage a =
            QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
        if (a.isNull()) return 2;
        // A caption strip: a run of navy at least this wide, where the row above has none there.
        constexpr int kStrip = 60;
        const QRgb navy = qRgb(0, 0, 128);
        auto navyAt = [&](int x, int y) { return y >= 0 && a.pixel(x, y) == navy; };
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width();) {
                int end = x;
                while (end < a.width() && navyAt(end, y)) ++end;
                if (end - x >= kStrip && !navyAt(x + (end - x) / 2, y - 1)) {
                    int bottom = y;
                    while (bottom < a.height() && navyAt(x + (end - x) / 2, bottom)) ++bottom;
                    const QRgb face = a.pixel(x + 2, std::min(bottom + 2, a.height() - 1));
                    std::printf("box %d %06x\n", end - x, face & 0xFFFFFFu);
                }
                x = end > x ? end : x + 1;
            }
        }
        return 0;
    }
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: corvanta-shot OUT.png [X Y W H] | --diff A.png B.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    const QPixmap shot = argc == 6 ? screen->grabWindow(0, std::atoi(argv[2]), std::atoi(argv[3]),
                                                        std::atoi(argv[4]), std::atoi(argv[5]))
                                   : screen->grabWindow(0);
    return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
