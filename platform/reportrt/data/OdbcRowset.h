#pragma once

#include <QByteArray>

#include <memory>
#include <string_view>
#include <vector>

namespace qr::reportrt {

// How a result column is read: the C type its buffer holds.
enum class OdbcValueKind {
    Text,       // UTF-16 code units
    Integer,    // a 64-bit integer from a column of at most 32 bits
    BigInteger, // a 64-bit integer
    Bit,        // one byte, 0 or 1
    Decimal,    // the digits as the driver writes them
    Real,       // a double
    Date,       // DATE_STRUCT
    Time,       // TIME_STRUCT
    Timestamp,  // TIMESTAMP_STRUCT
    Binary,     // the bytes
};

// The rows of an executed ODBC statement, fetched a block at a time into buffers bound per column.
// A value longer than its buffer (wide text, long decimals) is read whole with SQLGetData when its
// row is reached. The statement stays its owner's; the rowset unbinds its buffers when destroyed.
class OdbcRowset {
  public:
    // The statement's and its connection's handles. Throws qr::Error 20534 when the driver refuses
    // the buffers.
    OdbcRowset(void* statement, void* connection);
    ~OdbcRowset();
    OdbcRowset(const OdbcRowset&) = delete;
    OdbcRowset& operator=(const OdbcRowset&) = delete;

    OdbcValueKind kind(int column) const { return columns_[column].kind; }

    // Moves to the next row; false after the last. Throws qr::Error 20534 when reading fails.
    bool next();
    bool isNull(int column) const;
    // The current row's value in its column's C type (see OdbcValueKind), without a terminator.
    std::string_view bytes(int column) const;

  private:
    struct Binding {
        OdbcValueKind kind;
        short cType;
        long width; // bytes per row, terminator included
    };
    struct Column : Binding {
        std::vector<char> buffer;
        std::vector<long> lengths;
        QByteArray whole; // the current row's value when its buffer held only the start
        bool wholeRead = false;
    };

    Binding describe(unsigned short number) const;
    bool fetchBlock();
    void readWholeValues();
    void readWhole(unsigned short number, Column& column);
    long capacity(const Column& column) const;
    // Whether a value of this length did not fit its column's buffer.
    bool isLong(const Column& column, long length) const;

    void* statement_;
    std::vector<Column> columns_;
    unsigned long rowsPerBlock_ = 1;
    unsigned long fetched_ = 0;
    unsigned long row_ = 0;
    std::vector<unsigned short> rowStatus_;
    bool finished_ = false;
    bool blockHasLongValues_ = false;
    bool canReadBound_ = false;
};

} // namespace qr::reportrt
