/*
 * Measures a line by shaping it with its own PdfFonts and TextShaper, the classes the PDF writer
 * draws with; the width is the shaped width, the height the ascent plus descent of the tallest
 * font among its runs.
 */
#include "reportrt/pdf/PdfTextMeasure.h"

#include "reportrt/pdf/TextShaper.h"

namespace qr::reportrt::pdf {

namespace {

class PdfTextMeasure : public TextMeasure {
  public:
    // fonts_ is declared before shaper_, so it is built first, as the shaper is handed it.
    PdfTextMeasure() : fonts_([this] { return ++objects_; }), shaper_(fonts_) {}

    TextExtent measure(const QString& line, const FontDef& font) override {
        FontStyle& style = fonts_.style(font);
        const ShapedText& shaped = shaper_.shape(line, style);
        const LineMetrics metrics = tallestLine(shaped, style, style.line);
        return {shaped.width, metrics.ascent + metrics.descent};
    }

  private:
    int objects_ = 0; // nothing is written: the numbers only tell the fonts apart
    PdfFonts fonts_;
    TextShaper shaper_;
};

} // namespace

std::shared_ptr<TextMeasure> pdfTextMeasure() {
    return std::make_shared<PdfTextMeasure>();
}

} // namespace qr::reportrt::pdf
