/*
 * Writes delimited text through one reused byte buffer: the heading line, then one line per record
 * with as many fields as there are headings. LineWriter puts the delimiter before every field
 * except the first. It lets the caller append the field's bytes in place, then quotes that field
 * only if it holds a special byte. The buffer goes to the device at a line end once it reaches 64
 * KiB, and once more at the end.
 */
#include "reportrt/writers/DelimitedExporter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/definition/RecordCursor.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace qr::reportrt {

namespace {

// Builds lines straight into one reused buffer, each value appended as its cursor holds it.
class LineWriter {
  public:
    LineWriter(const DelimitedFormat& format, QIODevice& out) : format_(format), out_(out) {
        // Room for one flush block plus a further 4 KiB, so a line that crosses the threshold
        // usually fits without the buffer growing.
        buffer_.reserve(FlushSize + (1 << 12));
        // The special bytes are the delimiter, the quote and both line-break bytes; any other byte
        // is written as it is.
        for (char c : {format_.delimiter, '"', '\n', '\r'})
            special_[static_cast<unsigned char>(c)] = true;
    }

    // Index 0 marks the first field of a line, so callers must count fields from 0 on each line.
    template <typename Append> void field(int index, const Append& append) {
        if (index > 0)
            buffer_.append(format_.delimiter);
        const qsizetype start = buffer_.size();
        append(buffer_);
        quoteIfNeeded(start);
    }

    void endLine() {
        buffer_.append(format_.lineEnd);
        // Flushes only at a line end, so no line is split across two writes.
        if (buffer_.size() >= FlushSize)
            flush();
    }

    void flush() {
        writeAll(out_, buffer_);
        buffer_.resize(0);
    }

  private:
    static constexpr qsizetype FlushSize = 1 << 16;

    // Fields holding the delimiter, a quote or a line break are quoted, quotes doubled.
    void quoteIfNeeded(qsizetype start) {
        const auto special = [this](char c) { return special_[static_cast<unsigned char>(c)]; };
        if (std::none_of(buffer_.cbegin() + start, buffer_.cend(), special))
            return;
        // The field is moved out and written back wrapped in quotes: a"b becomes "a""b".
        const QByteArray bytes = buffer_.mid(start);
        buffer_.resize(start);
        buffer_.append('"');
        for (char c : bytes) {
            if (c == '"')
                buffer_.append('"');
            buffer_.append(c);
        }
        buffer_.append('"');
    }

    const DelimitedFormat& format_;
    QIODevice& out_;
    QByteArray buffer_;
    std::array<bool, 256> special_{};
};

} // namespace

void writeDelimited(RecordCursor& records, const QStringList& headings, const DelimitedFormat& format,
                    QIODevice& out) {
    LineWriter line(format, out);
    for (int i = 0; i < headings.size(); ++i)
        line.field(i, [&](QByteArray& text) { text += headings[i].toUtf8(); });
    line.endLine();
    // Each record writes only as many columns as there are headings.
    const int columns = static_cast<int>(headings.size());
    while (records.next()) {
        for (int i = 0; i < columns; ++i)
            line.field(i, [&](QByteArray& text) { records.appendText(i, text); });
        line.endLine();
    }
    // Writes whatever remains after the last full block, including a file holding only the heading
    // line.
    line.flush();
}

} // namespace qr::reportrt
