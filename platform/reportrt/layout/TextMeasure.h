#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QString>

namespace qr::reportrt {

// The size of one line of text as the page writers draw it, in points.
struct TextExtent {
    double width = 0;
    double height = 0; // from the line's top to its bottom: the tallest font's ascent and descent
};

// Measures text with the fonts and metrics the pages are written with, so that text laid out to a
// width fits it in every page format.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual TextExtent measure(const QString& line, const FontDef& font) = 0;
};

} // namespace qr::reportrt
