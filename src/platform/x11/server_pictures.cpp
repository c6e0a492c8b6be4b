/*
 * Keeps pictures in the X server as pixmaps and shows one by making it a window's background, with
 * a 1-bit pixmap as the window's bounding shape. Upload flattens an image onto black, sends it in
 * bands of rows and records the pixmap ids, which Clear later frees. PictureDepth decides for the
 * first screen whether raw Format_RGB32 rows fit its root visual, and both Upload and
 * ShowsServerPictures depend on it. ShowServerPicture checks neither depth nor visual, so ask
 * ShowsServerPictures about the window first.
 */
#include "platform/x11/server_pictures.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QPainter>
#include <QSysInfo>
#include <QWindow>

#include "platform/x11/bitmap.h"
#include "platform/x11/xcb.h"

namespace platform::x11 {

namespace {

// The screen's pixels are laid out as a QImage::Format_RGB32 row: 32 bits a pixel in the
// program's own byte order, with red, green and blue in the usual bytes of a true colour visual.
bool LaidOutAsRgb32(const xcb_setup_t* setup, std::uint8_t depth, const xcb_visualtype_t& visual) {
    const bool hostLsb = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    // Rows are sent just as they lie in memory and nothing swaps bytes, so both byte orders must
    // agree.
    if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLsb) return false;
    if (depth != 24 && depth != 32) return false;
    if (visual._class != XCB_VISUAL_CLASS_TRUE_COLOR || visual.red_mask != 0xFF0000 ||
        visual.green_mask != 0x00FF00 || visual.blue_mask != 0x0000FF) {
        return false;
    }
    // Depth counts the meaningful bits, not the stored ones: depth 24 may be kept in 24 or 32 bits
    // a pixel. Only 32 with 32-bit padding matches a QImage row, where 5 pixels take 20 bytes.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            return f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
        }
    }
    return false;
}

// The visual `id` of `screen` and its depth; null when the screen has none of that id.
const xcb_visualtype_t* FindVisual(const xcb_screen_t* screen, xcb_visualid_t id,
                                   std::uint8_t& depth) {
    // A visual's record does not hold its depth; that comes from the list it stands in, hence the
    // out parameter, which stays untouched when nothing is found.
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == id) {
                depth = d.data->depth;
                return v.data;
            }
        }
    }
    return nullptr;
}

const xcb_screen_t* FirstScreen(xcb_connection_t* conn) {
    return xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
}

// The root window's depth when its pixels are laid out as Format_RGB32, else 0.
std::uint8_t PictureDepth(xcb_connection_t* conn) {
    const xcb_screen_t* screen = FirstScreen(conn);
    std::uint8_t depth = 0;
    const xcb_visualtype_t* visual = FindVisual(screen, screen->root_visual, depth);
    if (!visual || depth != screen->root_depth) return 0;
    return LaidOutAsRgb32(xcb_get_setup(conn), depth, *visual) ? depth : 0;
}

}  // namespace

ServerPictures::~ServerPictures() { Clear(); }

ServerPicture ServerPictures::Upload(const QImage& image, const QImage& mask) {
    xcb_connection_t* conn = Connection();
    if (!conn || xcb_connection_has_error(conn) != 0 || image.isNull()) return {};
    // The protocol carries sides as 16-bit numbers, and the casts below do not check again.
    if (image.width() > kMaxPixmapSide || image.height() > kMaxPixmapSide) return {};
    if (!mask.isNull() && mask.size() != image.size()) return {};
    const std::uint8_t depth = PictureDepth(conn);
    if (depth == 0) return {};

    // The pixels as the window would show them when painted over black, one device pixel each.
    QImage source = image;
    // With a ratio of 2, a 200-pixel-wide image would be drawn only 100 pixels wide. The ratio is
    // changed on a copy, so the caller's image keeps its own.
    source.setDevicePixelRatio(1.0);
    QImage pixels(image.size(), QImage::Format_RGB32);
    if (pixels.isNull()) return {};
    // A new QImage holds undefined pixels. Over black, a white pixel at half opacity ends as mid
    // grey.
    pixels.fill(Qt::black);
    {
        // The block ends the painter before the rows are read.
        QPainter p(&pixels);
        p.drawImage(0, 0, source);
    }
    const int rowBytes = static_cast<int>(pixels.bytesPerLine());
    const std::vector<RowBand> bands =
        SplitIntoBands(pixels.height(), rowBytes, xcb_get_maximum_request_length(conn));
    const xcb_pixmap_t pixmap = xcb_generate_id(conn);
    const xcb_gcontext_t gc = xcb_generate_id(conn);
    // No pixmap or context has been requested yet, so there is nothing to free here.
    if (bands.empty() || pixmap == kNoId || gc == kNoId) return {};

    const xcb_window_t root = FirstScreen(conn)->root;
    const auto width = static_cast<std::uint16_t>(pixels.width());
    std::vector<xcb_void_cookie_t> sent;
    sent.push_back(xcb_create_pixmap_checked(conn, depth, pixmap, root, width,
                                             static_cast<std::uint16_t>(pixels.height())));
    sent.push_back(xcb_create_gc_checked(conn, gc, pixmap, 0, nullptr));
    // Each band lands at its own row: with 400 bytes a row, a band of 20 rows from row 40 sends
    // 8000 bytes to y = 40.
    for (const RowBand& band : bands) {
        sent.push_back(xcb_put_image_checked(
            conn, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width,
            static_cast<std::uint16_t>(band.rows), 0, static_cast<std::int16_t>(band.top), 0, depth,
            static_cast<std::uint32_t>(rowBytes) * static_cast<std::uint32_t>(band.rows),
            pixels.constScanLine(band.top)));
    }
    // The server takes requests in order, so the context can be freed before any answer is read.
    sent.push_back(xcb_free_gc_checked(conn, gc));
    xcb_pixmap_t shape = XCB_NONE;
    bool ok = true;
    if (!mask.isNull()) {
        shape = SendBitmap(conn, root, mask, xcb_get_maximum_request_length(conn), sent);
        ok = shape != XCB_NONE;
    }
    // AllSucceeded stands first because && would otherwise skip it after a failed mask, leaving
    // the cookies in `sent` unread.
    ok = AllSucceeded(conn, sent) && ok;
    if (!ok) {
        // Either pixmap may never have been made: the error of freeing it is taken here too.
        std::vector<xcb_void_cookie_t> freed{xcb_free_pixmap_checked(conn, pixmap)};
        if (shape != XCB_NONE) freed.push_back(xcb_free_pixmap_checked(conn, shape));
        AllSucceeded(conn, freed);
        return {};
    }
    // Ids are recorded only after success, so Clear never frees a pixmap that the failure path has
    // already freed.
    pixmaps_.push_back(pixmap);
    bytes_ += static_cast<std::size_t>(pixels.sizeInBytes());
    if (shape != XCB_NONE) {
        pixmaps_.push_back(shape);
        bytes_ += static_cast<std::size_t>(mask.sizeInBytes());
    }
    return {pixmap, shape, image.size()};
}

void ServerPictures::Clear() {
    xcb_connection_t* conn = Connection();
    if (conn && xcb_connection_has_error(conn) == 0) {
        // The server keeps a freed pixmap's storage while a window still has it as background, but
        // its id must not be used again.
        for (const std::uint32_t pixmap : pixmaps_) xcb_free_pixmap(conn, pixmap);
        xcb_flush(conn);
    }
    pixmaps_.clear();
    bytes_ = 0;
}

bool ShowsServerPictures(QWindow* window) {
    xcb_connection_t* conn = Connection();
    if (!conn || !window || !window->handle()) return false;
    const std::uint8_t pictureDepth = PictureDepth(conn);
    if (pictureDepth == 0) return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Both requests go out before either reply is awaited, so they cost one round trip together.
    const xcb_get_window_attributes_cookie_t attrsCookie = xcb_get_window_attributes(conn, id);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(conn, id);
    Reply<xcb_get_window_attributes_reply_t> attrs(
        xcb_get_window_attributes_reply(conn, attrsCookie, nullptr));
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(conn, geometryCookie, nullptr));
    // The server refuses a background pixmap whose depth differs from the window's.
    if (!attrs || !geometry || geometry->depth != pictureDepth) return false;
    std::uint8_t depth = 0;
    const xcb_visualtype_t* visual = FindVisual(FirstScreen(conn), attrs->visual, depth);
    return visual && depth == pictureDepth && LaidOutAsRgb32(xcb_get_setup(conn), depth, *visual);
}

void ShowServerPicture(QWindow* window, const ServerPicture& picture) {
    xcb_connection_t* conn = Connection();
    if (!conn || !window || !window->handle()) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // An empty picture only removes the background: the shape stays and nothing is cleared.
    const std::uint32_t background = picture ? picture.pixels : std::uint32_t{XCB_BACK_PIXMAP_NONE};
    xcb_change_window_attributes(conn, id, XCB_CW_BACK_PIXMAP, &background);
    if (picture) {
        const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn, &xcb_shape_id);
        if (shape && shape->present) {
            // A picture without a mask passes XCB_NONE, which removes the shape left by the
            // picture before it.
            xcb_shape_mask(conn, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, picture.shape);
        }
        // Paints the whole window from its new background now; a change of the background alone
        // shows only where the window is next uncovered.
        xcb_clear_area(conn, 0, id, 0, 0, 0, 0);
    }
    Send(conn);
}

}  // namespace platform::x11
