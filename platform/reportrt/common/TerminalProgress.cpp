/*
 * Prints a progress line to a terminal stream, rewritten in place with a carriage return every
 * thousand records; a stream that is not a terminal gets no reporter, so callers receive null.
 */
#include "reportrt/common/TerminalProgress.h"

#include <unistd.h>

namespace qr::reportrt {

namespace {
// Often enough to look alive, rarely enough to cost nothing.
constexpr qlonglong RecordsPerUpdate = 1000;
} // namespace

TerminalProgress::~TerminalProgress() {
    // Ends the rewritten line so that later output starts on a line of its own.
    if (shown_)
        std::fputs("\n", out_);
}

bool TerminalProgress::update(qlonglong records) {
    if (records % RecordsPerUpdate != 0)
        return true;
    shown_ = true;
    std::fprintf(out_, "\r%s: %lld records", title_.toUtf8().constData(), records);
    std::fflush(out_);
    return true;
}

std::unique_ptr<ProgressReport> terminalProgress(std::FILE* out, const QString& title) {
    if (!isatty(fileno(out)))
        return nullptr;
    return std::make_unique<TerminalProgress>(out, title);
}

} // namespace qr::reportrt
