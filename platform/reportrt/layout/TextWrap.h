#pragma once

#include "reportrt/layout/TextMeasure.h"

#include <vector>

namespace qr::reportrt {

struct WrappedLine {
    QString text;
    double height = 0; // points
};

// Breaks a text into lines no wider than `width`, as the page writers measure them: at the line
// breaks it holds, between words where the next no longer fits, and inside a word wider than the
// whole width. Spaces at the end of a line are dropped. Stops after `maxLines` lines, reading no
// more of the text than those lines can hold.
std::vector<WrappedLine> wrapText(const QString& text, double width, const FontDef& font,
                                  TextMeasure& measure, std::size_t maxLines);

} // namespace qr::reportrt
