/*
 * Works out where a picture lands in its element's box and which part of it the box shows. When
 * AsStored is asked for and a PNG or JPEG is shown whole, its stored bytes are returned as they
 * are. Otherwise the picture is drawn into an image, cut to the shown part and encoded as a PNG
 * marked 96 dots per inch.
 */
#include "reportrt/writers/DocumentPicture.h"

#include "reportrt/layout/PictureData.h"
#include "reportrt/layout/PictureFit.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace qr::reportrt {

namespace {
// 96 dots per inch divided by 0.0254 metres per inch is 3779.5, rounded up.
constexpr int DotsPerMeterAt96Dpi = 3780;
} // namespace

DocumentPicture documentPicture(const PageElement& element, DocumentPictureBytes bytes) {
    const PagePicture& picture = *element.picture;
    const QSize size = pictureSize(picture);
    const QRectF drawn = pictureRect(element.rect, size, element.fit);
    const QRectF shown = drawn.intersected(element.rect);
    // The picture is whole when the box does not clip the drawn rectangle at any side.
    const bool whole = shown.size() == drawn.size();
    if (!isSvg(picture) && whole && bytes == DocumentPictureBytes::AsStored)
        return {picture.bytes, picture.mimeType, size, drawn.size()};
    QImage image = pictureImage(picture, svgPixelsFor(drawn.size()));
    // Pixels per point of drawn size. A 200-pixel image drawn 100 points wide gives 2, so if the
    // box shows points 10 to 60 of it, pixels 20 to 120 are cut.
    const double scale = image.width() / drawn.width();
    const QRect part(static_cast<int>(std::floor((shown.left() - drawn.left()) * scale)),
                     static_cast<int>(std::floor((shown.top() - drawn.top()) * scale)),
                     std::max(1, static_cast<int>(std::round(shown.width() * scale))),
                     std::max(1, static_cast<int>(std::round(shown.height() * scale))));
    if (!whole)
        image = image.copy(part);
    image.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(DotsPerMeterAt96Dpi);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return {png, PngType, image.size(), shown.size()};
}

} // namespace qr::reportrt
