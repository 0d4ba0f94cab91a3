/*
 * Turns query records into fixed-width text lines. fixedWidthColumn derives each column's width
 * and alignment from a details field. writeFixedWidth then walks the cursor and builds one padded
 * line per record. It gathers the encoded bytes in a buffer that is written to the device in
 * blocks. Widths count UTF-16 code units, not bytes, so a line may hold more bytes than characters
 * once encoded.
 */
#include "reportrt/writers/FixedWidthExporter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/common/FieldText.h"
#include "reportrt/common/RuntimeSource.h"

#include <cmath>

namespace qr::reportrt {

namespace {
constexpr double PointsPerCharacter = 6;
constexpr int WidthWithoutLayout = 10;

void flush(QByteArray& buffer, QIODevice& out) {
    writeAll(out, buffer);
    buffer.clear();
}
} // namespace

FixedWidthColumn fixedWidthColumn(const ObjectDef& field) {
    // For example, a 45-point field gives lround(7.5) = 8 characters, and a 2-point field rounds
    // to 0 and is raised to 1. Only a width of zero or below takes the default.
    const int width = field.width > 0
                          ? std::max(1, static_cast<int>(std::lround(field.width / PointsPerCharacter)))
                          : WidthWithoutLayout;
    return {width, field.align == QLatin1String("right")};
}

void writeFixedWidth(RecordCursor& records, const QList<FixedWidthColumn>& columns, QIODevice& out) {
    QByteArray buffer;
    while (records.next()) {
        QString line;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // A line break inside a value would split the record's line.
            QString text = fieldText(records.value(static_cast<int>(i))).left(columns[i].width);
            // Cutting comes before padding because leftJustified and rightJustified only pad;
            // without it a long value would widen its line and shift every later column.
            text.replace('\n', ' ').replace('\r', ' ');
            line += columns[i].alignRight ? text.rightJustified(columns[i].width)
                                          : text.leftJustified(columns[i].width);
        }
        buffer += line.toUtf8();
        buffer += '\n';
        // The buffer is written out once it reaches 64 KiB, so memory stays bounded however many
        // records arrive; the write after the loop sends the rest, which may be empty.
        if (buffer.size() >= 1 << 16)
            flush(buffer, out);
    }
    flush(buffer, out);
}

} // namespace qr::reportrt
