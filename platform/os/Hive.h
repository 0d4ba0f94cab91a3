#pragma once

#include "api/Registry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr::os {

struct HiveValue {
    std::string name;
    registry::Value value;
};

struct HiveKey {
    // Components joined by "\", each in the case it was first written with.
    std::string path;
    std::vector<HiveValue> values;

    const HiveValue* findValue(std::string_view name) const;
    // True when the value changed.
    bool setValue(const std::string& name, const registry::Value& value);
};

// The keys and values of one root, in the order they were first written.
class Hive {
  public:
    const HiveKey* findKey(std::string_view path) const;
    HiveKey* findKey(std::string_view path);
    // Creates the key and its missing parents; true when anything was added.
    bool ensureKey(std::string_view path);
    HiveKey& key(std::string_view path);

    std::vector<HiveKey>& keys() { return keys_; }
    const std::vector<HiveKey>& keys() const { return keys_; }

  private:
    std::vector<HiveKey> keys_;
};

// Key and value names compare as their case-folded forms.
bool sameName(std::string_view a, std::string_view b);

// A key path below a root is one or more non-empty names separated by "\"; names hold no control
// characters. Returns the path as given, or nothing when it is not such a path.
std::optional<std::string> validKeyPath(std::string_view path);

} // namespace qr::os
