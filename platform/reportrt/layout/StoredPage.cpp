/*
 * Packs a laid-out page into a compact form and back. The constructor turns each element into a
 * fixed 24-byte record, appends its text to one UTF-16 buffer and writes its value bytes, then its
 * picture index, to the extras stream; styles and pictures go into the SharedPageParts that all
 * pages share. Extras carry no per-element offsets, so decoded() must read them in element order,
 * while readTexts() skips them. appendTo() and read() copy the same members as raw bytes in one
 * fixed order.
 */
#include "reportrt/layout/StoredPage.h"

#include <cstring>
#include <stdexcept>

namespace qr::reportrt {

namespace {

// Page-count elements compare their value with this empty string instead of their text, so their
// value is not stored as SameAsText when the decoded text will have the count spliced in.
const QString NoText;

} // namespace

// Hashes the style's fields, with enums as plain ints, for the style table.
size_t qHash(const ElementStyle& style, size_t seed) {
    const auto number = [](auto item) { return static_cast<int>(item); };
    return qHashMulti(seed, number(style.kind), number(style.role), style.font.family, style.font.size,
                      style.font.bold, style.font.italic, style.align.toInt(), style.format, style.lineWidth,
                      style.color, style.background, number(style.fit), number(style.grown));
}

std::uint32_t SharedPageParts::styleAt(std::size_t place, const ElementStyle& style) {
    // lastStyles_ holds index plus one, so 0 means no style yet: if place 3 used style 7 on the
    // page before it holds 8, and a matching style at place 3 returns 7 without hashing.
    if (place < lastStyles_.size() && lastStyles_[place] != 0 && styles[lastStyles_[place] - 1] == style)
        return lastStyles_[place] - 1;
    // Otherwise the table looks the style up or adds it, and the place remembers it for the next
    // page.
    const std::uint32_t index = styles.intern(style);
    if (place >= lastStyles_.size())
        lastStyles_.resize(place + 1);
    lastStyles_[place] = index + 1;
    return index;
}

bool KeptPicture::operator==(const KeptPicture& other) const {
    return picture->bytes == other.picture->bytes && picture->mimeType == other.picture->mimeType;
}

size_t qHash(const KeptPicture& picture, size_t seed) {
    return qHashMulti(seed, picture.picture->bytes, picture.picture->mimeType);
}

StoredPage::StoredPage(const Page& page, SharedPageParts& parts)
    : number_(page.number), width_(page.width), height_(page.height) {
    std::vector<bool> countsPages(page.elements.size());
    // pendingPageCount lists element indexes, which must lie within the page's elements.
    for (const int index : page.pendingPageCount)
        countsPages[static_cast<std::size_t>(index)] = true;
    qsizetype characters = 0;
    for (const PageElement& element : page.elements)
        characters += element.text.size();
    // textEnd is 32 bits, so all the page's text together must fit in UINT32_MAX characters.
    if (characters > UINT32_MAX)
        throw std::length_error("more text on one page than a page document can keep");
    text_.reserve(static_cast<std::size_t>(characters));
    elements_.reserve(page.elements.size());
    for (std::size_t index = 0; index < page.elements.size(); ++index) {
        // Naming every field makes one added to PageElement fail to compile here until it is kept.
        const auto& [kind, role, rect, text, font, align, value, format, lineWidth, color, background,
                     picture, fit, grown] = page.elements[index];
        text_.append(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
        // A page count's text changes when the document is finished; its value does not.
        const QString& sameText = countsPages[index] ? NoText : text;
        Element& stored = elements_.emplace_back();
        stored.left = static_cast<float>(rect.left());
        stored.top = static_cast<float>(rect.top());
        stored.right = static_cast<float>(rect.right());
        stored.bottom = static_cast<float>(rect.bottom());
        // Taken after appending, so an element's text runs from the previous element's textEnd to
        // its own.
        stored.textEnd = static_cast<std::uint32_t>(text_.size());
        stored.style =
            parts.styleAt(index, {kind, role, font, align, format, lineWidth, color, background, fit, grown});
        // Value bytes go to extras_ before the picture index; decoded() reads them back in that
        // order.
        stored.value = static_cast<std::uint32_t>(storeValue(value, sameText, extras_, parts.otherValues));
        stored.hasPicture = picture != nullptr;
        if (picture)
            appendBytes(extras_, parts.pictures.intern({picture}));
        stored.countsPages = countsPages[index];
    }
    text_.shrink_to_fit();
    extras_.shrink_to_fit();
}

QRectF StoredPage::rectOf(const Element& element) {
    return {QPointF(element.left, element.top), QPointF(element.right, element.bottom)};
}

void StoredPage::forEachText(const QString& pageCount,
                             const std::function<void(std::size_t index, QStringView text)>& each) const {
    QString counted;
    std::uint32_t start = 0;
    for (std::size_t index = 0; index < elements_.size(); ++index) {
        const Element& element = elements_[index];
        QStringView text(text_.data() + start, element.textEnd - start);
        start = element.textEnd;
        // The placeholder is the last character: "Page 3 of ?" with count "12" gives "Page 3 of
        // 12". counted is reused, so each view lasts only until the next element.
        if (element.countsPages && !pageCount.isEmpty()) {
            counted.resize(0);
            counted.append(text.chopped(1)).append(pageCount); // over the "?"
            text = counted;
        }
        each(index, text);
    }
}

Page StoredPage::decoded(const SharedPageParts& parts, const QString& pageCount) const {
    Page page;
    page.number = number_;
    page.width = width_;
    page.height = height_;
    page.elements.reserve(elements_.size());
    ByteReader extras(extras_);
    forEachText(pageCount, [&](std::size_t index, QStringView text) {
        const Element& stored = elements_[index];
        const ElementStyle& style = parts.styles[stored.style];
        PageElement& element = page.elements.emplace_back();
        element.kind = style.kind;
        element.role = style.role;
        element.rect = rectOf(stored);
        element.text = text.toString();
        element.font = style.font;
        element.align = style.align;
        element.value =
            readValue(static_cast<ValueTag>(stored.value), extras, element.text, parts.otherValues);
        element.format = style.format;
        element.lineWidth = style.lineWidth;
        element.color = style.color;
        element.background = style.background;
        if (stored.hasPicture)
            element.picture = parts.pictures[extras.read<std::uint32_t>()].picture;
        element.fit = style.fit;
        element.grown = style.grown;
        // With no count yet the index is listed again, so the page can still be finished later.
        if (stored.countsPages && pageCount.isEmpty())
            page.pendingPageCount.push_back(static_cast<int>(index));
    });
    return page;
}

void StoredPage::readTexts(const SharedPageParts& parts, const QString& pageCount,
                           const std::function<void(const StoredText&)>& found) const {
    forEachText(pageCount, [&](std::size_t index, QStringView text) {
        const Element& stored = elements_[index];
        const ElementStyle& style = parts.styles[stored.style];
        // Only Text elements are reported, and the extras stream is never read.
        if (style.kind == PageElement::Kind::Text)
            found({static_cast<int>(index), text, rectOf(stored), &style});
    });
}

void StoredPage::appendTo(std::string& out) const {
    appendBytes(out, number_);
    appendBytes(out, width_);
    appendBytes(out, height_);
    // Sizes are written as size_t and the arrays in the machine's own layout, in the order read()
    // takes them back.
    appendBytes(out, elements_.size());
    appendBytes(out, text_.size());
    appendBytes(out, extras_.size());
    out.append(reinterpret_cast<const char*>(elements_.data()), elements_.size() * sizeof(Element));
    out.append(reinterpret_cast<const char*>(text_.data()), text_.size() * sizeof(char16_t));
    out.append(extras_);
}

StoredPage StoredPage::read(ByteReader& in) {
    StoredPage page;
    page.number_ = in.read<int>();
    page.width_ = in.read<double>();
    page.height_ = in.read<double>();
    page.elements_.resize(in.read<std::size_t>());
    page.text_.resize(in.read<std::size_t>());
    page.extras_.resize(in.read<std::size_t>());
    std::memcpy(page.elements_.data(), in.take(page.elements_.size() * sizeof(Element)),
                page.elements_.size() * sizeof(Element));
    std::memcpy(page.text_.data(), in.take(page.text_.size() * sizeof(char16_t)),
                page.text_.size() * sizeof(char16_t));
    std::memcpy(page.extras_.data(), in.take(page.extras_.size()), page.extras_.size());
    return page;
}

} // namespace qr::reportrt
