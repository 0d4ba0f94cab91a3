/*
 * Keeps one FontProgram per font file and face index, created on first use with an object number
 * from the reserveObject callback, and one FontStyle per family, size, bold and italic, pointing
 * at its primary program. style() serves a repeat of the last request from lastStyle_ without a
 * map lookup; fallback() caches its answer per style and character, misses included. resources()
 * and embed() walk programs_ in the same map order.
 */
#include "reportrt/pdf/PdfFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace qr::reportrt::pdf {

namespace {

// Compares the same fields that make up the styles_ key.
bool sameFont(const FontDef& a, const FontDef& b) {
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
}

} // namespace

PdfFonts::PdfFonts(std::function<int()> reserveObject) : reserveObject_(std::move(reserveObject)) {
    if (FT_Init_FreeType(&freetype_) != 0)
        throw std::bad_alloc();
}

// programs_, created with freetype_, are destroyed while the library is still alive.
PdfFonts::~PdfFonts() {
    programs_.clear();
    FT_Done_FreeType(freetype_);
}

// A file and face index share one program whatever the embolden and oblique flags, which travel in
// FontUse instead.
FontUse PdfFonts::use(const FontFace& face) {
    std::unique_ptr<FontProgram>& program = programs_[{face.path, face.index}];
    if (!program)
        program = std::make_unique<FontProgram>(freetype_, face, reserveObject_());
    return {program.get(), face.embolden, face.oblique};
}

FontStyle& PdfFonts::style(const FontDef& font) {
    // Neighbouring elements mostly share their font.
    if (lastStyle_ && sameFont(lastStyle_->font, font))
        return *lastStyle_;
    std::unique_ptr<FontStyle>& style = styles_[{font.family, font.size, font.bold, font.italic}];
    if (!style) {
        const FontUse primary = use(locator_.face(font));
        style = std::make_unique<FontStyle>(
            FontStyle{font, primary, primary.program->lineMetrics(font.size), {}});
    }
    lastStyle_ = style.get();
    return *style;
}

std::optional<FontUse> PdfFonts::fallback(FontStyle& style, char32_t character) {
    const auto found = style.fallbacks.find(character);
    if (found != style.fallbacks.end())
        return found->second;
    std::optional<FontUse> chosen;
    if (const std::optional<FontFace> face = locator_.fallback(style.font, character))
        chosen = use(*face);
    // A miss is stored as an empty optional, so the locator is asked only once per style and
    // character.
    style.fallbacks.emplace(character, chosen);
    return chosen;
}

std::string PdfFonts::resources() const {
    std::string fonts = "/Font<<";
    for (const auto& [face, program] : programs_)
        fonts += "/" + program->resourceName() + " " + std::to_string(program->objectNumber()) + " 0 R";
    return fonts + ">>";
}

void PdfFonts::embed(PdfFile& file) const {
    for (const auto& [face, program] : programs_)
        program->embed(file);
}

} // namespace qr::reportrt::pdf
