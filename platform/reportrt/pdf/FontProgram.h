#pragma once

#include "reportrt/pdf/FontLocator.h"

#include <hb.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace qr::reportrt::pdf {

class PdfFile;

struct Glyph {
    std::uint32_t id = 0;     // 0 is the font's missing-glyph box
    std::int32_t advance = 0; // font units
};

// Ascent and descent of a line in points.
struct LineMetrics {
    double ascent = 0, descent = 0;
};

// One font file as it goes into a PDF: looks up and measures its glyphs, and remembers which were
// drawn and which text each stands for, to embed them once as a subset with a map back to the text.
class FontProgram {
  public:
    FontProgram(FT_Library freetype, const FontFace& face, int objectNumber);
    ~FontProgram();
    FontProgram(const FontProgram&) = delete;
    FontProgram& operator=(const FontProgram&) = delete;

    bool hasCharacter(char32_t character);
    // The glyph a character maps to without shaping; the missing-glyph box when it has none.
    Glyph glyph(char32_t character) {
        // Every character of every text passes here: the glyphs looked up before are answered inline.
        if (const GlyphPage* page = glyphPages_[character >> 8].get();
            page && (*page)[character & 0xFF].id != Unknown)
            return (*page)[character & 0xFF];
        return lookUpGlyph(character);
    }
    std::int32_t advance(std::uint32_t glyph);
    int unitsPerEm() const { return unitsPerEm_; }
    LineMetrics lineMetrics(double size) const;
    hb_font_t* shapingFont() const { return font_; }

    // Notes a glyph drawn for `text`; the first text a glyph is drawn for is what it extracts as.
    void use(std::uint32_t glyph, std::u16string_view text) {
        if (glyph >= noted_.size() || !noted_[glyph])
            noteUse(glyph, text);
    }

    int objectNumber() const { return objectNumber_; }
    const std::string& resourceName() const { return resourceName_; }

    // Writes the font as a subset of the glyphs drawn, with its widths and its map to Unicode.
    void embed(PdfFile& file) const;

  private:
    static constexpr std::uint32_t Unknown = 0xFFFFFFFF;
    using GlyphPage = std::array<Glyph, 256>;

    Glyph lookUpGlyph(char32_t character);
    void noteUse(std::uint32_t glyph, std::u16string_view text);

    FontFace face_;
    hb_blob_t* blob_ = nullptr;
    hb_face_t* hbFace_ = nullptr;
    hb_font_t* font_ = nullptr;
    FT_Face freetype_ = nullptr;
    int unitsPerEm_ = 1000;
    int objectNumber_;
    std::string resourceName_;
    std::vector<std::unique_ptr<GlyphPage>> glyphPages_; // by character / 256, up to U+10FFFF
    hb_set_t* used_ = nullptr;
    std::vector<bool> noted_; // used_ by glyph, answered without a call
    std::map<std::uint32_t, std::u16string> text_;
};

} // namespace qr::reportrt::pdf
