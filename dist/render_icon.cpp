// Renders the built-in window icon as a PNG of a given size, for the desktop's icon theme:
//   corvanta-render-icon IN.xpm SIZE OUT.png
// The picture is stretched pixel by pixel to a whole multiple of its size, so the drawing stays
// crisp; any other size is refused, as smooth scaling would blur it (draw a picture for it).
#include <QImage>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: corvanta-render-icon IN.xpm SIZE OUT.png\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || size < 1 || size > 1024) {
        std::fprintf(stderr, "corvanta-render-icon: bad size %s\n", argv[2]);
        return 2;
    }
    QImage picture(in, "XPM");
    if (picture.isNull()) {
        std::fprintf(stderr, "corvanta-render-icon: cannot read %s\n", argv[1]);
        return 1;
    }
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (size % picture.width() != 0 || size % picture.height() != 0) {
        std::fprintf(stderr,
                     "corvanta-render-icon: %s is %dx%d, and %d is no whole multiple of it\n",
                     argv[1], picture.width(), picture.height(), size);
        return 2;
    }
    const QImage icon = picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!icon.save(out, "PNG")) {
        std::fprintf(stderr, "corvanta-render-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
