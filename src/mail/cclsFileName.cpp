/*
 * Keeps a list of shared file-name entries in insertion order and looks them up by name, ignoring
 * letter case. Every lookup is a linear scan through find. findExisting turns a miss into a
 * qr::Error with the key-not-found number, which Item and Delete pass on to their callers.
 */
#include "mail/cclsFileName.h"

#include "api/Error.h"
#include "mail/MailErrors.h"
#include "util/funcMsgBox.h"

#include <QString>

#include <algorithm>

namespace qr {

namespace {
// Both views are decoded as UTF-8 before comparing, so case is ignored for letters beyond ASCII as
// well.
bool sameKey(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}
} // namespace

// A duplicate is reported only through the message box with number 457. The caller gets a null
// entry and the list stays unchanged.
cclsFileName::Entry cclsFileName::Add(const std::string& sFileName) {
    if (find(sFileName) != entries_.end()) {
        MsgBox(std::to_string(mail::errors::DuplicateKey));
        return nullptr;
    }
    auto entry = std::make_shared<clsFileName>();
    entry->FileName = sFileName;
    entries_.push_back(entry);
    return entry;
}

long cclsFileName::Count() const {
    return static_cast<long>(entries_.size());
}

void cclsFileName::Clear() {
    entries_.clear();
}

cclsFileName::Entry cclsFileName::Item(std::string_view vKey) const {
    return *findExisting(vKey);
}

// The number becomes its decimal text, so Item(3) finds an entry named "3", not the third entry.
cclsFileName::Entry cclsFileName::Item(long vKey) const {
    return Item(std::to_string(vKey));
}

std::span<const cclsFileName::Entry> cclsFileName::NewEnum() const {
    return entries_;
}

bool cclsFileName::KeyExists(std::string_view vKey) const {
    return find(vKey) != entries_.end();
}

bool cclsFileName::KeyExists(long vKey) const {
    return KeyExists(std::to_string(vKey));
}

void cclsFileName::Delete(std::string_view Index) {
    // Erasing keeps the remaining entries in their insertion order.
    entries_.erase(findExisting(Index));
}

void cclsFileName::Delete(long Index) {
    Delete(std::to_string(Index));
}

std::vector<cclsFileName::Entry>::const_iterator cclsFileName::find(std::string_view key) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [key](const Entry& entry) { return sameKey(entry->FileName, key); });
}

std::vector<cclsFileName::Entry>::const_iterator cclsFileName::findExisting(std::string_view key) const {
    const auto found = find(key);
    if (found == entries_.end())
        throw Error(mail::errors::KeyNotFound, "cclsFileName",
                    "no file name \"" + std::string(key) + "\" in the list");
    return found;
}

} // namespace qr
