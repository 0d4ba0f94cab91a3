#pragma once

#include "reportrt/layout/PageModel.h"
#include "reportrt/pdf/PdfFile.h"
#include "reportrt/pdf/PdfImages.h"
#include "reportrt/pdf/TextShaper.h"

#include <string>

namespace qr::reportrt::pdf {

// Writes the content stream of a page: its text runs as glyphs of the embedded fonts, its lines and
// boxes as strokes, its pictures as images clipped to their boxes, each over its background, in its colour,
// placed as Qt's painter places them. The stream goes out in pieces, so a page of any size never has to be
// held whole.
class PageContent {
  public:
    PageContent(PdfFile& file, PdfFonts& fonts, PdfImages& images);

    void write(int objectNumber, const Page& page);

  private:
    void text(const PageElement& element);
    void glyphs(const GlyphRun& run, double size, QRgb color, double& x, double y);
    void stroke(const PageElement& element);
    void picture(const PageElement& element);
    void rectangle(const QRectF& r);
    void setLineWidth(double width);
    // Sets the fill ("rg") or stroke ("RG") colour unless it is set already.
    void setColor(QRgb color, QRgb& current, const char* operatorName);
    void background(const PageElement& element);
    void flushIfFull();

    PdfFile& file_;
    PdfFonts& fonts_;
    PdfImages& images_;
    TextShaper shaper_;
    std::string out_;
    double pageHeight_ = 0;
    double lineWidth_ = 1;
    const FontProgram* font_ = nullptr;
    double fontSize_ = 0;
    bool emboldened_ = false;
    bool textAtOrigin_ = false; // no text placed yet since BT
    QRgb fillColor_ = 0;
    QRgb strokeColor_ = 0;
};

} // namespace qr::reportrt::pdf
