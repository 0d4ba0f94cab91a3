/*
 * Reads the inner cursor's records on a thread of their own and passes them to next() in batches
 * of up to 256 records, with at most 8 batches waiting. The reader thread fills a Batch and queues
 * it under `mutex_`, and next() takes batches from `ready_`. Both sides wait on `changed_` and
 * wake each other after each move: the reader waits for room, and next() waits for a batch or for
 * the end. The destructor's `stopping_` ends the reader's wait early. At the end, or on a failure,
 * the reader sets `ended_` and `failure_` together, after its last batch is queued.
 */
#include "reportrt/definition/ReadAheadRecordCursor.h"

#include <utility>

namespace qr::reportrt {

namespace {

// Large enough that handing a batch over costs little next to reading it, small enough that the
// first records arrive at once and the batches waiting stay small.
constexpr qsizetype BatchRecords = 256;
constexpr std::size_t BatchesAhead = 8;

} // namespace

// `reader_` is declared last, so the thread starts only once `inner_` and `columns_` exist;
// `columns_` is copied here, before the thread can touch `inner_`.
ReadAheadRecordCursor::ReadAheadRecordCursor(std::unique_ptr<RecordCursor> inner)
    : inner_(std::move(inner)), columns_(inner_->columns()), reader_([this] { readAll(); }) {}

ReadAheadRecordCursor::~ReadAheadRecordCursor() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that a reader waiting in queue() sees it when woken; that reader
        // then returns false and readAll stops without reading further.
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

void ReadAheadRecordCursor::readAll() {
    const auto width = columns_.size();
    Batch batch;
    std::exception_ptr failure;
    try {
        while (inner_->next()) {
            // A batch is empty here either at the start or after std::exchange has replaced a full
            // one with `{}`, so each batch reserves its 256 × width values once.
            if (batch.records == 0)
                batch.values.reserve(static_cast<std::size_t>(BatchRecords * width));
            for (int column = 0; column < width; ++column)
                batch.values.push_back(inner_->value(column));
            // A full batch is moved out and `batch` is reset in one step; a false return means the
            // destructor is waiting, so nothing more is read or flagged.
            if (++batch.records == BatchRecords && !queue(std::exchange(batch, {})))
                return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The records read before a failure still come first.
    if (batch.records > 0 && !queue(std::move(batch)))
        return;
    {
        const std::lock_guard lock(mutex_);
        // Set with `ended_` under one lock, so next() never sees the end without the failure that
        // caused it.
        failure_ = failure;
        ended_ = true;
    }
    changed_.notify_all();
}

bool ReadAheadRecordCursor::queue(Batch&& batch) {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || ready_.size() < BatchesAhead; });
        if (stopping_)
            return false;
        ready_.push_back(std::move(batch));
    }
    changed_.notify_all();
    return true;
}

bool ReadAheadRecordCursor::next() {
    // `row_` starts at -1 and `taken_` at 0 records, so the first call always goes on to wait for
    // a batch.
    if (row_ + 1 < taken_.records) {
        ++row_;
        return true;
    }
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
        if (ready_.empty()) {
            // With no batch left, every later call lands here too, so a stored failure is thrown
            // again each time.
            taken_ = {};
            if (failure_)
                std::rethrow_exception(failure_);
            return false;
        }
        taken_ = std::move(ready_.front());
        ready_.pop_front();
    }
    // Wakes a reader that is waiting in queue() for room in `ready_`.
    changed_.notify_all();
    row_ = 0;
    return true;
}

} // namespace qr::reportrt
