/*
 * Declares the file-backed registry. It keeps the hive locations it was built with, and hivePath
 * picks the current-user or local-machine file for a root, or null for any other root.
 */
#pragma once

#include "api/Registry.h"
#include "os/HiveLocations.h"

namespace qr::os {

// The registry kept in one hive file per root (docs/settings.md).
class FileRegistry : public registry::Registry {
  public:
    explicit FileRegistry(HiveLocations locations) : locations_(std::move(locations)) {}

    std::unique_ptr<registry::Key> openKey(registry::RootKey root, const std::string& path,
                                           registry::Access access) override;
    std::unique_ptr<registry::Key> createKey(registry::RootKey root, const std::string& path) override;

  private:
    const std::string* hivePath(registry::RootKey root) const;

    HiveLocations locations_;
};

} // namespace qr::os
