#pragma once

#include "reportrt/layout/InternTable.h"
#include "reportrt/layout/PageModel.h"
#include "reportrt/layout/StoredValue.h"

#include <QSizeF>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qr::reportrt {

// Everything about an element but its place, text, value and picture: few of these differ in a
// report, so a document keeps each once.
struct ElementStyle {
    PageElement::Kind kind = PageElement::Kind::Text;
    BandRole role = BandRole::Body;
    FontDef font;
    Qt::Alignment align;
    QString format;
    double lineWidth = 1;
    QRgb color = 0;
    QRgb background = 0;
    PictureFit fit = PictureFit::KeepProportions;
    GrownLine grown = GrownLine::None;

    bool operator==(const ElementStyle&) const = default;
};
size_t qHash(const ElementStyle& style, size_t seed = 0);

// Pictures are the same when their bytes are, whichever element they came with.
struct KeptPicture {
    std::shared_ptr<const PagePicture> picture;

    bool operator==(const KeptPicture& other) const;
};
size_t qHash(const KeptPicture& picture, size_t seed = 0);

// What the pages of one document share and name by index.
struct SharedPageParts {
    static constexpr int StyleBits = 26;

    // The index of `style` for the element at `place` on its page. Pages repeat their bands, so
    // the style at the same place on the page before is tried first: comparing a style costs a
    // fraction of hashing it.
    std::uint32_t styleAt(std::size_t place, const ElementStyle& style);

    InternTable<ElementStyle> styles{1U << StyleBits};
    InternTable<KeptPicture> pictures{UINT32_MAX};
    std::vector<QVariant> otherValues;

  private:
    std::vector<std::uint32_t> lastStyles_; // by place: the style there on the page before, plus one
};

// A text element as search reads it, straight from the stored page.
struct StoredText {
    int element = 0;
    QStringView text;
    QRectF rect;
    const ElementStyle* style = nullptr;
};

// One page in the form a document keeps it: per element 24 bytes (its rectangle as floats, where
// its text ends, its style and how its value is kept), the texts one after another as UTF-16, and
// the values and pictures that need more in one byte stream. Floats keep whole and half points
// exactly, so edges that met still meet, and are within 0.0001 pt of any place on a page. UTF-16
// lets search and decoding read the texts in place; UTF-8 saved a sixth of the memory but made a
// search three times as slow (it must decode every page).
class StoredPage {
  public:
    StoredPage(const Page& page, SharedPageParts& parts);

    int number() const { return number_; }
    QSizeF size() const { return {width_, height_}; }

    // The page as it was laid out; `pageCount` replaces the "?" of fields that show the page
    // count, unless it is empty.
    Page decoded(const SharedPageParts& parts, const QString& pageCount) const;
    // Calls `found` for each text element; its text lives only as long as the call.
    void readTexts(const SharedPageParts& parts, const QString& pageCount,
                   const std::function<void(const StoredText&)>& found) const;

    // The page as bytes, for pages kept outside memory, and back; the bytes name the same parts.
    void appendTo(std::string& out) const;
    static StoredPage read(ByteReader& in);

  private:
    StoredPage() = default;

    struct Element {
        float left, top, right, bottom;
        std::uint32_t textEnd; // in `text_`
        std::uint32_t style : SharedPageParts::StyleBits;
        std::uint32_t value : ValueTagBits;
        std::uint32_t hasPicture : 1;
        std::uint32_t countsPages : 1;
    };
    static_assert(sizeof(Element) == 24);

    // Calls `each` with every element's text, with the page count where it is shown.
    void forEachText(const QString& pageCount,
                     const std::function<void(std::size_t index, QStringView text)>& each) const;
    static QRectF rectOf(const Element& element);

    int number_;
    double width_, height_;
    std::vector<Element> elements_;
    std::u16string text_;
    std::string extras_; // values and picture indexes, in element order
};

} // namespace qr::reportrt
