#include "reportrt/pdf/TextShaper.h"

#include "reportrt/layout/ComplexScripts.h"

#include <fribidi.h>

#include <algorithm>

namespace qr::reportrt::pdf {

namespace {

// Texts longer than this are seldom repeated; keeping them would only grow the cache.
constexpr qsizetype LongestCached = 256;
// Bounds the cache for documents whose texts are nearly all distinct.
constexpr std::size_t MostCached = 20000;

// One line: line breaks and other control characters show as spaces, as in Qt's single-line text.
char32_t drawnCharacter(char32_t character) {
    return character < 0x20 || character == 0x2028 || character == 0x2029 ? U' ' : character;
}

struct CodePoint {
    char32_t value;
    qsizetype at, length; // in UTF-16 units
};

template <typename Visit> void forEachCodePoint(const QString& text, Visit visit) {
    for (qsizetype i = 0; i < text.size();) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(CodePoint{QChar::surrogateToUcs4(unit, text[i + 1]), i, 2});
            i += 2;
        } else {
            visit(CodePoint{unit.unicode(), i, 1});
            ++i;
        }
    }
}

std::vector<CodePoint> codePoints(const QString& text) {
    std::vector<CodePoint> points;
    points.reserve(static_cast<std::size_t>(text.size()));
    forEachCodePoint(text, [&](const CodePoint& point) { points.push_back(point); });
    return points;
}

std::u16string_view units(const QString& text, qsizetype at, qsizetype length) {
    return {reinterpret_cast<const char16_t*>(text.utf16()) + at, static_cast<std::size_t>(length)};
}

bool inheritsScript(char32_t character) {
    const QChar::Script script = QChar::script(character);
    return script == QChar::Script_Common || script == QChar::Script_Inherited;
}

// A stretch of text of one font and one embedding level, shaped as one piece.
struct Item {
    std::size_t first, end; // code points
    FontUse font;
    FriBidiLevel level;
};

// Reverses the runs of each level and above, from the highest level down to the lowest odd one,
// which puts the items of a line in the order they are drawn.
void reorder(std::vector<Item>& items) {
    int highest = 0, lowestOdd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
    for (const Item& item : items) {
        highest = std::max<int>(highest, item.level);
        if (item.level % 2)
            lowestOdd = std::min<int>(lowestOdd, item.level);
    }
    for (int level = highest; level >= lowestOdd; --level)
        for (auto start = items.begin(); start != items.end();) {
            if (start->level < level) {
                ++start;
                continue;
            }
            auto stop =
                std::find_if(start, items.end(), [&](const Item& item) { return item.level < level; });
            std::reverse(start, stop);
            start = stop;
        }
}

} // namespace

LineMetrics tallestLine(const ShapedText& shaped, const FontStyle& style, LineMetrics line) {
    for (const GlyphRun& run : shaped.runs)
        if (run.font.program != style.primary.program) {
            const LineMetrics font = run.font.program->lineMetrics(style.font.size);
            line = {std::max(line.ascent, font.ascent), std::max(line.descent, font.descent)};
        }
    return line;
}

std::size_t TextShaper::KeyHash::operator()(const Key& key) const {
    return qHash(key.text) ^ std::hash<const void*>()(key.style);
}

TextShaper::TextShaper(PdfFonts& fonts) : fonts_(fonts), buffer_(hb_buffer_create()) {}

TextShaper::~TextShaper() {
    hb_buffer_destroy(buffer_);
}

const ShapedText& TextShaper::shape(const QString& text, FontStyle& style) {
    // Mapping such text character by character again costs less than looking it up.
    if (!needsShaping(text)) {
        mapCharacters(text, style, mapped_);
        return mapped_;
    }
    if (text.size() > LongestCached) {
        uncached_ = {};
        shapeScripts(text, style, uncached_);
        return uncached_;
    }
    Key key{&style, text};
    const auto found = shaped_.find(key);
    if (found != shaped_.end())
        return found->second;
    if (shaped_.size() >= MostCached)
        shaped_.clear();
    ShapedText& shaped = shaped_[std::move(key)];
    shapeScripts(text, style, shaped);
    return shaped;
}

void TextShaper::mapCharacters(const QString& text, FontStyle& style, ShapedText& shaped) {
    // The runs' glyph arrays of the text mapped before are used again.
    std::size_t runs = 0;
    GlyphRun* run = nullptr;
    bool missing = false;
    // Advances add up in font units, run by run: one division a run rather than one a character.
    std::int64_t runAdvance = 0;
    shaped.width = 0;
    const auto endRun = [&] {
        if (run)
            shaped.width +=
                static_cast<double>(runAdvance) * style.font.size / run->font.program->unitsPerEm();
        runAdvance = 0;
    };
    forEachCodePoint(text, [&](const CodePoint& point) {
        const char32_t character = drawnCharacter(point.value);
        FontUse font = style.primary;
        Glyph glyph = font.program->glyph(character);
        if (glyph.id == 0)
            if (const std::optional<FontUse> other = fonts_.fallback(style, character)) {
                font = *other;
                glyph = font.program->glyph(character);
            }
        if (!run || !(run->font == font)) {
            endRun();
            if (runs == shaped.runs.size())
                shaped.runs.emplace_back();
            run = &shaped.runs[runs++];
            run->font = font;
            run->glyphs.clear();
        }
        run->glyphs.push_back({glyph.id, glyph.advance, 0, 0});
        runAdvance += glyph.advance;
        // All missing characters share the one box: only the text itself tells them apart.
        missing = missing || glyph.id == 0;
        font.program->use(glyph.id, character == point.value ? units(text, point.at, point.length) : u" ");
    });
    endRun();
    shaped.runs.resize(runs);
    shaped.needsActualText = missing;
}

FontUse TextShaper::fontFor(FontStyle& style, char32_t character, const FontUse* previous) {
    // Spaces, punctuation and combining marks stay with the font of the letters before them.
    if (previous && inheritsScript(character) && previous->program->hasCharacter(character))
        return *previous;
    if (style.primary.program->hasCharacter(character))
        return style.primary;
    return fonts_.fallback(style, character).value_or(style.primary);
}

void TextShaper::shapeScripts(const QString& source, FontStyle& style, ShapedText& shaped) {
    QString text = source;
    for (QChar& unit : text)
        unit = QChar(static_cast<char16_t>(drawnCharacter(unit.unicode())));
    const std::vector<CodePoint> points = codePoints(text);
    const auto count = static_cast<FriBidiStrIndex>(points.size());
    std::vector<FriBidiChar> characters(points.size());
    std::transform(points.begin(), points.end(), characters.begin(),
                   [](const CodePoint& p) { return p.value; });
    std::vector<FriBidiCharType> types(points.size());
    std::vector<FriBidiBracketType> brackets(points.size());
    std::vector<FriBidiLevel> levels(points.size());
    fribidi_get_bidi_types(characters.data(), count, types.data());
    fribidi_get_bracket_types(characters.data(), count, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // Fails only without memory; the levels then stay left to right.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()))
        std::fill(levels.begin(), levels.end(), 0);
    shaped.needsActualText =
        std::none_of(levels.begin(), levels.end(), [](FriBidiLevel level) { return level % 2; });

    std::vector<Item> items;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const FontUse font = fontFor(style, points[i].value, items.empty() ? nullptr : &items.back().font);
        if (items.empty() || !(items.back().font == font) || items.back().level != levels[i])
            items.push_back({i, i + 1, font, levels[i]});
        else
            items.back().end = i + 1;
    }
    reorder(items);

    static const hb_feature_t NoLigatures[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u},
                                               {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}};
    for (const Item& item : items) {
        const qsizetype start = points[item.first].at;
        const qsizetype end = points[item.end - 1].at + points[item.end - 1].length;
        hb_buffer_clear_contents(buffer_);
        hb_buffer_add_utf16(buffer_, text.utf16(), static_cast<int>(text.size()),
                            static_cast<unsigned>(start), static_cast<int>(end - start));
        hb_buffer_set_direction(buffer_, item.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer_);
        const hb_script_t script = hb_buffer_get_script(buffer_);
        const bool plain = script == HB_SCRIPT_LATIN || script == HB_SCRIPT_GREEK ||
                           script == HB_SCRIPT_CYRILLIC || script == HB_SCRIPT_COMMON;
        hb_shape(item.font.program->shapingFont(), buffer_, plain ? NoLigatures : nullptr, plain ? 2 : 0);

        unsigned length = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &length);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, nullptr);
        // A cluster's text goes with the first of its glyphs; the text of a cluster runs to the next
        // cluster in reading order.
        std::vector<unsigned> clusters;
        for (unsigned i = 0; i < length; ++i)
            clusters.push_back(infos[i].cluster);
        std::sort(clusters.begin(), clusters.end());
        clusters.erase(std::unique(clusters.begin(), clusters.end()), clusters.end());
        std::vector<bool> named(clusters.size());
        GlyphRun& run = shaped.runs.emplace_back(GlyphRun{item.font, {}, false});
        for (unsigned i = 0; i < length; ++i) {
            run.glyphs.push_back(
                {infos[i].codepoint, positions[i].x_advance, positions[i].x_offset, positions[i].y_offset});
            const auto cluster = static_cast<std::size_t>(
                std::lower_bound(clusters.begin(), clusters.end(), infos[i].cluster) - clusters.begin());
            const qsizetype clusterEnd =
                cluster + 1 < clusters.size() ? static_cast<qsizetype>(clusters[cluster + 1]) : end;
            item.font.program->use(infos[i].codepoint, named[cluster] ? std::u16string_view()
                                                                      : units(text, infos[i].cluster,
                                                                              clusterEnd - infos[i].cluster));
            named[cluster] = true;
            shaped.width += positions[i].x_advance * style.font.size / item.font.program->unitsPerEm();
        }
    }
}

} // namespace qr::reportrt::pdf
