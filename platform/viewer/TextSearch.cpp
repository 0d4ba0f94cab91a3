/*
 * Keeps every match of the find bar's text in one page document and the index of the match last
 * stepped to, so repeated step() calls walk the matches in order and wrap at either end. step()
 * searches again whenever the document's address, the text or the page count differ from the last
 * call. clear() forgets all of it, so the next step starts from a fresh search.
 */
#include "viewer/TextSearch.h"

#include <algorithm>

namespace qr::viewer {

using reportrt::FindDirection;

void TextSearch::clear() {
    document_ = nullptr;
    text_.clear();
    pagesSearched_ = 0;
    matches_.clear();
    current_.reset();
}

// Needs a non-empty matches_; step() checks this first, since size() - 1 would wrap on an empty
// list. With matches on pages 2, 5 and 9: Forward from page 6 gives index 2, Forward from 10 wraps
// to index 0, and Backward from 1 wraps to index 2.
std::size_t TextSearch::firstFrom(int page, FindDirection direction) const {
    if (direction == FindDirection::Forward) {
        const auto found = std::find_if(matches_.begin(), matches_.end(),
                                        [&](const reportrt::TextMatch& match) { return match.page >= page; });
        return found == matches_.end() ? 0 : static_cast<std::size_t>(found - matches_.begin());
    }
    const auto found = std::find_if(matches_.rbegin(), matches_.rend(),
                                    [&](const reportrt::TextMatch& match) { return match.page <= page; });
    // rend() - found - 1 turns the reverse iterator into a forward index: with three matches,
    // found at rbegin() gives 3 - 0 - 1 = 2.
    return found == matches_.rend() ? matches_.size() - 1
                                    : static_cast<std::size_t>(matches_.rend() - found - 1);
}

std::optional<reportrt::TextMatch> TextSearch::step(const reportrt::PageDocument& document,
                                                    const QString& text, FindDirection direction,
                                                    int fromPage) {
    const bool sameSearch = &document == document_ && text == text_;
    if (!sameSearch || document.pageCount() != pagesSearched_) {
        // Pages were added to the same search: go on from the place reached.
        const std::size_t reached = sameSearch && current_ ? *current_ : matches_.size();
        document_ = &document;
        text_ = text;
        pagesSearched_ = document.pageCount();
        std::vector<reportrt::TextMatch> found = document.findAll(text);
        // Matches of the pages searched before keep their places: the new ones come after them.
        current_ =
            reached < matches_.size() && reached < found.size() ? std::optional(reached) : std::nullopt;
        matches_ = std::move(found);
    }
    if (matches_.empty()) {
        current_.reset();
        return std::nullopt;
    }
    const std::size_t count = matches_.size();
    // The first step of a search returns the match firstFrom picks without moving past it. Later
    // steps wrap: with 3 matches, Forward from index 2 gives 0, and Backward from 0 gives (0 + 3 -
    // 1) % 3 = 2.
    if (!current_)
        current_ = firstFrom(fromPage, direction);
    else if (direction == FindDirection::Forward)
        current_ = (*current_ + 1) % count;
    else
        current_ = (*current_ + count - 1) % count;
    return matches_[*current_];
}

} // namespace qr::viewer
