#pragma once

#include "reportrt/layout/PageModel.h"

#include <QByteArray>
#include <QSize>
#include <QSizeF>

namespace qr::reportrt {

// A picture as the word processors and the spreadsheet place it: PNG or JPEG bytes of just what
// its box shows (an SVG drawn into pixels, a cropped picture cut), and the size it is shown at.
struct DocumentPicture {
    QByteArray bytes;
    QByteArray mimeType; // image/png or image/jpeg
    QSize pixels;
    QSizeF points;
};

enum class DocumentPictureBytes {
    AsStored, // a PNG or JPEG shown whole goes as it is
    Png96Dpi, // always a PNG that says 96 dots per inch, for readers that size pictures by it
};

DocumentPicture documentPicture(const PageElement& element, DocumentPictureBytes bytes);

} // namespace qr::reportrt
