/*
 * Checks that the read-ahead cursor hands on every record of the cursor it wraps, in order, for
 * any record count. It also checks that a failure of the wrapped cursor reaches the caller only
 * after every record read before it, and that destroying the cursor ends a reader waiting for
 * room. ListCursor supplies fixed rows, while CountingCursor supplies an endless or failing stream
 * whose values follow from the record number.
 */
#include "reportrt/definition/ReadAheadRecordCursor.h"

#include "api/Error.h"
#include "platform/reportrt/ListCursor.h"

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// Counts its records up from 0 in every column; fails at `failAt` if given, else never ends.
class CountingCursor : public RecordCursor {
  public:
    CountingCursor(int columns, qlonglong failAt) : failAt_(failAt) {
        for (int i = 0; i < columns; ++i)
            columns_.append({"T", QString::number(i)});
    }
    const QList<FieldRef>& columns() const override { return columns_; }
    // record_ starts at -1, so the first call makes it 0. With failAt_ 1000, records 0 to 999
    // succeed and the 1001st call throws; a failAt_ of -1 is never reached.
    bool next() override {
        if (++record_ == failAt_)
            throw Error(20534, "test", "the connection was lost");
        return true;
    }
    // With 3 columns, record 4 reads 4, 5 and 6.
    QVariant value(int column) const override { return record_ + column; }

  private:
    QList<FieldRef> columns_;
    qlonglong failAt_;
    qlonglong record_ = -1;
};

TEST(ReadAheadRecordCursorTest, EveryRecordComesInOrderWhateverTheBatches) {
    for (const int columns : {0, 2})
        for (const int records : {0, 1, 255, 256, 257, 3000}) {
            SCOPED_TRACE(testing::Message() << records << " records of " << columns << " columns");
            QList<FieldRef> fields;
            for (int i = 0; i < columns; ++i)
                fields.append({"T", QString::number(i)});
            QList<QList<QVariant>> rows;
            for (int record = 0; record < records; ++record) {
                QList<QVariant> row;
                for (int column = 0; column < columns; ++column)
                    row.append(QString::number(record * 10 + column));
                rows.append(row);
            }
            ReadAheadRecordCursor cursor(std::make_unique<ListCursor>(fields, rows));
            EXPECT_EQ(cursor.columns(), fields);
            int read = 0;
            for (; cursor.next(); ++read)
                for (int column = 0; column < columns; ++column)
                    ASSERT_EQ(cursor.value(column), rows[read][column]);
            EXPECT_EQ(read, records);
            EXPECT_FALSE(cursor.next());
        }
}

TEST(ReadAheadRecordCursorTest, AFailureComesAfterTheRecordsBeforeIt) {
    ReadAheadRecordCursor cursor(std::make_unique<CountingCursor>(1, 1000));
    for (qlonglong record = 0; record < 1000; ++record) {
        ASSERT_TRUE(cursor.next());
        ASSERT_EQ(cursor.value(0), record);
    }
    try {
        // The 1001st call must rethrow the wrapped cursor's error with its number and text.
        cursor.next();
        ADD_FAILURE() << "the failure was lost";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 20534);
        EXPECT_EQ(error.description(), "the connection was lost");
    }
}

// The reader waits for room ahead of a layout that stopped early; ending the cursor must end it.
TEST(ReadAheadRecordCursorTest, EndingTheCursorStopsAReaderThatWaits) {
    for (const int taken : {0, 1, 5000}) {
        // The cursor is destroyed at the end of each pass while its source never ends, so a hang
        // here means ending did not stop the reader.
        ReadAheadRecordCursor cursor(std::make_unique<CountingCursor>(3, -1));
        for (int record = 0; record < taken; ++record)
            ASSERT_TRUE(cursor.next());
    }
}

} // namespace
} // namespace qr::reportrt
