/*
 * Converts canvases to PNG files through QImage and reads them back, and writes a whole set of
 * pictures and texts below one folder. writeAll sends each picture through writePng, which scans
 * the pixels once to choose between a palette and true colour before it builds the image. Target
 * folders are made on the way, so the root may start out empty.
 */
#include "write_png.h"

#include <fstream>
#include <map>

#include <QImage>
#include <QString>

namespace tovrik::art {

bool writePng(const Canvas& c, const std::filesystem::path& file) {
    bool opaque = true;
    std::map<Colour, int> index;
    std::vector<Colour> order;
    for (Colour p : c.pixels()) {
        if (alpha(p) != 255) opaque = false;
        // A new colour gets the next free number and is appended in the same step, so
        // order[index[p]] == p holds for every colour found.
        if (index.emplace(p, int(order.size())).second) order.push_back(p);
    }
    QImage img;
    if (opaque && order.size() <= 256) {
        // Colours numbered in the order they first appear, so the file only
        // depends on the picture.
        img = QImage(c.width(), c.height(), QImage::Format_Indexed8);
        QList<QRgb> table(order.begin(), order.end());
        img.setColorTable(table);
        for (int y = 0; y < c.height(); ++y) {
            uchar* line = img.scanLine(y);
            // At most 256 colours means numbers 0 to 255, which fit the one byte per pixel of this
            // format.
            for (int x = 0; x < c.width(); ++x) line[x] = uchar(index[c.at(x, y)]);
        }
    } else {
        img = QImage(c.width(), c.height(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) img.setPixel(x, y, c.at(x, y));
    }
    std::filesystem::create_directories(file.parent_path());
    return img.save(QString::fromStdString(file.string()), "PNG");
}

Canvas readPng(const std::filesystem::path& file) {
    QImage img(QString::fromStdString(file.string()));
    if (img.isNull()) return {};
    // A palette file comes back as true colour here, so both kinds that writePng makes are read
    // alike.
    img = img.convertToFormat(QImage::Format_ARGB32);
    Canvas c(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Fully transparent pixels are all alike, whatever colour they carry.
            c.set(x, y, qAlpha(p) == 0 ? Transparent : Colour(p));
        }
    return c;
}

bool writeAll(const Artwork& art, const std::filesystem::path& root) {
    bool ok = true;
    // The write stands before "&& ok": the other way round, one failure would skip every later
    // picture.
    for (const Picture& p : art.pictures) ok = writePng(p.image, root / p.path) && ok;
    for (const TextFile& t : art.texts) {
        std::filesystem::create_directories((root / t.path).parent_path());
        std::ofstream out(root / t.path, std::ios::binary);
        out << t.text;
        ok = bool(out) && ok;
    }
    return ok;
}

}  // namespace tovrik::art
