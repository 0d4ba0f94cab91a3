#pragma once

#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace qr {

// Which burst documents of a job were delivered, kept in an SQLite file so that a run started again
// skips them and retries the rest. Records are written a batch at a time, each batch one transaction
// with a full sync, so a crash (kill -9, power loss) or a full disk loses at most the batch being
// written, never the file.
// Several workers may share one journal on a local disk: SQLite's locks keep their writes apart.
class DeliveryJournal {
  public:
    // Opens or creates the journal for this job. Throws qr::Error when the file is not a journal.
    DeliveryJournal(const std::string& path, std::string job);
    ~DeliveryJournal();
    DeliveryJournal(const DeliveryJournal&) = delete;
    DeliveryJournal& operator=(const DeliveryJournal&) = delete;

    struct Delivery {
        std::string key;
        bool delivered = false;
        // The file delivered, or why it failed.
        std::string detail;
    };

    bool delivered(const std::string& key);
    // Throws qr::Error 20550 when the batch cannot be recorded; none of it is then.
    void record(const std::vector<Delivery>& batch);

    // The left part of the Message-ID of the key's messages: the same in every run of the job, so a
    // message sent twice (a crash after the server accepted it, before the journal recorded it) is
    // recognised as the same message.
    std::string messageIdLeft(const std::string& key) const;

  private:
    void execute(const char* sql);
    int readInteger(const char* sql);

    sqlite3* db_ = nullptr;
    std::string path_;
    std::string job_;
};

// The job's name in the journal: the report, the burst field and where the documents go, so that a
// run with other destinations is another job.
std::string burstJobName(const std::string& report, const std::string& field, const std::string& destination);

} // namespace qr
