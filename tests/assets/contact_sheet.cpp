// Draws every built-in picture on black, at half, full and double size (nearest neighbour,
// as the saver stretches them), with the two logos below, into one PNG.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>
#include <vector>

#include "assets/assets.h"

namespace {

std::vector<QString> SmallPictures() {
    std::vector<QString> all = {assets::kWindowIcon, assets::kSetupIcon};
    // Yacht is the outer loop here, so all headings of one yacht stand side by side on the sheet.
    for (int i = 0; i < assets::kYachtCount; ++i) {
        for (int h = 0; h < assets::kHeadingCount; ++h) {
            all.push_back(assets::SailPicture(h, i));
        }
    }
    for (int f = 0; f < assets::kBoatFrameCount; ++f) {
        all.push_back(assets::BoatFrame(f));
    }
    return all;
}

QImage Sheet() {
    constexpr int kPad = 8;
    // Cells are as wide as the largest drawing plus the gap, so a picture keeps its column in all
    // three rows.
    constexpr int kCell = 64 + kPad;
    const std::vector<QString> small = SmallPictures();
    const int width = kPad + static_cast<int>(small.size()) * kCell;
    // Three rows of cells, then the logos at 163 and 60 pixels high: 8 + 216 + 163 + 8 + 60 + 8 =
    // 463. The width follows the number of small pictures alone, not the logos.
    QImage sheet(width, kPad + 3 * kCell + 163 + kPad + 60 + kPad, QImage::Format_ARGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    int y = kPad;
    for (int side : {16, 32, 64}) {
        for (std::size_t i = 0; i < small.size(); ++i) {
            const QRect cell(kPad + static_cast<int>(i) * kCell, y, side, side);
            painter.drawImage(cell, QImage(small[i]));
        }
        y += kCell;
    }
    painter.drawImage(kPad, y, QImage(assets::kSetupLogo));
    painter.drawImage(kPad, y + 163 + kPad, QImage(assets::kAboutLogo));
    return sheet;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "/tmp/corvanta-pictures.png";
    // The image format is taken from the file name's suffix, so a name without a known one fails
    // here.
    if (!Sheet().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
