/*
 * Writes output files so that a failure leaves the target untouched. A single file goes through
 * QSaveFile. A batch writes uniquely named temporaries beside each target, syncs them all, renames
 * them in order and syncs their folders. Streams such as terminals and pipes skip all that and are
 * appended to directly. Every write runs through writeThrough, which turns a write failure into
 * OutputNotWritable naming the path and the system's reason.
 */
#include "reportrt/common/AtomicFile.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/FileOutput.h"
#include "reportrt/common/RuntimeSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <unistd.h>

namespace qr::reportrt {

namespace {

[[noreturn]] void raiseNotWritable(const QString& path, const QString& reason) {
    raise(runtime::errors::OutputNotWritable, QStringLiteral("cannot write \"%1\": %2").arg(path, reason));
}
// A terminal, a pipe or an open file of this process (/dev/stdout, /dev/fd/3) cannot be replaced by
// a rename; writing it in place is what the caller asks for.
bool isStream(const QFileInfo& target) {
    const QString path = target.absoluteFilePath();
    // A regular file outside /dev/ and /proc/ is replaced by rename, and a missing path is never a
    // stream.
    return target.exists() && !target.isDir() &&
           (!target.isFile() || path.startsWith(QLatin1String("/dev/")) ||
            path.startsWith(QLatin1String("/proc/")));
}

// Runs `write` on the open file through a FileOutput; any failure names the file and the reason.
void writeThrough(QFileDevice& file, const QString& path, const std::function<void(QIODevice&)>& write) {
    FileOutput output(file);
    // Only OutputNotWritable is rewritten, preferring the device's own reason when it recorded
    // one; any other error from `write` passes through unchanged.
    try {
        write(output);
    } catch (const Error& error) {
        if (error.number() != runtime::errors::OutputNotWritable)
            throw;
        raiseNotWritable(path, output.failed() ? output.errorString()
                                               : QString::fromStdString(error.description()));
    }
    // Data still buffered in the FileOutput must reach the file too, or the write counts as
    // failed.
    if (!output.flushPending())
        raiseNotWritable(path, output.errorString());
}

void writeStream(const QString& path, const std::function<void(QIODevice&)>& write) {
    // Appending keeps what a shell's ">>" already holds; on a pipe or terminal it changes nothing.
    QFile stream(path);
    if (!stream.open(QIODevice::Append | QIODevice::Unbuffered))
        raiseNotWritable(path, stream.errorString());
    writeThrough(stream, path, write);
}

// The target of a file write, its folder made; a stream is written at once and gives none.
std::optional<QFileInfo> fileTarget(const QString& path, const std::function<void(QIODevice&)>& write) {
    // Blank or whitespace-only names are refused before any file is touched.
    if (path.trimmed().isEmpty())
        raiseNotWritable(path, QStringLiteral("no file name given"));
    const QFileInfo target(path);
    if (isStream(target)) {
        writeStream(path, write);
        return std::nullopt;
    }
    if (!QDir().mkpath(target.absolutePath()))
        raiseNotWritable(path, QStringLiteral("cannot create its folder"));
    return target;
}

} // namespace

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write,
                         std::optional<QFileDevice::Permissions> permissions) {
    const auto target = fileTarget(path, write);
    if (!target)
        return;
    QSaveFile file(target->absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        raiseNotWritable(path, file.errorString());
    // Applied to the save file before any data is written.
    if (permissions && !file.setPermissions(*permissions))
        raiseNotWritable(path, QStringLiteral("cannot set its permissions: %1").arg(file.errorString()));
    writeThrough(file, path, write);
    if (!file.commit())
        raiseNotWritable(path, file.errorString());
}

struct FileBatch::Pending {
    QString target;
    QFile temporary;
};

FileBatch::FileBatch() = default;

// An uncommitted batch removes its temporaries, leaving targets as they were.
FileBatch::~FileBatch() {
    discard();
}

void FileBatch::write(const QString& path, const std::function<void(QIODevice&)>& write) {
    const auto target = fileTarget(path, write);
    if (!target)
        return;
    // The process id plus a counter shared by all batches keep temporaries distinct, as in
    // "/out/a.pdf.4321-7.part". NewOnly refuses a name that already exists rather than overwriting
    // it.
    static std::atomic<unsigned> sequence{0};
    auto pending = std::make_unique<Pending>();
    pending->target = target->absoluteFilePath();
    pending->temporary.setFileName(QStringLiteral("%1.%2-%3.part")
                                       .arg(pending->target)
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(++sequence));
    if (!pending->temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        raiseNotWritable(path, pending->temporary.errorString());
    // A replaced file keeps its permissions.
    if (target->exists())
        pending->temporary.setPermissions(target->permissions());
    try {
        writeThrough(pending->temporary, path, write);
    } catch (...) {
        pending->temporary.remove();
        throw;
    }
    // Only a fully written temporary joins the batch.
    pending_.push_back(std::move(pending));
}

void FileBatch::commit() {
    // Any failure discards the whole batch before raising.
    const auto fail = [this](const QString& path, int error) {
        discard();
        raiseNotWritable(path, QString::fromLocal8Bit(std::strerror(error)));
    };
    // Starting every file's write-back before waiting for any lets the disk take them together.
    for (const auto& pending : pending_)
        sync_file_range(pending->temporary.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    // fdatasync waits for each file's data, and a failure stops before any rename.
    for (const auto& pending : pending_)
        if (fdatasync(pending->temporary.handle()) != 0)
            fail(pending->target, errno);
    // A set, so each folder is synced once however many files land in it.
    std::set<QString> folders;
    for (const auto& pending : pending_) {
        pending->temporary.close();
        if (std::rename(QFile::encodeName(pending->temporary.fileName()).constData(),
                        QFile::encodeName(pending->target).constData()) != 0)
            fail(pending->target, errno);
        folders.insert(QFileInfo(pending->target).absolutePath());
    }
    // The renames are durable only once their folders are.
    for (const QString& folder : folders) {
        // Opened read-only as a directory only to fsync it; the descriptor is closed on both the
        // failing and the succeeding path.
        const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 || fsync(fd) != 0) {
            const int error = errno;
            if (fd >= 0)
                close(fd);
            fail(folder, error);
        }
        close(fd);
    }
    // Cleared only after every step succeeded, so the destructor's discard finds nothing to
    // remove.
    pending_.clear();
}

void FileBatch::discard() {
    for (const auto& pending : pending_)
        pending->temporary.remove();
    pending_.clear();
}

void writeAll(QIODevice& out, const QByteArray& bytes) {
    // A short write sets no error; writing the rest then fails with the system's reason.
    for (qint64 done = 0; done < bytes.size();) {
        // For example, 10 bytes with a first write of 6 try the last 4 again; a result of 0 or
        // less raises.
        const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            raiseWriteFailed(out);
        done += written;
    }
}

void throwIfWriteFailed(const QIODevice& out) {
    // Only a FileOutput tracks failure, so any other device always passes.
    const auto* file = dynamic_cast<const FileOutput*>(&out);
    if (file && file->failed())
        raiseWriteFailed(out);
}

void raiseWriteFailed(const QIODevice& out) {
    raise(runtime::errors::OutputNotWritable,
          QStringLiteral("writing the export failed: %1").arg(out.errorString()));
}

} // namespace qr::reportrt
