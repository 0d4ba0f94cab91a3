#pragma once

#include "reportrt/pdf/PdfFonts.h"

#include <QString>

#include <unordered_map>
#include <vector>

namespace qr::reportrt::pdf {

struct PlacedGlyph {
    std::uint32_t id = 0;
    std::int32_t advance = 0, xOffset = 0, yOffset = 0; // font units
};

// Glyphs of one font, left to right as they are drawn.
struct GlyphRun {
    FontUse font;
    std::vector<PlacedGlyph> glyphs;
    bool nominal = true; // every advance is the glyph's own, with no kerning or offsets
};

struct ShapedText {
    std::vector<GlyphRun> runs;
    double width = 0; // points
    // Shaped left-to-right text, whose glyphs need not map one to one onto its letters, and text
    // with characters no font has. (Readers take the text of right-to-left glyphs from their map to
    // Unicode and reorder it themselves.)
    bool needsActualText = false;
};

// As in Qt, a line is as high as the highest of the fonts drawn in it: `line` raised to those of
// the shaped text.
LineMetrics tallestLine(const ShapedText& shaped, const FontStyle& style, LineMetrics line);

// Turns the text of a page element into glyphs, as Qt would draw it on one line: scripts that need
// it are shaped with HarfBuzz in their reading order, other text maps character by character, so
// no ligature hides the letters from a reader's search; characters the font lacks come from
// fallback fonts, or show as the missing-glyph box. Each distinct text of a font is shaped once;
// each character of a font is looked up once.
class TextShaper {
  public:
    explicit TextShaper(PdfFonts& fonts);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    // Valid until the next call.
    const ShapedText& shape(const QString& text, FontStyle& style);

  private:
    struct Key {
        const FontStyle* style;
        QString text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    void mapCharacters(const QString& text, FontStyle& style, ShapedText& shaped);
    void shapeScripts(const QString& text, FontStyle& style, ShapedText& shaped);
    FontUse fontFor(FontStyle& style, char32_t character, const FontUse* previous);

    PdfFonts& fonts_;
    hb_buffer_t* buffer_;
    std::unordered_map<Key, ShapedText, KeyHash> shaped_;
    ShapedText mapped_, uncached_;
};

} // namespace qr::reportrt::pdf
