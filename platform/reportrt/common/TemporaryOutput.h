#pragma once

#include "reportrt/common/FileOutput.h"

#include <QIODevice>
#include <QString>
#include <QTemporaryFile>

#include <functional>

namespace qr::reportrt {

// For libraries that write only to a named file: `write` fills a file in a private temporary
// folder, whose bytes are then copied to `out`; the folder is removed in every case.
// Throws qr::Error 20550 when the temporary file cannot be made or read.
void writeThroughTemporaryFile(QIODevice& out, const std::function<void(const QString& path)>& write);

// Copies a finished file's bytes to `out`. Throws qr::Error 20550 when it cannot be read.
void copyFile(const QString& path, QIODevice& out);

// Holds the part of an output that can only follow something known once it is finished (a header
// listing what the body uses), so the body need not stay in memory. Removed when destroyed.
class SpoolFile {
  public:
    SpoolFile(); // throws qr::Error 20550 when the temporary file cannot be made
    // Writes fail with the system's reason (a full disk), as writeAll reports it.
    QIODevice& device() { return output_; }
    // Goes back to the start, to read everything written so far. Throws qr::Error 20550 when it
    // cannot all be written out.
    void rewind();
    // Reads exactly `size` bytes on. Throws qr::Error 20550 when there are fewer.
    void read(char* into, qint64 size);
    // Copies everything written so far to `out`. Throws qr::Error 20550 when it cannot be read back.
    void copyTo(QIODevice& out);

  private:
    // Opened unbuffered: FileOutput collects the writes and keeps the reason a write failed.
    class File : public QTemporaryFile {
      public:
        bool open() { return QTemporaryFile::open(ReadWrite | Unbuffered); }
    };

    File file_;
    FileOutput output_{file_};
};

} // namespace qr::reportrt
