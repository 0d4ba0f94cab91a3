#include "reportrt/common/AtomicFile.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qr::reportrt {

namespace {

[[noreturn]] void raiseNotWritable(const QString& path, const QString& reason) {
    raise(runtime::errors::OutputNotWritable, QStringLiteral("cannot write \"%1\": %2").arg(path, reason));
}
// A terminal, a pipe or an open file of this process (/dev/stdout, /dev/fd/3) cannot be replaced by
// a rename; writing it in place is what the caller asks for.
bool isStream(const QFileInfo& target) {
    const QString path = target.absoluteFilePath();
    return target.exists() && !target.isDir() &&
           (!target.isFile() || path.startsWith(QLatin1String("/dev/")) ||
            path.startsWith(QLatin1String("/proc/")));
}

// Collects writes into large pieces for an unbuffered file. QFileDevice's own buffer takes a short
// write (a full disk) as done and loses the rest when it closes; here every piece is written to
// its end, the first failure is kept with the system's reason, and every later write fails at once.
class FileOutput : public QIODevice {
  public:
    explicit FileOutput(QFileDevice& file) : file_(file) { open(WriteOnly | Unbuffered); }

    bool failed() const { return failed_; }

    bool flushPending() {
        for (qint64 done = 0; !failed_ && done < pending_.size();) {
            const qint64 written = file_.write(pending_.constData() + done, pending_.size() - done);
            if (written <= 0) {
                failed_ = true;
                setErrorString(file_.errorString());
            }
            done += written;
        }
        pending_.clear();
        return !failed_;
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (failed_)
            return -1;
        pending_.append(data, length);
        if (pending_.size() >= PieceSize && !flushPending())
            return -1;
        return length;
    }

  private:
    static constexpr qsizetype PieceSize = 1 << 16;
    QFileDevice& file_;
    QByteArray pending_;
    bool failed_ = false;
};

// Runs `write` on the open file through a FileOutput; any failure names the file and the reason.
void writeThrough(QFileDevice& file, const QString& path, const std::function<void(QIODevice&)>& write) {
    FileOutput output(file);
    try {
        write(output);
    } catch (const Error& error) {
        if (error.number() != runtime::errors::OutputNotWritable)
            throw;
        raiseNotWritable(path, output.failed() ? output.errorString()
                                               : QString::fromStdString(error.description()));
    }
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

} // namespace

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write,
                         std::optional<QFileDevice::Permissions> permissions) {
    if (path.trimmed().isEmpty())
        raiseNotWritable(path, QStringLiteral("no file name given"));
    const QFileInfo target(path);
    if (isStream(target)) {
        writeStream(path, write);
        return;
    }
    if (!QDir().mkpath(target.absolutePath()))
        raiseNotWritable(path, QStringLiteral("cannot create its folder"));
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        raiseNotWritable(path, file.errorString());
    if (permissions && !file.setPermissions(*permissions))
        raiseNotWritable(path, QStringLiteral("cannot set its permissions: %1").arg(file.errorString()));
    writeThrough(file, path, write);
    if (!file.commit())
        raiseNotWritable(path, file.errorString());
}

void writeAll(QIODevice& out, const QByteArray& bytes) {
    // A short write sets no error; writing the rest then fails with the system's reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = out.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            raiseWriteFailed(out);
        done += written;
    }
}

void throwIfWriteFailed(const QIODevice& out) {
    const auto* file = dynamic_cast<const FileOutput*>(&out);
    if (file && file->failed())
        raiseWriteFailed(out);
}

void raiseWriteFailed(const QIODevice& out) {
    raise(runtime::errors::OutputNotWritable,
          QStringLiteral("writing the export failed: %1").arg(out.errorString()));
}

} // namespace qr::reportrt
