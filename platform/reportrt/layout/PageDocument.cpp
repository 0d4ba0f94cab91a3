/*
 * Stores laid-out pages, gives them back decoded by number, and finds text on them. Pages are
 * appended as they are laid out, each stored with the shared parts. finish sets the page-count
 * text that page and the searches pass on when reading pages. Each search uses a PageSearch, which
 * reads a page's texts, matches case-insensitively, measures where each match is drawn and keeps
 * font metrics for the whole search.
 */
#include "reportrt/layout/PageDocument.h"

#include "reportrt/layout/PagePainter.h"

#include <QFontMetricsF>

#include <map>
#include <stdexcept>

namespace qr::reportrt {

namespace {

// Where the characters [offset, offset + length) of a text element are drawn, as PagePainter
// draws it: one line, aligned within its rectangle.
QRectF characterRect(const StoredText& element, const QFontMetricsF& metrics, qsizetype offset,
                     qsizetype length) {
    // For example, right-aligned text 100 wide in a rectangle ending at 300 starts at 200.
    const double whole = metrics.horizontalAdvance(element.text.toString());
    double left = element.rect.left();
    if (element.style->align & Qt::AlignRight)
        left = element.rect.right() - whole;
    else if (element.style->align & Qt::AlignHCenter)
        left = element.rect.center().x() - whole / 2;
    const double start = left + metrics.horizontalAdvance(element.text.first(offset).toString());
    const double width = metrics.horizontalAdvance(element.text.sliced(offset, length).toString());
    // One line of the font's height, from the rectangle's top.
    return {start, element.rect.top(), width, metrics.height()};
}

// One search through the pages: the fonts measured are kept from page to page.
class PageSearch {
  public:
    PageSearch(const SharedPageParts& parts, const QString& pageCount, const QString& text)
        : parts_(parts), pageCount_(pageCount), text_(text) {}

    std::vector<TextMatch> matches(const StoredPage& page) {
        std::vector<TextMatch> matches;
        page.readTexts(parts_, pageCount_, [&](const StoredText& element) {
            qsizetype at = element.text.indexOf(text_, 0, Qt::CaseInsensitive);
            if (at < 0)
                return;
            // Looking the font up costs more than the search: only for elements that match.
            const QFontMetricsF& metrics = metricsOf(element.style->font);
            // The next search starts after the whole match, so matches never overlap: "aa" in
            // "aaa" is found once, at 0.
            for (; at >= 0; at = element.text.indexOf(text_, at + text_.size(), Qt::CaseInsensitive))
                matches.push_back({page.number(), element.element, static_cast<int>(at),
                                   characterRect(element, metrics, at, text_.size())});
        });
        return matches;
    }

  private:
    const QFontMetricsF& metricsOf(const FontDef& font) {
        // Fonts with equal family, size, bold and italic share one entry.
        const auto key = std::make_tuple(font.family, font.size, font.bold, font.italic);
        auto found = metrics_.find(key);
        if (found == metrics_.end())
            found = metrics_.emplace(key, QFontMetricsF(pageFont(font))).first;
        return found->second;
    }

    const SharedPageParts& parts_;
    const QString& pageCount_;
    const QString& text_;
    std::map<std::tuple<QString, double, bool, bool>, QFontMetricsF> metrics_;
};

} // namespace

void PageDocument::append(const Page& page) {
    pages_.emplace_back(page, parts_);
    // The callback gets the new page count.
    if (pageAdded_)
        pageAdded_(pageCount());
}

void PageDocument::finish() {
    // The page-count text is taken from the count at the time finish is called.
    pageCountText_ = QString::number(pageCount());
}

const StoredPage& PageDocument::stored(int number) const {
    // Page numbers are 1-based.
    if (number < 1 || number > pageCount())
        throw std::out_of_range("page " + std::to_string(number) + " has not been laid out");
    return pages_[static_cast<std::size_t>(number - 1)];
}

Page PageDocument::page(int number) const {
    return stored(number).decoded(parts_, pageCountText_);
}

QSizeF PageDocument::pageSize(int number) const {
    return stored(number).size();
}

std::vector<TextMatch> PageDocument::findAll(const QString& text) const {
    std::vector<TextMatch> matches;
    PageSearch search(parts_, pageCountText_, text);
    // An empty text gives no matches.
    for (int number = 1; !text.isEmpty() && number <= pageCount(); ++number)
        for (TextMatch& match : search.matches(stored(number)))
            matches.push_back(std::move(match));
    return matches;
}

std::optional<TextMatch> PageDocument::find(const QString& text, std::optional<TextMatch> from,
                                            FindDirection direction) const {
    if (text.isEmpty())
        return std::nullopt;
    PageSearch search(parts_, pageCountText_, text);
    // Orders matches by page, then element, then offset.
    const auto position = [](const TextMatch& match) {
        return std::make_tuple(match.page, match.element, match.offset);
    };
    if (direction == FindDirection::Forward) {
        // Starts on the page of `from` and returns the first match after it; with no `from`, the
        // first match of the document.
        for (int number = from ? from->page : 1; number <= pageCount(); ++number)
            for (const TextMatch& match : search.matches(stored(number)))
                if (!from || position(match) > position(*from))
                    return match;
    } else {
        // Walks pages and their matches in reverse and returns the first match before `from`; with
        // no `from`, the last match of the document.
        for (int number = from ? from->page : pageCount(); number >= 1; --number) {
            const std::vector<TextMatch> matches = search.matches(stored(number));
            for (auto match = matches.rbegin(); match != matches.rend(); ++match)
                if (!from || position(*match) < position(*from))
                    return *match;
        }
    }
    return std::nullopt;
}

} // namespace qr::reportrt
