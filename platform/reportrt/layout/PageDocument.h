#pragma once

#include "reportrt/layout/PageModel.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qr::reportrt {

// One place a searched text was found: the page (from 1), the element that holds it and the
// rectangle of the matched characters, in points from the page's top left corner.
struct TextMatch {
    int page = 0;
    int element = 0;
    int offset = 0; // of the match within the element's text
    QRectF rect;

    auto operator<=>(const TextMatch&) const = default;
};

enum class FindDirection { Forward, Backward };

// A laid-out report that keeps its pages, so that they can be shown in any order, searched,
// printed and exported without reading the data again. Pages are added while the layout runs:
// the first can be shown before the last exists.
class PageDocument {
  public:
    // Called after each page is added, with its number.
    using PageAdded = std::function<void(int page)>;

    void setPageAdded(PageAdded pageAdded) { pageAdded_ = std::move(pageAdded); }

    void append(Page&& page);
    // Every page has been laid out: fields that show the page count get it.
    void finish();

    bool isComplete() const { return complete_; }
    // The pages laid out so far; once complete, the report's page count.
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Page `number`, counted from 1; throws std::out_of_range for a page not laid out (yet).
    const Page& page(int number) const;

    // Every match of `text` (not case-sensitive), in page order.
    std::vector<TextMatch> findAll(const QString& text) const;
    // The first match after (Forward) or before (Backward) `from`; with no `from`, the first or
    // the last match of the document. Wraps around neither end.
    std::optional<TextMatch> find(const QString& text, std::optional<TextMatch> from,
                                  FindDirection direction = FindDirection::Forward) const;

  private:
    std::vector<TextMatch> matchesOnPage(int number, const QString& text) const;

    std::vector<Page> pages_;
    PageAdded pageAdded_;
    bool complete_ = false;
};

} // namespace qr::reportrt
