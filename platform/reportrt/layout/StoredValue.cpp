/*
 * Encodes an element's QVariant as a 4-bit tag plus bytes in a stream and decodes it back.
 * storeValue() picks the tag from the variant's type and writes only what that type needs;
 * readValue() must read the same fields in the same order. Types with no compact form, and
 * date-times in other zones, are copied whole into the shared others table and named by index.
 */
#include "reportrt/layout/StoredValue.h"

#include <QDate>
#include <QDateTime>

namespace qr::reportrt {

namespace {

ValueTag storeOther(const QVariant& value, std::string& out, std::vector<QVariant>& others) {
    // The index is written before the push, so it is the new value's position.
    appendBytes(out, static_cast<std::uint32_t>(others.size()));
    others.push_back(value);
    return ValueTag::Other;
}

ValueTag storeString(const QString& value, const QString& text, std::string& out) {
    // Null and empty strings are kept apart: an empty value beside a null text is stored as String
    // with length 0.
    if (value == text && value.isNull() == text.isNull())
        return ValueTag::SameAsText;
    appendBytes(out, static_cast<std::uint32_t>(value.size()));
    out.append(reinterpret_cast<const char*>(value.utf16()),
               static_cast<std::size_t>(value.size()) * sizeof(QChar));
    return ValueTag::String;
}

ValueTag storeDateTime(const QDateTime& value, std::string& out, std::vector<QVariant>& others) {
    const Qt::TimeSpec zone = value.timeSpec();
    // Only a valid local or UTC time is rebuilt from milliseconds and its spec; other zones and
    // offsets need the whole value.
    if (!value.isValid() || (zone != Qt::LocalTime && zone != Qt::UTC))
        return storeOther(value, out, others);
    appendBytes(out, value.toMSecsSinceEpoch());
    appendBytes(out, static_cast<std::uint8_t>(zone));
    return ValueTag::DateTime;
}

} // namespace

ValueTag storeValue(const QVariant& value, const QString& text, std::string& out,
                    std::vector<QVariant>& others) {
    if (!value.isValid())
        return ValueTag::None;
    if (value.isNull()) {
        // The type id lets readValue() rebuild a null of the same type.
        appendBytes(out, static_cast<std::int32_t>(value.typeId()));
        return ValueTag::Null;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? ValueTag::True : ValueTag::False;
    case QMetaType::Int:
        appendBytes(out, value.toInt());
        return ValueTag::Int;
    case QMetaType::LongLong:
        appendBytes(out, value.toLongLong());
        return ValueTag::LongLong;
    case QMetaType::Double:
        appendBytes(out, value.toDouble());
        return ValueTag::Double;
    case QMetaType::QString:
        return storeString(value.toString(), text, out);
    case QMetaType::QDate:
        appendBytes(out, value.toDate().toJulianDay());
        return ValueTag::Date;
    case QMetaType::QDateTime:
        return storeDateTime(value.toDateTime(), out, others);
    default:
        return storeOther(value, out, others);
    }
}

QVariant readValue(ValueTag tag, ByteReader& in, const QString& text, const std::vector<QVariant>& others) {
    switch (tag) {
    case ValueTag::None:
        return {};
    case ValueTag::Null:
        return QVariant(QMetaType(in.read<std::int32_t>()));
    case ValueTag::False:
        return false;
    case ValueTag::True:
        return true;
    case ValueTag::Int:
        return in.read<int>();
    case ValueTag::LongLong:
        return in.read<qlonglong>();
    case ValueTag::Double:
        return in.read<double>();
    case ValueTag::SameAsText:
        return text;
    case ValueTag::String: {
        const auto length = in.read<std::uint32_t>();
        // The length counts UTF-16 units, each sizeof(QChar) bytes, as storeString() wrote them.
        return QString(reinterpret_cast<const QChar*>(in.take(length * sizeof(QChar))), length);
    }
    case ValueTag::Date:
        return QDate::fromJulianDay(in.read<qint64>());
    case ValueTag::DateTime: {
        const auto msecs = in.read<qint64>();
        return QDateTime::fromMSecsSinceEpoch(msecs, static_cast<Qt::TimeSpec>(in.read<std::uint8_t>()));
    }
    case ValueTag::Other:
        return others[in.read<std::uint32_t>()];
    }
    // A tag outside the enum yields an invalid variant.
    return {};
}

} // namespace qr::reportrt
