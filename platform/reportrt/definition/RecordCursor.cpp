#include "reportrt/definition/RecordCursor.h"

#include "reportrt/common/FieldText.h"

#include <QStringEncoder>

#include <charconv>
#include <iterator>

namespace qr::reportrt {

namespace {

void appendUtf8(const QString& text, QByteArray& out) {
    thread_local QStringEncoder encoder(QStringEncoder::Utf8);
    const qsizetype start = out.size();
    out.resize(start + encoder.requiredSpace(text.size()));
    char* const end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(end - out.constData());
}

} // namespace

void RecordCursor::appendText(int column, QByteArray& out) const {
    const QVariant data = value(column);
    if (data.isNull())
        return;
    switch (data.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        char digits[24];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), data.toLongLong()).ptr;
        out.append(digits, end - digits);
        return;
    }
    case QMetaType::QString:
        appendUtf8(data.toString(), out);
        return;
    default:
        appendUtf8(fieldText(data), out);
    }
}

} // namespace qr::reportrt
