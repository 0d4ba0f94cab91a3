#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qr::reportrt {

// Writes a file through a temporary file beside it, renamed over the target only once `write`
// has finished; if anything fails the target stays as it was. Missing parent folders are created.
// A target that is a stream (a terminal, a pipe, /dev/stdout) is written in place instead.
// Throws qr::Error 20550 naming the file and the system's reason when it cannot be written; other
// errors thrown by `write` pass through. `permissions`, when given, are the finished file's.
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write,
                         std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Writes many files whole, with one wait for the disk for all of them: each is written to a
// temporary file beside its name, and `commit` syncs them together, renames them into place and syncs
// their folders. Until `commit` returns no file is in place; a batch given up (`discard`, or
// destroyed) leaves every target as it was. A stream target is written in place at once.
class FileBatch {
  public:
    FileBatch();
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // Throws as writeFileAtomically does; a failed file leaves nothing behind and the batch as it was.
    void write(const QString& path, const std::function<void(QIODevice&)>& write);
    // Throws qr::Error 20550 when a file cannot be made durable; the batch is then given up.
    void commit();
    void discard();
    bool empty() const { return pending_.empty(); }

  private:
    struct Pending;
    std::vector<std::unique_ptr<Pending>> pending_;
};

// Writes all of `bytes`, a short write (as on a full disk) included, or throws qr::Error 20550.
void writeAll(QIODevice& out, const QByteArray& bytes);

// Throws qr::Error 20550 when a write to the device has failed, so that a writer whose library
// ignores failed writes stops at the first one instead of at the end.
void throwIfWriteFailed(const QIODevice& out);

// Throws qr::Error 20550 for a failed write to the device, with the device's reason.
[[noreturn]] void raiseWriteFailed(const QIODevice& out);

} // namespace qr::reportrt
