#pragma once

#include <functional>
#include <string>
#include <vector>

// What a report offers beyond the runtime's calls when it can be split into one document per value
// of a field: its records are read once, sorted by that field, and each value's records are laid
// out as a report of their own (headers, footers, page numbers and group totals per document).
namespace qr::runtime {

// Field names are written "Table.column", as in the report.
struct BurstRequest {
    std::string keyField;
    // Further fields whose value on a document's first record the caller reads.
    std::vector<std::string> shownFields;
    // Only the keys of share `shareIndex` of `shareCount` (counted from 0): whole-number keys by
    // their value modulo the count, other keys by a hash of their text.
    int shareIndex = 0;
    int shareCount = 1;
};

class BurstDocument {
  public:
    virtual ~BurstDocument() = default;
    // The key's value as data text.
    virtual const std::string& key() const = 0;
    // A requested field's value on the document's first record, as data text; empty for null.
    virtual std::string fieldText(const std::string& field) const = 0;
    // Writes the document in the format the report's export options name, for this file; the file
    // is in place once the report's commitFiles has returned.
    virtual void exportTo(const std::string& fileName) = 0;
};

class BurstableReport {
  public:
    virtual ~BurstableReport() = default;
    // Why the field cannot split the report (no such table or column); empty when it can.
    virtual std::string burstFieldProblem(const std::string& field) = 0;
    // Hands each key's document to `deliver`, in key order. A null key is refused with qr::Error
    // 20534 before any document is handed over (null keys sort first).
    virtual void burst(const BurstRequest& request, const std::function<void(BurstDocument&)>& deliver) = 0;
    // Puts every file exported since the last call in place and on disk, waiting for the disk once
    // for all of them. Throws qr::Error 20550 when they cannot be, leaving their names as they were.
    virtual void commitFiles() = 0;
    // Gives up the files exported since the last commit; their names stay as they were.
    virtual void discardFiles() = 0;
};

} // namespace qr::runtime
