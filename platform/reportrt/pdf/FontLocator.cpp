/*
 * Finds a font file for a report font by asking Qt which family it resolved the font to. It then
 * builds a fontconfig pattern of that family, maker, weight and slant, and sorts the installed
 * fonts by how well they fit. Each sorted set is built once per family, size, bold and italic,
 * under a mutex, and kept for the life of the locator. face takes the first TrueType or CFF entry,
 * and fallback takes the first such entry that covers a given character. The FontFace says whether
 * bold or a slant must be drawn on top of the chosen file.
 */
#include "reportrt/pdf/FontLocator.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/layout/PagePainter.h"

#include <QFontInfo>
#include <QRegularExpression>

#include <fontconfig/fontconfig.h>

namespace qr::reportrt::pdf {

namespace {

bool embeddable(FcPattern* pattern) {
    FcChar8* format = nullptr;
    // A pattern that reports no font format counts as not embeddable.
    if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch)
        return false;
    const QByteArray name(reinterpret_cast<const char*>(format));
    return name == "TrueType" || name == "CFF";
}

// An integer the pattern lacks keeps its default: index 0, regular weight, upright slant.
FontFace faceOf(FcPattern* pattern, const FontDef& font) {
    FcChar8* file = nullptr;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetString(pattern, FC_FILE, 0, &file);
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    FcPatternGetInteger(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    // Bold is drawn on top only when it was asked for and the file is lighter than demibold. A
    // slant is drawn only when italic was asked for and the file is upright, so an oblique file
    // gets none.
    return {QByteArray(reinterpret_cast<const char*>(file)), index, font.bold && weight < FC_WEIGHT_DEMIBOLD,
            font.italic && slant == FC_SLANT_ROMAN};
}

} // namespace

// The embeddable fonts in fontconfig's order of preference for one report font, the first being
// the family Qt resolved the font to.
struct FontLocator::Candidates {
    FcFontSet* fonts = nullptr;
    FontDef font;
    ~Candidates() {
        if (fonts)
            FcFontSetDestroy(fonts);
    }
};

FontLocator& FontLocator::shared() {
    static FontLocator locator;
    return locator;
}

FontLocator::FontLocator() {
    FcInit();
}

FontLocator::~FontLocator() = default;

FontLocator::Candidates& FontLocator::candidates(const FontDef& font) {
    // Entries are never removed and not changed once stored. The reference returned therefore
    // stays usable after the lock is released, and face and fallback read it unlocked.
    const Key key{font.family, font.size, font.bold, font.italic};
    const std::lock_guard lock(mutex_);
    auto found = candidates_.find(key);
    if (found != candidates_.end())
        return *found->second;
    // Qt substitutes a family it does not have; asking for what it chose finds the same file. It
    // names the maker where two have a family of that name: "Nimbus Sans [urw]".
    const QString chosen = QFontInfo(pageFont(font)).family();
    // For "Nimbus Sans [urw]" the family is "Nimbus Sans" and the maker is "urw". A name without
    // brackets is used whole, with no maker.
    static const QRegularExpression withFoundry(QStringLiteral("^(.*) \\[(.*)\\]$"));
    const QRegularExpressionMatch parts = withFoundry.match(chosen);
    const QByteArray family = (parts.hasMatch() ? parts.captured(1) : chosen).toUtf8();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    if (parts.hasMatch())
        FcPatternAddString(pattern, FC_FOUNDRY,
                           reinterpret_cast<const FcChar8*>(parts.captured(2).toUtf8().constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configuration's substitutions and the defaults are applied first, as fontconfig requires
    // of a pattern before sorting.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    auto entry = std::make_unique<Candidates>();
    entry->font = font;
    // Trimming is off, so the set keeps fonts that add no new characters, and fallback can look
    // through every installed font.
    entry->fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    // Nothing is cached on failure, so a later call for the same font tries again.
    if (!entry->fonts || entry->fonts->nfont == 0)
        raise(runtime::errors::NoUsableFont,
              QStringLiteral("no usable font found for \"%1\": install a font package such as "
                             "fonts-dejavu-core and check that fontconfig sees it (fc-list)")
                  .arg(font.family));
    return *candidates_.emplace(key, std::move(entry)).first->second;
}

FontFace FontLocator::face(const FontDef& font) {
    const Candidates& found = candidates(font);
    // Fonts that cannot be embedded are skipped, even when they rank first.
    for (int i = 0; i < found.fonts->nfont; ++i)
        if (embeddable(found.fonts->fonts[i]))
            return faceOf(found.fonts->fonts[i], font);
    raise(runtime::errors::NoUsableFont,
          QStringLiteral("no TrueType or OpenType font found for \"%1\": install a font package such as "
                         "fonts-dejavu-core")
              .arg(font.family));
}

std::optional<FontFace> FontLocator::fallback(const FontDef& font, char32_t character) {
    const Candidates& found = candidates(font);
    for (int i = 0; i < found.fonts->nfont; ++i) {
        FcPattern* candidate = found.fonts->fonts[i];
        FcCharSet* characters = nullptr;
        if (embeddable(candidate) &&
            FcPatternGetCharSet(candidate, FC_CHARSET, 0, &characters) == FcResultMatch &&
            FcCharSetHasChar(characters, character))
            return faceOf(candidate, font);
    }
    // No embeddable font has the character.
    return std::nullopt;
}

} // namespace qr::reportrt::pdf
