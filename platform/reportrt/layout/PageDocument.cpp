#include "reportrt/layout/PageDocument.h"

#include "reportrt/layout/PagePainter.h"

#include <QFontMetricsF>

#include <stdexcept>

namespace qr::reportrt {

namespace {

// Where the characters [offset, offset + length) of a text element are drawn, as PagePainter
// draws it: one line, aligned within its rectangle.
QRectF characterRect(const PageElement& element, const QFontMetricsF& metrics, qsizetype offset,
                     qsizetype length) {
    const double whole = metrics.horizontalAdvance(element.text);
    double left = element.rect.left();
    if (element.align & Qt::AlignRight)
        left = element.rect.right() - whole;
    else if (element.align & Qt::AlignHCenter)
        left = element.rect.center().x() - whole / 2;
    const double start = left + metrics.horizontalAdvance(element.text.left(offset));
    const double width = metrics.horizontalAdvance(element.text.mid(offset, length));
    return {start, element.rect.top(), width, metrics.height()};
}

} // namespace

void PageDocument::append(Page&& page) {
    pages_.push_back(std::move(page));
    pages_.back().elements.shrink_to_fit();
    if (pageAdded_)
        pageAdded_(pageCount());
}

void PageDocument::finish() {
    const QString count = QString::number(pageCount());
    for (Page& page : pages_) {
        for (const int element : page.pendingPageCount) {
            QString& text = page.elements[static_cast<std::size_t>(element)].text;
            text.chop(1);
            text += count;
        }
        page.pendingPageCount = {};
    }
    complete_ = true;
}

const Page& PageDocument::page(int number) const {
    if (number < 1 || number > pageCount())
        throw std::out_of_range("page " + std::to_string(number) + " has not been laid out");
    return pages_[static_cast<std::size_t>(number - 1)];
}

std::vector<TextMatch> PageDocument::matchesOnPage(int number, const QString& text) const {
    std::vector<TextMatch> matches;
    const std::vector<PageElement>& elements = page(number).elements;
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const PageElement& element = elements[index];
        qsizetype at =
            element.kind == PageElement::Kind::Text ? element.text.indexOf(text, 0, Qt::CaseInsensitive) : -1;
        if (at < 0)
            continue;
        // Looking the font up costs more than the search: only for elements that match.
        const QFontMetricsF metrics(pageFont(element.font));
        for (; at >= 0; at = element.text.indexOf(text, at + text.size(), Qt::CaseInsensitive))
            matches.push_back({number, static_cast<int>(index), static_cast<int>(at),
                               characterRect(element, metrics, at, text.size())});
    }
    return matches;
}

std::vector<TextMatch> PageDocument::findAll(const QString& text) const {
    std::vector<TextMatch> matches;
    for (int number = 1; !text.isEmpty() && number <= pageCount(); ++number)
        for (TextMatch& match : matchesOnPage(number, text))
            matches.push_back(std::move(match));
    return matches;
}

std::optional<TextMatch> PageDocument::find(const QString& text, std::optional<TextMatch> from,
                                            FindDirection direction) const {
    if (text.isEmpty())
        return std::nullopt;
    const auto position = [](const TextMatch& match) {
        return std::make_tuple(match.page, match.element, match.offset);
    };
    if (direction == FindDirection::Forward) {
        for (int number = from ? from->page : 1; number <= pageCount(); ++number)
            for (const TextMatch& match : matchesOnPage(number, text))
                if (!from || position(match) > position(*from))
                    return match;
    } else {
        for (int number = from ? from->page : pageCount(); number >= 1; --number) {
            const std::vector<TextMatch> matches = matchesOnPage(number, text);
            for (auto match = matches.rbegin(); match != matches.rend(); ++match)
                if (!from || position(*match) < position(*from))
                    return *match;
        }
    }
    return std::nullopt;
}

} // namespace qr::reportrt
