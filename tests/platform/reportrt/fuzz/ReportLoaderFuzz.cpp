// libFuzzer target: any bytes as a report file. The loader must either read a definition or refuse
// with its own error (20525) and a message; anything else (a crash, another exception) is a fault.
#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/definition/ReportFileReader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        qr::reportrt::readReportDefinition(text, QStringLiteral("fuzz.rpt"));
    } catch (const qr::Error& error) {
        if (error.number() != qr::runtime::errors::ReportLoadFailed || error.description().empty())
            std::abort();
    }
    return 0;
}
