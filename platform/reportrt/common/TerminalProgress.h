#pragma once

#include "reportrt/common/RuntimeDialogs.h"

#include <cstdio>

namespace qr::reportrt {

// Progress as one line on standard error, rewritten in place; for the batch mode when standard
// error is a terminal. Never cancels.
class TerminalProgress : public ProgressReport {
  public:
    TerminalProgress(std::FILE* out, QString title) : out_(out), title_(std::move(title)) {}
    ~TerminalProgress() override;

    bool update(qlonglong records) override;

  private:
    std::FILE* out_;
    QString title_;
    bool shown_ = false;
};

// A terminal progress line when `out` is a terminal, otherwise nothing.
std::unique_ptr<ProgressReport> terminalProgress(std::FILE* out, const QString& title);

} // namespace qr::reportrt
