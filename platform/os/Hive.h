#pragma once

#include "api/Registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qr::os {

struct HiveValue {
    std::string name;
    registry::Value value;
};

// Lookups go through an index of case-folded names, so reading or changing a hive of any size
// costs the same per value.
class HiveKey {
  public:
    explicit HiveKey(std::string path) : path_(std::move(path)) {}

    // Components joined by "\", each in the case it was first written with.
    const std::string& path() const { return path_; }
    // In the order they were first written.
    const std::vector<HiveValue>& values() const { return values_; }

    const HiveValue* findValue(std::string_view name) const;
    // True when the value changed.
    bool setValue(const std::string& name, const registry::Value& value);

  private:
    std::string path_;
    std::vector<HiveValue> values_;
    std::unordered_map<std::string, std::size_t> positions_;
};

// The keys and values of one root, in the order they were first written.
class Hive {
  public:
    const HiveKey* findKey(std::string_view path) const;
    HiveKey* findKey(std::string_view path);
    // Creates the key and its missing parents; true when anything was added.
    bool ensureKey(std::string_view path);
    HiveKey& key(std::string_view path);

    const std::vector<HiveKey>& keys() const { return keys_; }

  private:
    std::vector<HiveKey> keys_;
    std::unordered_map<std::string, std::size_t> positions_;
};

// The form in which key and value names compare: case-folded.
std::string foldedName(std::string_view name);
bool sameName(std::string_view a, std::string_view b);

// A key path below a root is one or more non-empty names separated by "\"; names hold no control
// characters. Returns the path as given, or nothing when it is not such a path.
std::optional<std::string> validKeyPath(std::string_view path);

} // namespace qr::os
