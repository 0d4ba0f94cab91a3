#pragma once

#include "mail/clsFileName.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

// File names in insertion order, each kept under its own name as key. Keys compare without regard to
// letter case, so two names differing only in case cannot both be listed. A number given as key is
// the text of that number, not a position.
class cclsFileName {
  public:
    using Entry = std::shared_ptr<clsFileName>;

    // The new entry, or none when the name is already a key (the error number is shown).
    Entry Add(const std::string& sFileName);
    long Count() const;
    void Clear();
    // Throws qr::Error when no entry has the key.
    Entry Item(std::string_view vKey) const;
    Entry Item(long vKey) const;
    // The entries in insertion order; the only way to walk the list.
    std::span<const Entry> NewEnum() const;
    bool KeyExists(std::string_view vKey) const;
    bool KeyExists(long vKey) const;
    // Throws qr::Error when no entry has the key.
    void Delete(std::string_view Index);
    void Delete(long Index);

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<Entry>::const_iterator find(std::string_view key) const;
    std::vector<Entry>::const_iterator findExisting(std::string_view key) const;

    std::vector<Entry> entries_;
};

} // namespace qr
