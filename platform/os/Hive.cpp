#include "os/Hive.h"

#include <QString>

#include <algorithm>

namespace qr::os {

namespace {
QString folded(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded();
}

template <typename Keys> auto* findIn(Keys& keys, std::string_view path) {
    const auto found =
        std::find_if(keys.begin(), keys.end(), [&](const HiveKey& k) { return sameName(k.path, path); });
    return found == keys.end() ? nullptr : &*found;
}

std::string_view parentOf(std::string_view path) {
    const auto separator = path.rfind('\\');
    return separator == std::string_view::npos ? std::string_view{} : path.substr(0, separator);
}
} // namespace

bool sameName(std::string_view a, std::string_view b) {
    return folded(a) == folded(b);
}

std::optional<std::string> validKeyPath(std::string_view path) {
    std::size_t start = 0;
    while (true) {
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
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&](const HiveValue& v) { return sameName(v.name, name); });
    return found == values.end() ? nullptr : &*found;
}

bool HiveKey::setValue(const std::string& name, const registry::Value& value) {
    for (HiveValue& existing : values) {
        if (!sameName(existing.name, name))
            continue;
        if (existing.value == value)
            return false;
        existing.value = value;
        return true;
    }
    values.push_back({name, value});
    return true;
}

const HiveKey* Hive::findKey(std::string_view path) const {
    return findIn(keys_, path);
}

HiveKey* Hive::findKey(std::string_view path) {
    return findIn(keys_, path);
}

bool Hive::ensureKey(std::string_view path) {
    if (path.empty() || findKey(path))
        return false;
    ensureKey(parentOf(path));
    keys_.push_back({std::string(path), {}});
    return true;
}

HiveKey& Hive::key(std::string_view path) {
    ensureKey(path);
    return *findKey(path);
}

} // namespace qr::os
