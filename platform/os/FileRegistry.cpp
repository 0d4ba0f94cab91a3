/*
 * Provides registry keys backed by hive files. FileRegistry maps a root to its hive path, checks
 * the key path and the access asked for, and hands out a FileKey holding a HiveFile. Each FileKey
 * call goes back to the file, reading it for a query and passing an edit to HiveFile::update for a
 * write, so no hive contents are kept between calls.
 */
#include "os/FileRegistry.h"

#include "api/Error.h"
#include "os/HiveFile.h"

namespace qr::os {

namespace {

class FileKey : public registry::Key {
  public:
    FileKey(HiveFile hive, std::string keyPath, registry::Access access)
        : hive_(std::move(hive)), path_(std::move(keyPath)), access_(access) {}

    // A read failure reported as Error, or a missing hive, key or value, gives nullopt.
    std::optional<registry::Value> queryValue(const std::string& name) const override {
        std::shared_ptr<const Hive> hive;
        try {
            hive = hive_.read();
        } catch (const Error&) {
            return std::nullopt;
        }
        const HiveKey* key = hive ? hive->findKey(path_) : nullptr;
        const HiveValue* value = key ? key->findValue(name) : nullptr;
        return value ? std::optional(value->value) : std::nullopt;
    }

    // The key is created again if it vanished after opening, and the edit reports whether the key
    // or any value changed.
    void setValues(const registry::NamedValues& values) override {
        if (access_ != registry::Access::Full)
            throw Error(registry::ERROR_ACCESS_DENIED, "Registry hive",
                        "the key " + path_ + " was opened for reading only");
        hive_.update([&](Hive& hive) {
            bool changed = hive.ensureKey(path_);
            HiveKey& key = *hive.findKey(path_);
            for (const auto& [name, value] : values)
                changed = key.setValue(name, value) || changed;
            return changed;
        });
    }

  private:
    HiveFile hive_;
    std::string path_;
    registry::Access access_;
};

} // namespace

const std::string* FileRegistry::hivePath(registry::RootKey root) const {
    if (root == registry::HKEY_CURRENT_USER)
        return &locations_.currentUser;
    if (root == registry::HKEY_LOCAL_MACHINE)
        return &locations_.localMachine;
    return nullptr;
}

std::unique_ptr<registry::Key> FileRegistry::openKey(registry::RootKey root, const std::string& path,
                                                     registry::Access access) {
    const std::string* file = hivePath(root);
    const auto keyPath = validKeyPath(path);
    if (!file || !keyPath)
        return nullptr;
    HiveFile hive(*file);
    // Full access on a hive that cannot be written, a hive that reads as absent, or a missing key
    // each give nullptr, not an error.
    if (access == registry::Access::Full && !hive.writable())
        return nullptr;
    const std::shared_ptr<const Hive> saved = hive.read();
    if (!saved || !saved->findKey(*keyPath))
        return nullptr;
    return std::make_unique<FileKey>(std::move(hive), *keyPath, access);
}

std::unique_ptr<registry::Key> FileRegistry::createKey(registry::RootKey root, const std::string& path) {
    const std::string* file = hivePath(root);
    const auto keyPath = validKeyPath(path);
    if (!file || !keyPath)
        return nullptr;
    HiveFile hive(*file);
    if (!hive.writable())
        return nullptr;
    // A failed hive write gives nullptr like the other refusals; any other Error is rethrown.
    try {
        hive.update([&](Hive& saved) { return saved.ensureKey(*keyPath); });
    } catch (const Error& error) {
        if (error.number() != registry::ERROR_REGISTRY_IO_FAILED)
            throw;
        return nullptr;
    }
    return std::make_unique<FileKey>(std::move(hive), *keyPath, registry::Access::Full);
}

} // namespace qr::os
