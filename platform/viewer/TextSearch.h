#pragma once

#include "reportrt/layout/PageDocument.h"

#include <optional>
#include <vector>

namespace qr::viewer {

// The find bar's search through a page document: every match of the text, and the one stepped to.
// Steps wrap around the document's ends; a new text, or pages added since, search again.
class TextSearch {
  public:
    // The next (Forward) or previous match; for a new text, the first match on or after page
    // `fromPage` (Forward) or on or before it (Backward). Nothing when the text is not found.
    std::optional<reportrt::TextMatch> step(const reportrt::PageDocument& document, const QString& text,
                                            reportrt::FindDirection direction, int fromPage);
    void clear();

    const std::vector<reportrt::TextMatch>& matches() const { return matches_; }
    // Counted from 1; 0 when no match is selected.
    int currentNumber() const { return current_ ? static_cast<int>(*current_) + 1 : 0; }

  private:
    std::size_t firstFrom(int page, reportrt::FindDirection direction) const;

    const reportrt::PageDocument* document_ = nullptr;
    QString text_;
    int pagesSearched_ = 0;
    std::vector<reportrt::TextMatch> matches_;
    std::optional<std::size_t> current_;
};

} // namespace qr::viewer
