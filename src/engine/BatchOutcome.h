#pragma once

#include <string>

namespace qr {

// How a batch run ended when no runtime failure stopped it. `value` is the offending job value, or
// for a delivered run what it did, when that is worth a line.
struct BatchOutcome {
    enum class Kind {
        Delivered,
        BlankReportName,
        LogonFailed,
        UnknownDestination,
        UnknownFileType,
        UnknownMailSystem,
        BlankFileName,
        MailFailed,
        MalformedParameter,
        // A burst whose switches or fields cannot work; `value` says why.
        BurstRefused,
    };

    Kind kind = Kind::Delivered;
    std::string value;

    bool delivered() const { return kind == Kind::Delivered; }
};

} // namespace qr
