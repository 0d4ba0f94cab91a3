#include "viewer/PagePictures.h"

#include <QPainter>

#include <cmath>

namespace qr::viewer {

namespace {

// Page fonts are sized in points and the painter's units are points: a 72 dpi picture makes one
// font point one painter unit, as on the PDF writer.
constexpr int DotsPerMeterAt72Dpi = 2835;
// Enough for the pages in sight and their neighbours at a high zoom on a high-density screen.
constexpr double KeptBytes = 128.0 * 1024 * 1024;
// A larger page (a very high zoom) is drawn only where it is seen, each time.
constexpr double MaxKeptPageBytes = KeptBytes / 4;

double imageBytes(const QImage& image) {
    return static_cast<double>(image.sizeInBytes());
}

} // namespace

QImage renderPage(reportrt::PagePainter& painter, const reportrt::Page& page, double scale,
                  const QRect& area) {
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(DotsPerMeterAt72Dpi);
    image.setDotsPerMeterY(DotsPerMeterAt72Dpi);
    QPainter onImage(&image);
    onImage.translate(-area.topLeft());
    onImage.scale(scale, scale);
    painter.paint(onImage, page);
    return image;
}

const QImage& PagePictures::kept(int number, const reportrt::Page& page, double scale, double ratio) {
    for (auto found = kept_.begin(); found != kept_.end(); ++found) {
        if (found->number == number && found->scale == scale && found->image.devicePixelRatio() == ratio) {
            kept_.splice(kept_.begin(), kept_, found);
            return kept_.front().image;
        }
    }
    const double deviceScale = scale * ratio;
    const QSize size(static_cast<int>(std::ceil(page.width * deviceScale)),
                     static_cast<int>(std::ceil(page.height * deviceScale)));
    QImage image = renderPage(painter_, page, deviceScale, QRect({0, 0}, size));
    image.setDevicePixelRatio(ratio);
    keptBytes_ += imageBytes(image);
    kept_.push_front({number, scale, std::move(image)});
    while (keptBytes_ > KeptBytes && kept_.size() > 1) {
        keptBytes_ -= imageBytes(kept_.back().image);
        kept_.pop_back();
    }
    return kept_.front().image;
}

void PagePictures::draw(QPainter& target, const QRect& pageRect, const QRect& exposed, int number,
                        const reportrt::Page& page, double scale) {
    const double ratio = target.device()->devicePixelRatioF();
    const double deviceScale = scale * ratio;
    if (page.width * page.height * deviceScale * deviceScale * 4 <= MaxKeptPageBytes) {
        target.drawImage(pageRect.topLeft(), kept(number, page, scale, ratio));
        return;
    }
    target.fillRect(pageRect, Qt::white);
    const QRect visible = exposed & pageRect;
    if (visible.isEmpty())
        return;
    const QPoint offset = visible.topLeft() - pageRect.topLeft();
    const QRect area(QPoint(static_cast<int>(std::floor(offset.x() * ratio)),
                            static_cast<int>(std::floor(offset.y() * ratio))),
                     QSize(static_cast<int>(std::ceil(visible.width() * ratio)),
                           static_cast<int>(std::ceil(visible.height() * ratio))));
    QImage part = renderPage(painter_, page, deviceScale, area);
    part.setDevicePixelRatio(ratio);
    target.drawImage(visible.topLeft(), part);
}

} // namespace qr::viewer
