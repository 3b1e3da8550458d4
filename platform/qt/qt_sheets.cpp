/*
 * Moves pictures between Qt images and the game's Surface pixels. At loading, a resource PNG is
 * decoded, checked for size and copied into its sheet; for painting, a Surface is wrapped as a
 * QImage without a copy.
 */
#include "platform/qt/qt_sheets.h"

namespace tovrik {

Surface surfaceFromImage(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Surface s(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The top byte is forced to FF, so each pixel is stored opaque.
        for (int x = 0; x < rgb.width(); ++x) s.setPixel(x, y, 0xFF000000u | (line[x] & 0x00FFFFFFu));
    }
    return s;
}

QImage imageFromSurface(const Surface& surface) {
    QImage image(reinterpret_cast<const uchar*>(surface.pixels.data()), surface.width, surface.height,
                 surface.width * 4, QImage::Format_RGB32);
    return image;  // shares the surface's pixels: use it before the surface changes
}

namespace {
bool loadOne(Surface& target, const QString& resource) {
    const QImage image(resource);
    // A failed sheet returns before target is touched, so its declared size holds.
    if (image.isNull() || image.width() != target.width || image.height() != target.height) return false;
    target = surfaceFromImage(image);
    return true;
}
}  // namespace

bool loadSheets(Sheets& sheets) {
    bool ok = loadOne(sheets.pic_Obj, ":/sheets/obj.png");
    // The call stands before "&& ok", so an earlier failure does not skip this sheet.
    ok = loadOne(sheets.pic_Sprite, ":/sheets/sprite.png") && ok;
    ok = loadOne(sheets.pic_Goal, ":/sheets/goal.png") && ok;
    ok = loadOne(sheets.pic_Number, ":/sheets/number.png") && ok;
    return ok;
}

}  // namespace tovrik
