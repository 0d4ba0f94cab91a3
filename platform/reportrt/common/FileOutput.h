#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>

namespace qr::reportrt {

// Collects writes into large pieces for an unbuffered file. QFileDevice's own buffer takes a short
// write (a full disk) as done and loses the rest when it closes; here every piece is written to
// its end, the first failure is kept with the system's reason, and every later write fails at once.
class FileOutput : public QIODevice {
  public:
    explicit FileOutput(QFileDevice& file) : file_(file) { open(WriteOnly | Unbuffered); }

    bool failed() const { return failed_; }
    // Writes what is collected; false, with the reason as the error string, once a write failed.
    bool flushPending();

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override;

  private:
    static constexpr qsizetype PieceSize = 1 << 16;
    QFileDevice& file_;
    QByteArray pending_;
    bool failed_ = false;
};

} // namespace qr::reportrt
