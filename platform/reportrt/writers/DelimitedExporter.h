#pragma once

#include <QIODevice>

namespace qr::reportrt {

class RecordCursor;

// Writes records as delimited text: a heading line, then one line per record, one field per
// heading (the leading columns of the records). Fields holding the
// delimiter, a quote or a line break are quoted with quotes doubled, as RFC 4180 has it for CSV.
struct DelimitedFormat {
    char delimiter;
    const char* lineEnd;
};

inline constexpr DelimitedFormat CsvFormat{',', "\r\n"};
inline constexpr DelimitedFormat TabFormat{'\t', "\n"};

void writeDelimited(RecordCursor& records, const QStringList& headings, const DelimitedFormat& format,
                    QIODevice& out);

} // namespace qr::reportrt
