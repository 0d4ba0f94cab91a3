#pragma once

#include "workgroup/Workgroup.h"

#include <optional>

namespace qr::workgroup {

// A workgroup file that cannot be read, or that someone else changed since it was read.
class FileProblem : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A workgroup and the file it lives in. Saves go through a temporary file renamed over the target,
// so a reader sees the old file or the new one, never half of one.
class WorkgroupFile {
  public:
    // Throws FileProblem when the file cannot be read and CorruptWorkgroup when it is not a workgroup.
    static WorkgroupFile open(const QString& path);
    // An empty workgroup for a file that does not exist yet; the first save creates it.
    static WorkgroupFile create(const QString& path);

    const QString& path() const { return path_; }
    // As opened or last saved.
    const Workgroup& workgroup() const { return workgroup_; }

    // Writes `changed` and keeps it as the workgroup; on any failure the workgroup stays as it was.
    // A new file is readable and writable by its owner only; an existing one keeps its mode but is
    // never left writable by others, who could otherwise add themselves as users. Throws
    // FileProblem, without writing, when the file on disk is no longer what was opened or last
    // saved (another edit, a file created meanwhile), so no one's change is lost and a file that
    // has become corrupt is never written over; qr::Error when the file cannot be written.
    void save(const Workgroup& changed);

  private:
    WorkgroupFile(QString path, Workgroup workgroup, std::optional<QByteArray> onDisk);

    QString path_;
    Workgroup workgroup_;
    std::optional<QByteArray> onDisk_; // none while the file is not meant to exist yet
};

} // namespace qr::workgroup
