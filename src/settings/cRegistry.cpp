/*
 * Holds one registry key for reading and writing values, stored in the registry's byte forms. The
 * three open calls share keep: a null key means failure and changes nothing, so after a failed
 * open any earlier key stays in use. Every read and write first checks that some key was kept.
 */
#include "settings/cRegistry.h"

#include "api/Error.h"

namespace qr {

bool cRegistry::keep(std::unique_ptr<registry::Key> key) {
    if (!key)
        return false;
    KeyHandle = std::move(key);
    Initialized = true;
    return true;
}

bool cRegistry::CreateKey(const std::string& KeyName, registry::RootKey hKey) {
    return keep(registry_.createKey(hKey, KeyName));
}

bool cRegistry::OpenKey(const std::string& KeyName, registry::RootKey hKey) {
    return keep(registry_.openKey(hKey, KeyName, registry::Access::Full));
}

bool cRegistry::OpenKeyReadOnly(const std::string& KeyName, registry::RootKey hKey) {
    return keep(registry_.openKey(hKey, KeyName, registry::Access::Read));
}

void cRegistry::CheckInitialized() const {
    if (!Initialized)
        throw Error(RegistryNotInitialized, "Class cRegistry not Initialized.",
                    "Application-defined or object-defined error");
}

void cRegistry::SetStringValue(const std::string& Value, const std::string& sData) {
    SetStringValues({{Value, sData}});
}

void cRegistry::SetStringValues(const std::vector<std::pair<std::string, std::string>>& values) {
    CheckInitialized();
    registry::NamedValues stored;
    for (const auto& [name, text] : values)
        stored.push_back({name, {registry::REG_SZ, text + '\0'}});
    KeyHandle->setValues(stored);
}

void cRegistry::SetLong(const std::string& Value, std::int32_t nData) {
    CheckInitialized();
    const auto bits = static_cast<std::uint32_t>(nData);
    std::string data;
    // Lowest byte first, so 173 is stored as AD 00 00 00.
    for (int i = 0; i < 4; ++i)
        data += static_cast<char>((bits >> (8 * i)) & 0xFFu);
    KeyHandle->setValue(Value, {registry::REG_DWORD, data});
}

std::string cRegistry::GetStringValue(const std::string& Value, const std::string& sDefault) {
    CheckInitialized();
    const auto value = KeyHandle->queryValue(Value);
    if (!value || value->type != registry::REG_SZ || value->data.empty())
        return sDefault;
    // The size counts the terminating NUL; a value stored without one loses its last byte.
    return value->data.substr(0, value->data.size() - 1);
}

std::int32_t cRegistry::GetLong(const std::string& Value, std::int32_t nDefault) {
    CheckInitialized();
    const auto value = KeyHandle->queryValue(Value);
    // Data shorter than four bytes is accepted: the two bytes AD 00 still give 173, and no bytes
    // give 0. More than four bytes give the default.
    if (!value || value->type != registry::REG_DWORD || value->data.size() > 4)
        return nDefault;
    std::uint32_t bits = 0;
    // Walking from the last byte to the first rebuilds the little-endian order that SetLong
    // writes.
    for (std::size_t i = value->data.size(); i-- > 0;)
        bits = (bits << 8) | static_cast<unsigned char>(value->data[i]);
    return static_cast<std::int32_t>(bits);
}

} // namespace qr
