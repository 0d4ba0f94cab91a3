#pragma once

#include "api/Registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qr {

// Error number raised when a value is read or written before a key was opened or created.
inline constexpr long RegistryNotInitialized = 1777;

// One open registry key: open or create it once, then read and write its values. Opening reports
// failure only through its result; reads give the default for a missing value or one of another
// type. A hive file that cannot be parsed is raised as qr::Error, and so is a write that cannot be
// saved, since no key would report that on the registry this class was made for.
class cRegistry {
  public:
    explicit cRegistry(registry::Registry& registry) : registry_(registry) {}

    bool CreateKey(const std::string& KeyName, registry::RootKey hKey = 0);
    void SetLong(const std::string& Value, std::int32_t nData);
    void SetStringValue(const std::string& Value, const std::string& sData);
    // Writes several string values in one save: the key gets all of them or none.
    void SetStringValues(const std::vector<std::pair<std::string, std::string>>& values);
    std::int32_t GetLong(const std::string& Value, std::int32_t nDefault = 0);
    std::string GetStringValue(const std::string& Value, const std::string& sDefault = {});
    bool OpenKey(const std::string& KeyName, registry::RootKey hKey = 0);
    bool OpenKeyReadOnly(const std::string& KeyName, registry::RootKey hKey = 0);

  private:
    void CheckInitialized() const;
    bool keep(std::unique_ptr<registry::Key> key);

    registry::Registry& registry_;
    std::unique_ptr<registry::Key> KeyHandle;
    bool Initialized = false;
};

} // namespace qr
