/*
 * Keeps one row per job and key in an SQLite file, saying whether that burst document was
 * delivered or failed, so a rerun can skip keys already delivered. The constructor opens or
 * creates the file, refuses one that belongs to something else and makes sure the table exists.
 * delivered checks one key, record writes a whole batch in one transaction, and messageIdLeft
 * gives a message-ID prefix that stays the same across reruns. Statement wraps a prepared query
 * and turns SQLite failures into qr::Error.
 */
#include "engine/DeliveryJournal.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QCryptographicHash>

#include <sqlite3.h>

namespace qr {

namespace {

constexpr int JournalApplicationId = 0x51524a4c; // "QRJL"

std::string sha256Hex(const std::string& text) {
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw Error(runtime::errors::OutputNotWritable, "delivery journal", sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as the converted state
        // literals can be bound.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int result = sqlite3_step(statement_);
        // Every result other than a row or the end of rows throws with SQLite's message.
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            throw Error(runtime::errors::OutputNotWritable, "delivery journal", sqlite3_errmsg(db_));
        return result == SQLITE_ROW;
    }
    int integer(int column) { return sqlite3_column_int(statement_, column); }
    void reset() { sqlite3_reset(statement_); }

  private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace

std::string burstJobName(const std::string& report, const std::string& field,
                         const std::string& destination) {
    return report + '\n' + field + '\n' + destination;
}

DeliveryJournal::DeliveryJournal(const std::string& path, std::string job)
    : path_(path), job_(std::move(job)) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // db_ can be null only when SQLite could not allocate a handle; otherwise the handle must
        // still be closed after a failed open.
        const std::string problem = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw Error(runtime::errors::OutputNotWritable, "delivery journal",
                    "cannot open the journal " + path + ": " + problem);
    }
    // Waits up to a minute for another process that holds the lock before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 60000);
    try {
        // FULL makes SQLite sync the file at each commit, so a recorded batch survives a crash.
        execute("PRAGMA synchronous = FULL");
        // Checked inside the transaction: a read lock kept from before it would deadlock with
        // another worker opening the same journal.
        execute("BEGIN IMMEDIATE");
        // A file without the journal's id is accepted only while it has no schema objects, that
        // is, when it is new or empty.
        if (readInteger("PRAGMA application_id") != JournalApplicationId &&
            readInteger("SELECT count(*) FROM sqlite_schema") != 0)
            throw Error(runtime::errors::OutputNotWritable, "delivery journal",
                        path + " is another SQLite file, not a Quillrun delivery journal");
        execute("CREATE TABLE IF NOT EXISTS deliveries (job TEXT NOT NULL, key TEXT NOT NULL, state TEXT NOT "
                "NULL,"
                " detail TEXT NOT NULL, at TEXT NOT NULL, PRIMARY KEY (job, key))");
        execute("PRAGMA application_id = 1364347468");
        execute("COMMIT");
    } catch (const Error& error) {
        sqlite3_close(db_);
        const std::string description = error.description();
        // SQLite reports a file that is not a database with "not a database"; that case becomes a
        // clearer message naming the path.
        if (description.find("not a database") != std::string::npos)
            throw Error(runtime::errors::OutputNotWritable, "delivery journal",
                        path + " is not a Quillrun delivery journal");
        throw;
    }
}

DeliveryJournal::~DeliveryJournal() {
    sqlite3_close(db_);
}

void DeliveryJournal::execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return;
    const std::string problem = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw Error(runtime::errors::OutputNotWritable, "delivery journal", problem + " (" + path_ + ")");
}

int DeliveryJournal::readInteger(const char* sql) {
    Statement query(db_, sql);
    query.step();
    return query.integer(0);
}

bool DeliveryJournal::delivered(const std::string& key) {
    // Only the state 'delivered' counts, so a key that failed is tried again on a rerun.
    Statement query(db_, "SELECT 1 FROM deliveries WHERE job = ?1 AND key = ?2 AND state = 'delivered'");
    return query.bind(1, job_).bind(2, key).step();
}

void DeliveryJournal::record(const std::vector<Delivery>& batch) {
    if (batch.empty())
        return;
    execute("BEGIN IMMEDIATE");
    try {
        // A key written again overwrites its earlier row, so a failed key that is later delivered
        // becomes delivered. The time is stored in UTC with fractional seconds.
        Statement upsert(db_, "INSERT INTO deliveries (job, key, state, detail, at) VALUES (?1, ?2, ?3, ?4,"
                              " strftime('%Y-%m-%dT%H:%M:%fZ')) ON CONFLICT (job, key) DO UPDATE SET"
                              " state = excluded.state, detail = excluded.detail, at = excluded.at");
        for (const Delivery& delivery : batch) {
            upsert.bind(1, job_)
                .bind(2, delivery.key)
                .bind(3, delivery.delivered ? "delivered" : "failed")
                .bind(4, delivery.detail)
                .step();
            // The reset lets the statement run again. Every parameter is bound afresh on each
            // pass.
            upsert.reset();
        }
        execute("COMMIT");
    } catch (const Error&) {
        // Rolling back drops the whole batch, so none of it is recorded when any row fails.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::string DeliveryJournal::messageIdLeft(const std::string& key) const {
    // Built only from the job and the key, so a rerun gives the same value for the same document:
    // "quillrun.", 16 hex digits of the job hash, a dot, then 32 hex digits of the key hash.
    return "quillrun." + sha256Hex(job_).substr(0, 16) + '.' + sha256Hex(key).substr(0, 32);
}

} // namespace qr
