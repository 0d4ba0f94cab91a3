#include "engine/ConnectionTrace.h"

#include "api/ReportRuntime.h"
#include "util/Text.h"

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
    if (!out_)
        return;
    std::ostream& out = *out_;
    out << phase << " Connection - Start\n";
    out << "DescriptiveName:  " << table.descriptiveName() << '\n';
    out << "DllName:  " << table.dllName() << '\n';
    out << "Location:  " << table.location() << '\n';
    out << "LogOnDatabaseName:  " << table.logOnDatabaseName() << '\n';
    out << "LogOnServerName:  " << table.logOnServerName() << '\n';
    out << "LogOnUserID:  " << table.logOnUserId() << '\n';
    out << "Name:  " << table.name() << '\n';
    out << "SessionUserID:  " << table.sessionUserId() << '\n';
    out << "ConnectBufferString:  " << maskConnectionSecrets(table.connectBufferString()) << '\n';
    out << "DatabaseType:  " << table.databaseType() << '\n';
    out << "SubLocation:  " << table.subLocation() << '\n';
    out << "Crystal Version:  " << runtimeVersion << '\n';
    out << phase << " Connection - End\n";
}

namespace {

bool isSecretKey(std::string_view key) {
    const std::string upper = toUpperAscii(trimSpaces(key));
    return upper.find("PWD") != std::string::npos || upper.find("PASSWORD") != std::string::npos ||
           upper.find("SECRET") != std::string::npos || upper.find("TOKEN") != std::string::npos;
}

// End of an attribute value that starts at `from`: a braced value runs to its closing "}" ("}}" is
// an escaped brace), any other value to the next ";".
std::size_t valueEnd(std::string_view text, std::size_t from) {
    if (from < text.size() && text[from] == '{') {
        for (std::size_t i = from + 1; i < text.size(); ++i) {
            if (text[i] != '}')
                continue;
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            return i + 1;
        }
        return text.size();
    }
    const auto semicolon = text.find(';', from);
    return semicolon == std::string_view::npos ? text.size() : semicolon;
}

} // namespace

std::string maskConnectionSecrets(std::string_view connectString) {
    std::string masked;
    std::size_t pos = 0;
    while (pos < connectString.size()) {
        const auto equals = connectString.find('=', pos);
        const auto semicolon = connectString.find(';', pos);
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            const auto end = semicolon == std::string_view::npos ? connectString.size() : semicolon + 1;
            masked.append(connectString.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const auto end = valueEnd(connectString, equals + 1);
        const std::string_view key = connectString.substr(pos, equals - pos);
        masked.append(key).append("=");
        if (isSecretKey(key))
            masked.append("***");
        else
            masked.append(connectString.substr(equals + 1, end - equals - 1));
        pos = end;
    }
    return masked;
}

} // namespace qr
