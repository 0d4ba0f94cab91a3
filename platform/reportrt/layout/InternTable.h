#pragma once

#include <QHash>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qr::reportrt {

// Keeps each distinct item once and names it by a small index, so that many page elements can
// share one font, style or picture. `T` needs `operator==` and `qHash(const T&, size_t)`.
template <typename T> class InternTable {
  public:
    explicit InternTable(std::uint32_t limit) : limit_(limit) {}

    // The index of an item equal to `item`, added if there is none yet.
    std::uint32_t intern(const T& item) {
        const auto found = index_.constFind(item);
        if (found != index_.cend())
            return *found;
        if (items_.size() >= limit_)
            throw std::length_error("more distinct items than a page document can name");
        const auto index = static_cast<std::uint32_t>(items_.size());
        items_.push_back(item);
        index_.insert(item, index);
        return index;
    }

    const T& operator[](std::uint32_t index) const { return items_[index]; }

  private:
    std::uint32_t limit_;
    std::vector<T> items_;
    QHash<T, std::uint32_t> index_;
};

} // namespace qr::reportrt
