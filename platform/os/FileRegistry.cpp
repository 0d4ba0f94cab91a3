#include "os/FileRegistry.h"

#include "api/Error.h"
#include "os/HiveFile.h"

namespace qr::os {

namespace {

class FileKey : public registry::Key {
  public:
    FileKey(std::string hivePath, std::string keyPath, registry::Access access)
        : hive_(std::move(hivePath)), path_(std::move(keyPath)), access_(access) {}

    std::optional<registry::Value> queryValue(const std::string& name) const override {
        std::optional<Hive> hive;
        try {
            hive = hive_.read();
        } catch (const Error&) {
            return std::nullopt;
        }
        const HiveKey* key = hive ? hive->findKey(path_) : nullptr;
        const HiveValue* value = key ? key->findValue(name) : nullptr;
        return value ? std::optional(value->value) : std::nullopt;
    }

    void setValue(const std::string& name, const registry::Value& value) override {
        if (access_ != registry::Access::Full)
            throw Error(registry::ERROR_ACCESS_DENIED, "Registry hive",
                        "the key " + path_ + " was opened for reading only");
        hive_.update([&](Hive& hive) {
            const bool added = hive.ensureKey(path_);
            return hive.findKey(path_)->setValue(name, value) || added;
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
    const HiveFile hive(*file);
    if (access == registry::Access::Full && !hive.writable())
        return nullptr;
    const std::optional<Hive> saved = hive.read();
    if (!saved || !saved->findKey(*keyPath))
        return nullptr;
    return std::make_unique<FileKey>(*file, *keyPath, access);
}

std::unique_ptr<registry::Key> FileRegistry::createKey(registry::RootKey root, const std::string& path) {
    const std::string* file = hivePath(root);
    const auto keyPath = validKeyPath(path);
    if (!file || !keyPath)
        return nullptr;
    HiveFile hive(*file);
    if (!hive.writable())
        return nullptr;
    try {
        hive.update([&](Hive& saved) { return saved.ensureKey(*keyPath); });
    } catch (const Error& error) {
        if (error.number() != registry::ERROR_REGISTRY_IO_FAILED)
            throw;
        return nullptr;
    }
    return std::make_unique<FileKey>(*file, *keyPath, registry::Access::Full);
}

} // namespace qr::os
