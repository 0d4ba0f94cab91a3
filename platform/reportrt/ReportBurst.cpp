/*
 * Splits a report's selected records by a key field into one document per key. burstReport reads
 * the records once through a RecordSplit that carries the key and the share to read, then gathers
 * each run of rows with the same key text into one SavedData buffer. Each buffer is handed to
 * `deliver` inside a KeyDocument, whose exportTo makes the record source serve just those rows
 * while the export runs. The buffer is cleared after each key, so only one key's rows are held at
 * a time.
 */
#include "reportrt/ReportBurst.h"

#include "api/ReportErrors.h"
#include "reportrt/common/FieldText.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/data/KeyShare.h"

#include <QSet>

namespace qr::reportrt {

namespace {

// Keeps references to the caller's record source, export function and the shared row buffer, so it
// is only good during its `deliver` call; the buffer is cleared as soon as that call returns.
class KeyDocument : public runtime::BurstDocument {
  public:
    KeyDocument(RecordSource& records, const std::function<void(const std::string&)>& exportTo,
                const SavedData& data, std::string key)
        : records_(records), exportTo_(exportTo), data_(data), key_(std::move(key)) {}

    const std::string& key() const override { return key_; }

    std::string fieldText(const std::string& field) const override {
        const qsizetype column = data_.columns.indexOf(burstField(field));
        if (column < 0)
            raise(runtime::errors::DatabaseError,
                  QStringLiteral("the burst did not read the field %1").arg(QString::fromStdString(field)));
        // A delivered buffer always has at least one row, since handOver skips empty ones; the
        // value comes from the key's first record.
        return reportrt::fieldText(data_.rows.first()[column]).toStdString();
    }

    void exportTo(const std::string& fileName) override {
        records_.useRecords(&data_);
        try {
            exportTo_(fileName);
        } catch (...) {
            // The record source is reset on the failing path too, so a throwing export does not
            // leave it serving this key's rows.
            records_.useRecords(nullptr);
            throw;
        }
        records_.useRecords(nullptr);
    }

  private:
    RecordSource& records_;
    const std::function<void(const std::string&)>& exportTo_;
    const SavedData& data_;
    std::string key_;
};

} // namespace

// Splits at the first dot: "Orders.id" gives table "Orders" and column "id", "A.b.c" gives "A" and
// "b.c", while "id", ".id" and "Orders." all raise.
FieldRef burstField(const std::string& name) {
    const QString text = QString::fromStdString(name);
    const qsizetype dot = text.indexOf('.');
    if (dot <= 0 || dot == text.size() - 1)
        raise(runtime::errors::DatabaseError,
              QStringLiteral("\"%1\" names no field; write it as Table.column").arg(text));
    return {text.left(dot), text.mid(dot + 1)};
}

void burstReport(RecordSource& records, const runtime::BurstRequest& request,
                 const std::function<void(const std::string& fileName)>& exportTo,
                 const std::function<void(runtime::BurstDocument&)>& deliver) {
    RecordSplit split{burstField(request.keyField), request.shareIndex, request.shareCount};
    const ValueKind keyKind = records.lookUp(split.key).kind;
    // Only number and text keys get their own kinds; dates, booleans and the rest go as Other,
    // whose share is found by hashing their text below.
    split.kind = keyKind == ValueKind::Number ? RecordSplit::Key::WholeNumber
                 : keyKind == ValueKind::Text ? RecordSplit::Key::Text
                                              : RecordSplit::Key::Other;

    QList<FieldRef> wanted{split.key};
    for (const std::string& name : request.shownFields)
        wanted.append(burstField(name));
    // The saved fields come first, so each key's buffer holds everything the record source needs
    // to serve that key's records for an export; the key and shown fields are added only when
    // missing.
    QList<FieldRef> fields = records.savedFields();
    for (const FieldRef& field : wanted)
        if (!fields.contains(field))
            fields.append(field);
    // Never negative, since the key is always among the fields by now.
    const qsizetype keyColumn = fields.indexOf(split.key);

    std::unique_ptr<RecordCursor> cursor = records.open(fields, {}, &split);
    SavedData data;
    data.savedAt = QDateTime::currentDateTime();
    data.columns = cursor->columns();
    QSet<QString> done;
    QString key;
    bool inShare = true;
    const auto handOver = [&] {
        if (data.rows.isEmpty())
            return;
        KeyDocument document(records, exportTo, data, key.toStdString());
        deliver(document);
        done.insert(key);
        data.rows.clear();
    };
    while (cursor->next()) {
        const QVariant value = cursor->value(static_cast<int>(keyColumn));
        if (value.isNull())
            raise(runtime::errors::DatabaseError,
                  QStringLiteral("the burst field %1 is null in a selected record; leave such records out "
                                 "with the selection formula or give them a key")
                      .arg(split.key.qualifiedName()));
        const QString text = fieldText(value);
        // The empty-rows test covers the first record, whose text may equal the initial empty key,
        // and a key after one outside the share. For keys A, A, B, A the second A finds A in
        // `done` and raises.
        if (text != key || data.rows.isEmpty()) {
            handOver();
            // The database's sort order must keep each key's records together.
            if (done.contains(text))
                raise(runtime::errors::DatabaseError,
                      QStringLiteral("the records of key \"%1\" do not come together in the database's "
                                     "sort order of %2")
                          .arg(text, split.key.qualifiedName()));
            key = text;
            // The database may have kept the share already; asking again costs one hash per key.
            inShare = split.kind == RecordSplit::Key::WholeNumber || split.shareCount == 1 ||
                      textKeyShare(text, split.shareCount) == split.shareIndex;
        }
        if (!inShare)
            continue;
        QList<QVariant> row;
        row.reserve(fields.size());
        for (int column = 0; column < fields.size(); ++column)
            row.append(cursor->value(column));
        data.rows.append(std::move(row));
    }
    // Delivers the last key, which no following key has handed over.
    handOver();
}

} // namespace qr::reportrt
