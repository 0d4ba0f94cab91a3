#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

struct _FcFontSet;

namespace qr::reportrt::pdf {

// A face in a font file, and what must be drawn on top of it where the file lacks the style asked
// for (as fontconfig and Qt do: a heavier stroke for bold, a slant for italic).
struct FontFace {
    QByteArray path;
    int index = 0;
    bool embolden = false;
    bool oblique = false;
};

// Finds the font files Qt draws a report's fonts with, through fontconfig, and the fonts that stand
// in for characters a font lacks. Only TrueType and OpenType files qualify, since only they can be
// embedded as subsets. Safe to share between threads.
class FontLocator {
  public:
    // The process's one: finding a font sorts every installed font, which the documents of a run
    // need not repeat.
    static FontLocator& shared();

    FontLocator();
    ~FontLocator();
    FontLocator(const FontLocator&) = delete;
    FontLocator& operator=(const FontLocator&) = delete;

    // Throws qr::Error 20560 when there is no usable font at all.
    FontFace face(const FontDef& font);
    // The first font, in fontconfig's order of preference for this font, that has the character.
    std::optional<FontFace> fallback(const FontDef& font, char32_t character);

  private:
    using Key = std::tuple<QString, double, bool, bool>;
    struct Candidates;
    Candidates& candidates(const FontDef& font);

    std::mutex mutex_;
    std::map<Key, std::unique_ptr<Candidates>> candidates_;
};

} // namespace qr::reportrt::pdf
