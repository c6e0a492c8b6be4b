// Test tool: saves a screenshot of the whole X screen as PNG, or compares two PNGs.
//   corvanta-shot OUT.png           grab the screen of $DISPLAY
//   corvanta-shot OUT.png X Y W H   grab only that area (one small, quick request)
//   corvanta-shot --windows OUT.png the screen as its top-level windows make it, each from its
//                                      own pixels, bottom to top, over grey where there is none:
//                                      what a compositor shows of a rootless Xwayland, whose root
//                                      window holds no picture
//   corvanta-shot --diff A.png B.png   print how many pixels differ
//   corvanta-shot --mean A.png         print the mean brightness, 0 (black) to 1 (white)
//   corvanta-shot --count RRGGBB A.png print how many pixels have exactly that colour
//   corvanta-shot --boxes A.png        print a line "box WIDTH FACE" for each of the program's
//                                      boxes shown (a navy caption strip): the strip's width and
//                                      the colour (RRGGBB) of the box's face under its left end
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Where no window is, the compositor shows what it likes (mutter: a background of its own); grey,
// neither the black of a cover nor the white of a probe window, stands for it.
constexpr QRgb kNoWindow = 0xff808080U;

template <typename T>
struct Freed {
    T* reply;
    explicit Freed(T* r) : reply(r) {}
    ~Freed() { std::free(reply); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
};

// Each viewable top-level window's pixels, from one GetImage of its part on the screen (a window
// has them in a rootless Xwayland, which keeps each window's own), painted in the stacking order.
// Shapes are not applied. 1 when the screen cannot be read, 2 for a pixel format it does not know.
int ShotOfWindows(const char* out) {
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(conn)) return 1;
    const xcb_setup_t* setup = xcb_get_setup(conn);
    auto roots = xcb_setup_roots_iterator(setup);
    for (; roots.rem && screenNumber > 0; --screenNumber) xcb_screen_next(&roots);
    const xcb_screen_t* screen = roots.data;
    if (!screen) return 1;
    bool fourBytes = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == 24) fourBytes = f.data->bits_per_pixel == 32;
    }
    if (!fourBytes || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return 2;
    const QRect whole(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    QImage picture(whole.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(kNoWindow);
    QPainter painter(&picture);
    Freed tree(xcb_query_tree_reply(conn, xcb_query_tree(conn, screen->root), nullptr));
    if (!tree.reply) return 1;
    const xcb_window_t* children = xcb_query_tree_children(tree.reply);
    for (int i = 0; i < xcb_query_tree_children_length(tree.reply); ++i) {
        // A window that goes meanwhile answers with an error, and is not on the screen.
        Freed attributes(xcb_get_window_attributes_reply(
            conn, xcb_get_window_attributes(conn, children[i]), nullptr));
        Freed geometry(xcb_get_geometry_reply(conn, xcb_get_geometry(conn, children[i]), nullptr));
        if (!attributes.reply || !geometry.reply) continue;
        if (attributes.reply->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes.reply->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            continue;
        }
        const int depth = geometry.reply->depth;
        if (depth != 24 && depth != 32) return 2;
        const int border = geometry.reply->border_width;
        const QRect inside(geometry.reply->x + border, geometry.reply->y + border,
                           geometry.reply->width, geometry.reply->height);
        const QRect shown = inside & whole;
        if (shown.isEmpty()) continue;
        Freed image(
            xcb_get_image_reply(conn,
                                xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, children[i],
                                              static_cast<std::int16_t>(shown.x() - inside.x()),
                                              static_cast<std::int16_t>(shown.y() - inside.y()),
                                              static_cast<std::uint16_t>(shown.width()),
                                              static_cast<std::uint16_t>(shown.height()), ~0U),
                                nullptr));
        if (!image.reply) continue;
        if (xcb_get_image_data_length(image.reply) < shown.width() * shown.height() * 4) return 1;
        // 32 bits a pixel, blue first: an ARGB window's pixels are premultiplied, as X has them;
        // the fourth byte of another window's is anything (often 0), which Qt takes for alpha.
        std::uint8_t* data = xcb_get_image_data(image.reply);
        if (depth == 24) {
            for (int k = 3; k < shown.width() * shown.height() * 4; k += 4) data[k] = 0xff;
        }
        const QImage pixels(
            data, shown.width(), shown.height(), shown.width() * 4,
            depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        painter.drawImage(shown.topLeft(), pixels);
    }
    painter.end();
    xcb_disconnect(conn);
    return picture.convertToFormat(QImage::Format_RGB32).save(QString::fromLocal8Bit(out), "PNG")
               ? 0
               : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--windows") return ShotOfWindows(argv[2]);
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
