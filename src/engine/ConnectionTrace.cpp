/*
 * Writes a table's connection values as a block between Start and End lines, or nothing when the
 * trace has no stream. Whether forThisBuild gives a stream depends on whether
 * QUILLRUN_CONNECTION_TRACE is defined at compile time.
 */
#include "engine/ConnectionTrace.h"

#include "api/ReportRuntime.h"

#include <iostream>

namespace qr {

ConnectionTrace ConnectionTrace::forThisBuild() {
#ifdef QUILLRUN_CONNECTION_TRACE
    return ConnectionTrace(std::cerr);
#else
    return {};
#endif
}

void ConnectionTrace::write(std::string_view phase, runtime::Table& table, int runtimeVersion) {
    // A default-constructed trace has no stream, so write returns before reading anything from the
    // table.
    if (!out_)
        return;
    std::ostream& out = *out_;
    out << phase << " Connection - Start\n";
    out << "DescriptiveName:  " << table.descriptiveName() << '\n';
    out << "DllName:  " << table.dllName() << '\n';
    out << "Location:  " << table.location() << '\n';
    out << "LogOnDatabaseName:  " << table.logOnDatabaseName() << '\n';
    // The server name and the connect buffer are passed through maskConnectionSecrets before
    // printing; every other value is written as it is.
    out << "LogOnServerName:  " << maskConnectionSecrets(table.logOnServerName()) << '\n';
    out << "LogOnUserID:  " << table.logOnUserId() << '\n';
    out << "Name:  " << table.name() << '\n';
    out << "SessionUserID:  " << table.sessionUserId() << '\n';
    out << "ConnectBufferString:  " << maskConnectionSecrets(table.connectBufferString()) << '\n';
    out << "DatabaseType:  " << table.databaseType() << '\n';
    out << "SubLocation:  " << table.subLocation() << '\n';
    out << "Crystal Version:  " << runtimeVersion << '\n';
    out << phase << " Connection - End\n";
}

} // namespace qr
