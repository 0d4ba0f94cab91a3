/*
 * Computes where a picture is drawn for a box and a fit, scaled around the box's centre.
 */
#include "reportrt/layout/PictureFit.h"

#include <algorithm>

namespace qr::reportrt {

QRectF pictureRect(const QRectF& box, const QSizeF& picture, PictureFit fit) {
    // An empty size on either side gives the box, which also avoids dividing by zero.
    if (fit == PictureFit::Stretch || picture.isEmpty() || box.isEmpty())
        return box;
    const double across = box.width() / picture.width();
    const double down = box.height() / picture.height();
    // For example, a 100 x 50 box with a 200 x 200 picture gives across 0.5 and down 0.25:
    // KeepProportions draws 50 x 50, and Crop draws 100 x 100 cut off above and below.
    const double scale = fit == PictureFit::Crop ? std::max(across, down) : std::min(across, down);
    QRectF drawn(QPointF(), picture * scale);
    drawn.moveCenter(box.center());
    return drawn;
}

} // namespace qr::reportrt
