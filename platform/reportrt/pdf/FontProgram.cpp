/*
 * Opens one face of a font file through HarfBuzz, for glyphs, advances, shaping and subsetting,
 * and through FreeType, for metrics, the PostScript name and style flags. Character lookups are
 * cached in pages of 256 characters that are made when first needed.
 */
#include "reportrt/pdf/FontProgram.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace qr::reportrt::pdf {

FontProgram::FontProgram(FT_Library freetype, const FontFace& face, int objectNumber)
    : face_(face), objectNumber_(objectNumber), resourceName_(1, 'F'), glyphPages_(0x1100) {
    resourceName_ += std::to_string(objectNumber);
    blob_ = hb_blob_create_from_file_or_fail(face.path.constData());
    if (!blob_ || FT_New_Face(freetype, face.path.constData(), face.index, &freetype_) != 0)
        raise(runtime::errors::NoUsableFont,
              QStringLiteral("cannot read the font file \"%1\"").arg(QString::fromUtf8(face.path)));
    hbFace_ = hb_face_create(blob_, static_cast<unsigned>(face.index));
    font_ = hb_font_create(hbFace_);
    unitsPerEm_ = static_cast<int>(hb_face_get_upem(hbFace_));
    used_ = hb_set_create();
    // Glyph 0 is always in the subset, with no text of its own.
    use(0, {});
}

FontProgram::~FontProgram() {
    hb_set_destroy(used_);
    hb_font_destroy(font_);
    hb_face_destroy(hbFace_);
    hb_blob_destroy(blob_);
    if (freetype_)
        FT_Done_Face(freetype_);
}

bool FontProgram::hasCharacter(char32_t character) {
    hb_codepoint_t id = 0;
    return hb_font_get_nominal_glyph(font_, character, &id);
}

Glyph FontProgram::lookUpGlyph(char32_t character) {
    std::unique_ptr<GlyphPage>& page = glyphPages_[character >> 8];
    if (!page) {
        page = std::make_unique<GlyphPage>();
        // Every slot starts as Unknown, so the first lookup of each character falls through to
        // HarfBuzz.
        page->fill(Glyph{Unknown, 0});
    }
    Glyph& glyph = (*page)[character & 0xFF];
    if (glyph.id == Unknown) {
        hb_codepoint_t id = 0;
        hb_font_get_nominal_glyph(font_, character, &id);
        glyph = {id, advance(id)};
    }
    return glyph;
}

std::int32_t FontProgram::advance(std::uint32_t glyph) {
    return hb_font_get_glyph_h_advance(font_, glyph);
}

LineMetrics FontProgram::lineMetrics(double size) const {
    // Qt places text by the font's design metrics, in FreeType's 1/64 units.
    const auto scaled = [&](FT_Short units) { return std::round(units * size * 64 / unitsPerEm_) / 64; };
    return {scaled(freetype_->ascender), -scaled(freetype_->descender)};
}

void FontProgram::noteUse(std::uint32_t glyph, std::u16string_view text) {
    if (glyph >= noted_.size())
        noted_.resize(glyph + 1);
    noted_[glyph] = true;
    hb_set_add(used_, glyph);
    // A glyph noted first with empty text stays noted, so it never gets a text entry.
    if (!text.empty())
        text_.emplace(glyph, text);
}

} // namespace qr::reportrt::pdf
