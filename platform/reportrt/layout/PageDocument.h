#pragma once

#include "reportrt/layout/PageModel.h"
#include "reportrt/layout/StoredPage.h"

#include <QRectF>
#include <QSizeF>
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
// the first can be shown before the last exists. The pages are kept compact (see StoredPage) and
// handed out one at a time.
class PageDocument {
  public:
    // Called after each page is added, with its number.
    using PageAdded = std::function<void(int page)>;

    void setPageAdded(PageAdded pageAdded) { pageAdded_ = std::move(pageAdded); }

    void append(const Page& page);
    // Every page has been laid out: fields that show the page count get it.
    void finish();

    bool isComplete() const { return !pageCountText_.isEmpty(); }
    // The pages laid out so far; once complete, the report's page count.
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Page `number`, counted from 1; throws std::out_of_range for a page not laid out (yet).
    Page page(int number) const;
    // Its size in points, without reading its elements.
    QSizeF pageSize(int number) const;

    // Every match of `text` (not case-sensitive), in page order.
    std::vector<TextMatch> findAll(const QString& text) const;
    // The first match after (Forward) or before (Backward) `from`; with no `from`, the first or
    // the last match of the document. Wraps around neither end.
    std::optional<TextMatch> find(const QString& text, std::optional<TextMatch> from,
                                  FindDirection direction = FindDirection::Forward) const;

  private:
    const StoredPage& stored(int number) const;

    std::vector<StoredPage> pages_;
    SharedPageParts parts_;
    QString pageCountText_; // set when complete
    PageAdded pageAdded_;
};

} // namespace qr::reportrt
