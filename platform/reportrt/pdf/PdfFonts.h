#pragma once

#include "reportrt/pdf/FontProgram.h"

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qr::reportrt::pdf {

// A font file as one report font draws with it.
struct FontUse {
    FontProgram* program = nullptr;
    bool embolden = false;
    bool oblique = false;
    bool operator==(const FontUse&) const = default;
};

// A report font: the file it draws with and the files standing in for characters that one lacks.
struct FontStyle {
    FontDef font;
    FontUse primary;
    LineMetrics line; // of the primary font
    std::unordered_map<char32_t, std::optional<FontUse>> fallbacks;
};

// The fonts of one PDF document: each file is loaded and embedded once, whichever report fonts
// draw with it.
class PdfFonts {
  public:
    explicit PdfFonts(std::function<int()> reserveObject);
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

    FontStyle& style(const FontDef& font);
    // The font to draw a character the style's own font lacks with; none when no font has it.
    std::optional<FontUse> fallback(FontStyle& style, char32_t character);

    // The font resources of the pages, naming every font program.
    std::string resources() const;
    void embed(PdfFile& file) const;

  private:
    FontUse use(const FontFace& face);

    std::function<int()> reserveObject_;
    FT_Library freetype_ = nullptr;
    FontLocator& locator_ = FontLocator::shared();
    std::map<std::pair<QByteArray, int>, std::unique_ptr<FontProgram>> programs_;
    std::map<std::tuple<QString, double, bool, bool>, std::unique_ptr<FontStyle>> styles_;
    FontStyle* lastStyle_ = nullptr;
};

} // namespace qr::reportrt::pdf
