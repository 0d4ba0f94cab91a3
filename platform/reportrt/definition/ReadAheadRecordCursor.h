#pragma once

#include "reportrt/definition/RecordCursor.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qr::reportrt {

// The records of `inner`, read a few batches ahead on a thread of their own, so that the database
// steps while the records before are laid out. `inner` is used by that thread alone until this
// cursor is destroyed, which stops the reading and waits for it: nothing else may use the
// connection `inner` reads meanwhile. A failure of `inner` is thrown by next() where it happened.
class ReadAheadRecordCursor : public RecordCursor {
  public:
    explicit ReadAheadRecordCursor(std::unique_ptr<RecordCursor> inner);
    ~ReadAheadRecordCursor() override;
    ReadAheadRecordCursor(const ReadAheadRecordCursor&) = delete;
    ReadAheadRecordCursor& operator=(const ReadAheadRecordCursor&) = delete;

    const QList<FieldRef>& columns() const override { return columns_; }
    bool next() override;
    QVariant value(int column) const override {
        return taken_.values[static_cast<std::size_t>(row_ * columns_.size() + column)];
    }

  private:
    struct Batch {
        std::vector<QVariant> values; // record by record
        qsizetype records = 0;
    };

    void readAll();
    // Waits for room and queues the batch; false when this cursor is being destroyed.
    bool queue(Batch&& batch);

    std::unique_ptr<RecordCursor> inner_;
    const QList<FieldRef> columns_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    bool ended_ = false; // the last batch is queued
    bool stopping_ = false;
    std::exception_ptr failure_;
    Batch taken_; // the batch next() moves through
    qsizetype row_ = -1;
    std::thread reader_;
};

} // namespace qr::reportrt
