#pragma once

#include "reportrt/layout/PageModel.h"
#include "reportrt/pdf/PdfFile.h"

#include <QByteArray>
#include <QSizeF>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qr::reportrt::pdf {

// The pictures of a PDF file as image objects, each written once however often it is shown: a
// JPEG as it is, a PNG as deflated pixels with its transparency as a soft mask, an SVG drawn into
// pixels at print resolution for the size it is shown at (a second size is a second image).
class PdfImages {
  public:
    explicit PdfImages(PdfFile& file) : file_(file) {}

    // The resource name to draw `picture` at `points` with. A new picture is written by
    // writePending(), once the content stream that shows it is complete.
    const std::string& name(const std::shared_ptr<const PagePicture>& picture, QSizeF points);
    void writePending();

    // The /XObject entry of the resource dictionary.
    std::string resources() const;

  private:
    struct Pending {
        int number;
        std::shared_ptr<const PagePicture> picture;
        QSizeF points;
    };

    void write(const Pending& pending);
    bool writeJpeg(int number, const QByteArray& jpeg);
    void writePixels(int number, const PagePicture& picture, QSizeF points);

    PdfFile& file_;
    // By content (and the pixel size an SVG is drawn at), then by the picture last seen, which
    // spares hashing a picture shown on every page again and again.
    std::map<QByteArray, std::string> names_;
    std::map<const PagePicture*, std::pair<std::weak_ptr<const PagePicture>, std::string>> seen_;
    std::string resources_;
    std::vector<Pending> pending_;
};

} // namespace qr::reportrt::pdf
