/*
 * Implements hive keys and values with case-insensitive lookup. Each container keeps its items in
 * first-written order in a vector, plus a map from folded name to index. validKeyPath checks the
 * shape of a path.
 */
#include "os/Hive.h"

#include <QString>

#include <algorithm>

namespace qr::os {

namespace {
// Returns the part before the last backslash: "A\B\C" gives "A\B", and "A" gives empty, which ends
// the recursion in ensureKey.
std::string_view parentOf(std::string_view path) {
    const auto separator = path.rfind('\\');
    return separator == std::string_view::npos ? std::string_view{} : path.substr(0, separator);
}

template <typename Items>
auto* findIn(Items& items, const std::unordered_map<std::string, std::size_t>& positions,
             std::string_view name) {
    const auto found = positions.find(foldedName(name));
    return found == positions.end() ? nullptr : &items[found->second];
}
} // namespace

std::string foldedName(std::string_view name) {
    // Plain ASCII, which most names are, folds to its lower case without a round trip through UTF-16.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string folded(name);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    // Other text gets Qt's Unicode case folding, so names that differ only in case also match
    // outside ASCII.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toStdString();
}

bool sameName(std::string_view a, std::string_view b) {
    return foldedName(a) == foldedName(b);
}

std::optional<std::string> validKeyPath(std::string_view path) {
    std::size_t start = 0;
    while (true) {
        // Each round takes one name. An empty name, from an empty path, two backslashes in a row,
        // or a backslash at either end, makes the path invalid.
        const std::size_t end = std::min(path.find('\\', start), path.size());
        if (end == start)
            return std::nullopt;
        start = end + 1;
        if (end == path.size())
            break;
    }
    const bool hasControl =
        std::any_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (hasControl)
        return std::nullopt;
    return std::string(path);
}

const HiveValue* HiveKey::findValue(std::string_view name) const {
    return findIn(values_, positions_, name);
}

bool HiveKey::setValue(const std::string& name, const registry::Value& value) {
    // try_emplace keeps the index of the first spelling, so a later write in another case replaces
    // the value but keeps the name's first case. Writing an equal value reports no change.
    const auto [position, added] = positions_.try_emplace(foldedName(name), values_.size());
    if (added) {
        values_.push_back({name, value});
        return true;
    }
    registry::Value& existing = values_[position->second].value;
    if (existing == value)
        return false;
    existing = value;
    return true;
}

const HiveKey* Hive::findKey(std::string_view path) const {
    return findIn(keys_, positions_, path);
}

HiveKey* Hive::findKey(std::string_view path) {
    return findIn(keys_, positions_, path);
}

// Parents are added first, so in keys_ each key comes after its parent. Growing keys_ can move it
// and invalidate HiveKey pointers taken earlier, which is why the map stores indexes.
bool Hive::ensureKey(std::string_view path) {
    if (path.empty() || findKey(path))
        return false;
    ensureKey(parentOf(path));
    positions_.emplace(foldedName(path), keys_.size());
    keys_.emplace_back(std::string(path));
    return true;
}

HiveKey& Hive::key(std::string_view path) {
    ensureKey(path);
    return *findKey(path);
}

} // namespace qr::os
