/*
 * Holds items as unique_ptr<Impl> and lends them out as Item, counted from 1; the collection owns
 * each item for its own lifetime.
 */
#pragma once

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "api/ReportRuntime.h"
#include "reportrt/common/RuntimeSource.h"

#include <memory>
#include <string>
#include <vector>

namespace qr::reportrt {

// A runtime collection that owns its items.
template <typename Item, typename Impl = Item> class OwningCollection : public runtime::Collection<Item> {
  public:
    int count() override { return static_cast<int>(items_.size()); }

    Item& item(int index) override {
        if (index < 1 || index > count())
            throw Error(runtime::errors::Internal, RuntimeSource,
                        "index " + std::to_string(index) + " is out of range 1 to " +
                            std::to_string(count()));
        return *items_[static_cast<std::size_t>(index - 1)];
    }

    // The returned reference stays valid as more items are added, since it points at the item, not
    // at its vector slot.
    Impl& add(std::unique_ptr<Impl> item) { return *items_.emplace_back(std::move(item)); }

  private:
    std::vector<std::unique_ptr<Impl>> items_;
};

} // namespace qr::reportrt
