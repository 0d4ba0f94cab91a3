/*
 * Gathers writes in pending_ and hands them to the file once PieceSize bytes have collected; the
 * first failure sticks and fails every later write.
 */
#include "reportrt/common/FileOutput.h"

namespace qr::reportrt {

bool FileOutput::flushPending() {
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

qint64 FileOutput::writeData(const char* data, qint64 length) {
    if (failed_)
        return -1;
    pending_.append(data, length);
    // Success here means the bytes were collected, not written; only flushPending reports a later
    // failure.
    if (pending_.size() >= PieceSize && !flushPending())
        return -1;
    return length;
}

} // namespace qr::reportrt
