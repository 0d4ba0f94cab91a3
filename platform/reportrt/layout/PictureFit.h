#pragma once

#include "reportrt/layout/PageModel.h"

#include <QRectF>
#include <QSizeF>

namespace qr::reportrt {

// Where a picture of `picture`'s proportions is drawn for an element's `box`: centred in it at the
// largest size that fits (KeepProportions), filling it exactly (Stretch), or filling it at the
// smallest size that covers it, centred, so that what lies outside the box is cut off (Crop).
// Every page writer draws through this, clipped to the box.
QRectF pictureRect(const QRectF& box, const QSizeF& picture, PictureFit fit);

} // namespace qr::reportrt
