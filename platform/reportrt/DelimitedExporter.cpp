/*
 * Writes a report's records as delimited text: one heading line, then one line per record, each
 * field turned to text by fieldText. LineWriter gathers lines in a buffer, quoting as needed, and
 * writes it out in large pieces.
 */
#include "reportrt/DelimitedExporter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/FieldText.h"
#include "reportrt/RecordCursor.h"
#include "reportrt/RuntimeSource.h"

#include <QStringList>

namespace qr::reportrt {

namespace {

class LineWriter {
  public:
    LineWriter(const DelimitedFormat& format, QIODevice& out) : format_(format), out_(out) {}

    void field(int index, const QString& text) {
        if (index > 0)
            buffer_.append(format_.delimiter);
        const QByteArray bytes = text.toUtf8();
        // A field is quoted when it holds the delimiter, a quote or a line break; quotes inside
        // are doubled, so a"b becomes "a""b".
        const bool quote = bytes.contains(format_.delimiter) || bytes.contains('"') || bytes.contains('\n') ||
                           bytes.contains('\r');
        if (!quote) {
            buffer_.append(bytes);
            return;
        }
        buffer_.append('"');
        for (char c : bytes) {
            if (c == '"')
                buffer_.append('"');
            buffer_.append(c);
        }
        buffer_.append('"');
    }

    void endLine() {
        buffer_.append(format_.lineEnd);
        // Flushed once the buffer reaches 65536 bytes, always after a whole line; a short write
        // throws OutputNotWritable.
        if (buffer_.size() >= 1 << 16)
            flush();
    }

    void flush() {
        if (out_.write(buffer_) != buffer_.size())
            throw Error(
                runtime::errors::OutputNotWritable, RuntimeSource,
                QStringLiteral("writing the export failed: %1").arg(out_.errorString()).toStdString());
        buffer_.clear();
    }

  private:
    const DelimitedFormat& format_;
    QIODevice& out_;
    QByteArray buffer_;
};

} // namespace

void writeDelimited(RecordCursor& records, const QStringList& headings, const DelimitedFormat& format,
                    QIODevice& out) {
    LineWriter line(format, out);
    for (int i = 0; i < headings.size(); ++i)
        line.field(i, headings[i]);
    line.endLine();
    // Each record gives as many fields as there are headings, read from cursor columns 0 onward.
    const int columns = static_cast<int>(headings.size());
    while (records.next()) {
        for (int i = 0; i < columns; ++i)
            line.field(i, fieldText(records.value(i)));
        line.endLine();
    }
    line.flush();
}

} // namespace qr::reportrt
