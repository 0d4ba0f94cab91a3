#pragma once

#include "os/Hive.h"

#include <functional>
#include <memory>
#include <string>

namespace qr::os {

// One hive on disk. Readers take no lock: a save replaces the whole file by rename, so they see the
// old or the new hive, never a mix. Writers hold "<file>.lock" and re-read the file under it, so
// two processes changing different values both keep their change. New files and folders are
// readable by their owner only. A hive that is a symbolic link is saved through it. A hive (or the
// file its link leads to) of another user is refused with ERROR_ACCESS_DENIED, as a save would make
// it this user's: reading accepts this user's and root's files, saving this user's only, and the
// lock must be this user's own file.
class HiveFile {
  public:
    explicit HiveFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The hive as saved; an empty hive when there is no file yet, nothing when it cannot be read.
    // A file whose text has not changed since the last read is not parsed again.
    // Throws qr::Error ERROR_REGISTRY_CORRUPT (naming the file and line) when it cannot be parsed,
    // ERROR_ACCESS_DENIED when it belongs to another user.
    std::shared_ptr<const Hive> read() const;

    // Whether a save can succeed: the file, or the folder it will be made in, is writable and the
    // file is not marked read-only (no owner write bit; this holds for root too).
    bool writable() const;

    // Applies `change` to the hive as saved at this moment and saves it when `change` returns true.
    // Throws qr::Error ERROR_REGISTRY_CORRUPT for an unparsable file (which stays as it is),
    // ERROR_ACCESS_DENIED for a file or lock of another user and ERROR_REGISTRY_IO_FAILED when the
    // file cannot be saved (the old file stays in place).
    void update(const std::function<bool(Hive&)>& change);

  private:
    std::string path_;
    struct Parsed {
        std::string text;
        std::shared_ptr<const Hive> hive;
    };
    mutable Parsed lastRead_;
};

} // namespace qr::os
