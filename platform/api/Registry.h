#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qr::registry {

// Root keys, numbered as the program has always numbered them.
using RootKey = std::uint32_t;
inline constexpr RootKey HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr RootKey HKEY_CURRENT_USER = 0x80000001u;
inline constexpr RootKey HKEY_LOCAL_MACHINE = 0x80000002u;

// Value types; data of any type is kept as the exact bytes it was written with.
using ValueType = std::uint32_t;
inline constexpr ValueType REG_NONE = 0;
inline constexpr ValueType REG_SZ = 1;
inline constexpr ValueType REG_EXPAND_SZ = 2;
inline constexpr ValueType REG_BINARY = 3;
inline constexpr ValueType REG_DWORD = 4;

struct Value {
    ValueType type = REG_NONE;
    std::string data;

    bool operator==(const Value&) const = default;
};

using NamedValues = std::vector<std::pair<std::string, Value>>;

enum class Access { Read, Full };

// Error raised when a key opened for reading is written to.
inline constexpr long ERROR_ACCESS_DENIED = 5;
// Error raised when a hive file cannot be read as a hive; it is left untouched.
inline constexpr long ERROR_REGISTRY_CORRUPT = 1015;
// Error raised when a write to the hive file fails.
inline constexpr long ERROR_REGISTRY_IO_FAILED = 1016;

// One open key. Reads see what other processes have saved meanwhile; each write is on disk when it
// returns. Names compare without regard to letter case and keep the case they were first written with.
class Key {
  public:
    virtual ~Key() = default;
    virtual std::optional<Value> queryValue(const std::string& name) const = 0;
    // Saves all the values at once: after a failure or a crash the key holds all of them or none.
    // Throws qr::Error (ERROR_ACCESS_DENIED, ERROR_REGISTRY_IO_FAILED, ERROR_REGISTRY_CORRUPT) when the
    // change cannot be saved.
    virtual void setValues(const NamedValues& values) = 0;
    void setValue(const std::string& name, const Value& value) { setValues({{name, value}}); }
};

// Opens and creates keys below a root. Both give no key (nullptr) for a missing key, an unknown root,
// a malformed path or a full-access request on a hive that cannot be written; both throw qr::Error
// ERROR_REGISTRY_CORRUPT when the hive file cannot be parsed and ERROR_ACCESS_DENIED when it belongs
// to another user.
class Registry {
  public:
    virtual ~Registry() = default;
    virtual std::unique_ptr<Key> openKey(RootKey root, const std::string& path, Access access) = 0;
    // Creates the key and its parents when missing; always asks for full access.
    virtual std::unique_ptr<Key> createKey(RootKey root, const std::string& path) = 0;
};

} // namespace qr::registry
