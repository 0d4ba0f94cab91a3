#pragma once

#include "reportrt/layout/TextMeasure.h"

#include <memory>

namespace qr::reportrt::pdf {

// Measures text with the fonts and shaping the PDF writer draws it with, and so printing too.
std::shared_ptr<TextMeasure> pdfTextMeasure();

} // namespace qr::reportrt::pdf
