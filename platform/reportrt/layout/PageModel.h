#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The format-neutral result of laying a report out: pages of positioned elements. Every page
// format, the printer and the viewer draw from it, so they all show the same thing.
namespace qr::reportrt {

// Which part of the report an element came from; grid formats keep the body and the headings.
enum class BandRole { PageHeader, PageFooter, Body, Details };

// A picture's bytes as they were read (PNG, JPEG or SVG), shared by every element that shows it.
struct PagePicture {
    QByteArray bytes;
    QByteArray mimeType; // image/png, image/jpeg, image/svg+xml
};

// How a picture fills its element's rectangle.
enum class PictureFit { KeepProportions, Stretch, Crop };

// Where a text element stands in an object's text that grew to several lines. Grid formats show
// the first line's `value`, the whole text, in one cell and leave the next lines out.
enum class GrownLine : std::uint8_t { None, First, Next };

struct PageElement {
    enum class Kind { Text, Line, Box, Picture };

    Kind kind = Kind::Text;
    BandRole role = BandRole::Body;
    QRectF rect; // points from the page's top left corner; a line runs from top left to bottom right
    QString text;
    FontDef font;
    Qt::Alignment align = Qt::AlignLeft;
    QVariant value; // the data behind a field or summary, for formats that keep types
    QString format; // the field's number or date format, for formats that keep types
    double lineWidth = 1;
    QRgb color = qRgb(0, 0, 0);                 // text, line or box outline
    QRgb background = 0;                        // fill behind the element; none while its alpha is 0
    std::shared_ptr<const PagePicture> picture; // Picture
    PictureFit fit = PictureFit::KeepProportions;
    GrownLine grown = GrownLine::None;
};

struct Page {
    int number = 0;
    double width = 0, height = 0; // points
    std::vector<PageElement> elements;
    // Elements whose text ends in "?" for the page count, which a one-pass layout learns only
    // at its last page.
    std::vector<int> pendingPageCount;
};

// Receives each page as soon as it is complete.
using PageSink = std::function<void(Page&&)>;

} // namespace qr::reportrt
