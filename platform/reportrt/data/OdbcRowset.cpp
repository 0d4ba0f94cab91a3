/*
 * Reads an executed ODBC statement's result set in blocks of rows. The constructor describes each
 * column, picks its C type and per-row width, sizes the block from the driver's SQLGetData
 * extensions, and binds one buffer and one length array per column. next() steps through the block
 * and calls fetchBlock() when it runs out. When any value in a block overflowed its buffer, each
 * row reached has those values read again, whole, into the column's whole array. isNull() and
 * bytes() then serve the current row, from the whole copy if one was made and otherwise from the
 * bound buffer.
 */
#include "reportrt/data/OdbcRowset.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <QString>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace qr::reportrt {

// The header declares its fields with plain types so that it need not include the ODBC headers.
// This check makes sure they are the types the ODBC API takes, so lengths.data(), &fetched_ and
// rowStatus_.data() can be passed to the driver directly.
static_assert(std::is_same_v<SQLLEN, long> && std::is_same_v<SQLULEN, unsigned long> &&
              std::is_same_v<SQLSMALLINT, short> && std::is_same_v<SQLUSMALLINT, unsigned short>);

namespace {

// Text and decimals past this many characters are read whole instead of bound.
constexpr long BoundCharacters = 255;
// Block size: at most this many rows, and buffers of about this many bytes.
constexpr unsigned long MostRowsPerBlock = 512;
constexpr long BlockBytes = 1 << 20;

// Collects every diagnostic record on the statement, starting at record 1, until SQLGetDiagRecW
// stops succeeding, and joins them with spaces. length is the message's full length, which can
// exceed the buffer when the message was cut, so it is clamped to 1023 code units.
QString diagnostics(SQLHSTMT statement) {
    QStringList messages;
    SQLWCHAR state[6];
    SQLWCHAR message[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1; SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, statement, record, state,
                                                              &native, message, std::size(message), &length));
         ++record)
        messages.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(message),
                                           std::clamp<qsizetype>(length, 0, std::size(message) - 1)));
    return messages.join(' ');
}

[[noreturn]] void raiseOdbcError(const char* what, SQLHSTMT statement) {
    raise(runtime::errors::DatabaseError,
          QStringLiteral("%1: %2").arg(QLatin1String(what), diagnostics(statement)));
}

// Any type not listed, including every character type and any driver-specific type, is read as
// text.
OdbcValueKind kindOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
        return OdbcValueKind::Integer;
    case SQL_BIGINT:
        return OdbcValueKind::BigInteger;
    case SQL_BIT:
        return OdbcValueKind::Bit;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return OdbcValueKind::Decimal;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return OdbcValueKind::Real;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return OdbcValueKind::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return OdbcValueKind::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return OdbcValueKind::Timestamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return OdbcValueKind::Binary;
    default:
        return OdbcValueKind::Text;
    }
}

// Kinds whose length varies per value; only these take their byte count from the length array, and
// only these can overflow their buffer.
bool isVariable(OdbcValueKind kind) {
    return kind == OdbcValueKind::Text || kind == OdbcValueKind::Decimal || kind == OdbcValueKind::Binary;
}

// Characters a bound buffer holds: the declared size where it is small, else a cap past which the
// value is read whole.
long boundCharacters(SQLULEN declaredSize) {
    // For example, a declared size of 40 gives 40, while 0 (unknown) or 4000 gives 255.
    return declaredSize > 0 && declaredSize < static_cast<SQLULEN>(BoundCharacters)
               ? static_cast<long>(declaredSize)
               : BoundCharacters;
}

} // namespace

OdbcRowset::OdbcRowset(void* statement, void* connection) : statement_(statement) {
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement_, &count)))
        raiseOdbcError("the database gave no columns for the report's query", statement_);
    columns_.reserve(count);
    long rowBytes = 0;
    // rowBytes adds each column's width and its length indicator, giving the bytes one row takes
    // across all the buffers.
    for (SQLUSMALLINT number = 1; number <= count; ++number) {
        Column& column = columns_.emplace_back();
        // Assigns only the Binding part; the buffers stay empty until the block size is known.
        static_cast<Binding&>(column) = describe(number);
        rowBytes += column.width + static_cast<long>(sizeof(SQLLEN));
    }

    // Reading a bound value again, and doing so inside a block, are optional in ODBC.
    SQLUINTEGER extensions = 0;
    // If the call fails, extensions stays 0, which means one row per block and no second read of a
    // bound column.
    SQLGetInfo(connection, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    canReadBound_ = (extensions & SQL_GD_BOUND) != 0;
    // Without SQL_GD_BLOCK, SQLGetData cannot be used inside a block of several rows, so
    // rowsPerBlock_ stays 1. With it, a 2,000-byte row gives 1,048,576 / 2,000 = 524, clamped to
    // 512, and a 100,000-byte row gives 10. max() guards a result with no columns.
    if (extensions & SQL_GD_BLOCK)
        rowsPerBlock_ = std::clamp<unsigned long>(BlockBytes / std::max(rowBytes, 1L), 1, MostRowsPerBlock);

    // rowStatus_ is sized before its address goes to the driver. The row array size is passed as
    // the pointer value itself, as ODBC expects for integer attributes.
    rowStatus_.resize(rowsPerBlock_);
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROW_ARRAY_SIZE,
                                      reinterpret_cast<SQLPOINTER>(rowsPerBlock_), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, rowStatus_.data(), 0)))
        raiseOdbcError("the database refused to fetch the report's records in blocks", statement_);
    // Column-wise binding: each buffer holds rowsPerBlock_ rows of width bytes side by side, so
    // row r starts at r * width, as bytes() reads it. columns_ must not grow after this point,
    // because the driver keeps these addresses.
    for (SQLUSMALLINT number = 1; number <= count; ++number) {
        Column& column = columns_[number - 1];
        column.buffer.resize(column.width * rowsPerBlock_);
        column.lengths.resize(rowsPerBlock_);
        if (!SQL_SUCCEEDED(SQLBindCol(statement_, number, column.cType, column.buffer.data(), column.width,
                                      column.lengths.data())))
            raiseOdbcError("the database refused a buffer for the report's records", statement_);
    }
}

// Clears every pointer into this object, because the statement belongs to its owner and outlives
// the rowset.
OdbcRowset::~OdbcRowset() {
    SQLFreeStmt(statement_, SQL_UNBIND);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(statement_, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
}

// Picks each kind's C type and its buffer width in bytes, terminator included.
OdbcRowset::Binding OdbcRowset::describe(SQLUSMALLINT number) const {
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    // Some drivers refuse to describe a column without room for its name.
    SQLWCHAR name[128];
    SQLSMALLINT nameLength = 0;
    if (!SQL_SUCCEEDED(SQLDescribeColW(statement_, number, name, std::size(name), &nameLength, &sqlType,
                                       &size, &digits, &nullable)))
        raiseOdbcError("the database did not describe a column of the report's query", statement_);
    const OdbcValueKind kind = kindOf(sqlType);
    switch (kind) {
    // With a two-byte SQLWCHAR, a declared size of 40 gives (2*40+1)*2 = 162 bytes, which holds 80
    // code units and the terminator; a large or unknown size gives 1,022.
    case OdbcValueKind::Text:
        // A character outside the Basic Multilingual Plane takes two code units.
        return {kind, SQL_C_WCHAR, (2 * boundCharacters(size) + 1) * static_cast<long>(sizeof(SQLWCHAR))};
    // Precision 10 gives boundCharacters(13) + 1 = 14 bytes; a precision of 252 or more gives 256.
    case OdbcValueKind::Decimal:
        // Sign, point and a leading zero besides the digits.
        return {kind, SQL_C_CHAR, boundCharacters(size + 3) + 1};
    // Binary has no terminator, so its width equals its capacity.
    case OdbcValueKind::Binary:
        return {kind, SQL_C_BINARY, boundCharacters(size)};
    case OdbcValueKind::Integer:
    case OdbcValueKind::BigInteger:
        // Both integer kinds share the SQL_C_SBIGINT binding, whatever the column's width.
        return {kind, SQL_C_SBIGINT, sizeof(SQLBIGINT)};
    case OdbcValueKind::Bit:
        return {kind, SQL_C_BIT, sizeof(SQLCHAR)};
    case OdbcValueKind::Real:
        return {kind, SQL_C_DOUBLE, sizeof(SQLDOUBLE)};
    case OdbcValueKind::Date:
        return {kind, SQL_C_TYPE_DATE, sizeof(SQL_DATE_STRUCT)};
    case OdbcValueKind::Time:
        return {kind, SQL_C_TYPE_TIME, sizeof(SQL_TIME_STRUCT)};
    case OdbcValueKind::Timestamp:
        return {kind, SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT)};
    }
    // Reached only for a kind outside the enum.
    return {kind, SQL_C_WCHAR, 0};
}

// row_ starts at 0 with fetched_ at 0, so the first call moves to 1, finds it past fetched_ and
// fetches; fetchBlock resets row_ to 0. After the end, every call keeps returning false, because
// finished_ stays set.
bool OdbcRowset::next() {
    if (++row_ >= fetched_ && !fetchBlock())
        return false;
    // A row the driver marked as failed, inside a block that succeeded, raises here when it is
    // reached, not at fetch time.
    if (rowStatus_[row_] == SQL_ROW_ERROR)
        raiseOdbcError("reading the report's records failed", statement_);
    if (blockHasLongValues_)
        readWholeValues();
    return true;
}

// Keeps fetching while a fetch succeeds with no rows. SQL_NO_DATA sets finished_, after which
// SQLFetch is not called again, and SQL_SUCCESS_WITH_INFO counts as success.
bool OdbcRowset::fetchBlock() {
    row_ = 0;
    fetched_ = 0;
    while (!finished_ && fetched_ == 0) {
        const SQLRETURN result = SQLFetch(statement_);
        if (result == SQL_NO_DATA)
            finished_ = true;
        else if (!SQL_SUCCEEDED(result))
            raiseOdbcError("reading the report's records failed", statement_);
    }
    // Most blocks hold no value past its buffer: their rows need no look at each value's length.
    blockHasLongValues_ = false;
    // wholeRead is cleared so that bytes() never serves an earlier block's whole copy. Only the
    // first fetched_ lengths belong to this block, so the scan stops there.
    for (Column& column : columns_) {
        column.wholeRead = false;
        blockHasLongValues_ =
            blockHasLongValues_ || std::any_of(column.lengths.cbegin(), column.lengths.cbegin() + fetched_,
                                               [&](SQLLEN length) { return isLong(column, length); });
    }
    return fetched_ > 0;
}

// The data bytes a buffer holds, less the terminator the driver writes for character C types: a
// 162-byte wide-text buffer holds 160, a 14-byte decimal buffer 13, and a binary buffer its full
// width.
long OdbcRowset::capacity(const Column& column) const {
    switch (column.cType) {
    case SQL_C_WCHAR:
        return column.width - static_cast<long>(sizeof(SQLWCHAR));
    case SQL_C_CHAR:
        return column.width - 1;
    default:
        return column.width;
    }
}

// SQL_NO_TOTAL means the driver could not give the length, so the value is read whole. A length
// above capacity means the buffer kept only the start.
bool OdbcRowset::isLong(const Column& column, long length) const {
    return isVariable(column.kind) && length != SQL_NULL_DATA &&
           (length == SQL_NO_TOTAL || length > capacity(column));
}

void OdbcRowset::readWholeValues() {
    // With one row per block the cursor is already on the row. Otherwise the first long column
    // positions it once with SQLSetPos, whose rows count from 1, and the later columns reuse that
    // position.
    bool positioned = rowsPerBlock_ == 1;
    // Columns are visited in ascending number, the order SQLGetData requires unless a driver
    // offers SQL_GD_ANY_ORDER.
    for (SQLUSMALLINT number = 1; number <= columns_.size(); ++number) {
        Column& column = columns_[number - 1];
        // Set for every column on every row, so a column that was long on an earlier row but fits
        // now is read from its bound buffer again.
        column.wholeRead = isLong(column, column.lengths[row_]);
        if (!column.wholeRead)
            continue;
        // Without SQL_GD_BOUND, SQLGetData cannot read a bound column, so an overlong value cannot
        // be recovered. The error reports the buffer's capacity.
        if (!canReadBound_)
            raise(runtime::errors::DatabaseError,
                  QStringLiteral("a value in column %1 is longer than this ODBC driver lets the report read "
                                 "(%2 bytes)")
                      .arg(number)
                      .arg(capacity(column)));
        if (!positioned && !SQL_SUCCEEDED(SQLSetPos(statement_, row_ + 1, SQL_POSITION, SQL_LOCK_NO_CHANGE)))
            raiseOdbcError("reading a long value of the report's records failed", statement_);
        positioned = true;
        readWhole(number, column);
    }
}

// Reads the value in 64 KiB pieces and appends them to whole. For character types, each piece but
// the last ends in a terminator, so only Piece - terminator bytes are kept; wide text keeps 65,534
// per piece. SQL_NO_DATA means nothing is left, so the unused piece is trimmed off.
void OdbcRowset::readWhole(SQLUSMALLINT number, Column& column) {
    const long terminator = column.width - capacity(column);
    constexpr long Piece = 1 << 16;
    column.whole.resize(0);
    for (;;) {
        const qsizetype start = column.whole.size();
        column.whole.resize(start + Piece);
        SQLLEN length = 0;
        const SQLRETURN result =
            SQLGetData(statement_, number, column.cType, column.whole.data() + start, Piece, &length);
        if (result == SQL_NO_DATA) {
            column.whole.resize(start);
            return;
        }
        if (!SQL_SUCCEEDED(result))
            raiseOdbcError("reading a long value of the report's records failed", statement_);
        // Each piece but the last fills the buffer up to its terminator.
        const bool last = result == SQL_SUCCESS && length != SQL_NO_TOTAL && length <= Piece - terminator;
        // A 70,000-byte binary value: the first call returns SQL_SUCCESS_WITH_INFO and keeps
        // 65,536 bytes; the second returns SQL_SUCCESS with length 4,464, keeps that and ends the
        // loop.
        column.whole.resize(start + (last ? length : Piece - terminator));
        if (last)
            return;
    }
}

// The bound indicator is right even for a whole-read column, because isLong never marks a null
// value as long.
bool OdbcRowset::isNull(int column) const {
    return columns_[column].lengths[row_] == SQL_NULL_DATA;
}

// For variable kinds the indicator gives the byte count without the terminator, and it fits the
// buffer because longer values were read whole. Fixed kinds return their full width, and a null
// returns an empty view.
std::string_view OdbcRowset::bytes(int index) const {
    const Column& column = columns_[index];
    if (column.wholeRead)
        return {column.whole.constData(), static_cast<size_t>(column.whole.size())};
    const SQLLEN length = column.lengths[row_];
    const char* start = column.buffer.data() + row_ * column.width;
    if (length == SQL_NULL_DATA)
        return {start, 0};
    return {start, static_cast<size_t>(isVariable(column.kind) ? length : column.width)};
}

} // namespace qr::reportrt
