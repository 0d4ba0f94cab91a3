// The burst run of the report job: one document, and one delivery, per value of the burst field.
#include "api/BurstExport.h"
#include "api/ReportRuntime.h"
#include "engine/BurstFileNames.h"
#include "engine/DeliveryJournal.h"
#include "engine/clsCrystalReports.h"
#include "mail/clsEmailWrapper.h"
#include "util/Text.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace qr {

namespace {

using Outcome = BatchOutcome::Kind;

// "{Table.column}" as a whole value; empty when it is not one reference.
std::string burstFieldName(const std::string& value) {
    // Accepts only a value that is exactly one reference. Filling it with empty strings must leave
    // nothing, so "x{A.b}" and "{A.b}{C.d}" both give empty.
    const FieldPattern pattern(value);
    if (pattern.fields().size() != 1 || pattern.fill([](const std::string&) { return ""; }) != "")
        return {};
    return pattern.fields().front();
}

struct ShareOfKeys {
    int index = 0;
    int count = 1;
};

// "K/N": share K of N, counted from 0.
std::optional<ShareOfKeys> parseShare(const std::string& text) {
    ShareOfKeys share;
    char slash = 0;
    char rest = 0;
    // sscanf must match exactly three items, so any trailing character, caught by the fourth %c,
    // fails. The character check also rejects signs and spaces that %d would accept. Example:
    // "2/4" is share 2 of 4, while "4/4", "+1/4" and "1/0" are refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &share.index, &slash, &share.count, &rest) != 3 ||
        slash != '/' || share.count < 1 || share.count > 1000000 || share.index < 0 ||
        share.index >= share.count || text.find_first_not_of("0123456789/") != std::string::npos)
        return {};
    return share;
}

// A batch waits for the disk once; its size and age bound what a crash leaves unrecorded.
constexpr std::size_t BatchDocuments = 64;
constexpr auto BatchTime = std::chrono::seconds(1);

struct BurstCounts {
    int delivered = 0;
    int skipped = 0;
    int failed = 0;

    std::string summary() const {
        return std::to_string(delivered) + " documents delivered, " + std::to_string(skipped) +
               " skipped (delivered before), " + std::to_string(failed) + " failed";
    }
};

// Turns control characters, newlines included, into spaces so a field value cannot split the mail
// subject over several lines.
std::string oneLine(std::string value) {
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = ' ';
    return value;
}

} // namespace

std::string clsCrystalReports::BurstProblem() const {
    const std::string destination = toUpperAscii(Destination);
    const bool mailing = destination == "EMAIL";
    // The file name is always checked; in mail runs the recipient and subject fields are checked
    // too.
    std::vector<const std::string*> patterned{&FileName};
    if (mailing)
        patterned.insert(patterned.end(), {&To1, &To2, &To3, &CC1, &CC2, &CC3, &Subject});
    // Outside a burst, any field reference, journal or share is a mistake, since nothing would
    // fill or use it.
    if (BurstField.empty()) {
        for (const std::string* value : patterned)
            if (FieldPattern(*value).hasFields())
                return "the field reference in \"" + *value + "\" is filled only in a burst run (-burst)";
        if (!Journal.empty() || !Share.empty())
            return "-journal and -share work only in a burst run (-burst)";
        return {};
    }
    if (!Share.empty() && !parseShare(Share))
        return "-share takes K/N, share K of N counted from 0 (0/4 to 3/4), not \"" + Share + "\"";
    if (burstFieldName(BurstField).empty())
        return "-burst takes one field written {Table.column}, not \"" + BurstField + "\"";
    if (destination != "EXPORT" && !mailing)
        return "-burst needs the destination EXPORT or EMAIL";
    return BurstFileNames(FileName).problem();
}

BatchOutcome clsCrystalReports::BurstReport() {
    // Only a runtime that implements BurstableReport can split a report; any other runtime is
    // refused with an outcome, not an exception.
    auto* burstable = dynamic_cast<runtime::BurstableReport*>(report_.get());
    if (!burstable)
        return {Outcome::BurstRefused, "this report runtime cannot split a report"};
    const std::string keyField = burstFieldName(BurstField);
    if (const std::string problem = burstable->burstFieldProblem(keyField); !problem.empty())
        return {Outcome::BurstRefused, "the burst field " + BurstField + " is not in the report: " + problem};
    // Export options are set once, before any document is exported.
    if (BatchOutcome prepared = SetExportOptions(); !prepared.delivered())
        return prepared;

    const bool mailing = toUpperAscii(Destination) == "EMAIL";
    BurstFileNames files(FileName);
    const FieldPattern subject(Subject);
    const std::vector<std::string> recipients = mailing ? Recipients() : std::vector<std::string>{};
    // Without -share the run is share 0 of 1, which covers every key.
    const ShareOfKeys share = Share.empty() ? ShareOfKeys{} : *parseShare(Share);
    // The runtime is asked for the file-name fields plus, added below, every field the subject and
    // addresses use, so each document can supply their text.
    runtime::BurstRequest request{keyField, files.pattern().fields(), share.index, share.count};
    for (const std::string* value : {&Subject, &To1, &To2, &To3, &CC1, &CC2, &CC3}) {
        const FieldPattern pattern(*value);
        request.shownFields.insert(request.shownFields.end(), pattern.fields().begin(),
                                   pattern.fields().end());
    }
    // Every field is checked before the burst starts, so a missing one refuses the run before
    // anything is written or sent.
    for (const std::string& field : request.shownFields)
        if (const std::string problem = burstable->burstFieldProblem(field); !problem.empty())
            return {Outcome::BurstRefused, "the field {" + field + "} is not in the report: " + problem};

    std::optional<DeliveryJournal> journal;
    if (!Journal.empty()) {
        // The job name includes the file pattern and every recipient. A changed destination is
        // then a different job, and its keys are not taken as already delivered.
        std::string destination = FileName;
        for (const std::string& recipient : recipients)
            destination += '\n' + recipient;
        try {
            journal.emplace(Journal, burstJobName(ReportName, keyField, destination));
        } catch (const Error& error) {
            return {Outcome::BurstRefused, error.description()};
        }
    }

    clsEmailWrapper mail(openMailSession_);
    if (mailing)
        if (BatchOutcome started = StartMail(mail); !started.delivered())
            return started;
    // Documents go out a batch at a time: their files reach the disk together, then their mail goes
    // through the session, then the journal records the batch in one transaction.
    struct Pending {
        std::string key;
        std::string file;
        std::vector<std::string> addresses;
        std::string subject;
        // Why the document is not sent; it was not written either.
        std::string problem;
    };
    std::vector<Pending> batch;
    auto batchStarted = std::chrono::steady_clock::now();
    BurstCounts counts;
    std::string refused;
    bool delivering = false;
    // commitFiles first brings the batch's exported files to the disk. Each document is then
    // mailed, and the journal records the batch in one transaction. delivering marks this span, so
    // the failure handler below does not retry a batch whose delivery threw.
    const auto deliverBatch = [&] {
        delivering = true;
        burstable->commitFiles();
        std::vector<DeliveryJournal::Delivery> done;
        const auto record = [&] {
            if (journal)
                journal->record(done);
        };
        for (const Pending& document : batch) {
            std::string problem = document.problem;
            if (problem.empty() && mailing) {
                mail.ClearAttachments();
                mail.AddAttachment(document.file);
                mail.MsgSubject = document.subject;
                const MailResult sent = SendToRecipients(mail, document.addresses,
                                                         journal ? journal->messageIdLeft(document.key) : "");
                // A failure storing a sent mail stops the run. The documents already handled in
                // this batch are recorded first, so a rerun does not send them again.
                if (sent.storeFailure) {
                    record();
                    throw *sent.storeFailure;
                }
                problem = sent.refused;
            }
            if (!problem.empty())
                refused += (refused.empty() ? "" : "; ") + ("key " + document.key + ": " + problem);
            ++(problem.empty() ? counts.delivered : counts.failed);
            // The detail is the file on success and the reason otherwise.
            done.push_back({document.key, problem.empty(), problem.empty() ? document.file : problem});
        }
        record();
        batch.clear();
        batchStarted = std::chrono::steady_clock::now();
        delivering = false;
    };
    // Called by the runtime once per document of this share.
    const auto deliver = [&](runtime::BurstDocument& document) {
        const auto value = [&](const std::string& field) { return document.fieldText(field); };
        Pending pending;
        pending.key = document.key();
        for (const std::string& recipient : recipients) {
            const FieldPattern pattern(recipient);
            // Each recipient is filled from the document's fields. Only one that contained a field
            // is checked as a single address, and the first bad one marks the document as not to
            // be sent.
            pending.addresses.push_back(pattern.fill(value));
            if (pattern.hasFields() && pending.problem.empty())
                if (const std::string why = singleAddressProblem(pending.addresses.back()); !why.empty())
                    pending.problem = "the address \"" + pending.addresses.back() + "\" " + why;
        }
        // Named before the journal is asked, so that a clash with a key delivered earlier still shows.
        pending.file = files.fileFor(pending.key, value);
        // A key the journal already lists as delivered counts as skipped; it is neither exported
        // nor queued.
        if (journal && journal->delivered(pending.key)) {
            ++counts.skipped;
            return;
        }
        // A document with a bad address is not exported but is still queued, so it is counted and
        // journalled as failed.
        if (pending.problem.empty()) {
            document.exportTo(pending.file);
            pending.subject = subject.fill([&](const std::string& field) { return oneLine(value(field)); });
        }
        batch.push_back(std::move(pending));
        // Checked after each document: the batch goes out at 64 documents, or once a second has
        // passed since the last batch went.
        if (batch.size() >= BatchDocuments || std::chrono::steady_clock::now() - batchStarted >= BatchTime)
            deliverBatch();
    };
    // The last, partial batch is delivered once the runtime has produced every document.
    try {
        burstable->burst(request, deliver);
        deliverBatch();
    } catch (...) {
        // What was finished before the failure still goes out, unless delivering it was what failed.
        if (!delivering) {
            try {
                deliverBatch();
            } catch (const Error&) {
            }
        }
        // discardFiles runs on every failure path before the exception goes on.
        burstable->discardFiles();
        throw;
    }
    if (mailing)
        mail.EndSession();
    // Any refused key makes the whole run MailFailed, with every refused key listed; otherwise the
    // counts are the result.
    if (!refused.empty())
        return {Outcome::MailFailed, refused};
    return {Outcome::Delivered, counts.summary()};
}

} // namespace qr
