/*
 * Runs a report's query through Qt's SQL layer, then reads its rows through an OdbcRowset built on
 * the raw ODBC statement and connection handles that Qt exposes. The constructor prepares, binds
 * and executes the query before it makes the rowset, because the rowset describes and binds the
 * columns of a statement that has already run. value() turns each column's buffered bytes into the
 * QVariant type that matches its OdbcValueKind. appendText() writes the same bytes straight into a
 * text export and hands only the kinds or values it does not format to the base RecordCursor. Both
 * read whichever row the last next() moved to.
 */
#include "reportrt/data/OdbcRecordCursor.h"

#include "api/ReportErrors.h"
#include "reportrt/common/FieldText.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/data/OdbcRowset.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstring>

namespace qr::reportrt {

namespace {

// Used for both prepare and exec failures, so the driver's own error text from the query is
// carried into the database error.
[[noreturn]] void raiseQueryError(const QSqlQuery& query) {
    raise(runtime::errors::DatabaseError,
          QStringLiteral("the database refused the report's query: %1").arg(query.lastError().text()));
}

// Qt's ODBC driver hands out its handles as void pointers.
void* odbcHandle(const QVariant& handle) {
    // A handle of any other type cannot be read as an ODBC handle, so the cursor refuses it
    // instead of reinterpreting it.
    if (handle.typeId() != QMetaType::VoidStar)
        raise(runtime::errors::DatabaseError,
              QStringLiteral("the connection does not read its records through ODBC"));
    // The variant stores the pointer itself; constData() points at that stored pointer, so one
    // dereference yields the handle.
    return *static_cast<void* const*>(handle.constData());
}

// memcpy copies out of the buffer, so the buffer's alignment does not matter. bytes must hold at
// least sizeof(Struct); this holds for the fixed kinds, because bytes() returns their column's
// full width.
template <typename Struct> Struct as(std::string_view bytes) {
    Struct value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// Views the bytes as UTF-16 code units, and halving the size drops any odd trailing byte. The view
// borrows the rowset's buffer and is only good until the next row.
QStringView utf16(std::string_view bytes) {
    return {reinterpret_cast<const char16_t*>(bytes.data()), static_cast<qsizetype>(bytes.size() / 2)};
}

DateTimeParts dateParts(std::string_view bytes) {
    const auto date = as<SQL_DATE_STRUCT>(bytes);
    return {date.year, date.month, date.day};
}

DateTimeParts timeParts(std::string_view bytes) {
    const auto time = as<SQL_TIME_STRUCT>(bytes);
    return {0, 0, 0, time.hour, time.minute, time.second};
}

// ODBC gives the fraction in nanoseconds, so dividing by 1,000,000 keeps milliseconds: a fraction
// of 123456789 becomes 123.
DateTimeParts timestampParts(std::string_view bytes) {
    const auto stamp = as<SQL_TIMESTAMP_STRUCT>(bytes);
    return {stamp.year,
            stamp.month,
            stamp.day,
            stamp.hour,
            stamp.minute,
            stamp.second,
            static_cast<int>(stamp.fraction / 1000000)};
}

// Gives the type of the QVariant that a null value returns, so a null still carries its column's
// type. Decimal maps to double, to match the number value() returns when the digits parse.
QMetaType typeOf(OdbcValueKind kind) {
    switch (kind) {
    case OdbcValueKind::Text:
        return QMetaType::fromType<QString>();
    case OdbcValueKind::Integer:
        return QMetaType::fromType<int>();
    case OdbcValueKind::BigInteger:
        return QMetaType::fromType<qlonglong>();
    case OdbcValueKind::Bit:
        return QMetaType::fromType<bool>();
    case OdbcValueKind::Decimal:
    case OdbcValueKind::Real:
        return QMetaType::fromType<double>();
    case OdbcValueKind::Date:
        return QMetaType::fromType<QDate>();
    case OdbcValueKind::Time:
        return QMetaType::fromType<QTime>();
    case OdbcValueKind::Timestamp:
        return QMetaType::fromType<QDateTime>();
    case OdbcValueKind::Binary:
        return QMetaType::fromType<QByteArray>();
    }
    // Reached only for a value outside the enum, and gives an invalid QMetaType.
    return {};
}

} // namespace

// connection is moved into connection_, which is declared before query_, so the initialiser reads
// the member and not the moved-from parameter. The decimal point comes from the C locale current
// at construction, and later locale changes are not seen.
OdbcRecordCursor::OdbcRecordCursor(std::shared_ptr<DataConnection> connection, const QString& sql,
                                   const QVariantList& parameters, QList<FieldRef> fields)
    : connection_(std::move(connection)), fields_(std::move(fields)), query_(connection_->database()),
      // Some drivers write decimals with the decimal point of the program's locale.
      decimalPoint_(*std::localeconv()->decimal_point) {
    // Rows are read once and in order, so the query never needs to move backwards.
    query_.setForwardOnly(true);
    if (!query_.prepare(sql))
        raiseQueryError(query_);
    // Values bind by position, in list order, to the query's placeholders.
    for (const QVariant& parameter : parameters)
        query_.addBindValue(parameter);
    if (!query_.exec())
        raiseQueryError(query_);
    // Made only after exec, so the statement has a result set to describe. The connection handle
    // lets the rowset ask which SQLGetData extensions the driver supports.
    rows_ = std::make_unique<OdbcRowset>(odbcHandle(query_.result()->handle()),
                                         odbcHandle(connection_->database().driver()->handle()));
}

OdbcRecordCursor::~OdbcRecordCursor() = default;

// The rowset fetches a new block when the current one runs out.
bool OdbcRecordCursor::next() {
    return rows_->next();
}

// Null is tested before the bytes are read, so a null keeps its column's type instead of becoming
// a zero or an empty value.
QVariant OdbcRecordCursor::value(int column) const {
    const OdbcValueKind kind = rows_->kind(column);
    if (rows_->isNull(column))
        return QVariant(typeOf(kind));
    const std::string_view bytes = rows_->bytes(column);
    switch (kind) {
    case OdbcValueKind::Text:
        return utf16(bytes).toString();
    case OdbcValueKind::Integer:
        // Every integer width is bound as a 64-bit value and then narrowed to int here.
        return static_cast<int>(as<SQLBIGINT>(bytes));
    case OdbcValueKind::BigInteger:
        return qlonglong(as<SQLBIGINT>(bytes));
    case OdbcValueKind::Bit:
        return as<SQLCHAR>(bytes) != 0;
    case OdbcValueKind::Decimal: {
        // The digits are first written as text with a '.' point and then parsed with from_chars,
        // which ignores the locale. A parse that fails, or that stops before the end, returns the
        // text itself: "12.50" becomes 12.5, while text that from_chars cannot read whole stays a
        // string.
        decimalText_.resize(0);
        appendText(column, decimalText_);
        double number = 0;
        const auto [end, error] = std::from_chars(decimalText_.cbegin(), decimalText_.cend(), number);
        if (error == std::errc() && end == decimalText_.cend())
            return number;
        return QString::fromLatin1(decimalText_);
    }
    case OdbcValueKind::Real:
        return as<SQLDOUBLE>(bytes);
    case OdbcValueKind::Date: {
        const DateTimeParts date = dateParts(bytes);
        // Parts out of range give an invalid QDate, not an error; the same holds for the time and
        // timestamp cases below.
        return QDate(date.year, date.month, date.day);
    }
    case OdbcValueKind::Time: {
        const DateTimeParts time = timeParts(bytes);
        return QTime(time.hour, time.minute, time.second);
    }
    case OdbcValueKind::Timestamp: {
        const DateTimeParts stamp = timestampParts(bytes);
        return QDateTime(QDate(stamp.year, stamp.month, stamp.day),
                         QTime(stamp.hour, stamp.minute, stamp.second, stamp.millisecond));
    }
    case OdbcValueKind::Binary:
        // Copies the bytes, because the view stops being valid once the rowset moves on.
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return {};
}

// Writes the current row's value as UTF-8 text without Qt's per-value conversions, and a null
// writes nothing. Date, time and timestamp fall through to the base class when their helper
// returns false, and every kind not listed here always does.
void OdbcRecordCursor::appendText(int column, QByteArray& out) const {
    if (rows_->isNull(column))
        return;
    const std::string_view bytes = rows_->bytes(column);
    switch (rows_->kind(column)) {
    case OdbcValueKind::Text:
        appendUtf8(utf16(bytes), out);
        return;
    case OdbcValueKind::Integer:
    case OdbcValueKind::BigInteger:
        appendInteger(as<SQLBIGINT>(bytes), out);
        return;
    case OdbcValueKind::Decimal: {
        // Only the bytes just appended are searched, so earlier output is left as it was. With a
        // ',' locale, "3,14" becomes "3.14".
        const qsizetype start = out.size();
        out.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (decimalPoint_ != '.')
            std::replace(out.begin() + start, out.end(), decimalPoint_, '.');
        return;
    }
    case OdbcValueKind::Date:
        if (appendDateText(dateParts(bytes), out))
            return;
        break;
    case OdbcValueKind::Time:
        if (appendTimeText(timeParts(bytes), out))
            return;
        break;
    case OdbcValueKind::Timestamp:
        if (appendDateTimeText(timestampParts(bytes), out))
            return;
        break;
    default:
        break;
    }
    // Formats the kinds and values the cases above did not write.
    RecordCursor::appendText(column, out);
}

} // namespace qr::reportrt
